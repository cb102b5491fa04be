/*
 * Serves the full pass's relation and stored-query steps on the session's target. The relations
 * template is checked against the tables the target's relations join before any relation is
 * deleted. UpdateQueries then makes again the stored queries that MarkStructure marked as missing
 * or different in myQUERY. CopyRelations later opens the target and template by path through
 * handles of its own and copies the relations back. Query failures go through Guarded, and a
 * relation that cannot be copied is logged on its own.
 */
#include "update/schema/QueriesRelations.h"

#include "CommonCode/Messages.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"

#include <QStringList>
#include "update/driver/Installation.h"
#include "update/driver/StartUp.h"
#include "update/schema/StructureDescription.h"

namespace update {

QString RelationsTemplate(const QString& FileName) {
  // The comparison is exact and case-sensitive, so any name other than "Wage32.mdb" gets the farm
  // template.
  return FileName == QLatin1String("Wage32.mdb") ? QStringLiteral("WageTemplate.mdb")
                                                 : QStringLiteral("FarmTemplate.mdb");
}

QString RelationsTemplateFault(UpdateSession& session, const QString& TemplatePath) {
  QStringList joined;
  // Each joined table is listed once, whatever its case, so relations A to B and b to C give [A,
  // B, C].
  const dao::Relations relations = session.TargetDB.Relations();
  for (int i = 0; i < relations.Count(); ++i) {
    const dao::Relation relation = relations.Item(i);
    for (const QString& table : {relation.Table(), relation.ForeignTable()})
      if (!joined.contains(table, Qt::CaseInsensitive)) joined << table;
  }
  return TemplateFault(TemplatePath, joined);
}

void DeleteRelations(UpdateSession& session) {
  dao::Relations relations = session.TargetDB.Relations();
  // Deleting by name from the end keeps the positions still to visit valid. Counting up, deleting
  // item 0 would shift the next relation into position 0, and the loop would skip it.
  for (int i = relations.Count() - 1; i >= 0; --i) relations.Delete(relations.Item(i).Name());
}

void UpdateQueries(UpdateSession& session) {
  dao::Recordset queries =
      session.DescriptionDB.OpenRecordset(QStringLiteral("select * from myQUERY"), dao::dbOpenDynaset);
  if (HasRows(queries)) {
    queries.MoveLast();
    queries.MoveFirst();
    for (; !queries.EOF_(); queries.MoveNext()) {
      forms::DoEvents();
      const QString status = vb::CStr(queries.Fields(QStringLiteral("Status")).Value());
      // A query found as described carries the query mark; the field mark is taken as the same.
      if (status == kQuerySameMark || status == kSameMark) continue;
      const QString name = vb::CStr(queries.Fields(QStringLiteral("QueryName")).Value());
      const QString point = QStringLiteral("query ") + name;
      // A different query (any mark other than "NEW") is deleted first so that the create does not
      // meet its name. When the delete fails under an armed pass, Guarded handles it and the
      // creation is still tried.
      if (status != QLatin1String("NEW")) {
        Guarded(session, point, [&] { session.TargetDB.QueryDefs().Delete(name); });
      } else {
        ShowStatus(session, QStringLiteral("Creating Query ..."), name);
      }
      Guarded(session, point, [&] {
        session.TargetDB.CreateQueryDef(name, vb::CStr(queries.Fields(QStringLiteral("QueryDef")).Value()));
      });
    }
  }
  forms::DoEvents();
}

// The relations are read from the template and written to the target through these two handles,
// not through the session's.
std::int16_t CopyRelations(const QString& TargetPath, const QString& TemplatePath) {
  dao::Database source = dao::DBEngine().OpenDatabase(TemplatePath);
  dao::Database target = dao::DBEngine().OpenDatabase(TargetPath);
  std::int16_t appended = 0;
  dao::Relations relations = source.Relations();
  for (int i = 0; i < relations.Count(); ++i) {
    const dao::Relation wanted = relations.Item(i);
    dao::Relation relation =
        target.CreateRelation(wanted.Name(), wanted.Table(), wanted.ForeignTable(), wanted.Attributes());
    // A relation the target cannot take is left out; the programs would otherwise write the rows
    // it was there to refuse without anyone knowing, so it is reported once.
    try {
      dao::RelationFields fields = wanted.Fields();
      for (int f = 0; f < fields.Count(); ++f) {
        dao::Field field = relation.CreateField(fields.Item(f).Name());
        field.SetForeignName(fields.Item(f).ForeignName());
        relation.Fields().Append(field);
      }
      // The relation is appended only after all its fields are in, so a field failure leaves
      // nothing half-made in the target.
      target.Relations().Append(relation);
      ++appended;
    } catch (const std::exception& e) {
      LogError(e, QStringLiteral("CopyRelations"), wanted.Name());
    }
  }
  // appended counts only relations whose Append succeeded, so 5 template relations with one
  // refused give 4.
  target.Close();
  source.Close();
  return appended;
}

}  // namespace update
