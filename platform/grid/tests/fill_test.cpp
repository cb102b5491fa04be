// Filling a grid array and list controls from recordsets.
#include "tests/support/DaoFixture.h"
#include "platform/forms/Lists.h"
#include "platform/grid/Fill.h"
#include "platform/vb/Conversions.h"

#include <QWidget>

namespace grid {
namespace {

using dao::test::AddTable;

class FillTest : public dao::test::DaoTest {
 protected:
  void SetUp() override {
    db = NewDatabase();
    AddTable(db, QStringLiteral("TransType"),
             {{"TransTypeID", dao::dbLong}, {"TransType", dao::dbText, 30}, {"Rate", dao::dbCurrency}});
    const char* rows[] = {"(1, 'Opening', 1.5)", "(2, 'Taken', NULL)", "(3, NULL, 2)", "(4, 'Allocated', 0)"};
    for (const char* r : rows) {
      db.Execute(QStringLiteral("INSERT INTO TransType (TransTypeID, TransType, Rate) VALUES %1").arg(QString::fromLatin1(r)),
                 dao::dbFailOnError);
    }
  }
  dao::Recordset Open(const QString& where) {
    return db.OpenRecordset(QStringLiteral("SELECT * FROM TransType %1 ORDER BY TransTypeID").arg(where), dao::dbOpenSnapshot);
  }
  dao::Database db;
};

TEST_F(FillTest, FillXArrayCopiesEveryRowAndFieldIntoAnArraySizedOnce) {
  XArray array;
  array.ReDim(0, 9, 0, 9);
  dao::Recordset rs = Open(QString());
  EXPECT_EQ(FillXArray(array, rs), 4);
  EXPECT_EQ(array.UpperBound(1), 3);
  EXPECT_EQ(array.UpperBound(2), 2);
  EXPECT_EQ(vb::CLng(array.Value(3, 0)), 4);
  EXPECT_TRUE(array.Value(2, 1).IsNull());
  EXPECT_EQ(array.Value(0, 2).Get<vb::Currency>(), vb::Currency::FromDouble(1.5));
  EXPECT_TRUE(rs.EOF_());
}

TEST_F(FillTest, AnEmptySetGivesTheAskedEmptyRowsWithAllColumns) {
  const struct {
    int emptyRows, rows;
  } cases[] = {{0, 0}, {1, 1}};
  for (const auto& c : cases) {
    XArray array;
    dao::Recordset rs = Open(QStringLiteral("WHERE TransTypeID > 10"));
    EXPECT_EQ(FillXArray(array, rs, 2, c.emptyRows), 0);
    EXPECT_EQ(array.Count(1), c.rows);
    EXPECT_EQ(array.Count(2), 2);
  }
}

TEST_F(FillTest, TheConverterShapesEachCellByItsField) {
  XArray array;
  dao::Recordset rs = Open(QString());
  FillXArray(array, rs, 3, 0, [](const dao::Field& field, const vb::Variant& value) -> vb::Variant {
    if (field.Type() == dao::dbCurrency && !value.IsNull()) return vb::Variant(QStringLiteral("$") + vb::CStr(value));
    return value;
  });
  EXPECT_EQ(array.Value(0, 2).Get<QString>(), QStringLiteral("$1.5"));
  EXPECT_TRUE(array.Value(1, 2).IsNull());
  EXPECT_EQ(vb::CLng(array.Value(1, 0)), 2);
}

TEST_F(FillTest, FillListAddsTheDisplayFieldWithTheIdAsItemDataAndSkipsNulls) {
  QWidget window;
  forms::ComboBox combo(&window, QStringLiteral("cboType"));
  forms::ListBox list(&window, QStringLiteral("lstType"));
  dao::Recordset rs = Open(QString());
  EXPECT_EQ(FillList(combo, rs, QStringLiteral("TransType"), QStringLiteral("TransTypeID")), 3);
  ASSERT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.List(2), QStringLiteral("Allocated"));
  EXPECT_EQ(combo.ItemData(2), 4);
  EXPECT_EQ(combo.ItemData(1), 2);
  EXPECT_EQ(FillList(list, rs, QStringLiteral("transtype")), 3) << "the set is walked from its first row";
  EXPECT_EQ(list.ItemData(0), 0);
  dao::Recordset none = Open(QStringLiteral("WHERE TransTypeID > 10"));
  EXPECT_EQ(FillList(list, none, QStringLiteral("TransType")), 0);
}

}  // namespace
}  // namespace grid
