// The tax entities: the column-definition file and the grid editor's start behind "&Tax
// Entities", and the tidying after the edit (whose rules core/tests check).
#include "SetupFixture.h"

#include "settings/core/tests/TaxRows.h"
#include "settings/windows/TaxationPage.h"
#include "settings/windows/krPartners.h"

#include "CommonCode/krFunctions.h"
#include "platform/editors/testing/RecordingGridEditor.h"
#include "platform/forms/Controls.h"
#include "tests/support/PlantedLinks.h"

#include <QFileInfo>

#include <unistd.h>

namespace settings::test {
namespace {

class TaxEntitiesTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Partners is emptied after the base set-up, so the only tax entities the button sees are the
    // rows each test adds.
    Exec(FarmPath(), "DELETE FROM Partners");
  }
  // Each string is one row's values in the order name, GST number, default; Stored reads rows back
  // as "name|number|D" or "-", as the first test compares.
  void Partners(const QStringList& rows) { AddPartners(FarmPath(), rows); }
  QStringList Stored() { return StoredPartners(FarmPath()); }
  // The farm row's own GST number, compared after the edit with the default entity's.
  QString FarmNumber() { return vb::CStr(Scalar(FarmPath(), "SELECT [GST Reg Number] FROM [Farm Details]")); }
};

TEST_F(TaxEntitiesTest, TheButtonWritesTheColumnsStartsTheEditorAndTidiesAfterIt) {
  Partners({"'Farm', '11-111', True"});
  editors::testing::RecordingGridEditors editors;
  // The hook runs when the editor starts, as if the user had edited: it adds a row with no name
  // and a second default, so the tidying afterwards has both cases to settle.
  editors.onStart = [this](editors::GridDataModule&, const editors::testing::RecordedStart&) {
    Partners({"Null, Null, False", "'Partner', '22-222', True"});
  };
  Open(14);
  C().cmdPartners->Click();
  // Exactly one start: a second would mean the click ran the editor twice.
  ASSERT_EQ(editors.starts.size(), 1u);
  const editors::testing::RecordedStart& start = editors.starts[0];
  // Four shown columns, though the column file below lists five rows; the fifth, PartnerID, has
  // width 0.
  EXPECT_EQ(start.NumCols, 4);
  EXPECT_EQ(start.Tablename, "Partners");
  EXPECT_TRUE(start.editit);
  EXPECT_EQ(start.sql, "SELECT DISTINCTROW PartnerID, PartnerName, PartnerGSTNum, PartnerDefault, PartnerTaxRate "
                       "FROM Partners ORDER BY Partners.PartnerName");
  EXPECT_EQ(start.Caption, "Tax Entities");
  // The exact text written, each row ended by CR LF, in the order the grid shows its columns.
  EXPECT_EQ(start.file,
            "\"Name\",\"PartnerName\",30,18,1250,1,#FALSE#,#TRUE#\r\n"
            "\"GST Number\",\"PartnerGSTNum\",30,18,1150,0,#FALSE#,#FALSE#\r\n"
            "\"Default\",\"PartnerDefault\",5,1,650,0,#TRUE#,#FALSE#\r\n"
            "\"Tax Percent\",\"PartnerTaxRate\",5,6,550,0,#FALSE#,#FALSE#\r\n"
            "\"PartnerID\",\"PartnerID\",0,18,0,0,#FALSE#,#FALSE#\r\n");
  EXPECT_TRUE(editors.calls.contains("SetPrompt Edit Tax Entities - only one default"));
  EXPECT_TRUE(editors.calls.contains("SetDatabaseName " + GetDataFileName()));
  EXPECT_TRUE(editors.calls.contains("SetNoDelete 1"));
  EXPECT_TRUE(editors.calls.contains("SetNumHeadLines 2"));
  EXPECT_TRUE(editors.calls.contains("SetRadioField 1"));
  // After the edit the nameless row is gone and only Farm keeps D, though the hook marked Partner
  // default too; the farm's GST number stays that of the default.
  EXPECT_EQ(Stored(), QStringList({"Farm|11-111|D", "Partner|22-222|-"}));
  EXPECT_EQ(FarmNumber(), "11-111");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxEntitiesTest, BothButtonsOfTheArrayOpenTheEditor) {
  Partners({"'Farm', '11-111', True"});
  editors::testing::RecordingGridEditors editors;
  Open(14);
  // The taxation page shows its member when it is filled.
  for (std::size_t i = 0; i < session.SetupPages.size(); ++i)
    if (session.SetupPages[i].Frame == 5) C().tab_Setup->SetCurrTab(static_cast<int>(i));
  // Two buttons share the name cmdPartners: the setup window's own and the taxation page's, which
  // has index 1.
  forms::CommandButton* const buttons[] = {C().cmdPartners, TaxationPageOf(*window).cmdPartners};
  for (forms::CommandButton* button : buttons) {
    const std::size_t before = editors.starts.size();
    ASSERT_FALSE(button->isHidden());
    button->Click();
    // The index printed on failure tells which of the two buttons did not start the editor.
    ASSERT_EQ(editors.starts.size(), before + 1) << button->Index();
    EXPECT_EQ(editors.starts.back().Tablename, "Partners");
    EXPECT_EQ(editors.starts.back().Caption, "Tax Entities");
  }
  EXPECT_EQ(buttons[1]->Index(), 1);
  EXPECT_EQ(buttons[1]->Caption(), "&Tax Entities");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxEntitiesTest, ADataFolderThatCannotBeWrittenIsReportedAndTheEditorDoesNotStart) {
  editors::testing::RecordingGridEditors editors;
  Open(14);
  // DataRoot now names a folder that does not exist, so the column file cannot be written; the
  // single report comes from the click handler.
  WriteSetting("KORIMO", "DataRoot", temp.Path("no such folder"));
  C().cmdPartners->Click();
  EXPECT_TRUE(editors.starts.empty());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("frm_setup.cmdPartners_Click"));
}

// The data folder of a set another user's group may write, and a link he laid at the tax entities'
// column file to a file of the administrator's: opening the sheet as the administrator writes
// nothing through it, tells the link by name, and the editor does not start.
TEST_F(TaxEntitiesTest, ALinkAnotherUserLaidAtTheColumnFileIsToldAndNotWrittenThrough) {
  // Laying a link owned by another user needs the administrator, so any other run is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "lays another user's link: needs the administrator";
  // 0755 lets other users read and pass through the temporary root, as the other user's link
  // needs.
  ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);
  korimo::test::Victim victim(temp.Path("victim"));
  const QString columns = temp.PublicDocuments() + "/data/Partners";
  // The column file is removed first so the link can take its place.
  QFile::remove(columns);
  ASSERT_TRUE(korimo::test::PlantLink(columns, victim.File()));
  editors::testing::RecordingGridEditors editors;
  Open(14);
  C().cmdPartners->Click();
  EXPECT_TRUE(editors.starts.empty());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].description.contains("Partners is a link")) << Reports()[0].description.toStdString();
  // The linked file is unchanged and the link is still a link: the click neither wrote through it
  // nor replaced it.
  EXPECT_TRUE(victim.Unchanged());
  EXPECT_TRUE(QFileInfo(columns).isSymLink());
}

}  // namespace
}  // namespace settings::test
