// Filling a grid array and list controls from recordsets.
#include "tests/support/DaoFixture.h"
#include "platform/forms/Lists.h"
#include "platform/grid/Fill.h"
#include "platform/vb/Conversions.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace grid {
namespace {

using dao::test::AddTable;

// Four TransType rows, each with one gap: row 2 has a Null Rate, row 3 a Null TransType, and row 4
// a Rate of 0.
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
    // Ordering by TransTypeID makes array row i hold the row with ID i + 1; `where` goes before
    // the ORDER BY.
    return db.OpenRecordset(QStringLiteral("SELECT * FROM TransType %1 ORDER BY TransTypeID").arg(where), dao::dbOpenSnapshot);
  }
  dao::Database db;
};

TEST_F(FillTest, FillXArrayCopiesEveryRowAndFieldIntoAnArraySizedOnce) {
  XArray array;
  // The array starts at 10 by 10, so the bounds checked below show that FillXArray sized it to the
  // set: 4 rows and 3 fields, upper bounds 3 and 2 from low bounds 0.
  array.ReDim(0, 9, 0, 9);
  dao::Recordset rs = Open(QString());
  EXPECT_EQ(FillXArray(array, rs), 4);
  EXPECT_EQ(array.UpperBound(1), 3);
  EXPECT_EQ(array.UpperBound(2), 2);
  EXPECT_EQ(vb::CLng(array.Value(3, 0)), 4);
  // Row 2, column 1 is ID 3's Null TransType.
  EXPECT_TRUE(array.Value(2, 1).IsNull());
  EXPECT_EQ(array.Value(0, 2).Get<vb::Currency>(), vb::Currency::FromDouble(1.5));
  // Filling walks the set to its end.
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
  // The converter sees each cell's field: non-Null Currency cells become "$" plus their text, so a
  // Rate of 1.5 becomes "$1.5", while the Null Rate and other fields pass through unchanged.
  FillXArray(array, rs, 3, 0, [](const dao::Field& field, const vb::Variant& value) -> vb::Variant {
    if (field.Type() == dao::dbCurrency && !value.IsNull()) return vb::Variant(QStringLiteral("$") + vb::CStr(value));
    return value;
  });
  EXPECT_EQ(array.Value(0, 2).Get<QString>(), QStringLiteral("$1.5"));
  EXPECT_TRUE(array.Value(1, 2).IsNull());
  EXPECT_EQ(vb::CLng(array.Value(1, 0)), 2);
}

// Pays as the history window reads them: every kind of field a pay has, a row of Nulls between
// full rows (Nulls in the middle of a column, full rows after its last Null), hours with a
// fraction, money with parts of a cent and a reckoned amount of money.
class FillTypesTest : public FillTest {
 protected:
  void SetUp() override {
    FillTest::SetUp();
    AddTable(db, QStringLiteral("Pays"),
             {{"PayID", dao::dbLong},
              {"PayDate", dao::dbDate},
              {"Hours", dao::dbSingle},
              {"Rate", dao::dbDouble},
              {"Gross", dao::dbCurrency},
              {"PAYE", dao::dbCurrency},
              {"Memo", dao::dbText, 50},
              {"OneOff", dao::dbBoolean},
              {"Week", dao::dbByte},
              {"Days", dao::dbInteger}});
    // Worked values: 12:30 is the day fraction 12.5 / 24. Net for row 1 is 1047.6563 - 150.01 =
    // 897.6463, and for row 4 it is -20.0001 - 0.0001 = -20.0002.
    const char* rows[] = {"(1, #11/27/2026#, 37.25, 28.125, 1047.6563, 150.01, 'First', True, 48, -3)",
                          "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                          "(3, #11/13/2026 12:30#, 0.5, 0, 0, 0, '', False, 0, 0)",
                          "(4, #01/01/1900#, 60.75, -1.5, -20.0001, 0.0001, 'Last', True, 255, 32767)"};
    for (const char* r : rows)
      db.Execute(QStringLiteral("INSERT INTO Pays (PayID, PayDate, Hours, Rate, Gross, PAYE, Memo, OneOff, Week, Days) "
                                "VALUES %1")
                     .arg(QString::fromLatin1(r)),
                 dao::dbFailOnError);
  }
  // Net is reckoned in the query, not stored, so the array must hold a computed Currency too.
  static constexpr const char* kSelect =
      "SELECT PayID, PayDate, Hours, Rate, Gross, [Gross]-[PAYE] AS Net, Memo, OneOff, Week, Days FROM Pays ORDER BY PayID";
  // The ten columns of kSelect.
  static constexpr int kFields = 10;
  // Row by row, field by field, the cells the array must hold.
  static std::vector<std::vector<vb::Variant>> Expected() {
    const vb::Variant null = vb::Variant::Null();
    // Currency::FromRaw counts ten-thousandths, so 10476563 is 1047.6563 and 8976463 is the Net of
    // 897.6463.
    const auto money = [](std::int64_t raw) { return vb::Variant(vb::Currency::FromRaw(raw)); };
    return {
        {vb::Variant(std::int32_t{1}), vb::Variant(vb::Date{46353.0}), vb::Variant(37.25f), vb::Variant(28.125),
         money(10476563), money(8976463), vb::Variant(QStringLiteral("First")), vb::Variant(true),
         vb::Variant(std::uint8_t{48}), vb::Variant(std::int16_t{-3})},
        {vb::Variant(std::int32_t{2}), null, null, null, null, null, null, null, null, null},
        {vb::Variant(std::int32_t{3}), vb::Variant(vb::Date{46339.0 + 12.5 / 24}), vb::Variant(0.5f), vb::Variant(0.0),
         money(0), money(0), vb::Variant(QString()), vb::Variant(false), vb::Variant(std::uint8_t{0}),
         vb::Variant(std::int16_t{0})},
        {vb::Variant(std::int32_t{4}), vb::Variant(vb::Date{2.0}), vb::Variant(60.75f), vb::Variant(-1.5), money(-200001),
         money(-200002), vb::Variant(QStringLiteral("Last")), vb::Variant(true), vb::Variant(std::uint8_t{255}),
         vb::Variant(std::int16_t{32767})},
    };
  }
};

// Each cell keeps its field's type and value, and a Null stays Null, from either kind of set;
// an empty set gives no rows.
TEST_F(FillTypesTest, EveryCellKeepsItsFieldsTypeAndValueAndEveryNullStaysNull) {
  const std::vector<std::vector<vb::Variant>> expected = Expected();
  const struct {
    int type;
    const char* where;
    int rows;
  } cases[] = {{dao::dbOpenSnapshot, "", 4},
               {dao::dbOpenDynaset, "", 4},
               {dao::dbOpenSnapshot, "WHERE PayID > 10", 0},
               {dao::dbOpenDynaset, "WHERE PayID > 10", 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " " << k.where);
    QString sql = QString::fromLatin1(kSelect);
    // The filter goes just before ORDER BY, e.g. "... FROM Pays WHERE PayID > 10 ORDER BY PayID";
    // an empty filter adds only a space.
    sql.insert(sql.indexOf(QStringLiteral(" ORDER BY")), QLatin1Char(' ') + QString::fromLatin1(k.where));
    dao::Recordset rs = db.OpenRecordset(sql, k.type);
    XArray array;
    ASSERT_EQ(FillXArray(array, rs), k.rows);
    ASSERT_EQ(array.Count(1), k.rows);
    ASSERT_EQ(array.Count(2), kFields);
    for (int row = 0; row < k.rows; ++row) {
      for (int col = 0; col < kFields; ++col) {
        const vb::Variant& want = expected[static_cast<size_t>(row)][static_cast<size_t>(col)];
        const vb::Variant& cell = array.Value(row, col);
        // Type is checked as well as the raw value, so a Single such as 37.25 coming back as a
        // Double would fail.
        EXPECT_EQ(cell.Type(), want.Type()) << "row " << row << ", field " << col;
        EXPECT_TRUE(cell.Raw() == want.Raw()) << "row " << row << ", field " << col << ": " << vb::CStr(cell).toStdString();
      }
    }
    EXPECT_TRUE(rs.EOF_());
  }
}

// Read from a row after the first, a set gives the rows from there on, fewer than asked at its
// end, and is left after the last one read; a field past the last raises 3265.
TEST_F(FillTypesTest, ReadRowsReadsFromTheCurrentRowAndMovesPastTheRowsRead) {
  const std::vector<std::vector<vb::Variant>> expected = Expected();
  const struct {
    int type;
    int skip;     // rows moved over first
    int fields;
    int asked;
    int read;
  } cases[] = {{dao::dbOpenSnapshot, 1, 3, 2, 2}, {dao::dbOpenSnapshot, 1, kFields, 9, 3},
               {dao::dbOpenDynaset, 1, 3, 2, 2},  {dao::dbOpenDynaset, 1, kFields, 9, 3},
               {dao::dbOpenSnapshot, 0, 0, 9, 4}, {dao::dbOpenDynaset, 0, 0, 9, 4}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << ", skip " << k.skip << ", fields " << k.fields << ", asked " << k.asked);
    dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(kSelect), k.type);
    for (int i = 0; i < k.skip; ++i) rs.MoveNext();
    // Room for `asked` rows of `fields` cells each, row-major; zero fields give an empty buffer.
    std::vector<vb::Variant> out(static_cast<size_t>(k.fields * k.asked));
    ASSERT_EQ(rs.ReadRows(out.data(), k.fields, k.asked), k.read);
    for (int row = 0; row < k.read; ++row) {
      for (int col = 0; col < k.fields; ++col) {
        const vb::Variant& want = expected[static_cast<size_t>(k.skip + row)][static_cast<size_t>(col)];
        EXPECT_TRUE(out[static_cast<size_t>(row * k.fields + col)].Raw() == want.Raw()) << "row " << row << ", field " << col;
      }
    }
    // Cells past the rows read must stay Empty.
    for (size_t i = static_cast<size_t>(k.read * k.fields); i < out.size(); ++i) EXPECT_TRUE(out[i].IsEmpty()) << i;
    if (k.skip + k.read < 4) {
      ASSERT_FALSE(rs.EOF_());
      // The set rests on the row after those read: skip 1 plus read 2 leaves it on PayID 4.
      EXPECT_EQ(vb::CLng(rs.Fields(0).Value()), k.skip + k.read + 1);
    } else {
      EXPECT_TRUE(rs.EOF_());
      // At the end of the set, a further read gives no rows.
      EXPECT_EQ(rs.ReadRows(out.data(), k.fields, k.asked), 0);
    }
    // RecordCount counts the rows reached so far: for skip 1 and read 2 that is 1 + 2 + 1 = 4, and
    // for skip 1 and read 3 it is min(5, 4) = 4.
    EXPECT_EQ(rs.RecordCount(), std::min(k.skip + k.read + 1, 4)) << "the rows visited";
  }
  dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(kSelect), dao::dbOpenSnapshot);
  vb::Variant cell;
  // Asking one field more than the set has raises 3265.
  EXPECT_EQ(dao::test::ErrorOf([&] { rs.ReadRows(&cell, kFields + 1, 1); }), 3265);
}

TEST_F(FillTest, FillListAddsTheDisplayFieldWithTheIdAsItemDataAndSkipsNulls) {
  QWidget window;
  forms::ComboBox combo(&window, QStringLiteral("cboType"));
  forms::ListBox list(&window, QStringLiteral("lstType"));
  dao::Recordset rs = Open(QString());
  // ID 3's Null TransType is skipped, giving 3 items: Opening, Taken and Allocated, each with its
  // ID as ItemData (Taken 2, Allocated 4).
  EXPECT_EQ(FillList(combo, rs, QStringLiteral("TransType"), QStringLiteral("TransTypeID")), 3);
  ASSERT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.List(2), QStringLiteral("Allocated"));
  EXPECT_EQ(combo.ItemData(2), 4);
  EXPECT_EQ(combo.ItemData(1), 2);
  // The same set, now at its end, still fills 3 items, and the display field's name matches
  // regardless of case.
  EXPECT_EQ(FillList(list, rs, QStringLiteral("transtype")), 3) << "the set is walked from its first row";
  // Without an ID field, ItemData stays 0.
  EXPECT_EQ(list.ItemData(0), 0);
  dao::Recordset none = Open(QStringLiteral("WHERE TransTypeID > 10"));
  EXPECT_EQ(FillList(list, none, QStringLiteral("TransType")), 0);
}

}  // namespace
}  // namespace grid
