// The conversion of an older diary's item and test columns into its grids.
//
// Divisions, in order:
//   helpers ............ numbers and literals for the cost expressions, item texts, cancelling an edit
//   RunConvert ......... the run: versions read, the rules' activities, items then tests, each step
//                        in one transaction, the result told or kept for the status line
//   versions ........... GetDiaryVersion, GetConvertVersion, SetConvertVersion, SetActivities
//   items .............. ConfirmConvert, DoItems, ConvertActivityItems, EvaluateCost, CopyItemInfo,
//                        GetAccountUnit, Translate
//   tests .............. DoTests, GetTestName, GetTestID, GetConvertTests
//   statements ......... FillRptStatement, UpdateStatement, GetFieldDisplayData, GetNameFromFarm,
//                        RefreshStatements (the statement builder, which no step of the update runs)
#include "update/diary/cls_DiaryUpdate.h"

#include "update/migrations/WageCorrection.h"

#include "CommonCode/ErrorBox.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krCEval.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/Runtime.h"
#include "platform/jet/JetLiteral.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Operators.h"
#include "platform/vb/Strings.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <set>
#include <utility>

namespace update {

namespace {

// Translate cuts item names to this many characters before it looks them up or adds them.
constexpr int kItemNameLength = 100;  // Item.[Item Description]

// Versions and values written into SQL and expressions with "." whatever the region: a comma
// would break the statement. Fixed notation, the shortest that reads back as the same value.
template <typename Number>
QString InvariantNumber(Number value) {
  // The longest float or double in fixed notation is a few hundred characters, so 400 is room
  // enough and result.ptr marks the end of the text.
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return QString::fromLatin1(buf, static_cast<qsizetype>(result.ptr - buf));
}

// Used where a version is compared inside SQL, as in SetActivities and GetConvertTests.
QString VersionText(float version) { return InvariantNumber(version); }

// A master value as a term of a cost expression.
QString ExpressionTerm(const vb::Variant& value) {
  // Single and Double values are written with "." so the evaluator reads them in any region.
  // Currency goes through double. Every other type is written by CStr.
  switch (value.Type()) {
    case vb::VarType::Single: return InvariantNumber(vb::CSng(value));
    case vb::VarType::Double:
    case vb::VarType::Currency: return InvariantNumber(vb::CDbl(value));
    default: return vb::CStr(value);
  }
}

// An item text inside a LIKE pattern, its own pattern characters matching only themselves.
QString LikeLiteral(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    // Each of the LIKE wildcards *, ?, # and the opening bracket is wrapped in brackets, e.g.
    // "5*2" becomes "5[*]2", so Translate's search matches it as plain text.
    if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
      out += u'[';
      out += c;
      out += u']';
    } else {
      out += c;
    }
  }
  return out;
}

// The master column an item rule names by its text ("5"); nothing for a text that is not a
// whole number.
std::optional<int> ColumnPosition(const QString& text) {
  // Blanks around the number are dropped first, so " 5 " gives 5. "5a" and "" give nothing.
  bool ok = false;
  const int position = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return position;
}

// The text of one master column for an item name; "" when the column is Null or cannot be read.
QString ItemPart(const dao::Recordset& master, const QString& position) {
  const std::optional<int> column = ColumnPosition(position);
  if (!column) return QString();
  QString text;
  // An error of the refused-value kind while reading leaves the text empty, and
  // ConvertActivityItems then skips the row.
  vb::TryIgnoring(kRefusedValue, [&] {
    const vb::Variant value = master[*column].Value();
    if (!value.IsNull()) text = vb::CStr(value);
  });
  return text;
}

// The item text of a master row: one column, or two joined by "+" ("2+3") with one blank.
QString ItemText(const QString& ItemField, const dao::Recordset& master) {
  // Only the first "+" splits the rule. With "2+3", columns holding "A" and "B" give "A B", and an
  // empty side gives the other side alone. "2+3+4" leaves "3+4" as the second part, which is not a
  // whole number and so reads as empty.
  const qsizetype plus = ItemField.indexOf(u'+');
  if (plus < 0) return ItemPart(master, ItemField);
  const QString first = ItemPart(master, ItemField.left(plus));
  const QString second = ItemPart(master, ItemField.mid(plus + 1));
  if (second.isEmpty()) return first;
  return first.isEmpty() ? second : first + u' ' + second;
}

// Drops a pending AddNew or Edit so the recordset can be closed after a failure. An error of the
// refused-row kind while doing so is ignored.
void CancelQuietly(dao::Recordset& rs) {
  if (rs.IsNothing()) return;
  vb::TryIgnoring(kRefusedRow, [&] {
    if (rs.EditMode() != dao::dbEditNone) rs.CancelUpdate();
  });
}

}  // namespace

// Errors are queued rather than shown, so no box opens while a step's transaction is open.
// TellErrors shows them once the step has ended.
void cls_DiaryUpdate::ShowError(const std::exception& error, const QString& member) {
  const vb::VbError e = vb::ToVbError(error);
  errorsToTell_.push_back({e.Number(), e.Description(), member});
}

// Swapping the queue out empties it before any box opens, so each error is shown once even when
// TellErrors runs again later in the run.
void cls_DiaryUpdate::TellErrors() {
  std::vector<ToldError> errors;
  errors.swap(errorsToTell_);
  for (const ToldError& e : errors) ShowErrorBox(e.number, e.description, e.member);
}

// Passes the point's name to the session's fault hook just before a write. Without a hook it does
// nothing.
void cls_DiaryUpdate::BeforeWrite(const QString& point) {
  if (session_.FaultPoint) session_.FaultPoint(point);
}

void cls_DiaryUpdate::RunConvert(const QString& DiaryFile, const QString& FarmFile) {
  // Closes both files and clears the session's handles. It runs before the missing-table error is
  // passed on, and at the end of the run.
  const auto closeBoth = [this] {
    dao::CloseHandle(session_.gDiaryDB);
    session_.gDiaryDB = dao::Database();
    dao::CloseHandle(session_.gFarmDB);
    session_.gFarmDB = dao::Database();
  };
  QString message;
  try {
    // If either open fails, the catch below turns the error into the run's message.
    session_.gDiaryDB = dao::DBEngine().OpenDatabase(profile::NativePath(DiaryFile));
    session_.gFarmDB = dao::DBEngine().OpenDatabase(profile::NativePath(FarmFile));
    bool ok = false;
    const float DiaryVersion = GetDiaryVersion();
    const float ConvertVersion = GetConvertVersion();
    // The run is chosen here. A conversion version of 0 or less leaves everything as it is.
    // Outside development mode, so does a conversion version not below the diary's. The pair 4.24
    // and 5.0 only records the new version. Any other pair converts items and then tests.
    if (ConvertVersion <= 0) {
      // nothing was ever to be converted
    } else if (!IsDevelopmentMode() && !(ConvertVersion < DiaryVersion)) {
      // already converted
    } else if (ConvertVersion == 4.24f && DiaryVersion == 5.0f) {
      // Only the version is written, with no item or test converted and no transaction around it.
      SetConvertVersion(DiaryVersion);
    } else {
      // Nullopt means the rules could not be read. An empty list means no activity has item rules
      // above the conversion version.
      const std::optional<QString> Activities = SetActivities(ConvertVersion);
      if (!Activities) {
        // Rules that cannot be read are not "nothing to convert": the version stays for the
        // next run.
        message = QStringLiteral("Problem converting items");
      } else if (Activities->isEmpty()) {
        // With no item rules the items step is skipped and the run goes straight on to tests.
        ok = true;
      } else {
        // The user is asked about entries already in the grids before the step's transaction
        // begins; the step's failures are told once it has ended.
        const ExistingEntries existing = ConfirmConvert(*Activities);
        if (existing == ExistingEntries::Abort) {
          message = QStringLiteral("Conversion aborted");
        } else {
          // Each step's writes on the diary land together or not at all.
          dao::Transaction items(dao::DBEngine().Workspaces(0));
          if (!CopyItemInfo()) {
            // its box tells the user
          } else {
            ok = true;
            // The delete runs inside the items transaction, so a failure later in the step keeps
            // the grid entries that were there.
            if (existing == ExistingEntries::Replace) {
              try {
                DeleteExistingEntries(*Activities);
              } catch (const std::exception&) {
                // the conversion does not go on, as when the user ends it
                ok = false;
                message = QStringLiteral("Conversion aborted");
              }
            }
            if (ok) {
              ok = DoItems(*Activities);
              // The statements are filled only after the items succeeded, and a failure here also
              // keeps the items step from committing.
              if (ok) ok = FillRptStatement();
              if (ok) items.Commit();
              message = ok ? QStringLiteral("Converted Items") : QStringLiteral("Problem converting items");
            }
          }
        }
        // Errors queued by the items step are shown here, after its transaction has ended.
        TellErrors();
      }
      // Tests run only when the items step succeeded or had nothing to convert.
      if (ok) {
        {
          dao::Transaction tests(dao::DBEngine().Workspaces(0));
          ok = DoTests(ConvertVersion);
          if (ok) {
            // The new version is written inside the tests' transaction. A diary whose tests fail
            // keeps its old version and is converted again on the next run.
            SetConvertVersion(DiaryVersion);
            tests.Commit();
          }
        }
        TellErrors();
        // Appended to the items message, e.g. "Converted Items Converted Tests". When there were
        // no items, the message starts with the blank.
        message += ok ? QStringLiteral(" Converted Tests") : QStringLiteral(" Problem converting tests");
      }
    }
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    // A missing input table is the only error passed on. Both files are closed first, and the
    // description gains the advice to run the update.
    if (error.Number() == dao::kErrInputTableNotFound) {
      closeBoth();
      throw vb::VbError(error.Number(),
                        error.Description() + QStringLiteral("\r\n") +
                            QStringLiteral("Please run start\\programs\\korimo\\support\\Update on this data set "
                                           "before updating the Diary"),
                        error.Source());
    }
    // Any other failure becomes the message: its description, then " in :", then its source.
    message = error.Description() + QStringLiteral(" in :") + error.Source();
  }
  // Errors queued by a step that threw are still shown before the result.
  TellErrors();
  // The diary is let go of whether or not the result could be told.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
    // A silent run leaves the message in gMsg for the caller. Otherwise the message is shown in a
    // box.
    if (gSilent) {
      gMsg = message;
    } else {
      MsgBoxStub(message, vbOKOnly, GetFirmName(), QStringLiteral("Korimo Update"), QString(), kMsgStyleInformation,
                 false);
    }
  });
  closeBoth();
}

// A diary with no row in Version counts as version 3.
float cls_DiaryUpdate::GetDiaryVersion() {
  float result = 3;
  dao::Recordset rs =
      session_.gDiaryDB.OpenRecordset(QStringLiteral("Select DiaryVersion from Version"), dao::dbOpenSnapshot);
  if (!rs.EOF_()) result = vb::CSng(rs[QStringLiteral("DiaryVersion")].Value());
  rs.Close();
  return result;
}

// With no row the result is 0, which RunConvert takes as nothing ever to convert.
float cls_DiaryUpdate::GetConvertVersion() {
  float result = 0;
  dao::Recordset rs =
      session_.gDiaryDB.OpenRecordset(QStringLiteral("Select ConvertVersion from ConvertVer"), dao::dbOpenSnapshot);
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) result = vb::CSng(rs[QStringLiteral("ConvertVersion")].Value());
  return result;
}

// Adds the row when the table is empty, and otherwise overwrites the first row, so the table keeps
// one version.
void cls_DiaryUpdate::SetConvertVersion(float NewVersion) {
  dao::Recordset rs =
      session_.gDiaryDB.OpenRecordset(QStringLiteral("Select ConvertVersion from ConvertVer"), dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  if (rs.EOF_()) {
    rs.AddNew();
  } else {
    rs.Edit();
  }
  rs[QStringLiteral("ConvertVersion")] = NewVersion;
  BeforeWrite(QStringLiteral("SetConvertVersion"));
  rs.Update();
}

// Builds a comma list of activity type IDs from item rules newer than the conversion version, e.g.
// rules for 2 and 5 give "2,5". The list is later placed inside SQL IN (...). An ID with several
// rules appears once per rule. A failure is logged and gives nullopt.
std::optional<QString> cls_DiaryUpdate::SetActivities(float ConvertVersion) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = session_.gDiaryDB.OpenRecordset(
        QStringLiteral("Select ActivityTypeID from ItemConversions where Version > ") + VersionText(ConvertVersion),
        dao::dbOpenSnapshot);
    QString list;
    for (; !rs.EOF_(); rs.MoveNext()) {
      if (!list.isEmpty()) list += u',';
      list += vb::CStr(rs[0].Value());
    }
    return list;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral(" SetActivities"));
  }
  return std::nullopt;
}

// Gives Keep when no grid entry of these activities exists. Otherwise Yes to the first question
// gives Replace, No then Yes gives Abort, and No then No gives Keep. An error while reading gives
// Abort.
cls_DiaryUpdate::ExistingEntries cls_DiaryUpdate::ConfirmConvert(const QString& Activities) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = session_.gDiaryDB.OpenRecordset(
        QStringLiteral("Select * from ActivityItems where ActivityTypeID in (") + Activities + u')',
        dao::dbOpenSnapshot);
    const bool any = !rs.EOF_();
    rs.Close();
    if (!any) return ExistingEntries::Keep;
    const QString title = GetFirmName();
    const auto ask = [&](const QString& prompt) {
      return MsgBoxStub(prompt, vbYesNo, title, QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
                        false);
    };
    if (ask(QStringLiteral("There are some Diary entries already entered in using the grids.\r\n"
                           "Do you want to overwrite them?")) == vbYes) {
      // Lets the interface catch up after each box before the work goes on.
      forms::DoEvents();
      return ExistingEntries::Replace;
    }
    forms::DoEvents();
    const bool abort = ask(QStringLiteral("Abort this conversion?")) == vbYes;
    forms::DoEvents();
    return abort ? ExistingEntries::Abort : ExistingEntries::Keep;
  } catch (const std::exception&) {
    // the conversion does not go on
  }
  return ExistingEntries::Abort;
}

// Runs inside the items transaction, after its fault point. dbFailOnError makes a failure throw,
// so RunConvert can stop the step.
void cls_DiaryUpdate::DeleteExistingEntries(const QString& Activities) {
  BeforeWrite(QStringLiteral("ConfirmConvert"));
  session_.gDiaryDB.Execute(QStringLiteral("Delete * from ActivityItems where ActivityTypeID in (") + Activities + u')',
                            dao::dbFailOnError);
}

// For each activity's rule, every ItemConvertDetails row of that activity is merged into the same
// rule and converted into the one ActivityItems dynaset. Translate's cache is emptied first, so
// each run looks its items up afresh.
bool cls_DiaryUpdate::DoItems(const QString& Activities) {
  dao::Database& db = session_.gDiaryDB;
  dao::Recordset rules;
  dao::Recordset items;
  dao::Recordset details;
  dao::ScopedClose closing(details, rules, items);
  try {
    rules = db.OpenRecordset(
        QStringLiteral("SELECT ActivityType.ActivityTypeID, [Type of Activity], [Master Table Name], [AccountCode], ") +
            QStringLiteral("TransTypeID, ItemConversions.UnitID, DiaryIDField ") +
            QStringLiteral("FROM ActivityType INNER JOIN ItemConversions ON ActivityType.ActivityTypeID = "
                           "ItemConversions.ActivityTypeID ") +
            QStringLiteral("Where ItemConversions.ActivityTypeID in (") + Activities + u')',
        dao::dbOpenSnapshot);
    items = db.OpenRecordset(QStringLiteral("ActivityItems"), dao::dbOpenDynaset);
    translated_.clear();
    for (; !rules.EOF_(); rules.MoveNext()) {
      ItemRule rule;
      rule.AccountCode = vb::CLng(rules[3].Value());
      rule.ActivityTypeID = vb::CLng(rules[0].Value());
      rule.TransTypeID = vb::CLng(rules[4].Value());
      rule.UnitID = vb::CLng(rules[5].Value());
      rule.DiaryIDField = vb::CLng(rules[6].Value());
      rule.MasterTable = vb::CStr(rules[2].Value());
      (void)vb::CStr(rules[1].Value());  // [Type of Activity]: read, as a rule must have it
      // The details recordset is reopened for each rule and closed after it, so only one is open
      // at a time.
      details = db.OpenRecordset(QStringLiteral("SELECT ItemField, RateField, CostUnitField, NumberField, "
                                                "WithHoldField, BatchIDField, AvValueField ") +
                                     QStringLiteral("From ItemConvertDetails WHERE ActivityTypeID=") +
                                     QString::number(rule.ActivityTypeID),
                                 dao::dbOpenSnapshot);
      // Each detail row overwrites the rule's detail fields, so every detail row converts with its
      // own columns while sharing the rule's activity, unit and account code.
      for (; !details.EOF_(); details.MoveNext()) {
        rule.ItemField = vb::CStr(details[0].Value());
        rule.CostUnitField = vb::CStr(details[2].Value());
        rule.RateField = vb::CLng(details[1].Value());
        rule.NumberField = vb::CLng(details[3].Value());
        rule.WithHoldField = vb::CLng(details[4].Value());
        rule.BatchIDField = vb::CLng(details[5].Value());
        const vb::Variant average = details[6].Value();
        rule.AvValueField = average.IsNull() ? QString() : vb::CStr(average);
        ConvertActivityItems(rule, items);
      }
      details.Close();
    }
    return true;
  } catch (const std::exception& e) {
    // A pending new row is dropped before the recordsets close.
    CancelQuietly(items);
    if (const auto* error = dynamic_cast<const vb::VbError*>(&e);
        error != nullptr && error->Number() == dao::kErrInputTableNotFound) {
      throw;
    }
    ShowError(e, QStringLiteral("DoItems"));
  }
  return false;
}

// Each master row with a non-empty item text becomes one ActivityItems row, filled by column
// position from the rule's master columns.
void cls_DiaryUpdate::ConvertActivityItems(const ItemRule& Rule, dao::Recordset& ActivityItems) {
  dao::Recordset master =
      session_.gDiaryDB.OpenRecordset(QStringLiteral("Select * from [") + Rule.MasterTable + u']', dao::dbOpenSnapshot);
  dao::ScopedClose closing(master);
  const std::int32_t Unit = Rule.UnitID;
  for (; !master.EOF_(); master.MoveNext()) {
    QString item = ItemText(Rule.ItemField, master);
    // Rows without item text get no grid entry.
    if (item.isEmpty()) continue;
    dao::Recordset& row = ActivityItems;
    row.AddNew();
    row[1] = Rule.ActivityTypeID;
    row[3] = Rule.TransTypeID;
    row[6] = Unit;
    row[2] = master[Rule.DiaryIDField].Value();
    // Translate trims the item in place and gives its Item ID, adding the item when it is not
    // known.
    row[4] = Translate(item, Rule.AccountCode, Unit);
    if (Rule.RateField > 0) row[5] = master[Rule.RateField].Value();
    if (!Rule.CostUnitField.isEmpty()) row[7] = EvaluateCost(Rule.CostUnitField, master);
    // The total is rate times cost unit, kept only when the product is not Null, e.g. rate 4 and
    // cost 2.5 give 10.
    const vb::Variant total = vb::Mul(row[5].Value(), row[7].Value());
    if (!total.IsNull()) row[9] = total;
    if (Rule.NumberField > 0) row[10] = master[Rule.NumberField].Value();
    if (Rule.WithHoldField > 0) row[13] = master[Rule.WithHoldField].Value();
    if (Rule.BatchIDField > 0) row[14] = master[Rule.BatchIDField].Value();
    // An average expression is used when there is one. Otherwise the average is the total over the
    // number, when the total is above 0 and the number is neither Null nor 0, e.g. total 10 over
    // number 4 gives 2.5.
    if (!Rule.AvValueField.isEmpty()) {
      row[15] = EvaluateCost(Rule.AvValueField, master);
    } else {
      const vb::Variant sum = row[9].Value();
      const vb::Variant number = row[10].Value();
      if (vb::Greater(sum, 0) && !number.IsNull() && !vb::Equal(number, 0)) row[15] = vb::Div(sum, number);
    }
    BeforeWrite(QStringLiteral("DoItems save"));
    row.Update();
  }
}

// Replaces each |n| with the master value at column n, with Null as 0, then evaluates the text.
// For example, "|5|*1.1" with 2 in column 5 becomes "2*1.1" and gives 2.2. An unclosed bar, an
// unreadable column or an evaluator error is logged and gives 0. An empty expression also gives 0.
float cls_DiaryUpdate::EvaluateCost(const QString& Expression, const dao::Recordset& Master) {
  try {
    QString text;
    const qsizetype length = Expression.size();
    for (qsizetype i = 0; i < length; ++i) {
      if (Expression[i] != u'|') {
        text += Expression[i];
        continue;
      }
      const qsizetype closing = Expression.indexOf(u'|', i + 1);
      if (closing < 0)
        throw vb::VbError(vb::kErrInvalidProcedureCall, vb::ErrorDescription(vb::kErrInvalidProcedureCall));
      // CInt rounds the text between the bars, so "5.6" reads column 6. Text that is not a number
      // ends the evaluation.
      const std::int16_t position = vb::CInt(vb::Variant(Expression.mid(i + 1, closing - i - 1)));
      const vb::Variant value = Master[position].Value();
      text += value.IsNull() ? QStringLiteral("0") : ExpressionTerm(value);
      // Jumps to the closing bar, and the loop's step then moves past it.
      i = closing;
    }
    krCEval evaluator;
    if (text.isEmpty()) return 0;
    return static_cast<float>(evaluator.Evaluate(text));
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral(" EvaluateCost"));
  }
  return 0;
}

// First removes unused items that are of country 0 or have a blank name. It then copies each farm
// item of the current country whose name the diary lacks. A copy takes only the fields the diary's
// Item table accepts, plus a unit and secondary code from its account code.
bool cls_DiaryUpdate::CopyItemInfo() {
  dao::Recordset farm;
  dao::Recordset diary;
  dao::ScopedClose closing(farm, diary);
  try {
    const std::int32_t Country = GetCountryCode();
    // Items a grid row points to stay: removing them would leave the row without its item.
    const QString itemOfRow = session_.gDiaryDB.TableDefs(QStringLiteral("ActivityItems")).Fields(4).Name();
    BeforeWrite(QStringLiteral("CopyItemInfo delete"));
    session_.gDiaryDB.Execute(QStringLiteral("Delete * from Item where (Country = 0 or [Item Description] = ' ') "
                                             "and ItemID not in (Select [%1] from ActivityItems where [%1] is not "
                                             "null)")
                                  .arg(itemOfRow),
                              dao::dbFailOnError);
    QString Query = QStringLiteral("Select * From Item where Country = ") + QString::number(Country) +
                    QStringLiteral(" Order by [Item Description]");
    // When Country is missing, Query is rewritten the first time. The diary, opened after the
    // farm, then uses the query without Country too.
    const auto open = [&Query](dao::Database& db, int type) {
      try {
        return db.OpenRecordset(Query, type);
      } catch (const vb::VbError& e) {
        // An Item table without Country: every item of the file.
        if (e.Number() != dao::kErrTooFewParameters) throw;
      }
      Query = QStringLiteral("Select * from Item");
      return db.OpenRecordset(Query, type);
    };
    farm = open(session_.gFarmDB, dao::dbOpenSnapshot);
    diary = open(session_.gDiaryDB, dao::dbOpenDynaset);
    const dao::Fields diaryFields = diary.Fields();
    // A field is taken when the diary has one of that name, compared without case, that is not an
    // autonumber, so a numbering ID is never overwritten.
    const auto takes = [&diaryFields](const QString& name) {
      for (int i = 0; i < diaryFields.Count(); ++i) {
        const dao::Field field = diaryFields.Item(i);
        if (field.Name().compare(name, Qt::CaseInsensitive) == 0)
          return (field.Attributes() & dao::dbAutoIncrField) == 0;
      }
      return false;
    };
    const dao::Fields farmFields = farm.Fields();
    for (; !farm.EOF_(); farm.MoveNext()) {
      const vb::Variant name = farm[QStringLiteral("Item Description")].Value();
      // A Null name is searched for as an empty text literal.
      diary.FindFirst(QStringLiteral("[Item Description]=") +
                      dao::JetTextLiteral(name.IsNull() ? QString() : vb::CStr(name)));
      if (!diary.NoMatch()) continue;
      diary.AddNew();
      for (int i = 0; i < farmFields.Count(); ++i) {
        const dao::Field field = farmFields.Item(i);
        if (!takes(field.Name())) continue;
        // A value the diary refuses leaves that field at its default, and the row is still added.
        vb::TryIgnoring(kRefusedValue, [&] { diary[field.Name()] = field.Value(); });
      }
      // Account Code times 100, e.g. 12.34 gives 1234, which Translate later cuts back to 12 by
      // whole division.
      const std::int32_t Code = vb::CLng(vb::Mul(farm[QStringLiteral("Account Code")].Value(), 100));
      diary[QStringLiteral("UnitID")] = GetAccountUnit(Code);
      diary[QStringLiteral("SecondaryCode")] = Code;
      BeforeWrite(QStringLiteral("CopyItemInfo save"));
      diary.Update();
    }
    return true;
  } catch (const std::exception& e) {
    ShowError(e, QStringLiteral("CopyItemInfo"));
    // The pending row is dropped, and the queued error is shown later by TellErrors.
    CancelQuietly(diary);
  }
  return false;
}

// Gives the unit of the first ActivityType with this account code, or 0 when none matches or its
// unit is Null.
std::int32_t cls_DiaryUpdate::GetAccountUnit(std::int32_t Code) {
  std::int32_t result = 0;
  dao::Recordset rs = session_.gDiaryDB.OpenRecordset(
      QStringLiteral("Select UnitID from ActivityType where AccountCode = ") + QString::number(Code),
      dao::dbOpenSnapshot);
  if (!rs.EOF_()) {
    const vb::Variant unit = rs[0].Value();
    if (!unit.IsNull()) result = vb::CLng(unit);
  }
  rs.Close();
  return result;
}

// Gives the Item ID of a trimmed description under a secondary code in the current country. The ID
// comes from the cache, from a LIKE search or from a new row. Description is changed in place to
// its trimmed text. Any error is queued and gives 0.
std::int32_t cls_DiaryUpdate::Translate(QString& Description, std::int32_t SecondaryCode, std::int32_t UnitID) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    Description = vb::Trim(Description);
    // A longer text was added under its first 100 characters: that is the name to look for.
    const QString name = Description.left(kItemNameLength);
    // The cache is keyed by the cut name and the code, so a repeated item in one run costs one
    // query.
    const auto known = translated_.find({name, SecondaryCode});
    if (known != translated_.end()) return known->second;
    const std::int32_t Country = GetCountryCode();
    // The whole part, the inverse of the item list's main code times 100.
    const std::int16_t MainCode = vb::CInt(vb::Variant(SecondaryCode / 100));
    // The pattern matches the name anywhere in a description, so an item whose longer name
    // contains it is reused, e.g. "AB" finds "XABY".
    rs = session_.gDiaryDB.OpenRecordset(
        QStringLiteral("Select ItemID, [Item Description], SecondaryCode, [Account Code], Country, UnitID from Item ") +
            QStringLiteral("where [Item Description] like ") + dao::JetTextLiteral(u'*' + LikeLiteral(name) + u'*') +
            QStringLiteral(" AND SecondaryCode = ") + QString::number(SecondaryCode) +
            QStringLiteral(" and Country = ") + QString::number(Country),
        dao::dbOpenDynaset);
    std::int32_t result = 0;
    if (!rs.EOF_()) {
      result = vb::CLng(rs[0].Value());
    } else {
      rs.AddNew();
      rs[1] = name;
      rs[2] = SecondaryCode;
      rs[3] = MainCode;
      rs[4] = Country;
      rs[5] = UnitID;
      BeforeWrite(QStringLiteral("Translate save"));
      rs.Update();
      // Moving to the last modified row reads back the ID the table gave the new item.
      rs.SetBookmark(rs.LastModified());
      result = vb::CLng(rs[0].Value());
    }
    translated_[{name, SecondaryCode}] = result;
    return result;
  } catch (const std::exception& e) {
    ShowError(e, QStringLiteral("Translate"));
    CancelQuietly(rs);
  }
  return 0;
}

// Converts master rows into TestDetails for every test rule above the whole conversion version. A
// row whose diary ID and activity type are already present is skipped. Rules in a row that share a
// master table reuse its recordset, rewound.
bool cls_DiaryUpdate::DoTests(float ConvertVersion) {
  dao::Database& db = session_.gDiaryDB;
  dao::Recordset rules;
  dao::Recordset details;
  dao::Recordset tests;
  dao::Recordset master;
  dao::ScopedClose closing(rules, details, tests, master);
  try {
    // The whole part: a half-converted version (5.5) must still select the rules above it (6).
    // Rows converted by earlier rules are found by the duplicate check.
    const auto whole = static_cast<std::int32_t>(std::trunc(ConvertVersion));
    rules =
        db.OpenRecordset(QStringLiteral("SELECT ActivityType.ActivityTypeID, ActivityType.[Master Table Name], ") +
                             QStringLiteral("TestConvID, ValFieldPos, txtFieldPos, NameField, DiaryIDPos ") +
                             QStringLiteral("FROM ActivityType INNER JOIN TestConvert ON ActivityType.ActivityTypeID = "
                                            "TestConvert.ActivityTypeID ") +
                             QStringLiteral("Where version > ") + QString::number(whole),
                         dao::dbOpenSnapshot);
    details = db.OpenRecordset(QStringLiteral("TestDetails"), dao::dbOpenDynaset);
    tests = db.OpenRecordset(QStringLiteral("Tests"), dao::dbOpenDynaset);
    // The rows already converted, by diary ID and activity type (diary rows of different diary
    // tables may share an ID): read once, as a search of the grid for every master row would
    // read it again each time.
    std::set<std::pair<std::int32_t, std::int32_t>> converted;
    {
      // The second column is TestDetails' column 2, the one each new row below fills with the
      // activity type.
      dao::Recordset held = db.OpenRecordset(
          QStringLiteral("SELECT ActivityDiaryID, [") + details.Fields(2).Name() + QStringLiteral("] FROM TestDetails"),
          dao::dbOpenSnapshot);
      for (; !held.EOF_(); held.MoveNext()) {
        const vb::Variant id = held[0].Value();
        const vb::Variant type = held[1].Value();
        if (!id.IsNull() && !type.IsNull()) converted.emplace(vb::CLng(id), vb::CLng(type));
      }
      held.Close();
    }
    QString previous;
    for (; !rules.EOF_(); rules.MoveNext()) {
      TestRule rule;
      rule.MasterTable = vb::CStr(rules[1].Value());
      rule.NameField = vb::CLng(rules[5].Value());
      rule.txtFieldPos = vb::CLng(rules[4].Value());
      rule.ValFieldPos = vb::CLng(rules[3].Value());
      rule.ActivityTypeID = vb::CLng(rules[0].Value());
      rule.TestConvID = vb::CLng(rules[2].Value());
      rule.DiaryIDPos = vb::CLng(rules[6].Value());
      // A new master table closes the previous one first.
      if (rule.MasterTable != previous) {
        dao::CloseHandle(master);
        master = db.OpenRecordset(rule.MasterTable, dao::dbOpenSnapshot);
        previous = rule.MasterTable;
      } else if (!(master.BOF() && master.EOF_())) {
        master.MoveFirst();
      }
      for (; !master.EOF_(); master.MoveNext()) {
        const std::int32_t diaryID = vb::CLng(master[rule.DiaryIDPos].Value());
        if (converted.count({diaryID, rule.ActivityTypeID}) != 0) continue;
        details.AddNew();
        // With a name column, the test name comes from the master row and is added to Tests if
        // new. Otherwise the rule's TestConvID is looked up, giving "Unknown" when it is not
        // found.
        if (rule.NameField > 0) {
          vb::TryIgnoring(kRefusedValue, [&] { details[3] = master[rule.NameField].Value(); });
          vb::TryIgnoring(kRefusedRow,
                          [&] { GetTestID(vb::CStr(master[rule.NameField].Value()), rule.ActivityTypeID, tests); });
        } else {
          vb::TryIgnoring(kRefusedValue, [&] { details[3] = GetTestName(rule.TestConvID, tests); });
        }
        if (rule.txtFieldPos > 0)
          vb::TryIgnoring(kRefusedValue, [&] { details[5] = master[rule.txtFieldPos].Value(); });
        if (rule.ValFieldPos > 0)
          vb::TryIgnoring(kRefusedValue, [&] { details[4] = vb::CSng(master[rule.ValFieldPos].Value()); });
        // Each field is set on its own, so a refused value leaves only that field empty and the
        // row is still saved.
        vb::TryIgnoring(kRefusedValue, [&] { details[2] = rule.ActivityTypeID; });
        vb::TryIgnoring(kRefusedValue, [&] { details[1] = diaryID; });
        BeforeWrite(QStringLiteral("DoTests save"));
        details.Update();
        // Recording the pair keeps a later rule of the same type and master table from adding the
        // row again.
        converted.emplace(diaryID, rule.ActivityTypeID);
      }
    }
    return true;
  } catch (const std::exception& e) {
    ShowError(e, QStringLiteral("DoTests"));
    CancelQuietly(details);
  }
  return false;
}

// Searches from the first row. A refused-row error or no match leaves "Unknown".
QString cls_DiaryUpdate::GetTestName(std::int32_t TestID, dao::Recordset& Tests) {
  QString result = QStringLiteral("Unknown");
  vb::TryIgnoring(kRefusedRow, [&] {
    Tests.MoveFirst();
    Tests.FindFirst(QStringLiteral("TestID=") + QString::number(TestID));
    if (!Tests.NoMatch()) result = vb::CStr(Tests[QStringLiteral("TestName")].Value());
  });
  return result;
}

// Does nothing when Tests already has this name under the activity type. Otherwise it names a test
// of that type that has no name yet, or adds one. Each step ignores its refused-row or
// refused-value errors. A write left pending by a failed Update is cancelled at the end.
void cls_DiaryUpdate::GetTestID(const QString& TestName, std::int32_t ActivityTypeID, dao::Recordset& Tests) {
  const QString ofType = QString::number(ActivityTypeID);
  bool known = true;
  vb::TryIgnoring(kRefusedRow, [&] {
    Tests.FindFirst(QStringLiteral("TestName=") + dao::JetTextLiteral(TestName) +
                    QStringLiteral(" and ActivityTypeID = ") + ofType);
    known = !Tests.NoMatch();
  });
  if (known) return;
  bool unnamed = false;
  vb::TryIgnoring(kRefusedRow, [&] {
    Tests.FindFirst(QStringLiteral("ActivityTypeID = ") + ofType + QStringLiteral(" and TestName Is Null"));
    unnamed = !Tests.NoMatch();
  });
  vb::TryIgnoring(kRefusedRow, [&] {
    if (unnamed) {
      Tests.Edit();
    } else {
      Tests.AddNew();
      Tests[QStringLiteral("ActivityTypeID")] = ActivityTypeID;
    }
  });
  vb::TryIgnoring(kRefusedValue, [&] { Tests[QStringLiteral("TestName")] = TestName; });
  vb::TryIgnoring(kRefusedRow, [&] {
    BeforeWrite(QStringLiteral("GetTestID save"));
    Tests.Update();
  });
  CancelQuietly(Tests);
}

// Gives a comma list of activity types with test rules newer than the version. It is empty when
// there are none.
QString cls_DiaryUpdate::GetConvertTests(float ConvertVersion) {
  QString list;
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  // A diary without the conversion's table or its Version column has no tests to convert.
  vb::TryIgnoring({dao::kErrInputTableNotFound, dao::kErrTooFewParameters}, [&] {
    rs = session_.gDiaryDB.OpenRecordset(
        QStringLiteral("SELECT Distinct ActivityTypeID From TestConvert WHERE TestConvert.Version > ") +
            VersionText(ConvertVersion),
        dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      if (!list.isEmpty()) list += u',';
      list += vb::CStr(rs[0].Value());
    }
  });
  return list;
}

// Fills the report statement of every paddock, animal and inventory diary row that has none with
// its generated statement. The first failing statement stops the rest, is logged, and gives false.
bool cls_DiaryUpdate::FillRptStatement() {
  constexpr const char* kStatements[] = {
      "UPDATE DISTINCTROW PaddockDiary SET PaddockDiary.RptStatement = [Generated Statement] "
      "WHERE (PaddockDiary.RptStatement) Is Null",
      "Update distinctrow AnimalDiary set AnimalDiary.RptStatement=[Generated Statement] "
      "Where RptStatement is null",
      "Update distinctrow InventoryDiary set InventoryDiary.RptStatement=[Generated Statement] "
      "Where RptStatement is null",
  };
  try {
    for (const char* statement : kStatements) {
      BeforeWrite(QStringLiteral("FillRptStatement"));
      session_.gDiaryDB.Execute(QString::fromUtf8(statement), dao::dbFailOnError);
    }
    return true;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral(" FillRptStatement"));
  }
  return false;
}

// Builds a statement by replacing each |n| with the display data of the field at display order n.
// For example, "Sprayed |2|" with field 2 holding "North" gives "Sprayed North". An empty pattern
// gives "". Errors pass on with this member's name before the description.
QString cls_DiaryUpdate::UpdateStatement(const QString& StatementExpr, const dao::Recordset& rsDiaryTable,
                                         const dao::Recordset& rsMasterTable, dao::Recordset& rsFieldDef,
                                         std::int32_t DiaryID) {
  // The walk's position and length are 16-bit, as the diary module keeps them.
  constexpr qsizetype kLongestPattern = 32767;
  try {
    if (StatementExpr.isEmpty()) return QString();
    // A longer pattern raises overflow before any work.
    if (StatementExpr.size() > kLongestPattern) vb::Raise(vb::kErrOverflow);
    QString result;
    for (qsizetype i = 0; i < StatementExpr.size(); ++i) {
      const QChar c = StatementExpr[i];
      if (c != u'|') {
        result += c;
        continue;
      }
      const qsizetype close = StatementExpr.indexOf(u'|', i + 1);
      if (close < 0) {
        // An unclosed placeholder is text as typed.
        result += StatementExpr.mid(i);
        break;
      }
      // The number is read as Val reads it ("|" cannot continue one) and rounded to an Integer.
      const std::int16_t position = vb::CInt(vb::Variant(vb::Val(StatementExpr.mid(i + 1, close - i - 1))));
      result += GetFieldDisplayData(position, rsDiaryTable, rsMasterTable, rsFieldDef, DiaryID);
      i = close;
    }
    return result;
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    throw vb::VbError(error.Number(), QStringLiteral("dyClsDataEntryNgine - UpdateStatement ") + error.Description(),
                      error.Source());
  }
}

// Finds the field definition by display order, and no match gives "". Types 7 and 18 show paddock
// names and types 16 and 19 stock class names, each from the list linked to the diary ID. Any
// other type reads a column by field position. Below 100 it reads the diary row. From 100 to 199
// it reads the master row less 100, e.g. 105 reads master column 5. Higher positions give "".
QString cls_DiaryUpdate::GetFieldDisplayData(std::int16_t DisplayPos, const dao::Recordset& rsDiaryTable,
                                             const dao::Recordset& rsMasterTable, dao::Recordset& rsFieldDef,
                                             std::int32_t DiaryID) {
  try {
    rsFieldDef.MoveFirst();
    rsFieldDef.FindFirst(QStringLiteral("[Display Order]=") + QString::number(DisplayPos));
    if (rsFieldDef.NoMatch()) return QString();
    const std::int32_t type = vb::CLng(rsFieldDef[QStringLiteral("Field Type")].Value());
    const QString diaryID = QString::number(DiaryID);
    if (type == 7 || type == 18) {
      return GetNameFromFarm(
          QStringLiteral("Select PaddockID as NameID from PaddockMultipleList where PaddockDiaryID = ") + diaryID,
          QStringLiteral("Select [Paddock Name] as DisplayName from [Paddock Details] where [Paddock ID] in ("));
    }
    if (type == 16 || type == 19) {
      return GetNameFromFarm(
          QStringLiteral("Select MobID as NameID from AnimalMultipleList where AnimalDiaryID = ") + diaryID,
          QStringLiteral("SELECT [Stock Class Names].[Class Name] as DisplayName ") +
              QStringLiteral("FROM [Stock Class Names] INNER JOIN [Stock Details] ON [Stock Class Names].[Class ID] = "
                             "[Stock Details].[Class ID] ") +
              QStringLiteral("WHERE [Stock Details].[Mob Details ID] In ("));
    }
    const std::int32_t position = vb::CLng(rsFieldDef[QStringLiteral("Field Position")].Value());
    vb::Variant value;
    if (position < 100) {
      value = rsDiaryTable[position].Value();
    } else if (position < 200) {
      value = rsMasterTable[position - 100].Value();
    } else {
      return QString();
    }
    return value.IsNull() ? QString() : vb::CStr(value);
  } catch (const std::exception&) {
    // A failed search or lookup shows nothing.
  }
  return QString();
}

// Reads IDs from the diary with IDQuery, then completes NameQueryHead with them as an IN list in
// the farm file. The names are joined with commas, and a Null name after the first leaves an empty
// place, e.g. "A,,C".
QString cls_DiaryUpdate::GetNameFromFarm(const QString& IDQuery, const QString& NameQueryHead) {
  QString names;
  dao::Recordset ids;
  dao::Recordset found;
  dao::ScopedClose closing(ids, found);
  // A failure keeps the names gathered so far. Any failure: the step only reads, and a statement
  // without its names loses nothing stored.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
    ids = session_.gDiaryDB.OpenRecordset(IDQuery, dao::dbOpenSnapshot);
    QStringList list;
    // The IDs go into the farm's query as numbers with ".", whatever the region.
    for (; !ids.EOF_(); ids.MoveNext()) {
      const vb::Variant id = ids[QStringLiteral("NameID")].Value();
      // Str puts a blank before a positive number, hence the trim. A Null ID leaves an empty place
      // in the list.
      list << (id.IsNull() ? QString() : vb::Str(id).trimmed());
    }
    if (!list.isEmpty()) {
      found = session_.gFarmDB.OpenRecordset(NameQueryHead + list.join(u',') + u')', dao::dbOpenSnapshot);
      for (bool first = true; !found.EOF_(); found.MoveNext(), first = false) {
        const vb::Variant name = found[QStringLiteral("DisplayName")].Value();
        if (first) {
          names = vb::CStr(name);
        } else {
          names += u',';
          if (!name.IsNull()) names += vb::CStr(name);
        }
      }
    }
  });
  return names;
}

// For each listed activity type, rebuilds the generated statement of every diary row from the
// type's pattern. It reads the master row with the same ID and the field definitions below
// position 200. A row whose statement comes out empty keeps its old one.
void cls_DiaryUpdate::RefreshStatements(const QString& ActivityList) {
  // The list is the diary's own IDs: anything else in it ends the run before it reaches a query.
  static const QRegularExpression kIdList(QStringLiteral("^\\s*-?\\d+\\s*(,\\s*-?\\d+\\s*)*$"));
  if (!kIdList.match(ActivityList).hasMatch()) return;
  dao::Database& db = session_.gDiaryDB;
  dao::Recordset types;
  dao::Recordset fieldDef;
  dao::Recordset diary;
  dao::Recordset master;
  dao::ScopedClose closing(master, diary, fieldDef, types);
  try {
    types = db.OpenRecordset(
        QStringLiteral("SELECT ActivityTypeID, [Diary Table Name], [Master Table Name], Statement ") +
            QStringLiteral("From ActivityType ") + QStringLiteral("WHERE ActivityType.ActivityTypeID In (") +
            ActivityList + QStringLiteral(");"),
        dao::dbOpenSnapshot);
    for (; !types.EOF_(); types.MoveNext()) {
      const std::int32_t typeID = vb::CLng(types[0].Value());
      const QString diaryTable = vb::CStr(types[1].Value());
      const QString masterTable = vb::CStr(types[2].Value());
      const QString pattern = vb::CStr(types[3].Value());
      fieldDef = db.OpenRecordset(QStringLiteral("SELECT [Display Order], [Field Position], [Field Type] ") +
                                      QStringLiteral("From [Field Definition] ") +
                                      QStringLiteral("Where [Field Position] < 200 And ActivityTypeID = ") +
                                      QString::number(typeID) + QStringLiteral(" ORDER BY [Display Order];"),
                                  dao::dbOpenSnapshot);
      diary = db.OpenRecordset(QStringLiteral("Select * from [") + diaryTable +
                                   QStringLiteral("] where ActivityTypeID = ") + QString::number(typeID),
                               dao::dbOpenDynaset);
      // The ID column is the diary table's name followed by "ID", e.g. PaddockDiary gives
      // PaddockDiaryID. The master table is searched by the same column name.
      const QString idField = diaryTable + QStringLiteral("ID");
      for (; !diary.EOF_(); diary.MoveNext()) {
        const std::int32_t diaryID = vb::CLng(diary[idField].Value());
        // The master row is opened for each diary row and closed as soon as its statement is
        // built.
        master = db.OpenRecordset(QStringLiteral("Select * from [") + masterTable + QStringLiteral("] where [") +
                                      idField + QStringLiteral("] = ") + QString::number(diaryID),
                                  dao::dbOpenSnapshot);
        const QString statement = UpdateStatement(pattern, diary, master, fieldDef, diaryID);
        master.Close();
        if (!statement.isEmpty()) {
          diary.Edit();
          diary[QStringLiteral("Generated Statement")] = vb::Variant(statement);
          BeforeWrite(QStringLiteral("RefreshStatements save"));
          diary.Update();
        }
      }
      diary.Close();
      fieldDef.Close();
    }
  } catch (const std::exception&) {
    // Ends the run; the rows saved so far keep their statements.
    CancelQuietly(diary);
  }
}

}  // namespace update
