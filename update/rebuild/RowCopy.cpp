#include "update/rebuild/RowCopy.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krTranslation.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "update/schema/StructureDescription.h"

#include <map>
#include <optional>

namespace update {

namespace {

const QString kConflictText = QStringLiteral("Auto-increment field error in VAVedove |0|");

bool IsCopied(int attributes) { return attributes < dao::dbAutoIncrField; }

// The bar at Step × Counter, rounded half to even.
void Progress(UpdateSession& session, float Step, std::int32_t Counter) {
  if (session.ProgressWindow == nullptr) return;
  session.ProgressWindow->UpdateProgress(vb::CInt(vb::Variant(static_cast<double>(Step) * Counter)));
}

// Writes a Source row's fields into the Target's row being edited. An assignment that fails (no
// such field, a value that does not fit) is skipped; each field so skipped is reported once per
// table with its number of rows, so that no value is lost without a trace.
class RowWriter {
 public:
  // allFields: every field named like a Source field, auto-numbers included (whose failures are
  // expected and not counted); else the copied fields.
  RowWriter(const dao::Recordset& source, const dao::Recordset& target, bool allFields) {
    const dao::Fields fields = source.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
      const dao::Field field = fields.Item(i);
      const bool autoNumber = !IsCopied(field.Attributes());
      if (autoNumber && !allFields) continue;
      Column column{i, -1, field.Name(), autoNumber, 0, std::nullopt, -1};
      const dao::Fields targetFields = target.Fields();
      for (int t = 0; t < targetFields.Count(); ++t) {
        if (targetFields.Item(t).Name().compare(column.name, Qt::CaseInsensitive) == 0) column.target = t;
      }
      columns_.push_back(column);
    }
  }

  void Write(const dao::Recordset& source, dao::Recordset& target) {
    // A row added again for its auto-number counts once.
    const int row = source.AbsolutePosition();
    for (Column& column : columns_) {
      try {
        if (column.target < 0) dao::RaiseDao(dao::kErrItemNotFound, QStringLiteral("DAO.Fields"));
        target.Fields(column.target).SetValue(source.Fields(column.source).Value());
      } catch (const vb::VbError& e) {
        if (column.autoNumber || column.lastRow == row) continue;
        column.lastRow = row;
        if (column.failures++ == 0) column.first = e;
      }
    }
  }

  void Report(const QString& table, const QString& procedure) {
    for (Column& column : columns_) {
      if (column.failures == 0) continue;
      LogError(column.first->Description(), column.first->Source(), procedure,
               QStringLiteral("%1.%2 %3 rows").arg(table, column.name).arg(column.failures), 0, false);
      column.failures = 0;
      column.lastRow = -1;
    }
  }

 private:
  struct Column {
    int source;
    int target;  // -1: the Target has no field of that name
    QString name;
    bool autoNumber;
    int failures = 0;
    std::optional<vb::VbError> first;
    int lastRow = -1;  // the Source row of the last failure
  };
  std::vector<Column> columns_;
};

// The first auto-increment field of the Source; "" when none.
QString AutoNumberField(const dao::Recordset& source) {
  const dao::Fields fields = source.Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    if (fields.Item(i).Attributes() & dao::dbAutoIncrField) return fields.Item(i).Name();
  }
  return QString();
}

// "Item" stops on a conflict without a note: the diary conversion refreshes the item list from
// the main data file. The rows it did not carry are reported all the same.
void ReportItemStop(const QString& procedure, const dao::Recordset& source, std::int32_t notCarried) {
  LogError(TranslateText(kConflictText, {QStringLiteral("Item")}), QString(), procedure,
           QStringLiteral("Item.%1 %2 rows").arg(AutoNumberField(source)).arg(notCarried), 0, false);
}

// The key value of the criterion: digits, without quotes.
QString KeyText(const vb::Variant& value) {
  if (value.IsNull()) return QStringLiteral("Null");
  return QString::number(vb::CDbl(value), 'g', 17);
}

// What adding a Source row to the Target came to.
enum class Added { Next, Again, Stop };

// Adds the Source row to the Target; with the auto-number check, whether the row kept its number
// (Next), must be added again to draw the next one (Again), or stopped the table (Stop).
Added AddRow(UpdateSession& session, RowWriter& writer, const QString& TableName, QString& Note,
             dao::Recordset& Source, dao::Recordset& Target, bool CheckAutoNumbers, std::vector<vb::Variant>& Texts,
             const QString& procedure, std::int32_t notCarried) {
  Target.AddNew();
  writer.Write(Source, Target);
  Target.Update();
  if (!CheckAutoNumbers) return Added::Next;
  bool Accepted = false;
  bool Stop = false;
  CheckAutoIncrement(session, TableName, Note, Source.Fields(), Target, Source, Accepted, Stop, Texts);
  if (Stop) {
    if (TableName == QLatin1String("Item")) ReportItemStop(procedure, Source, notCarried);
    return Added::Stop;
  }
  return Accepted ? Added::Next : Added::Again;
}

}  // namespace

void AddRecords(UpdateSession& session, float Step, std::int32_t Count, std::int32_t& Counter, QString& Note,
                const QString& /*DatabaseName*/, const QString& TableName, dao::Recordset& Source,
                dao::Recordset& Target, bool CheckAutoNumbers) {
  RowWriter writer(Source, Target, false);
  try {
    std::vector<vb::Variant> Texts(1);
    std::int32_t carried = 0;
    Counter = Counter + 1;
    while (!Source.EOF_()) {
      Progress(session, Step, Counter);
      const Added added = AddRow(session, writer, TableName, Note, Source, Target, CheckAutoNumbers, Texts,
                                 QStringLiteral("AddRecords"), Count - carried - 1);
      if (added == Added::Stop) break;
      if (added == Added::Next) {
        Source.MoveNext();
        Counter = Counter + 1;
        ++carried;
      }
    }
  } catch (const vb::VbError& e) {
    writer.Report(TableName, QStringLiteral("AddRecords"));
    if (e.Number() == dao::kErrItemNotFound) throw;
    throw vb::VbError(e.Number(), e.Description() + QStringLiteral(" AddRecords"), e.Source());
  }
  writer.Report(TableName, QStringLiteral("AddRecords"));
}

void MergeRecords(UpdateSession& session, QString& Note, float Step, std::int32_t Count, std::int32_t& Counter,
                  const QString& TableName, dao::Recordset& Source, dao::Recordset& Target, bool CheckAutoNumbers) {
  const QString key = AutoNumberField(Source);
  RowWriter writer(Source, Target, false);
  RowWriter single(Source, Target, true);
  struct ReportAtEnd {
    RowWriter& a;
    RowWriter& b;
    const QString& table;
    ~ReportAtEnd() {
      a.Report(table, QStringLiteral("MergeRecords"));
      b.Report(table, QStringLiteral("MergeRecords"));
    }
  } reportAtEnd{writer, single, TableName};
  std::vector<vb::Variant> Texts(1);
  std::int32_t carried = 0;
  while (!Source.EOF_()) {
    Counter = Counter + 1;
    Progress(session, Step, Counter);
    if (Count == 1) {
      Target.Edit();
      single.Write(Source, Target);
      Target.Update();
      Source.MoveNext();
      continue;
    }
    Target.FindFirst(Bracketed(key) + QLatin1Char('=') + KeyText(Source.Fields(key).Value()));
    if (!Target.NoMatch()) {
      Target.Edit();
      writer.Write(Source, Target);
      Target.Update();
      Source.MoveNext();
      ++carried;
      continue;
    }
    const Added added = AddRow(session, writer, TableName, Note, Source, Target, CheckAutoNumbers, Texts,
                               QStringLiteral("MergeRecords"), Count - carried - 1);
    if (added == Added::Stop) break;
    if (added == Added::Next) {
      Source.MoveNext();
      ++carried;
    }
  }
}

void CheckAutoIncrement(UpdateSession& session, const QString& TableName, QString& Note, const dao::Fields& SourceFields,
                        dao::Recordset& Target, dao::Recordset& /*Source*/, bool& Accepted, bool& Stop,
                        std::vector<vb::Variant>& Texts) {
  Target.MoveLast();
  Accepted = true;
  for (int i = 0; i < SourceFields.Count(); ++i) {
    const dao::Field field = SourceFields.Item(i);
    if (IsCopied(field.Attributes())) continue;
    const double TargetValue = vb::CDbl(Target.Fields(field.Name()).Value());
    const double SourceValue = vb::CDbl(field.Value());
    if (TargetValue < SourceValue) {
      Target.Delete();
      Accepted = false;
      return;
    }
    if (TargetValue == SourceValue) {
      Accepted = true;
      return;
    }
    Texts.resize(std::max<std::size_t>(Texts.size(), 1));
    Texts[0] = vb::Variant(TableName);
    if (TableName != QLatin1String("Item")) {
      if (session.StopOnConflict) {
        vb::Raise(kErrAutoIncrementConflict, TranslateText(kConflictText, Texts));
      } else if (Note.isEmpty()) {
        Note = TranslateText(QStringLiteral("Deleted information from |0|"), Texts);
      } else {
        Note = Note + QStringLiteral(", ") + TableName;
      }
    }
    Stop = true;
  }
}

QString GetPrimaryKeyField(const dao::Database& db, const QString& TableName) {
  const dao::Indexes indexes = db.TableDefs(TableName).Indexes();
  for (int i = 0; i < indexes.Count(); ++i) {
    const dao::Index index = indexes.Item(i);
    if (index.Primary()) return index.Fields().Item(0).Name();
  }
  return QString();
}

}  // namespace update
