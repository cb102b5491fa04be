#include "settings/core/RebateRows.h"

#include "settings/core/ArrayCells.h"

#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"

#include <QHash>

#include <vector>

namespace settings {

namespace {

// A cell its field does not take: the whole save is refused and undone, then told.
struct RefusedCell {
  int row = 0;
  int column = 0;
};

// What the editor's columns 1 to 4 are called.
QString ColumnCaption(int column) {
  static const char* const kCaptions[] = {"RebateID", "Rebate", "Heading", "Rate", "Quantity"};
  return column >= 0 && column <= 4 ? QString::fromLatin1(kCaptions[column]) : QString::number(column);
}

// The row's cells into the record's fields (column 5: the local country), then the store; a row
// the database refuses for a duplicate or a missing required value is told and skipped. A cell
// that does not convert, or that its field does not take, refuses the save (a Null cell, as a
// field without a value loads, leaves the field as it is). Whether the row was stored.
bool SaveValues(const RebateTable& table, const grid::XArray& rows, dao::Recordset& rs, int row, SaveNotices& told) {
  for (int c = 1; c <= table.lastColumn; ++c) {
    const vb::Variant value = rows.Value(row, c);
    if (c >= 2 && c <= 4 && value.IsNull()) continue;
    try {
      switch (c) {
        case 1: rs.Fields(1).SetValue(value); break;
        case 2: rs.Fields(2).SetValue(vb::Variant(vb::CLng(value))); break;
        case 3: rs.Fields(3).SetValue(vb::Variant(vb::CSng(value))); break;
        case 4: rs.Fields(4).SetValue(vb::Variant(vb::CBool(value))); break;
        case 5: rs.Fields(5).SetValue(vb::Variant(table.country)); break;
        default:
          told.Notice(TranslateText(QStringLiteral("Something wrong!!"), {}), QStringLiteral("An Error has Occurred"));
          break;
      }
    } catch (const vb::VbError&) {
      throw RefusedCell{row, c};
    }
  }
  try {
    rs.Update();
  } catch (const vb::VbError& e) {
    rs.CancelUpdate();
    if (e.Number() == dao::kErrDuplicateValue) {
      told.Notice(QStringLiteral("None unique entry discarded"), QStringLiteral("Information"));
    } else if (e.Number() == dao::kErrFieldRequired) {
      told.Notice(QStringLiteral("Required field is missing"), QStringLiteral("An Error has Occurred"));
    } else {
      throw;  // undoes the whole save
    }
    return false;
  }
  return true;
}

}  // namespace

std::int32_t RebateRowKey(const grid::XArray& rows, int row, int keyColumn) {
  const QString text = CellText(rows, row, keyColumn);
  if (text.isEmpty() || !vb::IsNumeric(vb::Variant(text))) return 0;
  return vb::CLng(vb::Variant(text));
}

RebatesSaved SaveRebates(dao::Database& db, const RebateTable& table, grid::XArray& rows,
                         std::set<std::int32_t>& deletedKeys, const std::function<void(int row)>& beforeRow) {
  RebatesSaved saved;
  // The keys the save wrote into new rows: taken back when the save is undone.
  std::vector<int> keyed;
  try {
    dao::Recordset rs = db.OpenRecordset(table.selection, dao::dbOpenDynaset);
    dao::Transaction transaction(db);
    // The records by key, read once: a find for every row would search the selection each time.
    QHash<std::int32_t, QByteArray> records;
    for (; !rs.EOF_(); rs.MoveNext()) {
      const vb::Variant key = rs.Fields(table.keyField).Value();
      if (!key.IsNull()) records.insert(vb::CLng(key), rs.Bookmark());
    }
    for (int r = 0; r <= rows.UpperBound(1); ++r) {
      if (beforeRow) beforeRow(r);
      const std::int32_t key = RebateRowKey(rows, r, table.keyColumn);
      if (key >= 1) {
        const auto record = records.constFind(key);
        if (record == records.constEnd()) {
          saved.told.Notice(QStringLiteral("Something wrong here"), QStringLiteral("An Error has Occurred"));
          continue;
        }
        rs.SetBookmark(*record);
        rs.Edit();
        SaveValues(table, rows, rs, r, saved.told);
      } else {
        rs.AddNew();
        // A new row the file refused has no record: it keeps no key (the last record written is
        // another row's).
        if (SaveValues(table, rows, rs, r, saved.told)) {
          rs.SetBookmark(rs.LastModified());
          rows.SetValue(r, table.keyColumn, rs.Fields(table.keyField).Value());
          keyed.push_back(r);
        }
      }
    }
    // Only the records whose rows the user deleted leave: a record another program added
    // meanwhile, or whose row did not load its key, stays. A refused delete is told once.
    bool deleteRefused = false;
    for (std::int32_t key : deletedKeys) {
      const auto record = records.constFind(key);
      if (record == records.constEnd()) continue;
      try {
        rs.SetBookmark(*record);
        rs.Delete();
      } catch (const vb::VbError& e) {
        if (e.Number() != dao::kErrRelatedRecordsExist) throw;
        if (!deleteRefused)
          saved.told.Notice(QStringLiteral("Database error, deletion cancelled!"), QStringLiteral("Action required"));
        deleteRefused = true;
      }
    }
    rs.Close();
    transaction.Commit();
    deletedKeys.clear();
  } catch (const RefusedCell& refused) {
    for (int r : keyed) rows.SetValue(r, table.keyColumn, vb::Variant());
    // Nothing was saved: what the rows before it had to tell is moot.
    saved.told = SaveNotices();
    const QString name = CellText(rows, refused.row, 1);
    saved.refused = TranslateText(
        QStringLiteral("|0| of |1| cannot be stored as \"|2|\". Nothing was saved."),
        {vb::Variant(ColumnCaption(refused.column)),
         vb::Variant(name.isEmpty() ? TranslateText(QStringLiteral("row |0|"), {vb::Variant(refused.row + 1)}) : name),
         vb::Variant(CellText(rows, refused.row, refused.column))});
  } catch (const vb::VbError& e) {
    for (int r : keyed) rows.SetValue(r, table.keyColumn, vb::Variant());
    saved.failure = e;
  }
  return saved;
}

}  // namespace settings
