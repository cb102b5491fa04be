// The PAYE settings record: one field of PayeInfo's one row, read with a default and written by
// the field's type, on the farm database as the suite ships it.
#include "CommonCode/krPayeInfo.h"

#include "platform/dao/Dao.h"
#include "platform/dao/DaoErrors.h"
#include "tests/support/DaoFixture.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"
#include "tests/support/QtPrint.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using vb::Variant;

// Each test gets a fresh copy of the shipped farm database in a temporary folder, built from its
// definition file, with PayeInfo holding no row.
class PayeInfoTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    const QString path = temp.Path("Farm32.mdb");
    mkdata::BuildDatabase(mkdata::LoadDefinitionFile(QDir(KORIMO_DATA_DEFINITIONS).filePath("Farm32.def")), path);
    db = dao::DBEngine().OpenDatabase(path);
  }
  void TearDown() override { db.Close(); }

  // Counts PayeInfo's rows through a snapshot. The settings live in one row, so tests use this to
  // check that reads add none and writes add at most one.
  int Rows() {
    dao::Recordset rs = db.OpenRecordset("SELECT Count(*) FROM PayeInfo", dao::dbOpenSnapshot);
    const int n = vb::CLng(rs.Fields(0).Value());
    rs.Close();
    return n;
  }
  // Reads the field straight from the table rather than through PayeInfo, and gives Empty when
  // there is no row. A test can then tell what was written apart from what PayeInfo would default
  // to.
  Variant Stored(const QString& field) {
    dao::Recordset rs = db.OpenRecordset("PayeInfo", dao::dbOpenSnapshot);
    const Variant v = rs.EOF_() ? Variant() : rs.Fields(field).Value();
    rs.Close();
    return v;
  }

  // en_NZ reads dates day before month, which the date texts saved below depend on.
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  dao::Database db;
};

TEST_F(PayeInfoTest, EmptyTableGivesTheDefaultAndTheFirstWriteMakesTheRow) {
  suite::ScopedComponents components;
  // On an empty table the default comes back with its own type, Long, and the read makes no row.
  const Variant account = PayeInfo(db, "PayeAccount", Variant(std::int32_t{401002}));
  ASSERT_EQ(account.Type(), vb::VarType::Long);
  EXPECT_EQ(account.Get<std::int32_t>(), 401002);
  EXPECT_EQ(Rows(), 0);

  // The field name matches whatever its case. The Long 0 is converted by the field's type to a
  // Boolean False. The first write adds the one row and leaves every other field Null.
  SavePayeInfo(db, "PAYENonCash", Variant(std::int32_t{0}));
  EXPECT_EQ(Rows(), 1);
  const Variant nonCash = Stored("PayeNonCash");
  ASSERT_EQ(nonCash.Type(), vb::VarType::Boolean);
  EXPECT_FALSE(nonCash.Get<bool>());
  for (const char* other : {"PayeAccount", "PayeFreq", "WageAccount", "PaymentAccount", "PayeStart", "PayeAddressID",
                            "AdjustAccount", "TaxFreq", "ITaxStart"})
    EXPECT_TRUE(Stored(other).IsNull()) << other;

  EXPECT_EQ(vb::CLng(PayeInfo(db, "WageAccount", Variant(std::int32_t{401001}))), 401001);
  // A stored False is a value, not "nothing".
  const Variant readBack = PayeInfo(db, "PayeNonCash", Variant(true));
  ASSERT_EQ(readBack.Type(), vb::VarType::Boolean);
  EXPECT_FALSE(readBack.Get<bool>());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayeInfoTest, StoredZeroIsReturnedAndLaterWritesEditTheOneRow) {
  suite::ScopedComponents components;
  SavePayeInfo(db, "PayeAccount", Variant(std::int32_t{0}));
  SavePayeInfo(db, "WageAccount", Variant("401001"));  // a numeric text becomes the whole number
  SavePayeInfo(db, "PAYEFreq", Variant(2.5));           // halves to even, as the runtime did
  EXPECT_EQ(Rows(), 1);
  // The stored 0 is returned rather than the default 401002, and "PAYEACCOUNT" finds PayeAccount.
  const Variant zero = PayeInfo(db, "PAYEACCOUNT", Variant(std::int32_t{401002}));
  ASSERT_EQ(zero.Type(), vb::VarType::Long);
  EXPECT_EQ(zero.Get<std::int32_t>(), 0);
  EXPECT_EQ(vb::CLng(PayeInfo(db, "wageaccount", Variant(std::int32_t{7}))), 401001);
  // The 2.5 written above was stored as 2, so the read gives 2 and not the default 1.
  EXPECT_EQ(vb::CLng(PayeInfo(db, "PayeFreq", Variant(std::int32_t{1}))), 2);
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayeInfoTest, StartDateTextIsStoredAsADateReadByTheRegion) {
  suite::ScopedComponents components;
  // Read as day/month under en_NZ, so this is 1 April 2026.
  SavePayeInfo(db, "PAYEStart", Variant("1/04/2026"));
  const Variant start = Stored("PayeStart");
  ASSERT_EQ(start.Type(), vb::VarType::Date);
  EXPECT_EQ(start.Get<vb::Date>(), vb::DateSerial(2026, 4, 1));
  EXPECT_EQ(PayeInfo(db, "PayeStart", Variant(vb::DateSerial(2026, 7, 1))).Get<vb::Date>(), vb::DateSerial(2026, 4, 1));
  {
    // Under en_US the same shape is month/day, so "4/2/2026" is stored as 2 April. The en_NZ
    // region comes back when us leaves scope.
    vb::ScopedRegional us(QStringLiteral("en_US"));
    SavePayeInfo(db, "PayeStart", Variant("4/2/2026"));
  }
  EXPECT_EQ(Stored("PayeStart").Get<vb::Date>(), vb::DateSerial(2026, 4, 2));
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayeInfoTest, UnknownFieldGivesTheDefaultWithOneMessage) {
  // With the row in place, the lookup reaches the field itself and fails with item not found,
  // 3265.
  SavePayeInfo(db, "PayeAccount", Variant(std::int32_t{401002}));
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  const Variant result = PayeInfo(db, "Foo", Variant("fallback"));
  EXPECT_EQ(vb::CStr(result), "fallback");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  // The prompt carries the error text and number and the lower-case place where the error arose.
  // The detail repeats the number with the field name.
  EXPECT_EQ(call.prompt, "Description - " + dao::DaoErrorText(dao::kErrItemNotFound) +
                             "(3265) was generated in commoncode.payeinfo");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.title, "Korimo Error");
  EXPECT_EQ(call.heading, "An Error has Occurred");
  EXPECT_EQ(call.detail, "Error 3265 Foo");
  // The button and style values are pinned as the standard error box shows them.
  EXPECT_EQ(call.style, 6);
  EXPECT_FALSE(call.launchFlag);
}

TEST_F(PayeInfoTest, UnknownFieldWritesNothing) {
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk});
  // With no row, a write to an unknown field makes none.
  SavePayeInfo(db, "Foo", Variant(std::int32_t{1}));
  EXPECT_EQ(Rows(), 0);  // no empty row made for a field that is not there
  SavePayeInfo(db, "PayeAccount", Variant(std::int32_t{401002}));
  // With the row in place, the unknown field leaves the stored PayeAccount as it was.
  SavePayeInfo(db, "Foo", Variant(std::int32_t{1}));
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(vb::CLng(Stored("PayeAccount")), 401002);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  // Each failure is told, and each names savepayeinfo as where it arose.
  for (const suite::MessageBoxCall& call : components.messageBox.Calls()) {
    EXPECT_EQ(call.prompt, "Description - " + dao::DaoErrorText(dao::kErrItemNotFound) +
                               "(3265) was generated in commoncode.savepayeinfo");
    EXPECT_EQ(call.title, "Korimo Error");
    EXPECT_EQ(call.heading, "An Error has Occurred");
    EXPECT_EQ(call.detail, "Error 3265 Foo");
    EXPECT_EQ(call.style, 6);
    EXPECT_FALSE(call.launchFlag);
  }
}

TEST_F(PayeInfoTest, UnconvertibleValueKeepsTheStoredOneAndAddsNoRow) {
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk, suite::kAnswerOk});
  // 31 February is no date under en_NZ, so nothing is written and no row is made.
  SavePayeInfo(db, "PayeStart", Variant("31/02/2026"));
  EXPECT_EQ(Rows(), 0);
  SavePayeInfo(db, "PayeAccount", Variant(std::int32_t{401002}));
  // Text that is not a number fails with 13, and Null fails with 94. Both leave 401002 in place.
  // The first message, for the date, is not checked for its number.
  SavePayeInfo(db, "PayeAccount", Variant("four hundred"));
  SavePayeInfo(db, "PayeAccount", Variant::Null());
  EXPECT_EQ(vb::CLng(Stored("PayeAccount")), 401002);
  EXPECT_EQ(Rows(), 1);
  ASSERT_EQ(components.messageBox.Calls().size(), 3u);
  EXPECT_EQ(components.messageBox.Calls()[1].detail, "Error 13 PayeAccount");
  EXPECT_EQ(components.messageBox.Calls()[2].detail, "Error 94 PayeAccount");
}

// WritePayeInfo is the raising form: it shows no message, and a failed write leaves the row and
// its value unchanged.
TEST_F(PayeInfoTest, TheRaisingWriteTellsNothingAndChangesNothing) {
  suite::ScopedComponents components;
  WritePayeInfo(db, "PayeAccount", Variant(std::int32_t{401002}));
  const struct {
    const char* field;
    Variant value;
    int number;
  } cases[] = {{"PayeAccount", Variant("four hundred"), 13}, {"NoSuchField", Variant(1), 3265}};
  for (const auto& c : cases) {
    try {
      WritePayeInfo(db, c.field, c.value);
      // Reached only if the write did not raise.
      ADD_FAILURE() << c.field;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), c.number) << c.field;
    }
  }
  EXPECT_EQ(vb::CLng(Stored("PayeAccount")), 401002);
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayeInfoTest, EveryReadSeesAnotherConnectionsWrite) {
  suite::ScopedComponents components;
  // A second connection to the same file. PayeInfo on db must see each of its writes, so no value
  // may be kept between reads.
  dao::Database other = dao::DBEngine().OpenDatabase(db.Name());
  EXPECT_EQ(vb::CLng(PayeInfo(db, "PayeFreq", Variant(std::int32_t{1}))), 1);
  SavePayeInfo(other, "PayeFreq", Variant(std::int32_t{3}));
  EXPECT_EQ(vb::CLng(PayeInfo(db, "PayeFreq", Variant(std::int32_t{1}))), 3);
  SavePayeInfo(other, "PayeFreq", Variant(std::int32_t{6}));
  EXPECT_EQ(vb::CLng(PayeInfo(db, "PayeFreq", Variant(std::int32_t{1}))), 6);
  other.Close();
}

// PayeInfoRow reads the row once and then answers each field. For every case it must give the same
// type and text as a separate PayeInfo call, and the same single message for the unknown field.
TEST_F(PayeInfoTest, ARowReadOnceAnswersEachFieldAsPayeInfoDoes) {
  SavePayeInfo(db, "PayeAccount", Variant(std::int32_t{401002}));
  SavePayeInfo(db, "WageAccount", Variant(std::int32_t{0}));
  SavePayeInfo(db, "PAYENonCash", Variant(true));
  const struct {
    const char* field;
    Variant defaultValue;
  } cases[] = {
      {"PayeAccount", Variant(std::int32_t{7})},     // stored
      {"wageaccount", Variant(std::int32_t{7})},     // a stored 0, by another case of letters
      {"PayeNonCash", Variant(false)},               // a stored True
      {"PaymentAccount", Variant(std::int32_t{9})},  // Null: the default
      {"Foo", Variant("fallback")},                  // no such field: the default and a message
      {"AdjustAccount", Variant(std::int32_t{5})},   // after a failed field, the next still answers
  };
  std::vector<Variant> once;
  std::vector<suite::MessageBoxCall> onceCalls;
  {
    // Scoped so the row's messages are counted apart from those of the PayeInfo calls below.
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerOk);
    PayeInfoRow row(db);
    for (const auto& c : cases) once.push_back(row.Value(c.field, c.defaultValue));
    onceCalls = components.messageBox.Calls();
  }
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].field);
    const Variant each = PayeInfo(db, cases[i].field, cases[i].defaultValue);
    EXPECT_EQ(once[i].Type(), each.Type());
    // Compared as text, because CStr covers every type among the cases, including Null.
    EXPECT_TRUE(vb::CStr(once[i]) == vb::CStr(each));
  }
  EXPECT_EQ(vb::CLng(once[0]), 401002);
  EXPECT_EQ(vb::CLng(once[1]), 0);
  // PaymentAccount is Null, so the default 9 comes back.
  EXPECT_EQ(vb::CLng(once[3]), 9);
  const std::vector<suite::MessageBoxCall>& eachCalls = components.messageBox.Calls();
  ASSERT_EQ(onceCalls.size(), 1u);
  ASSERT_EQ(eachCalls.size(), 1u);
  EXPECT_EQ(onceCalls[0].prompt, eachCalls[0].prompt);
  EXPECT_EQ(onceCalls[0].detail, "Error 3265 Foo");
}

// A table of the old shape with types the settings never write, and a text field.
class PayeInfoTypesTest : public dao::test::DaoTest {
 protected:
  void SetUp() override {
    // PayeInfo here has no row. It holds one Long field beside a text, a Double and a Currency
    // field.
    db = NewDatabase("Farm32.mdb");
    dao::test::AddTable(db, "PayeInfo",
                        {{"PayeAccount", dao::dbLong}, {"Note", dao::dbText, 20}, {"Rate", dao::dbDouble},
                         {"Amount", dao::dbCurrency}});
  }
  void TearDown() override { db.Close(); }
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  dao::Database db;
};

TEST_F(PayeInfoTypesTest, NullAndEmptyTextGiveTheDefault) {
  suite::ScopedComponents components;
  // On reading, empty text counts as nothing, like Null, so the default comes back.
  SavePayeInfo(db, "Note", Variant(""));
  EXPECT_EQ(vb::CStr(PayeInfo(db, "Note", Variant("default"))), "default");
  EXPECT_EQ(vb::CStr(PayeInfo(db, "PayeAccount", Variant("default"))), "default");  // Null
  // The text field takes the Long as "42", and it is read back as a string.
  SavePayeInfo(db, "Note", Variant(std::int32_t{42}));  // converted to text by the field's type
  const Variant note = PayeInfo(db, "Note", Variant("default"));
  ASSERT_TRUE(note.IsString());
  EXPECT_EQ(note.Get<QString>(), "42");
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayeInfoTypesTest, OtherTypesAreLeftAloneWithoutAMessage) {
  suite::ScopedComponents components;
  // Writes to the Double and Currency fields are skipped without any message.
  SavePayeInfo(db, "Rate", Variant(1.5));
  SavePayeInfo(db, "Amount", Variant(2.5));
  dao::Recordset rs = db.OpenRecordset("PayeInfo", dao::dbOpenSnapshot);
  EXPECT_TRUE(rs.EOF_());  // nothing to write, so no row either
  rs.Close();
  SavePayeInfo(db, "PayeAccount", Variant(std::int32_t{5}));
  // Even with a row present the Rate write is skipped, so Rate stays Null and the Null default
  // comes back.
  SavePayeInfo(db, "Rate", Variant(1.5));
  EXPECT_TRUE(PayeInfo(db, "Rate", Variant::Null()).IsNull());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayeInfoTypesTest, MissingTableGivesTheDefaultAndItsOpenError) {
  db.Execute("DROP TABLE PayeInfo");
  // The number raised by the failed open is captured rather than written in, and the messages must
  // carry that same number.
  const int openError = dao::test::ErrorOf([&] { db.OpenRecordset("PayeInfo", dao::dbOpenSnapshot); });
  ASSERT_NE(openError, 0);
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk});
  // The read still gives its default. Both the read and the write report the open's failure,
  // naming payeinfo and savepayeinfo respectively.
  EXPECT_EQ(vb::CLng(PayeInfo(db, "PayeAccount", Variant(std::int32_t{401002}))), 401002);
  SavePayeInfo(db, "PayeAccount", Variant(std::int32_t{1}));
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[0].detail, QString("Error %1 PayeAccount").arg(openError));
  EXPECT_TRUE(components.messageBox.Calls()[0].prompt.endsWith(
      QString("(%1) was generated in commoncode.payeinfo").arg(openError)));
  EXPECT_TRUE(components.messageBox.Calls()[1].prompt.endsWith(
      QString("(%1) was generated in commoncode.savepayeinfo").arg(openError)));
}

TEST_F(PayeInfoTypesTest, AMissingTableIsToldForEveryFieldTheRowIsAsked) {
  db.Execute("DROP TABLE PayeInfo");
  const int openError = dao::test::ErrorOf([&] { db.OpenRecordset("PayeInfo", dao::dbOpenSnapshot); });
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerOk, suite::kAnswerOk});
  // Building the row with the table missing tells nothing. Each Value call then tells the open's
  // error with its own field name, and still gives its default.
  PayeInfoRow row(db);
  EXPECT_TRUE(components.messageBox.Calls().empty());  // told when a field is asked, as PayeInfo tells it
  EXPECT_EQ(vb::CLng(row.Value("PayeAccount", Variant(std::int32_t{401002}))), 401002);
  EXPECT_EQ(vb::CStr(row.Value("Note", Variant("default"))), "default");
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[0].detail, QString("Error %1 PayeAccount").arg(openError));
  EXPECT_EQ(components.messageBox.Calls()[1].detail, QString("Error %1 Note").arg(openError));
  for (const suite::MessageBoxCall& call : components.messageBox.Calls())
    EXPECT_TRUE(call.prompt.endsWith(QString("(%1) was generated in commoncode.payeinfo").arg(openError)));
}

}  // namespace
