// The rules of the dialog "Setup Information" on a farm file built from its definition: the farm
// details and GST rates it stores, all or nothing, only what the user changed; the tax office and
// the PAYE settings it completes; the diary's field definitions of a unit system, all or none.
#include "settings/core/FarmUnits.h"
#include "settings/core/tests/SettingsFixture.h"
#include "settings/core/tests/TaxRows.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoErrors.h"
#include "platform/suite/TaxEntities.h"
#include "platform/vb/Conversions.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

namespace settings::test {
namespace {

class FarmUnitsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // A reported failure is shown as the standard error box; the tests read the reports.
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    WriteIni("[WINDOWS]\r\nCountry=64\r\n[TAX]\r\nGSTRate=15\r\nCashBasis=Y\r\n");
    SetFarmDetails("[Farm Name] = 'Kowhai Downs', [Diary Units] = 'M', [Effective Area] = 512.4, [GST Rate] = 15");
    Farm("UPDATE Partners SET PartnerName = 'Kowhai Downs'");
  }
  QString Text(const char* sql) {
    const vb::Variant value = FirstValue(session.gFarmDatabase, QString::fromLatin1(sql));
    return value.IsNull() ? QStringLiteral("Null") : vb::CStr(value);
  }
  double Number(const char* sql) { return vb::CDbl(FirstValue(session.gFarmDatabase, QString::fromLatin1(sql))); }
  QString Ini() const { return QString::fromUtf8(temp.ReadFile("public/Korimo/Common/Korimo.ini")); }
  // The farm file's rows as another program reads them.
  QString FarmRows() const { return dbdump::DumpFile(FarmPath(temp), dbdump::Options{true}); }
  // The save as the dialog's close runs it, what it tells told after.
  bool Save(const FarmUnitsValues& values) {
    FarmUnitsSaved saved = SaveFarmUnits(session, session.gFarmDatabase, values);
    saved.told.Tell(session);
    return !saved.failed;
  }
  bool SaveOffice(const QString& office, bool changed) {
    SaveNotices told;
    const bool done = SaveTaxOffice(session, session.gFarmDatabase, office, changed, told);
    told.Tell(session);
    return done;
  }
  // Refuses every change of the farm file's tables named, as a rule of the database does.
  void RefuseWrites(std::initializer_list<const char*> tables) {
    QByteArray sql;
    int n = 0;
    for (const char* table : tables)
      for (const char* what : {"INSERT", "UPDATE", "DELETE"})
        sql += QByteArray("CREATE TRIGGER refuse") + QByteArray::number(++n) + " BEFORE " + what + " ON \"" + table +
               "\" BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    PlantInFarm(sql.constData());
  }
  const std::vector<suite::ErrorReport>& Reports() const { return components.errorLog.Reports(); }
};

// What the user changed is stored: the farm editions' units and area, the name (and the tax
// entity's), the GST rate in the farm row and in every TaxRates rate above 0, the basis. Outside
// the farm editions the units and the area, which the dialog does not show, stay as stored.
TEST_F(FarmUnitsTest, WhatTheUserChangedIsStored) {
  const struct {
    int option;
    const char* area;  // typed
    const char* rate;  // typed
    const char* units;
    double storedArea;
    double storedRate;
  } cases[] = {
      {14, "250.5", "12.5", "I", 250.5, 12.5},
      {18, "abc", "abc", "I", 1, 15},  // an area that is no number is 1; a rate that is none the configuration's
      {14, "-3", "20", "I", 1, 20},
      {11, "250", "12.5", "M", 512.4, 12.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    SetFarmDetails("[Diary Units] = 'M', [Effective Area] = 512.4, [GST Rate] = 15");
    Farm("UPDATE TaxRates SET [Rate %] = 9 WHERE TaxRateNumber = 1");
    WriteIni("[WINDOWS]\r\nCountry=64\r\n[TAX]\r\nGSTRate=15\r\nCashBasis=Y\r\n");
    session.gLaunchOption = c.option;
    FarmUnitsValues values;
    values.name = QStringLiteral(" Riverside ");
    values.area = QString::fromLatin1(c.area);
    values.metricUnits = false;
    values.rate = QString::fromLatin1(c.rate);
    values.cashBasis = false;
    ASSERT_TRUE(Save(values));
    EXPECT_EQ(Text("SELECT [Farm Name] FROM [Farm Details]"), " Riverside ");
    EXPECT_EQ(Text("SELECT PartnerName FROM Partners"), " Riverside ");
    EXPECT_EQ(Text("SELECT [Diary Units] FROM [Farm Details]"), c.units);
    EXPECT_FLOAT_EQ(static_cast<float>(Number("SELECT [Effective Area] FROM [Farm Details]")),
                    static_cast<float>(c.storedArea));
    EXPECT_FLOAT_EQ(static_cast<float>(Number("SELECT [GST Rate] FROM [Farm Details]")),
                    static_cast<float>(c.storedRate));
    EXPECT_FLOAT_EQ(static_cast<float>(Number("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 1")),
                    static_cast<float>(c.storedRate));
    EXPECT_EQ(Number("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 2"), 0);
    EXPECT_EQ(ReadIni("TAX", "CashBasis", GetIniPath()), "N");
    EXPECT_TRUE(Reports().empty());
  }
}

// A box the user left as it was filled is not written, nor is a value the row holds already: the
// farm file's rows and the configuration stay as they were, and a file that refuses every write of
// these tables reports nothing.
TEST_F(FarmUnitsTest, WhatTheUserLeftOrTheRowHoldsIsNotWritten) {
  session.gLaunchOption = 14;
  RefuseWrites({"Farm Details", "TaxRates", "Partners"});
  const QString farm = FarmRows();
  const QString ini = Ini();
  FarmUnitsValues same;
  same.name = QStringLiteral("Kowhai Downs");
  same.rate = QStringLiteral("15");
  same.metricUnits = true;
  same.cashBasis = true;
  for (const FarmUnitsValues& values : {FarmUnitsValues{}, same}) {
    EXPECT_TRUE(Save(values));
    EXPECT_TRUE(Reports().empty()) << Reports()[0].description.toStdString();
    EXPECT_EQ(FarmRows(), farm);
    EXPECT_EQ(Ini(), ini);
  }
}

// A rate the file refuses undoes the farm row written before it: the failure is reported under the
// rates' update and nothing of the farm details is stored.
TEST_F(FarmUnitsTest, ARefusedRateUndoesTheFarmDetails) {
  session.gLaunchOption = 14;
  PlantInFarm("CREATE TRIGGER refuse BEFORE UPDATE ON TaxRates BEGIN SELECT RAISE(ABORT, 'rate refused'); END;");
  const QString farm = FarmRows();
  FarmUnitsValues values;
  values.name = QStringLiteral("Riverside");
  values.rate = QStringLiteral("12.5");
  values.cashBasis = false;
  EXPECT_FALSE(Save(values));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("UpdateTaxRates"));
  EXPECT_EQ(FarmRows(), farm);
  EXPECT_EQ(ReadIni("TAX", "CashBasis", GetIniPath()), "Y");
}

// The farm's tax entity takes a changed name in the farm row's transaction: an entity that refuses
// it undoes the farm row too, the failure named as the entity's update, and no program is told of
// a new name. Stored, the entity is told of once the transaction has ended.
TEST_F(FarmUnitsTest, TheTaxEntityTakesTheNameWithTheFarmRowOrNeitherDoes) {
  session.gLaunchOption = 14;
  suite::RecordingTaxEntityNotice notices;
  PlantInFarm("CREATE TRIGGER refuse BEFORE UPDATE ON Partners BEGIN SELECT RAISE(ABORT, 'entity refused'); END;");
  const QString farm = FarmRows();
  FarmUnitsValues values;
  values.name = QStringLiteral("Riverside");
  values.rate = QStringLiteral("12.5");
  EXPECT_FALSE(Save(values));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("UpdatePartnerTable"))
      << Reports()[0].sourceAndProcedure.toStdString();
  EXPECT_EQ(FarmRows(), farm);
  EXPECT_TRUE(notices.Calls().empty());

  PlantInFarm("DROP TRIGGER refuse;");
  EXPECT_TRUE(Save(values));
  EXPECT_EQ(Text("SELECT [Farm Name] FROM [Farm Details]"), "Riverside");
  EXPECT_EQ(Text("SELECT PartnerName FROM Partners"), "Riverside");
  EXPECT_EQ(notices.Calls(), std::vector<bool>{false});
}

// An empty PayeInfo gets one row of the configuration's defaults, the tax office a new address kept
// in it, and the four accounts their missing secondary codes under 4010 with the country's PAYE
// word; a code there already keeps the names the user gave it, its main account, tax number and
// display name brought up to date. Completed once, a second completion writes nothing.
TEST_F(FarmUnitsTest, TheTaxOfficeCompletesThePayeSettings) {
  const struct {
    const char* country;
    const char* paye;
  } cases[] = {{"64", "PAYE"}, {"61", "PAYG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    WriteIni(QByteArray("[WINDOWS]\r\nCountry=") + c.country +
             "\r\n[TAX]\r\nAdjustAccount=401051\r\nPAYEStart=1/07/2026\r\n");
    Farm("DELETE FROM PayeInfo");
    Farm("DELETE FROM Addresses");
    Farm("DELETE FROM [Secondary Codes] WHERE [Secondary Codes ID] IN (401001, 401005, 401008, 401051)");
    Farm("UPDATE [Secondary Codes] SET Name = 'Tax owed', [Main Code ID] = 4020, TaxNumID = 0, [Cached Name] = Null "
         "WHERE [Secondary Codes ID] = 401002");
    ASSERT_TRUE(SaveOffice(QStringLiteral("IRD Hamilton"), false));
    const QString address = Text("SELECT PayeAddressID FROM PayeInfo");
    EXPECT_EQ(Text(QStringLiteral("SELECT BusName FROM Addresses WHERE AddressID = %1").arg(address).toLatin1()),
              "IRD Hamilton");
    EXPECT_EQ(PayeInfoFields(session.gFarmDatabase),
              QStringList({"PayeAccount=401002", "PayeFreq=1", "WageAccount=401001", "PaymentAccount=401005",
                           "PayeStart=2026-07-01", "PayeNonCash=False", "PayeAddressID=" + address,
                           "AdjustAccount=401051", QStringLiteral("TaxFreq=%1").arg(c.country == QLatin1String("61") ? 3 : 12),
                           "ITaxStart=Null"}));
    const QString paye = QString::fromLatin1(c.paye);
    EXPECT_EQ(korimo::test::Rows(FarmPath(temp),
                                 "SELECT [Secondary Codes ID], [Main Code ID], Name, [Cached Name], TaxNumID, "
                                 "Englishname, Spanishname, Portuguesename FROM [Secondary Codes] WHERE "
                                 "[Secondary Codes ID] IN (401001, 401002, 401005, 401051) ORDER BY [Secondary Codes ID]"),
              QStringList({"401001|4010|Wage Account|PAYE : Wage Account|4|Wage Account|Wage Account|Wage Account",
                           "401002|4010|Tax owed|PAYE : Tax owed|4|PAYE Account|PAYE Account|PAYE Account",
                           "401005|4010|" + paye + " Payment Account|PAYE : " + paye + " Payment Account|4|" + paye +
                               " Payment Account|" + paye + " Payment Account|" + paye + " Payment Account",
                           "401051|4010|Adjust Account|PAYE : Adjust Account|4|Adjust Account|Adjust Account|"
                           "Adjust Account"}));
    EXPECT_TRUE(Reports().empty());
    const QString complete = FarmRows();
    EXPECT_TRUE(SaveOffice(QStringLiteral("IRD Hamilton"), false));
    EXPECT_EQ(FarmRows(), complete);
  }
}

// The stored tax office's address takes a changed name; one left as it was shown is not written.
// Without a tax office nothing at all is written, not even PayeInfo's missing values.
TEST_F(FarmUnitsTest, TheTaxOfficesAddressTakesOnlyAChangedName) {
  Farm("DELETE FROM Addresses");
  Farm("INSERT INTO Addresses (AddressID, BusName) VALUES (7, 'Inland Revenue')");
  Farm("DELETE FROM PayeInfo");
  ASSERT_TRUE(SaveOffice(QStringLiteral("IRD Hamilton"), false));
  Farm("UPDATE PayeInfo SET PayeAddressID = 7");
  const QStringList complete = PayeInfoFields(session.gFarmDatabase);
  EXPECT_TRUE(SaveOffice(QStringLiteral("Shown only"), false));
  EXPECT_EQ(Text("SELECT BusName FROM Addresses WHERE AddressID = 7"), "Inland Revenue");
  EXPECT_TRUE(SaveOffice(QStringLiteral("IRD Hamilton"), true));
  EXPECT_EQ(Text("SELECT BusName FROM Addresses WHERE AddressID = 7"), "IRD Hamilton");
  EXPECT_EQ(PayeInfoFields(session.gFarmDatabase), complete);

  Farm("DELETE FROM PayeInfo");
  EXPECT_FALSE(SaveOffice(QString(), true));
  EXPECT_TRUE(PayeInfoFields(session.gFarmDatabase).isEmpty());
  EXPECT_TRUE(Reports().empty());
}

// A secondary code the file refuses undoes the tax office's new address and the PayeInfo row: the
// failure is reported under the PAYE settings' update.
TEST_F(FarmUnitsTest, ARefusedSecondaryCodeUndoesTheTaxOfficeAndPayeSettings) {
  Farm("DELETE FROM PayeInfo");
  Farm("DELETE FROM [Secondary Codes] WHERE [Secondary Codes ID] = 401008");
  PlantInFarm("CREATE TRIGGER refuse BEFORE INSERT ON \"Secondary Codes\" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  const QString farm = FarmRows();
  EXPECT_FALSE(SaveOffice(QStringLiteral("IRD Hamilton"), true));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith(" UpdatePAYEInfo"));
  EXPECT_EQ(FarmRows(), farm);
}

TEST_F(FarmUnitsTest, TheTaxOfficeNameDefaultsByCountry) {
  const struct {
    const char* ini;
    const char* name;
  } cases[] = {{"[WINDOWS]\r\nCountry=64\r\n", "Inland Revenue"},
               {"[WINDOWS]\r\nCountry=61\r\n[IMPORT]\r\nTaxOfficeName=\r\n", "ATO Tax Office"},
               {"[WINDOWS]\r\nCountry=598\r\n", "Tax Office"},
               {"[WINDOWS]\r\nCountry=61\r\n[IMPORT]\r\nTaxOfficeName=IRD Hamilton\r\n", "IRD Hamilton"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    EXPECT_EQ(TaxOfficeName(), c.name);
  }
}

// The diary's field definitions of a unit system: every row from that system's columns, rows
// holding them already not written; a row whose required caption would be left empty undoes them
// all.
class FieldDefinitionsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    mkdata::BuildDatabase(Definition(QStringLiteral("Diary.mdb")), Diary());
    Exec("DELETE FROM [Field Definition]");
    for (int row = 1; row <= 3; ++row)
      Exec(QStringLiteral("INSERT INTO [Field Definition] (ActivityTypeID, [Field Caption], Unit, Equation, "
                          "MetricFieldCaption, MetricFieldUnits, MetricFieldEquation, ImperialFieldCaption, "
                          "ImperialFieldUnits, ImperialFieldEquation) VALUES (%1, 'Weight', '?', '', 'Weight', "
                          "'kg', 'x*1', 'Weight', 'lb', 'x*2.2')")
               .arg(row));
  }
  QString Diary() const { return DataFolder(temp) + QStringLiteral("/Diary.mdb"); }
  void Exec(const QString& sql) const { korimo::test::Exec(Diary(), sql); }
  QStringList Shown() const {
    return korimo::test::Rows(Diary(),
                              "SELECT [Field Caption], Unit, Equation FROM [Field Definition] ORDER BY ActivityTypeID");
  }
};

TEST_F(FieldDefinitionsTest, EveryRowTakesTheSystemsColumnsOrNoneDoes) {
  EXPECT_FALSE(CopyFieldDefinitions(Diary(), QStringLiteral("Imperial")));
  EXPECT_EQ(Shown(), QStringList({"Weight|lb|x*2.2", "Weight|lb|x*2.2", "Weight|lb|x*2.2"}));
  EXPECT_FALSE(CopyFieldDefinitions(Diary(), QStringLiteral("Metric")));
  const QStringList metric{"Weight|kg|x*1", "Weight|kg|x*1", "Weight|kg|x*1"};
  EXPECT_EQ(Shown(), metric);

  // The system shown already: nothing is written, so a diary that refuses every update is no matter.
  PlantInFile(Diary(),
              "CREATE TRIGGER refuse BEFORE UPDATE ON \"Field Definition\" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_FALSE(CopyFieldDefinitions(Diary(), QStringLiteral("Metric")));
  PlantInFile(Diary(), "DROP TRIGGER refuse;");

  Exec("UPDATE [Field Definition] SET ImperialFieldCaption = Null WHERE ActivityTypeID = 3");
  const std::optional<vb::VbError> error = CopyFieldDefinitions(Diary(), QStringLiteral("Imperial"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), dao::kErrFieldRequired);
  EXPECT_EQ(Shown(), metric);
}

}  // namespace
}  // namespace settings::test
