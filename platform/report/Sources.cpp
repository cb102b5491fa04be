// The rows a report prints: read once from its data files, opened read-only, then chosen and put
// in order by typed values, never by adding to the SQL text.
#include "platform/dao/Dao.h"
#include "platform/report/internal/Layout.h"
#include "platform/vb/Operators.h"
#include "platform/vb/TextCompare.h"
#include "platform/vb/VbError.h"

#include <algorithm>
#include <map>

namespace report::detail {

namespace {

bool InUse(int number) { return number == dao::kErrFileInUse || number == dao::kErrCurrentlyLocked; }

[[noreturn]] void RaiseDataError(const vb::VbError& e, const QString& path) {
  if (InUse(e.Number()))
    RaiseReport(kErrDataFileInUse, QStringLiteral("Database file '%1' is in use: %2").arg(path, e.Description()));
  RaiseReport(kErrCannotOpenDataFile,
              QStringLiteral("Unable to open database file '%1': %2").arg(path, e.Description()));
}

Table ReadSource(const Source& source, dao::Database& db, const QString& path) {
  Table table;
  table.name = source.name;
  if (!source.table.isEmpty()) {
    try {
      (void)db.TableDefs(source.table);
    } catch (const vb::VbError& e) {
      if (e.Number() != dao::kErrItemNotFound) RaiseDataError(e, path);
      RaiseReport(kErrCannotOpenDataFile,
                  QStringLiteral("Table '%1' not found in database file '%2'.").arg(source.table, path));
    }
  }
  try {
    const QString text = source.table.isEmpty() ? source.sql : QStringLiteral("SELECT * FROM [%1]").arg(source.table);
    dao::Recordset rs = db.OpenRecordset(text, dao::dbOpenSnapshot);
    const int count = rs.Fields().Count();
    for (int i = 0; i < count; ++i) table.columns << rs.Fields(i).Name();
    for (; !rs.EOF_(); rs.MoveNext()) {
      std::vector<vb::Variant> row;
      row.reserve(count);
      for (int i = 0; i < count; ++i) row.push_back(rs.Fields(i).Value());
      table.rows.push_back(std::move(row));
    }
    rs.Close();
  } catch (const vb::VbError& e) {
    if (e.Number() == dao::kErrInputTableNotFound)
      RaiseReport(kErrCannotOpenDataFile,
                  QStringLiteral("Source '%1' cannot be read from database file '%2': %3").arg(source.name, path,
                                                                                             e.Description()));
    RaiseDataError(e, path);
  }
  return table;
}

// -1, 0 or 1, Null first; texts by the regional text order.
int CompareValues(const vb::Variant& a, const vb::Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  if (a.IsString() && b.IsString()) return vb::CompareText(a.Get<QString>(), b.Get<QString>());
  return vb::Compare(a, b).value_or(0);
}

}  // namespace

std::vector<Table> ReadSources(const Layout& layout, const std::vector<QString>& dataFiles) {
  // Each data file is opened once, read-only, and closed when everything is read.
  std::map<int, dao::Database> open;
  struct Closer {
    std::map<int, dao::Database>& open;
    ~Closer() {
      for (auto& [index, db] : open) {
        try {
          db.Close();
        } catch (const vb::VbError&) {
          // The report only read these databases: a close that fails loses nothing.
        }
      }
    }
  } closer{open};
  auto pathOf = [&](int index) {
    return index < static_cast<int>(dataFiles.size()) ? dataFiles[index] : QString();
  };
  for (int i = 0; i < layout.dataFiles.size(); ++i) {
    const QString path = pathOf(i);
    if (path.isEmpty())
      RaiseReport(kErrCannotOpenDataFile,
                  QStringLiteral("Unable to open database file: no file given for data file %1 (%2).")
                      .arg(i)
                      .arg(layout.dataFiles[i]));
    try {
      open[i] = dao::DBEngine().OpenDatabase(path, false, true);
    } catch (const vb::VbError& e) {
      RaiseDataError(e, path);
    }
  }
  std::vector<Table> tables;
  for (const Source& source : layout.sources) tables.push_back(ReadSource(source, open[source.file], pathOf(source.file)));
  return tables;
}

void BindFields(Layout& layout, const std::vector<Table>& tables) {
  auto bind = [&](const QString& field, int& source, int& column) {
    const QString table = field.left(field.indexOf(QLatin1Char('.')));
    for (int s = 0; s < static_cast<int>(tables.size()); ++s) {
      if (tables[s].name.compare(table, Qt::CaseInsensitive) != 0) continue;
      const int c = tables[s].ColumnOf(field);
      if (c < 0) break;
      source = s;
      column = c;
      return;
    }
    const int file = [&] {
      for (const Source& s : layout.sources)
        if (s.name.compare(table, Qt::CaseInsensitive) == 0) return s.file;
      return -1;
    }();
    if (file < 0)
      RaiseReport(kErrCannotOpenDataFile,
                  QStringLiteral("Field '%1' names table '%2', which report '%3' does not read.").arg(field, table,
                                                                                                  layout.path));
    RaiseReport(kErrCannotOpenDataFile,
                QStringLiteral("Field '%1' not found in data file %2 of report '%3'.").arg(field).arg(file).arg(layout.path));
  };
  auto bindConditions = [&](std::vector<Condition>& conditions) {
    for (Condition& c : conditions)
      if (!c.onFormula) bind(c.name, c.source, c.column);
  };
  for (Band* band : {&layout.reportHeader, &layout.pageHeader, &layout.detail, &layout.reportFooter,
                     &layout.pageFooter}) {
    bindConditions(band->when);
    for (RowStyle& s : band->styles) bindConditions(s.when);
    for (Item& item : band->items) {
      bindConditions(item.when);
      for (Segment& s : item.segments)
        if (s.kind == Segment::Kind::Field || s.kind == Segment::Kind::Sum) bind(s.text, s.source, s.column);
    }
  }
  for (Source& source : layout.sources) {
    for (SortKey& key : source.order) {
      int s = -1;
      bind(key.field, s, key.column);
    }
  }
}

std::vector<int> SelectAndSort(const Layout& layout, const Table& detail, const Selection& selection,
                               const std::vector<SortField>& sortFields) {
  auto offered = [](const QStringList& list, const QString& field) {
    return list.contains(field, Qt::CaseInsensitive);
  };
  auto columnOf = [&](const QString& field, int number, const QString& what) {
    const int column = detail.ColumnOf(field);
    if (!offered(what == QLatin1String("selection") ? layout.selectable : layout.sortable, field) || column < 0)
      RaiseReport(number, QStringLiteral("Unknown %1 field '%2' in report '%3'.").arg(what, field, layout.path));
    return column;
  };
  std::vector<int> rows;
  rows.reserve(detail.rows.size());
  if (selection.IsEmpty()) {
    for (int i = 0; i < static_cast<int>(detail.rows.size()); ++i) rows.push_back(i);
  } else {
    const int column = columnOf(selection.Field, kErrUnknownSelectionField, QStringLiteral("selection"));
    for (int i = 0; i < static_cast<int>(detail.rows.size()); ++i)
      if (vb::Equal(detail.rows[i][column], selection.Value)) rows.push_back(i);
  }
  std::vector<SortKey> keys;
  for (const SortField& f : sortFields) {
    if (f.IsEmpty()) break;
    keys.push_back(SortKey{f.Field, f.Descending, columnOf(f.Field, kErrUnknownSortField, QStringLiteral("sort"))});
  }
  for (const SortKey& k : layout.sources.front().order) keys.push_back(k);
  if (!keys.empty()) {
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
      for (const SortKey& k : keys) {
        const int c = CompareValues(detail.rows[a][k.column], detail.rows[b][k.column]);
        if (c != 0) return k.descending ? c > 0 : c < 0;
      }
      return false;
    });
  }
  return rows;
}

}  // namespace report::detail
