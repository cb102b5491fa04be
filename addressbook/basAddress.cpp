/*
 * Shared procedures behind the address window. AddressUnits reads an occupation's pay unit from
 * EmployeeAwardType into the session's CurrentPayUnit. The pay editor's boxes are formatted and
 * checked by index (0, 4 and 5 dates, 2 and 3 amounts, with 4 the hire date and 5 the finish
 * date). The two Note procedures build a history line stamped with the book's today and pass it to
 * AppendAddressNote. AppendAddressNote opens its own connection to the farm database and appends
 * the line to the Addresses row's notes. AddressUnits and AppendAddressNote pass their errors to
 * ReportError instead of raising them.
 */
#include "addressbook/basAddress.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDAOVBCombo.h"
#include "CommonCode/krTranslation.h"
#include "addressbook/AddressGlobals.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

#include <exception>

namespace addressbook {

QString AddressUnits(BookState& book, std::int32_t EmployeeTypeID, dao::Database& db) {
  QString result;
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    // An id of 0 or below runs no query, so the caption stays empty and CurrentPayUnit keeps its
    // earlier unit.
    if (EmployeeTypeID > 0) {
      rs = db.OpenRecordset(
          QStringLiteral("Select distinctrow Unitofpay From EmployeeAwardType where EmployeeTypeID = ") +
              QString::number(EmployeeTypeID),
          dao::dbOpenSnapshot);
      if (!rs.EOF_()) {
        const vb::Variant unit = rs.Fields(QStringLiteral("unitofpay")).Value();
        // Only the first row's unit is read; a Null unit gives the caption "Pay Rate (per Hour)".
        book.CurrentPayUnit = unit.IsNull() ? QStringLiteral("Hour") : vb::CStr(unit);
        result = TranslateText(QStringLiteral("Pay Rate (per |0|)"), {vb::Variant(book.CurrentPayUnit)});
      }
    }
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("AddressUnits"));
  }
  return result;
}

QString SplitName(const QString& Name, bool LastName) {
  // Example: "John van Smith" is scanned backwards from index 12, finds the blank at 8 and gives
  // "Smith". A one-character or empty name skips the loop and comes back whole.
  if (LastName) {
    // The last character is never looked at, so a trailing blank stays with the last word.
    for (qsizetype i = Name.size() - 2; i >= 0; --i) {
      if (Name.at(i) == QLatin1Char(' ')) return Name.mid(i + 1);
    }
    return Name;
  }
  // Example: "John van Smith" gives "John"; a name that starts with a blank gives "".
  const qsizetype blank = Name.indexOf(QLatin1Char(' '));
  return blank < 0 ? Name : Name.left(blank);
}

void FillHeadingCombo(dao::Database& db, forms::ComboBox* Combo, std::int32_t HeadingID) {
  const QString sql =
      QStringLiteral("SELECT DISTINCTROW [Secondary Codes].[Secondary Codes ID], [Secondary Codes].[Cached Name] ") +
      QStringLiteral("FROM [Account Codes] INNER JOIN [Secondary Codes] ON [Account Codes].[Account Code] = "
                     "[Secondary Codes].[Main Code ID] ") +
      QStringLiteral("Where [Account Codes].[Show In CashBk] = ") + vb::CStr(vb::Variant(true)) +
      QStringLiteral(" Order by [Cached Name]");
  FillDaoVBCombo(sql, Combo, db, HeadingID, true, QStringLiteral("None"), false, true, false);
}

void FillEnterpriseCombo(dao::Database& db, forms::ComboBox* Combo, std::int32_t EnterpriseID) {
  FillDaoVBCombo(QStringLiteral("SELECT DISTINCTROW Code, Name FROM [tbl No Enterprises] Order by Name;"), Combo, db,
                 EnterpriseID, false, QString(), false, true, false);
}

namespace {

// These index sets are shared by FormatFieldText, ValidateDateText and NotePayChange, so a box
// renumbered in the form must change here too.
bool IsDateBox(std::int16_t index) { return index == 0 || index == 4 || index == 5; }
bool IsAmountBox(std::int16_t index) { return index == 2 || index == 3; }

QString ShortDate(const QString& text) {
  // Callers check IsDate before calling, because the text is converted with CDate unguarded.
  return vb::Format(vb::Variant(vb::CDate(vb::Variant(text))), QStringLiteral("short date"));
}

// A text as an amount in the currency form; a text that is no number stays as it is.
QString AsCurrency(const QString& text) {
  if (!vb::IsNumeric(vb::Variant(text))) return text;
  return vb::Format(vb::Variant(vb::CCur(vb::Variant(text))), QStringLiteral("Currency"));
}

// A text as a date in the short date form; an empty text or one that is no date stays.
QString AsShortDate(const QString& text) {
  if (text.isEmpty() || !vb::IsDate(vb::Variant(text))) return text;
  return ShortDate(text);
}

QString TodayText(const BookState& book) {
  return vb::Format(vb::Variant(BookToday(book)), QStringLiteral("short date"));
}

}  // namespace

QString FormatFieldText(std::int16_t Index, const QString& Text, const QString& RevertDate, const QString& RevertAmount) {
  if (IsDateBox(Index)) {
    // A date box that does not read as a date and is not empty gets RevertDate back, reformatted
    // only when it reads as a date itself.
    if (vb::IsDate(vb::Variant(Text))) return ShortDate(Text);
    if (Text.isEmpty()) return QString();
    return AsShortDate(RevertDate);
  }
  if (IsAmountBox(Index)) {
    // An empty amount shows as a zero Currency; an unreadable one gets RevertAmount back exactly
    // as passed, without formatting.
    if (vb::IsNumeric(vb::Variant(Text))) return AsCurrency(Text);
    if (Text.isEmpty()) return vb::Format(vb::Variant(vb::Currency{}), QStringLiteral("Currency"));
    return RevertAmount;
  }
  return Text;
}

void ValidateDateText(std::int16_t Index, forms::TextBox* HireBox, forms::TextBox* FinishBox) {
  // Nothing changes unless both boxes read as dates, so a half-typed date never clears the finish
  // box.
  if (Index != 4 && Index != 5) return;
  const vb::Variant hired(HireBox->Text());
  const vb::Variant finished(FinishBox->Text());
  if (!vb::IsDate(hired) || !vb::IsDate(finished)) return;
  // The day counts are compared, so a finish date on the hire day is kept.
  if (vb::CDate(finished).days < vb::CDate(hired).days) FinishBox->SetText(QString());
}

void NotePayChange(BookState& book, std::int16_t Index, const QString& NewText, const QString& OldText, std::int32_t AddressID) {
  // An unchanged box writes no history.
  if (NewText == OldText) return;
  QString line;
  switch (Index) {
    case 2:
      line = TranslateText(QStringLiteral("[|0|] Pay rate amended to |1| |2|"),
                           {vb::Variant(TodayText(book)), vb::Variant(AsCurrency(NewText)), vb::Variant(book.CurrentPayUnit)});
      break;
    case 3:
      line = TranslateText(QStringLiteral("[|0|] Salary Changed to |1| per year"),
                           {vb::Variant(TodayText(book)), vb::Variant(AsCurrency(NewText))});
      break;
    case 4:
      line = TranslateText(QStringLiteral("[|0|] Hired on |1|"), {vb::Variant(TodayText(book)), vb::Variant(AsShortDate(NewText))});
      break;
    case 5:
      line = TranslateText(QStringLiteral("[|0|] Finished on |1|"),
                           {vb::Variant(TodayText(book)), vb::Variant(AsShortDate(NewText))});
      break;
    // Any other index leaves the line empty, and AppendAddressNote then writes nothing.
    default:
      break;
  }
  AppendAddressNote(book, line, AddressID);
}

void NoteFieldChange(BookState& book, const QString& NewText, const QString& OldText, std::int16_t Index, std::int32_t AddressID) {
  // The history line's name of each pay list; the bank, heading and enterprise lists have none.
  static const char* const kFieldNames[] = {"Occupation", "Tax type", "Pay interval", "", "", "",
                                            "Kiwisaver Enrolment Type", "Kiwisaver EMPLOYEE Deduction Rate",
                                            "Kiwisaver EMPLOYER Contribution Rate"};
  QString line;
  if (NewText != OldText) {
    // Indexes outside 0 to 8, and the unnamed entries 3 to 5, give a line with an empty field
    // name.
    const QString field = Index >= 0 && Index < static_cast<int>(std::size(kFieldNames))
                              ? QString::fromUtf8(kFieldNames[Index])
                              : QString();
    line = TranslateText(QStringLiteral("[|0|] |1| changed to |2|"),
                         {vb::Variant(TodayText(book)), vb::Variant(field), vb::Variant(NewText)});
  }
  // An unchanged value leaves the line empty, so nothing is written.
  AppendAddressNote(book, line, AddressID);
}

void AppendAddressNote(BookState& book, const QString& Line, std::int32_t AddressID) {
  // Returns before any connection opens.
  if (Line.isEmpty()) return;
  dao::Database db;
  dao::Recordset rs;
  dao::ScopedClose closing(rs, db);
  try {
    // Opens the farm database named in the settings instead of using a caller's connection.
    db = dao::DBEngine().OpenDatabase(BookSettings(book).DatabaseName());
    rs = db.OpenRecordset(QStringLiteral("Select distinctrow notes from Addresses where AddressID = ") +
                              QString::number(AddressID),
                          dao::dbOpenDynaset);
    rs.Edit();
    dao::Field& notes = rs.Fields(QStringLiteral("notes"));
    const vb::Variant old = notes.Value();
    const QString text = old.IsNull() ? QString() : vb::CStr(old);
    // Example: notes "A" and line "B" become "A", CR LF, "B"; Null or empty notes take the line
    // alone.
    notes.SetValue(vb::Variant(text.isEmpty() ? Line : text + QStringLiteral("\r\n") + Line));
    rs.Update();
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("AppendAddressNote"));
  }
}

}  // namespace addressbook
