// Every method of a handle that is not set raises 91, as the old runtime's object variables did
// (Nothing.Update must be an error the program can trap, never a crash).
#include <functional>

#include "tests/support/DaoFixture.h"

namespace dao::test {
namespace {

using vb::Variant;

// One call to try on a handle that is not set; name is printed when the call's error is not 91, so
// it names the member and the overload meant.
struct Case {
  const char* name;
  // ErrorOf runs the call and gives the error number it raised, 0 when it raised none.
  std::function<void()> call;
};

// The value of the name plays no part: each call that takes it is expected to raise 91 before
// anything could be looked up by it.
const QString kName = QStringLiteral("X");

// Every Recordset member, including Move(0) beside Move(2), since a move of nothing must still
// raise. The three indexers take an int, a QString and a plain C string, each a separate overload,
// so each is tried on its own; the bookmark bytes handed to SetBookmark are not read.
std::vector<Case> RecordsetCases() {
  return {
      {"Recordset.Name", [] { Recordset().Name(); }},
      {"Recordset.Type", [] { Recordset().Type(); }},
      {"Recordset.Updatable", [] { Recordset().Updatable(); }},
      {"Recordset.BOF", [] { Recordset().BOF(); }},
      {"Recordset.EOF", [] { Recordset().EOF_(); }},
      {"Recordset.MoveFirst", [] { Recordset().MoveFirst(); }},
      {"Recordset.MoveLast", [] { Recordset().MoveLast(); }},
      {"Recordset.MoveNext", [] { Recordset().MoveNext(); }},
      {"Recordset.MovePrevious", [] { Recordset().MovePrevious(); }},
      {"Recordset.Move", [] { Recordset().Move(2); }},
      {"Recordset.Move 0", [] { Recordset().Move(0); }},
      {"Recordset.RecordCount", [] { Recordset().RecordCount(); }},
      {"Recordset.AbsolutePosition", [] { Recordset().AbsolutePosition(); }},
      {"Recordset.SetAbsolutePosition", [] { Recordset().SetAbsolutePosition(0); }},
      {"Recordset.Bookmark", [] { Recordset().Bookmark(); }},
      {"Recordset.SetBookmark", [] { Recordset().SetBookmark(QByteArray(8, '\0')); }},
      {"Recordset.Bookmarkable", [] { Recordset().Bookmarkable(); }},
      {"Recordset.LastModified", [] { Recordset().LastModified(); }},
      {"Recordset.FindFirst", [] { Recordset().FindFirst(QStringLiteral("A = 1")); }},
      {"Recordset.FindLast", [] { Recordset().FindLast(QStringLiteral("A = 1")); }},
      {"Recordset.FindNext", [] { Recordset().FindNext(QStringLiteral("A = 1")); }},
      {"Recordset.FindPrevious", [] { Recordset().FindPrevious(QStringLiteral("A = 1")); }},
      {"Recordset.NoMatch", [] { Recordset().NoMatch(); }},
      {"Recordset.Index", [] { Recordset().Index(); }},
      {"Recordset.SetIndex", [] { Recordset().SetIndex(kName); }},
      {"Recordset.Seek", [] { Recordset().Seek(QStringLiteral("="), Variant(1)); }},
      {"Recordset.AddNew", [] { Recordset().AddNew(); }},
      {"Recordset.Edit", [] { Recordset().Edit(); }},
      {"Recordset.Update", [] { Recordset().Update(); }},
      {"Recordset.CancelUpdate", [] { Recordset().CancelUpdate(); }},
      {"Recordset.Delete", [] { Recordset().Delete(); }},
      {"Recordset.EditMode", [] { Recordset().EditMode(); }},
      {"Recordset.Requery", [] { Recordset().Requery(); }},
      {"Recordset.Clone", [] { Recordset().Clone(); }},
      {"Recordset.Close", [] { Recordset().Close(); }},
      {"Recordset.Fields", [] { Recordset().Fields(); }},
      {"Recordset.Fields(0)", [] { Recordset().Fields(0); }},
      {"Recordset.Fields(name)", [] { Recordset().Fields(kName); }},
      {"Recordset[0]", [] { Recordset()[0]; }},
      {"Recordset[name]", [] { Recordset()[kName]; }},
      {"Recordset[\"X\"]", [] { Recordset()["X"]; }},
  };
}

// A Field and a Fields collection that are not set. Assigning a Variant to an unset Field,
// assigning another Field to it and turning it into a Variant are each expected to raise 91, so in
// these tests assignment to a Field does not rebind the handle the way copying a Recordset does in
// SetHandles.
std::vector<Case> FieldCases() {
  return {
      {"Field.Name", [] { Field().Name(); }},
      {"Field.Type", [] { Field().Type(); }},
      {"Field.Size", [] { Field().Size(); }},
      {"Field.Attributes", [] { Field().Attributes(); }},
      {"Field.Required", [] { Field().Required(); }},
      {"Field.AllowZeroLength", [] { Field().AllowZeroLength(); }},
      {"Field.DefaultValue", [] { Field().DefaultValue(); }},
      {"Field.OrdinalPosition", [] { Field().OrdinalPosition(); }},
      {"Field.SourceTable", [] { Field().SourceTable(); }},
      {"Field.SourceField", [] { Field().SourceField(); }},
      {"Field.SetName", [] { Field().SetName(kName); }},
      {"Field.SetType", [] { Field().SetType(dbLong); }},
      {"Field.SetSize", [] { Field().SetSize(4); }},
      {"Field.SetAttributes", [] { Field().SetAttributes(0); }},
      {"Field.SetRequired", [] { Field().SetRequired(true); }},
      {"Field.SetAllowZeroLength", [] { Field().SetAllowZeroLength(true); }},
      {"Field.SetDefaultValue", [] { Field().SetDefaultValue(kName); }},
      {"Field.SetOrdinalPosition", [] { Field().SetOrdinalPosition(1); }},
      {"Field.Properties", [] { Field().Properties(); }},
      {"Field.CreateProperty", [] { Field().CreateProperty(kName); }},
      {"Field.ForeignName", [] { Field().ForeignName(); }},
      {"Field.SetForeignName", [] { Field().SetForeignName(kName); }},
      {"Field.Value", [] { Field().Value(); }},
      {"Field.SetValue", [] { Field().SetValue(Variant(1)); }},
      {"Field = value", [] { Field f; f = Variant(1); }},
      {"Field = field", [] { Field f; f = Field(); }},
      {"Field as value", [] { Variant v = Field(); }},
      {"Fields.Count", [] { Fields().Count(); }},
      {"Fields.Item(0)", [] { Fields().Item(0); }},
      {"Fields.Item(name)", [] { Fields().Item(kName); }},
      {"Fields.Append", [] { Fields().Append(Field()); }},
      {"Fields.Delete", [] { Fields().Delete(kName); }},
      {"Fields.Refresh", [] { Fields().Refresh(); }},
  };
}

// A Workspace and a Database that are not set. OpenDatabase and CreateDatabase are expected to
// raise 91 rather than touch a file named X, and Close on an unset Database raises as well instead
// of doing nothing.
std::vector<Case> DatabaseCases() {
  return {
      {"Workspace.Name", [] { Workspace().Name(); }},
      {"Workspace.OpenDatabase", [] { Workspace().OpenDatabase(kName); }},
      {"Workspace.CreateDatabase", [] { Workspace().CreateDatabase(kName); }},
      {"Workspace.BeginTrans", [] { Workspace().BeginTrans(); }},
      {"Workspace.CommitTrans", [] { Workspace().CommitTrans(); }},
      {"Workspace.Rollback", [] { Workspace().Rollback(); }},
      {"Workspace.TransactionLevel", [] { Workspace().TransactionLevel(); }},
      {"Database.Name", [] { Database().Name(); }},
      {"Database.Updatable", [] { Database().Updatable(); }},
      {"Database.Execute", [] { Database().Execute(QStringLiteral("DELETE FROM X")); }},
      {"Database.RecordsAffected", [] { Database().RecordsAffected(); }},
      {"Database.OpenRecordset", [] { Database().OpenRecordset(kName); }},
      {"Database.TableDefs", [] { Database().TableDefs(); }},
      {"Database.TableDefs(0)", [] { Database().TableDefs(0); }},
      {"Database.CreateTableDef", [] { Database().CreateTableDef(kName); }},
      {"Database.QueryDefs", [] { Database().QueryDefs(); }},
      {"Database.CreateQueryDef", [] { Database().CreateQueryDef(); }},
      {"Database.Relations", [] { Database().Relations(); }},
      {"Database.CreateRelation", [] { Database().CreateRelation(kName); }},
      {"Database.Properties", [] { Database().Properties(); }},
      {"Database.CreateProperty", [] { Database().CreateProperty(kName); }},
      {"Database.Close", [] { Database().Close(); }},
  };
}

// The schema objects and their collections: TableDef, Index, IndexFields, Indexes, Property,
// Properties, QueryDef, QueryDefs, Relation, RelationFields and Relations. Setters and the Create
// members are expected to raise 91 too, and so is each Append, here given a child handle that is
// itself not set.
std::vector<Case> SchemaCases() {
  return {
      {"TableDef.Name", [] { TableDef().Name(); }},
      {"TableDef.SetName", [] { TableDef().SetName(kName); }},
      {"TableDef.Attributes", [] { TableDef().Attributes(); }},
      {"TableDef.SetAttributes", [] { TableDef().SetAttributes(0); }},
      {"TableDef.IsAppended", [] { TableDef().IsAppended(); }},
      {"TableDef.Fields", [] { TableDef().Fields(); }},
      {"TableDef.CreateField", [] { TableDef().CreateField(kName); }},
      {"TableDef.Indexes", [] { TableDef().Indexes(); }},
      {"TableDef.CreateIndex", [] { TableDef().CreateIndex(kName); }},
      {"TableDef.Properties", [] { TableDef().Properties(); }},
      {"TableDef.CreateProperty", [] { TableDef().CreateProperty(kName); }},
      {"TableDef.RecordCount", [] { TableDef().RecordCount(); }},
      {"TableDef.OpenRecordset", [] { TableDef().OpenRecordset(); }},
      {"TableDefs.Count", [] { TableDefs().Count(); }},
      {"TableDefs.Item(0)", [] { TableDefs().Item(0); }},
      {"TableDefs.Item(name)", [] { TableDefs().Item(kName); }},
      {"TableDefs.Append", [] { TableDefs().Append(TableDef()); }},
      {"TableDefs.Delete", [] { TableDefs().Delete(kName); }},
      {"TableDefs.Refresh", [] { TableDefs().Refresh(); }},
      {"Index.Name", [] { Index().Name(); }},
      {"Index.Primary", [] { Index().Primary(); }},
      {"Index.Unique", [] { Index().Unique(); }},
      {"Index.IgnoreNulls", [] { Index().IgnoreNulls(); }},
      {"Index.Required", [] { Index().Required(); }},
      {"Index.Foreign", [] { Index().Foreign(); }},
      {"Index.Clustered", [] { Index().Clustered(); }},
      {"Index.Fields", [] { Index().Fields(); }},
      {"Index.IsAppended", [] { Index().IsAppended(); }},
      {"Index.SetName", [] { Index().SetName(kName); }},
      {"Index.SetPrimary", [] { Index().SetPrimary(true); }},
      {"Index.SetUnique", [] { Index().SetUnique(true); }},
      {"Index.SetIgnoreNulls", [] { Index().SetIgnoreNulls(true); }},
      {"Index.SetRequired", [] { Index().SetRequired(true); }},
      {"Index.SetFields", [] { Index().SetFields(kName); }},
      {"Index.CreateField", [] { Index().CreateField(kName); }},
      {"Index.Properties", [] { Index().Properties(); }},
      {"IndexFields.Count", [] { IndexFields().Count(); }},
      {"IndexFields.Item(0)", [] { IndexFields().Item(0); }},
      {"IndexFields.Item(name)", [] { IndexFields().Item(kName); }},
      {"IndexFields.Append", [] { IndexFields().Append(Field()); }},
      {"IndexFields.Delete", [] { IndexFields().Delete(kName); }},
      {"IndexFields.Text", [] { IndexFields().Text(); }},
      {"Indexes.Count", [] { Indexes().Count(); }},
      {"Indexes.Item(0)", [] { Indexes().Item(0); }},
      {"Indexes.Item(name)", [] { Indexes().Item(kName); }},
      {"Indexes.Append", [] { Indexes().Append(Index()); }},
      {"Indexes.Delete", [] { Indexes().Delete(kName); }},
      {"Indexes.Refresh", [] { Indexes().Refresh(); }},
      {"Property.Name", [] { Property().Name(); }},
      {"Property.Type", [] { Property().Type(); }},
      {"Property.Inherited", [] { Property().Inherited(); }},
      {"Property.Value", [] { Property().Value(); }},
      {"Property.SetValue", [] { Property().SetValue(Variant(1)); }},
      {"Property.SetName", [] { Property().SetName(kName); }},
      {"Property.SetType", [] { Property().SetType(dbLong); }},
      {"Properties.Count", [] { Properties().Count(); }},
      {"Properties.Item(0)", [] { Properties().Item(0); }},
      {"Properties.Item(name)", [] { Properties().Item(kName); }},
      {"Properties.Append", [] { Properties().Append(Property()); }},
      {"Properties.Delete", [] { Properties().Delete(kName); }},
      {"Properties.Refresh", [] { Properties().Refresh(); }},
      {"QueryDef.Name", [] { QueryDef().Name(); }},
      {"QueryDef.SetName", [] { QueryDef().SetName(kName); }},
      {"QueryDef.SQL", [] { QueryDef().SQL(); }},
      {"QueryDef.SetSQL", [] { QueryDef().SetSQL(QStringLiteral("SELECT 1")); }},
      {"QueryDef.Type", [] { QueryDef().Type(); }},
      {"QueryDef.ReturnsRecords", [] { QueryDef().ReturnsRecords(); }},
      {"QueryDef.Execute", [] { QueryDef().Execute(); }},
      {"QueryDef.RecordsAffected", [] { QueryDef().RecordsAffected(); }},
      {"QueryDef.OpenRecordset", [] { QueryDef().OpenRecordset(); }},
      {"QueryDef.Close", [] { QueryDef().Close(); }},
      {"QueryDef.Properties", [] { QueryDef().Properties(); }},
      {"QueryDefs.Count", [] { QueryDefs().Count(); }},
      {"QueryDefs.Item(0)", [] { QueryDefs().Item(0); }},
      {"QueryDefs.Item(name)", [] { QueryDefs().Item(kName); }},
      {"QueryDefs.Append", [] { QueryDefs().Append(QueryDef()); }},
      {"QueryDefs.Delete", [] { QueryDefs().Delete(kName); }},
      {"QueryDefs.Refresh", [] { QueryDefs().Refresh(); }},
      {"Relation.Name", [] { Relation().Name(); }},
      {"Relation.Table", [] { Relation().Table(); }},
      {"Relation.ForeignTable", [] { Relation().ForeignTable(); }},
      {"Relation.Attributes", [] { Relation().Attributes(); }},
      {"Relation.Fields", [] { Relation().Fields(); }},
      {"Relation.IsAppended", [] { Relation().IsAppended(); }},
      {"Relation.SetName", [] { Relation().SetName(kName); }},
      {"Relation.SetTable", [] { Relation().SetTable(kName); }},
      {"Relation.SetForeignTable", [] { Relation().SetForeignTable(kName); }},
      {"Relation.SetAttributes", [] { Relation().SetAttributes(0); }},
      {"Relation.CreateField", [] { Relation().CreateField(kName); }},
      {"RelationFields.Count", [] { RelationFields().Count(); }},
      {"RelationFields.Item(0)", [] { RelationFields().Item(0); }},
      {"RelationFields.Item(name)", [] { RelationFields().Item(kName); }},
      {"RelationFields.Append", [] { RelationFields().Append(Field()); }},
      {"RelationFields.Delete", [] { RelationFields().Delete(kName); }},
      {"Relations.Count", [] { Relations().Count(); }},
      {"Relations.Item(0)", [] { Relations().Item(0); }},
      {"Relations.Item(name)", [] { Relations().Item(kName); }},
      {"Relations.Append", [] { Relations().Append(Relation()); }},
      {"Relations.Delete", [] { Relations().Delete(kName); }},
      {"Relations.Refresh", [] { Relations().Refresh(); }},
  };
}

// EXPECT rather than ASSERT, so one run reports the name of every case whose error is not 91, not
// just the first.
void ExpectAllNotSet(const std::vector<Case>& cases) {
  // A call that raised nothing gives 0 and fails here as well, so a member that quietly does
  // nothing on an unset handle is caught.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), vb::kErrObjectVariableNotSet) << c.name;
}

// One test per family of types, so a failure points at the family before the case name points at
// the member.
TEST(UnsetHandles, RecordsetMethodsRaise91) { ExpectAllNotSet(RecordsetCases()); }
TEST(UnsetHandles, FieldMethodsRaise91) { ExpectAllNotSet(FieldCases()); }
TEST(UnsetHandles, WorkspaceAndDatabaseMethodsRaise91) { ExpectAllNotSet(DatabaseCases()); }
TEST(UnsetHandles, SchemaObjectMethodsRaise91) { ExpectAllNotSet(SchemaCases()); }

// IsNothing is the one member asked of an unset handle that answers instead of raising; each of
// the nine handle types, default-constructed, answers true.
TEST(UnsetHandles, IsNothingTellsWithoutRaising) {
  EXPECT_TRUE(Recordset().IsNothing());
  EXPECT_TRUE(Field().IsNothing());
  EXPECT_TRUE(Database().IsNothing());
  EXPECT_TRUE(Workspace().IsNothing());
  EXPECT_TRUE(TableDef().IsNothing());
  EXPECT_TRUE(Index().IsNothing());
  EXPECT_TRUE(Property().IsNothing());
  EXPECT_TRUE(QueryDef().IsNothing());
  EXPECT_TRUE(Relation().IsNothing());
}

// A handle copied from an unset one is unset too, and a closed recordset is a different
// error (3420), not 91.
class SetHandles : public DaoTest {};

// The recordset is opened on the Transactions table of the fixture's cashbook database, as a
// dynaset so it can take an Update.
TEST_F(SetHandles, ClosedRecordsetIsInvalidNotUnset) {
  Database db = CashbookDatabase();
  Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
  // The copy refers to the same open recordset as rs, so it is set even though it was never opened
  // itself.
  Recordset copy = rs;
  EXPECT_FALSE(copy.IsNothing());
  // Closing through rs is seen through copy: its Update raises 3420, showing the copy shares the
  // recordset rather than holding one of its own.
  rs.Close();
  EXPECT_EQ(ErrorOf([&] { copy.Update(); }), kErrObjectInvalid);
  Recordset unset;
  // Copying an unset handle is allowed and raises nothing; only a call on the copy raises 91.
  Recordset fromUnset = unset;
  EXPECT_EQ(ErrorOf([&] { fromUnset.Delete(); }), vb::kErrObjectVariableNotSet);
}

}  // namespace
}  // namespace dao::test
