// Texts and dates written as Jet literals come back from the engine unchanged.
#include "platform/jet/JetLiteral.h"
#include "platform/vb/DateTime.h"
#include "tests/support/DaoFixture.h"

namespace {

using namespace dao;

class JetLiteralTest : public dao::test::DaoTest {};

// Each text is written into the table as a literal, read back through a dynaset, and compared with
// what was written, once for every date in the list.
TEST_F(JetLiteralTest, TextsAndDatesReadBackAsWritten) {
  // Each entry pairs a text with its expected literal: it is wrapped in double quotes and every
  // double quote inside is doubled, so u"Ewe \"A\"" becomes "Ewe ""A""". A single quote is left
  // alone, and the empty text becomes two quotes.
  const struct {
    const char16_t* text;
    const char16_t* literal;
  } kTexts[] = {
      {u"", u"\"\""},
      {u"Ram", u"\"Ram\""},
      {u"Ewe \"A\"", u"\"Ewe \"\"A\"\"\""},
      {u"O'Brien", u"\"O'Brien\""},
      {u"\"\"", u"\"\"\"\"\"\""},
  };
  const QDate dates[] = {QDate(2026, 7, 1), QDate(2026, 12, 3), QDate(1899, 12, 29)};
  // The date is written month first with two-digit month and day, so 3 December 2026 reads
  // #12/03/2026#.
  EXPECT_EQ(JetDateLiteral(QDate(2026, 12, 3)), QStringLiteral("#12/03/2026#"));
  Database db = NewDatabase();
  dao::test::AddTable(db, QStringLiteral("Stock"), {{"Name", dbText, 50, -1, false, true}, {"Born", dbDate}});
  for (const auto& c : kTexts) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(JetTextLiteral(text), QString::fromUtf16(c.literal)) << text.toStdString();
    for (const QDate& d : dates) {
      // The table is emptied before each insert, so the recordset's first row is the one just
      // written.
      db.Execute(QStringLiteral("DELETE FROM Stock"), dbFailOnError);
      db.Execute(QStringLiteral("INSERT INTO Stock (Name, Born) VALUES (%1, %2)").arg(JetTextLiteral(text), JetDateLiteral(d)),
                 dbFailOnError);
      Recordset rs = db.OpenRecordset(QStringLiteral("Stock"), dbOpenDynaset);
      ASSERT_FALSE(rs.EOF_());
      EXPECT_EQ(rs["Name"].Value().Get<QString>(), text);
      EXPECT_EQ(vb::ToQDate(rs["Born"].Value().Get<vb::Date>()), d);
    }
  }
}

}  // namespace
