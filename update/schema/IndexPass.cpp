/*
 * Rebuilds a data file's indexes from the description's index rows. UpdateDBIndexes opens the
 * target and marks every target table's indexes against those rows, with all the marks written in
 * one transaction. It then walks the rows: each one not marked as the same drops the old index,
 * unless the row is NEW, and appends a fresh index. Finally the target is closed and compacted,
 * and the compaction copies the file as it is only when no index was written and the file is the
 * one last compacted.
 */
#include "update/schema/IndexPass.h"

#include <utility>

#include "platform/dao/Transaction.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "update/driver/StartUp.h"
#include "update/schema/Compaction.h"
#include "update/schema/StructureDescription.h"

namespace update {

bool RebuildIndex(UpdateSession& session, dao::Recordset& row, const QString& procedure) {
  // Reads one column of the current index row as a variant.
  const auto value = [&](const char* column) { return row.Fields(QString::fromLatin1(column)).Value(); };
  const QString status = vb::CStr(value("Status"));
  // An index already marked as the same is left alone, and only this case returns false; every
  // other row counts as written, whether or not its append succeeded.
  if (status == kSameMark) return false;
  const QString tableName = vb::CStr(value("tablename"));
  const QString indexName = vb::CStr(value("Indexname"));
  if (status != QLatin1String("NEW")) {
    // Arms the session's error policy before the old index is dropped.
    session.PassArmed = true;
    try {
      session.TargetDB.TableDefs().Item(tableName).Indexes().Delete(indexName);
    } catch (const std::exception&) {
      // Missing, or held by a relation: the append below then says so.
    }
  } else {
    ShowStatus(session, QStringLiteral("Creating Indexes ..."), tableName + QLatin1Char('.') + indexName);
  }
  const QString point = QStringLiteral("index ") + tableName + QLatin1Char('.') + indexName;
  // A table the target lacks is passed over silently (3265); the index it cannot take is reported.
  dao::TableDef table;
  Guarded(session, point, [&] { table = session.TargetDB.TableDefs().Item(tableName); }, procedure);
  Guarded(
      session, point,
      [&] {
        dao::Index index = table.CreateIndex(indexName);
        // Fields, Primary and Unique come straight from the description row, converted with the VB
        // rules.
        index.SetFields(vb::CStr(value("Fields")));
        index.SetPrimary(vb::CBool(value("Primary")));
        index.SetUnique(vb::CBool(value("Unique")));
        table.Indexes().Append(index);
      },
      procedure);
  return true;
}

bool RebuildIndexes(UpdateSession& session, const QString& FileName, const QString& FilePath,
                    const QString& procedure) {
  bool written = false;
  OpenAllDB(session, FileName, FilePath);
  DescriptionRows rows(session.DescriptionDB);
  dao::Recordset& indexes = rows.indexes;
  // MoveLast and MoveFirst run only when the recordset has rows; the cursor is then walked from
  // the first row.
  if (HasRows(indexes)) {
    indexes.MoveLast();
    indexes.MoveFirst();
    for (; !indexes.EOF_(); indexes.MoveNext()) {
      // Lets the interface process its events between indexes.
      forms::DoEvents();
      if (RebuildIndex(session, indexes, procedure)) written = true;
    }
  }
  forms::DoEvents();
  return written;
}

void MarkIndexes(UpdateSession& session, const QString& FileName) {
  // Clears earlier marks first, so that each index is marked afresh for this file.
  ResetMarks(session);
  DescriptionRows rows(session.DescriptionDB);
  // Many small writes to the description: one transaction, as MarkStructure.
  dao::Transaction marking(session.DescriptionDB);
  ForEachTargetTable(session, FileName, [&](dao::TableDef& table) {
    if (HasRows(rows.indexes)) MarkTableIndexes(table, rows.indexes);
  });
  marking.Commit();
}

bool UpdateDBIndexes(UpdateSession& session, const QString& FileName, const QString& FilePath) {
  session.PassArmed = false;
  // What the last compaction made, if nothing has written to it since.
  const QString compacted = std::exchange(session.CompactedFile, QString());
  // The only false result; the compaction below runs whatever the rebuild wrote.
  if (!OpenAllDB(session, FileName, FilePath)) return false;
  bool written = false;
  {
    // The hourglass lasts only for the marking and the rebuild, and is restored before the close
    // and the compaction.
    forms::MousePointer hourglass(forms::vbHourglass);
    MarkIndexes(session, FileName);
    written = RebuildIndexes(session, FileName, FilePath, QStringLiteral("UpdateDBIndexes"));
  }
  // The target is closed first because CompactDatabase works on a closed file.
  CloseTarget(session);
  // For example, if this path was the last file compacted and no index was written, asLeft is true
  // and a file without free pages is copied rather than compacted again.
  CompactDatabase(session, FilePath, !written && !compacted.isEmpty() && compacted == profile::NativePath(FilePath));
  return true;
}

}  // namespace update
