// The GST settings' rules on a farm file built from its definition (country 64, the four NZ
// types): the page's types written back all or none, the warning before a changed start date,
// and the removal of the tax returns from that date on. The questions go through the session's
// windows, here a double that answers them (ProgramWindows words them): the core shows no box of
// its own for them.
#include "settings/core/GSTTypes.h"
#include "settings/core/tests/DateQuestions.h"
#include "settings/core/tests/SettingsFixture.h"
#include "settings/core/tests/TaxRows.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"

namespace settings::test {
namespace {

class GSTTypesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The boxes are recorded and answered as each test scripts them.
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    session.SetWindows(questions);
  }
  vb::Variant Value(const QString& sql) { return FirstValue(session.gFarmDatabase, sql); }
  QStringList Column(const QString& sql) { return korimo::test::Rows(session.gFarmDatabase, sql); }
  // The farm file as dbdump prints it, or one table's rows of it.
  QString Dump(const char* table = nullptr) {
    const QString dump = dbdump::DumpFile(FarmPath(temp), dbdump::Options{true});
    if (table == nullptr) return dump;
    const QString rows = QStringLiteral("rows \"%1\" ").arg(QLatin1String(table));
    EXPECT_TRUE(dump.contains(rows)) << table;
    return dump.section(rows, 1, 1).section(QStringLiteral("\nrows \""), 0, 0);
  }
  const std::vector<suite::MessageBoxCall>& Boxes() const { return components.messageBox.Calls(); }
  const std::vector<suite::ErrorReport>& Reports() const { return components.errorLog.Reports(); }

  DateQuestions questions;
};

// --- the types ------------------------------------------------------------------------------------

class TypesSaveTest : public GSTTypesTest {
 protected:
  void SetUp() override {
    GSTTypesTest::SetUp();
    // A hidden type and an Australian one hold the highest numbers; one of ours sorts first.
    for (const char* row : {"'Old GST', 40, 1, 0, False, 0, True, 64", "'GST on Sales', 41, 1, 0, False, 0, False, 61",
                            "'Imported Goods', 5, 1, -1, True, 0, False, 64"})
      Farm(QStringLiteral("INSERT INTO TaxTypes (TaxTypeName, TaxNumber, TaxRateNumber, Multiplier, IsExpense, "
                          "DisplayOrder, Hidden, Country) VALUES (%1)")
               .arg(QLatin1String(row)));
    SetUpPage();
  }
  // The page's types as its set-up reads them: the local country's visible types in their order,
  // each cell as text.
  void SetUpPage() {
    session.gGSTTypesSQL = QStringLiteral(
        "SELECT DISTINCTROW TaxTypeID, TaxTypeName, TaxNumber, TaxRateNumber, IsExpense, DisplayOrder, "
        "TaxTypes.Hidden, TaxTypes.Multiplier, TaxTypes.Country From TaxTypes Where Country = 64  and Hidden = "
        "false ORDER BY DisplayOrder;");
    dao::Recordset rs = session.gFarmDatabase.OpenRecordset(session.gGSTTypesSQL, dao::dbOpenSnapshot);
    std::vector<std::vector<vb::Variant>> rows;
    for (; !rs.EOF_(); rs.MoveNext()) {
      rows.emplace_back();
      for (int c = 0; c < 9; ++c) rows.back().push_back(rs.Fields(c).Value());
    }
    rs.Close();
    grid::XArray types;
    types.ReDim(0, static_cast<int>(rows.size()) - 1, 0, 8);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      for (int c = 0; c < 9; ++c) {
        const vb::Variant& value = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        if (!value.IsNull()) types.SetValue(r, c, vb::Variant(vb::CStr(value)));
      }
    session.gGSTTypes = types;
    session.gGSTPageReady = true;
  }
  // A new type at the end of the list, as the page's Add gives it.
  int AddType() {
    grid::XArray& types = *session.gGSTTypes;
    const int added = types.UpperBound(1) + 1;
    types.Insert(1, added);
    types.SetValue(added, 0, vb::Variant(QStringLiteral("0")));
    types.SetValue(added, 1, vb::Variant(QStringLiteral("New type")));
    types.SetValue(added, 3, vb::Variant(QStringLiteral("0")));
    types.SetValue(added, 4, vb::Variant(QStringLiteral("False")));
    types.SetValue(added, 5, vb::Variant(QString::number(added)));
    types.SetValue(added, 6, vb::Variant(QStringLiteral("False")));
    return added;
  }
  // Saved as the page save does: what the save has to tell is told once it has ended.
  bool Save() {
    SaveNotices told;
    const bool saved = SaveGSTTypes(session, session.gFarmDatabase, told);
    told.Tell(session);
    return saved;
  }
  QString Cell(int row, int col) { return vb::CStr(session.gGSTTypes->Value(row, col)); }
};

TEST_F(TypesSaveTest, ANewTypeTakesTheTablesHighestNumberPlusOneAndASecondSaveEditsIt) {
  const int added = AddType();
  ASSERT_EQ(added, 5);
  ASSERT_TRUE(Save());
  const QString of = QStringLiteral("SELECT %1 FROM TaxTypes WHERE TaxTypeName = 'New type'");
  EXPECT_EQ(vb::CLng(Value(of.arg("TaxNumber"))), 42);  // the highest of the table, 41, + 1
  EXPECT_EQ(vb::CLng(Value(of.arg("Country"))), 64);
  EXPECT_EQ(vb::CLng(Value(of.arg("Multiplier"))), 0);
  EXPECT_EQ(vb::CLng(Value(of.arg("DisplayOrder"))), 5);
  EXPECT_EQ(Cell(added, 0), vb::CStr(Value(of.arg("TaxTypeID"))));

  session.gGSTTypes->SetValue(added, 1, vb::Variant(QStringLiteral("Second-hand goods")));
  ASSERT_TRUE(Save());
  EXPECT_EQ(vb::CLng(Value("SELECT Count(*) FROM TaxTypes")), 8);
  EXPECT_EQ(vb::CLng(Value("SELECT TaxNumber FROM TaxTypes WHERE TaxTypeName = 'Second-hand goods'")), 42);
  // The hidden and the Australian types are left as they were.
  EXPECT_EQ(Column("SELECT TaxTypeName FROM TaxTypes WHERE Hidden = True OR Country = 61 ORDER BY TaxNumber"),
            (QStringList{"Old GST", "GST on Sales"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TypesSaveTest, TheExpenseTickSetsTheMultiplier) {
  struct Case {
    int row;
    const char* expense;
    bool isExpense;
    int multiplier;
  };
  const Case cases[] = {{1, "True", true, -1}, {2, "False", false, 0}, {0, "False", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    session.gGSTTypes->SetValue(c.row, 4, vb::Variant(QString::fromLatin1(c.expense)));
    ASSERT_TRUE(Save());
    const QString id = Cell(c.row, 0);
    EXPECT_EQ(vb::CBool(Value("SELECT IsExpense FROM TaxTypes WHERE TaxTypeID = " + id)), c.isExpense);
    EXPECT_EQ(vb::CLng(Value("SELECT Multiplier FROM TaxTypes WHERE TaxTypeID = " + id)), c.multiplier);
  }
}

TEST_F(TypesSaveTest, AFailedRowUndoesTheWholeSave) {
  PlantInFarm(
      "CREATE TRIGGER refuse_type BEFORE UPDATE ON TaxTypes WHEN NEW.TaxTypeName = 'Refused' BEGIN "
      "SELECT RAISE(ABORT, 'type refused'); END;");
  session.gGSTTypes->SetValue(0, 1, vb::Variant(QStringLiteral("Changed")));
  session.gGSTTypes->SetValue(1, 1, vb::Variant(QStringLiteral("Refused")));
  const int added = AddType();
  const QString before = Dump("TaxTypes");
  EXPECT_FALSE(Save());
  EXPECT_EQ(Dump("TaxTypes"), before);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("SaveGSTTypes"))
      << Reports()[0].sourceAndProcedure.toStdString();
  // The new row is still new: the next save adds it.
  EXPECT_EQ(Cell(added, 0), "0");
}

TEST_F(TypesSaveTest, ARowWhoseRecordIsGoneIsToldAndTheOthersAreStored) {
  const QString gone = Cell(0, 0);
  Farm("DELETE FROM TaxTypes WHERE TaxTypeID = " + gone);
  session.gGSTTypes->SetValue(1, 1, vb::Variant(QStringLiteral("Sales")));
  EXPECT_TRUE(Save());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Something wrong here - ID missing from dbase");
  EXPECT_EQ(Boxes()[0].heading, "An Error has Occurred");
  EXPECT_EQ(Boxes()[0].style, 6);
  EXPECT_EQ(vb::CStr(Value("SELECT TaxTypeName FROM TaxTypes WHERE TaxNumber = 1")), "Sales");
}

// --- the start date -------------------------------------------------------------------------------

TEST_F(GSTTypesTest, TheStartDateWarningIsTrueOnlyForYes) {
  for (const bool yes : {true, false}) {
    questions.keepDate = yes;
    EXPECT_EQ(ValidateGSTDate(session, "1/04/2026"), yes);
  }
  EXPECT_EQ(questions.asked, (QStringList{"start date", "start date"}));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().prompt.toStdString();
  // Without windows to ask through, the warning fails loudly and the date stays.
  session.SetWindows(SettingsWindows::None());
  EXPECT_FALSE(ValidateGSTDate(session, "1/04/2026"));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].description, "ConfirmGSTStartDate is not available");
}

class ResetTest : public GSTTypesTest {
 protected:
  void SetUp() override {
    GSTTypesTest::SetUp();
    PlantTaxReturns([this](const QString& sql) { Farm(sql); });
    session.gGSTTrans = true;
  }
  // As the page save does: asked first, then deleted, then told.
  void Reset() {
    const std::optional<TaxReturnsFrom> from =
        AskTaxReturnsReset(session, session.gFarmDatabase, vb::DateSerial(2026, 4, 1));
    if (!from) return;
    SaveNotices told;
    DeleteTaxReturns(session.gFarmDatabase, *from, told);
    told.Tell(session);
  }
  QStringList Returns() { return Column("SELECT TaxReturnID FROM TaxReturns ORDER BY TaxReturnID"); }
  QStringList Lines(const char* column) {
    return Column(
        QStringLiteral("SELECT %1 FROM TransactionDetails ORDER BY TransactionsID").arg(QString::fromLatin1(column)));
  }
};

TEST_F(ResetTest, YesRemovesEachKindFromItsFirstReturnOnTheDateAndClearsTheLines) {
  for (const char* region : {"en_NZ", "de_DE"}) {
    SCOPED_TRACE(region);
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    questions.asked.clear();
    Reset();
    EXPECT_EQ(questions.asked, QStringList{"returns from 2026-04-01"});
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().prompt.toStdString();
    // GST from 13 (14 goes too), PAYE from 15, income tax from 16.
    EXPECT_EQ(Returns(), (QStringList{"10", "11", "12"}));
    EXPECT_EQ(Lines("TaxReturnID"), (QStringList{"10", "11", "12", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(Lines("PAYERtnID"), (QStringList{"10", "11", "12", "13", "14", "0", "0", "0"}));
    EXPECT_EQ(Lines("IncomeTaxRtnID"), (QStringList{"10", "11", "12", "13", "14", "15", "0", "0"}));
    EXPECT_TRUE(Reports().empty());
    PlantTaxReturns([this](const QString& sql) { Farm(sql); });
  }
}

TEST_F(ResetTest, NoDeletesNothing) {
  const QString before = Dump();
  questions.deleteReturns = false;
  Reset();
  EXPECT_EQ(questions.asked, QStringList{"returns from 2026-04-01"});
  EXPECT_EQ(Dump(), before);
}

TEST_F(ResetTest, WithoutReturnsFromTheDateNothingIsAskedAndDebugModeSaysSo) {
  Farm("DELETE FROM TaxReturns WHERE StartDate >= #4/1/2026#");
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    if (debug) WriteIni("[DEBUG]\r\nDebug=Y\r\n");
    questions.asked.clear();
    Reset();
    EXPECT_EQ(questions.asked, debug ? QStringList{"no returns"} : QStringList{});
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(ResetTest, AFailedDeletionLeavesEveryReturnAndLine) {
  PlantInFarm(
      "CREATE TRIGGER refuse_paye BEFORE DELETE ON TaxReturns WHEN OLD.RtnType = 1 BEGIN "
      "SELECT RAISE(ABORT, 'return refused'); END;");
  const QString before = Dump();
  Reset();
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].prompt.startsWith("Error deleting TAX Returns: ")) << Boxes()[0].prompt.toStdString();
  EXPECT_EQ(Boxes()[0].heading, "An Error has Occurred");
  EXPECT_EQ(Boxes()[0].style, 6);
}

TEST_F(ResetTest, WithoutTheTypesTableNothingHappens) {
  session.gGSTTrans = false;
  const QString before = Dump();
  Reset();
  EXPECT_TRUE(questions.asked.isEmpty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Dump(), before);
}

}  // namespace
}  // namespace settings::test
