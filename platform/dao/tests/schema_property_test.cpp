// Properties: a missing one raises 3270; made ones are kept in the file with their type; the
// built-in ones read through the same collection.
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

using SchemaPropertyTest = DaoTest;

TEST_F(SchemaPropertyTest, MissingPropertiesRaise3270OnEveryObject) {
  Database db = CashbookDatabase();
  TableDef td = db.TableDefs(QStringLiteral("Transactions"));
  Index idx = td.CreateIndex(QStringLiteral("Reference"));
  idx.SetFields(QStringLiteral("+Reference"));
  td.Indexes().Append(idx);
  QueryDef q = db.CreateQueryDef(QStringLiteral("qry"), QStringLiteral("SELECT * FROM Transactions"));
  // Each lambda fetches its owner's Properties collection afresh, so one loop covers the engine,
  // database, table, field, index and query.
  const std::function<Properties()> owners[] = {
      [&] { return DBEngine().Properties(); },
      [&] { return db.Properties(); },
      [&] { return td.Properties(); },
      [&] { return td.Fields(QStringLiteral("Amount")).Properties(); },
      [&] { return td.Indexes(QStringLiteral("Reference")).Properties(); },
      [&] { return q.Properties(); },
  };
  for (size_t i = 0; i < std::size(owners); ++i) {
    // The trace records the index into owners, which tells which owner failed.
    SCOPED_TRACE(i);
    EXPECT_EQ(ErrorOf([&] { owners[i]().Item(QStringLiteral("DBUpdated")); }), kErrPropertyNotFound);
  }
  // Built-in properties read through the collections.
  EXPECT_EQ(vb::CStr(db.Properties(QStringLiteral("Name")).Value()), PathOf("Test.mdb"));
  // Built-in properties are read with the same call form as made ones: the fixture's Reference
  // field gives a Size of 20 and Amount gives a Type of dbCurrency.
  EXPECT_EQ(vb::CLng(td.Fields(QStringLiteral("Reference")).Properties()(QStringLiteral("Size")).Value()), 20);
  EXPECT_EQ(vb::CLng(td.Fields(QStringLiteral("Amount")).Properties()(QStringLiteral("Type")).Value()), dbCurrency);
  EXPECT_EQ(vb::CStr(td.Indexes(QStringLiteral("Reference")).Properties()(QStringLiteral("Fields")).Value()), "+Reference");
  EXPECT_EQ(vb::CStr(q.Properties()(QStringLiteral("SQL")).Value()), "SELECT * FROM Transactions");
  // The built-in Name cannot be set and refuses with kErrInvalidOperation.
  EXPECT_EQ(ErrorOf([&] { db.Properties(QStringLiteral("Name")).SetValue(QStringLiteral("x")); }), kErrInvalidOperation);
}

TEST_F(SchemaPropertyTest, MadePropertiesAreKeptWithTheirType) {
  {
    Database db = CashbookDatabase();
    // The update program's pattern: set, and create on 3270.
    auto setProperty = [&](const QString& name, int type, const vb::Variant& value) {
      try {
        db.Properties(name).SetValue(value);
      } catch (const vb::VbError& e) {
        ASSERT_EQ(e.Number(), kErrPropertyNotFound);
        db.Properties().Append(db.CreateProperty(name, type, value));
      }
    };
    setProperty(QStringLiteral("DBUpdated"), dbBoolean, true);
    // Property names match without regard to case, so "dbupdated" clashes with the DBUpdated just
    // made.
    EXPECT_EQ(ErrorOf([&] { db.Properties().Append(db.CreateProperty(QStringLiteral("dbupdated"), dbBoolean, false)); }),
              kErrAlreadyInCollection);
    // This call takes the SetValue path, and false is the value checked after reopening.
    setProperty(QStringLiteral("DBUpdated"), dbBoolean, false);
    TableDef td = db.TableDefs(QStringLiteral("Transactions"));
    td.Properties().Append(td.CreateProperty(QStringLiteral("Description"), dbText, QStringLiteral("Cashbook lines")));
    Field amount = td.Fields(QStringLiteral("Amount"));
    amount.Properties().Append(amount.CreateProperty(QStringLiteral("DecimalPlaces"), dbByte, 2));
    db.Close();
  }
  Database db = DBEngine().OpenDatabase(PathOf("Test.mdb"));
  // The lookup ignores case, but Name returns the spelling the property was made with.
  Property updated = db.Properties(QStringLiteral("dbupdated"));
  EXPECT_EQ(updated.Name(), "DBUpdated");
  EXPECT_EQ(updated.Type(), dbBoolean);
  // The false from the second setProperty survived closing and reopening the file.
  EXPECT_FALSE(vb::CBool(updated.Value()));
  TableDef td = db.TableDefs(QStringLiteral("Transactions"));
  EXPECT_EQ(vb::CStr(td.Properties()(QStringLiteral("Description")).Value()), "Cashbook lines");
  EXPECT_EQ(vb::CLng(td.Fields(QStringLiteral("Amount")).Properties()(QStringLiteral("DecimalPlaces")).Value()), 2);
  // Properties follow a renamed field and go with a deleted one.
  td.Fields(QStringLiteral("Amount")).SetName(QStringLiteral("Value"));
  EXPECT_EQ(vb::CLng(td.Fields(QStringLiteral("Value")).Properties()(QStringLiteral("DecimalPlaces")).Value()), 2);
  td.Fields().Delete(QStringLiteral("Value"));
  // A new field with the deleted field's name starts with none of its properties.
  Field again = td.CreateField(QStringLiteral("Value"), dbCurrency);
  td.Fields().Append(again);
  EXPECT_EQ(ErrorOf([&] { td.Fields(QStringLiteral("Value")).Properties()(QStringLiteral("DecimalPlaces")); }),
            kErrPropertyNotFound);
  // Deleting a made property makes later lookups raise kErrPropertyNotFound.
  db.Properties().Delete(QStringLiteral("DBUpdated"));
  EXPECT_EQ(ErrorOf([&] { db.Properties(QStringLiteral("DBUpdated")); }), kErrPropertyNotFound);
}

}  // namespace
}  // namespace dao::test
