#include "update/schema/TablePhase.h"

#include "CommonCode/Messages.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "update/driver/StartUp.h"
#include "update/schema/StructureDescription.h"

namespace update {

namespace {

// One myTABLE row as the phase reads it.
struct FieldRow {
  QString table;
  QString field;
  std::int16_t type = 0;
  std::int32_t attributes = 0;
  std::int32_t size = 0;
  bool allowZeroLength = false;
  std::int16_t seqNum = 0;
  vb::Variant defaultValue;
  QString status;

  bool IsAutoNumber() const { return type == dao::dbLong && attributes == (dao::dbFixedField | dao::dbAutoIncrField); }
  bool TakesZeroLength() const { return type == dao::dbText || type == dao::dbMemo; }
};

FieldRow ReadRow(dao::Recordset& rs) {
  const auto value = [&](const char* column) { return rs.Fields(QString::fromLatin1(column)).Value(); };
  FieldRow row;
  row.table = vb::CStr(value("tablename"));
  row.field = vb::CStr(value("Fieldname"));
  row.type = vb::CInt(value("FieldType"));
  row.attributes = vb::CLng(value("Attributes"));
  row.size = vb::CLng(value("Size"));
  row.allowZeroLength = vb::CBool(value("AllowZeroLength"));
  row.seqNum = vb::CInt(value("SeqNum"));
  row.defaultValue = value("DefaultValue");
  row.status = vb::CStr(value("Status"));
  return row;
}

// The table of that name exactly, with case; none when no table has it.
dao::TableDef ExactTable(dao::Database& db, const QString& name) {
  dao::TableDefs tables = db.TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    dao::TableDef table = tables.Item(i);
    if (table.Name() == name) return table;
  }
  return dao::TableDef();
}

void NewField(UpdateSession& session, const FieldRow& row) {
  dao::Database& db = session.TargetDB;
  bool autoNumber = false;
  Guarded(session, QStringLiteral("new field ") + row.table + QLatin1Char('.') + row.field, [&] {
    dao::TableDef table = ExactTable(db, row.table);
    const bool created = table.IsNothing();
    if (created) table = db.CreateTableDef(row.table);
    dao::Field field = table.CreateField(row.field);
    field.SetType(row.type);
    field.SetAttributes(row.attributes);
    field.SetSize(row.size);
    field.SetOrdinalPosition(row.seqNum);
    if (row.TakesZeroLength()) field.SetAllowZeroLength(row.allowZeroLength);
    if ((row.table == QLatin1String("Wages") || row.table == QLatin1String("Employees")) && !row.defaultValue.IsNull())
      field.SetDefaultValue(vb::CStr(row.defaultValue));
    table.Fields().Append(field);
    if (created) db.TableDefs().Append(table);
    autoNumber = field.Attributes() == (dao::dbFixedField | dao::dbAutoIncrField);
  });
  // The rows already there get the field's starting value; rows that cannot take it keep Null.
  QString value;
  if (row.type == dao::dbBoolean || row.type == dao::dbLong || row.type == dao::dbCurrency) {
    if (!autoNumber) value = QStringLiteral("0");
  } else if (row.type == dao::dbText) {
    const QString given = row.defaultValue.IsNull() ? QString() : vb::CStr(row.defaultValue);
    value = given.isEmpty() ? QStringLiteral("''") : given;
  }
  if (value.isEmpty()) return;
  Guarded(session, QStringLiteral("fill ") + row.table + QLatin1Char('.') + row.field, [&] {
    db.Execute(QStringLiteral("update ") + Bracketed(row.table) + QStringLiteral(" set ") + Bracketed(row.field) +
               QStringLiteral(" = ") + value);
  });
}

// The differing field rebuilt under its own name: the old column parked as field & "_x", a new
// field made from the row, the values copied across and the parked column dropped. A rebuild that
// cannot finish puts the old column back as it was, so the next run tries again; an AutoNumber
// field keeps its numbers.
void RebuildField(UpdateSession& session, const FieldRow& row) {
  dao::Database& db = session.TargetDB;
  ShowStatus(session, QStringLiteral("Updating Fields ..."), row.table + QLatin1Char('.') + row.field);
  dao::TableDef table = db.TableDefs(row.table);
  // Every index of the table goes, described or not; the index pass brings the described ones back.
  dao::Indexes indexes = table.Indexes();
  for (int i = indexes.Count() - 1; i >= 0; --i) {
    try {
      indexes.Delete(indexes.Item(i).Name());
    } catch (const std::exception&) {
      // An index that cannot go stays.
    }
  }
  session.PassArmed = true;

  const QString parked = row.field + QStringLiteral("_x");
  const QString where = row.table + QLatin1Char('.') + row.field;
  if (!Guarded(session, QStringLiteral("park ") + where, [&] { table.Fields(row.field).SetName(parked); })) return;
  const bool appended = Guarded(session, QStringLiteral("rebuild ") + where, [&] {
    dao::Field field = table.CreateField(row.field);
    field.SetType(row.type);
    // An AutoNumber is made a plain Long first and takes the numbers over once they are copied.
    field.SetAttributes(row.IsAutoNumber() ? dao::dbFixedField : row.attributes);
    field.SetSize(row.size);
    if (row.TakesZeroLength()) field.SetAllowZeroLength(row.allowZeroLength);
    field.SetOrdinalPosition(row.seqNum);
    table.Fields().Append(field);
  });
  bool copied = appended && Guarded(session, QStringLiteral("copy ") + where, [&] {
                  db.Execute(QStringLiteral("update ") + Bracketed(row.table) + QStringLiteral(" set ") +
                                 Bracketed(row.field) + QStringLiteral(" = ") + Bracketed(parked),
                             dao::dbFailOnError);
                });
  if (copied && row.IsAutoNumber()) {
    copied = Guarded(session, QStringLiteral("number ") + where, [&] {
      db.Execute(QStringLiteral("ALTER TABLE ") + Bracketed(row.table) + QStringLiteral(" ALTER COLUMN ") +
                     Bracketed(row.field) + QStringLiteral(" COUNTER"),
                 dao::dbFailOnError);
    });
  }
  if (copied) {
    Guarded(session, QStringLiteral("drop parked ") + where, [&] { table.Fields().Delete(parked); });
    return;
  }
  if (appended) Guarded(session, QStringLiteral("drop new ") + where, [&] { table.Fields().Delete(row.field); });
  Guarded(session, QStringLiteral("unpark ") + where, [&] { table.Fields(parked).SetName(row.field); });
}

}  // namespace

void UpdateTables(UpdateSession& session, const QString& FileName, dao::Recordset& tables) {
  ShowStatus(session, QStringLiteral("Updating Tables ..."), FileName);
  if (tables.BOF() && tables.EOF_()) return;
  tables.MoveFirst();
  while (!tables.EOF_()) {
    forms::DoEvents();
    const FieldRow row = ReadRow(tables);
    if (!CanBracket(row.table) || !CanBracket(row.field)) {
      ReportUnbracketable(CanBracket(row.table) ? row.field : row.table);
    } else if (row.status == QLatin1String("NEW")) {
      NewField(session, row);
    } else if (row.status != QLatin1String("------")) {
      RebuildField(session, row);
    }
    Guarded(session, QStringLiteral("done ") + row.table + QLatin1Char('.') + row.field, [&] {
      tables.Edit();
      tables.Fields(QStringLiteral("Status")) = vb::Variant(row.status + QStringLiteral("  DONE"));
      tables.Update();
    });
    tables.MoveNext();
  }
  forms::DoEvents();
}

}  // namespace update
