// The grid editor: the column-definition format, and the real sheet driven as a user drives it
// (QTest keys) on a copy of the demo data set, its questions answered by the scripted box.
#include "platform/editors/ColumnDefinitions.h"
#include "platform/editors/GridEditor.h"
#include "platform/editors/internal/GridSheet.h"

#include "platform/dao/Dao.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/PlantedLinks.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace editors::test {
namespace {

// --- the file format ---------------------------------------------------------------------------

TEST(ColumnDefinitionsTest, LinesAreWrittenAndReadInTheOldSequentialForm) {
  // The four lines cover a plain text column, a caption with embedded quotes, a yes/no column with
  // two options, and a parent column with a negative width, so that each branch of the format is
  // written and read back.
  const std::vector<ColumnDefinition> lines{{"Payment", "PayUnitname", 30, kColumnText, 2000, 1, {}},
                                            {"Say \"hi\"", "Greeting", 10, kColumnText, 1000, 0, {}},
                                            {"Default", "PartnerDefault", 5, kColumnYesNo, 800, 0, {true, false}},
                                            {"Parent", "taxtypeID", 0, kColumnParent, -7, 0, {}}};
  const QByteArray text = FormatColumnDefinitions(lines);
  // Each line is six comma-separated items ending in CRLF: the quoted caption and field, then
  // length, kind code, width and flag. Options are appended as #TRUE#/#FALSE# only when the list
  // is non-empty. An inner quote is written as it stands, not doubled, so "Say "hi"" must still
  // parse back to its caption.
  EXPECT_EQ(text, QByteArray("\"Payment\",\"PayUnitname\",30,18,2000,1\r\n"
                             "\"Say \"hi\"\",\"Greeting\",10,18,1000,0\r\n"
                             "\"Default\",\"PartnerDefault\",5,1,800,0,#TRUE#,#FALSE#\r\n"
                             "\"Parent\",\"taxtypeID\",0,19,-7,0\r\n"));
  // The second argument is the name that errors report, as the malformed-line test shows; the
  // round trip must return every field, including both the empty and the two-item option lists.
  const std::vector<ColumnDefinition> read = ParseColumnDefinitions(text, QStringLiteral("Test"));
  ASSERT_EQ(read.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(read[i].Caption, lines[i].Caption);
    EXPECT_EQ(read[i].Field, lines[i].Field);
    EXPECT_EQ(read[i].Length, lines[i].Length);
    EXPECT_EQ(read[i].Type, lines[i].Type);
    EXPECT_EQ(read[i].Width, lines[i].Width);
    EXPECT_EQ(read[i].Flag, lines[i].Flag);
    EXPECT_EQ(read[i].Options, lines[i].Options);
  }
}

// Each entry breaks one rule of the format: empty text, five or seven items, an unquoted text, a
// non-number, an option other than #TRUE#/#FALSE#, a blank line between lines, or an unclosed
// quote. Every one must raise type mismatch with the given path in its description.
TEST(ColumnDefinitionsTest, AMalformedLineIsRefusedNamingTheFileAndLine) {
  const char* const bad[] = {
      "",                                                     // no columns
      "\"Payment\",\"PayUnitname\",30,18,2000\r\n",           // five items
      "\"Payment\",\"PayUnitname\",30,18,2000,1,#TRUE#\r\n",  // seven
      "Payment,\"PayUnitname\",30,18,2000,1\r\n",             // a text without quotes
      "\"Payment\",\"PayUnitname\",thirty,18,2000,1\r\n",
      "\"Payment\",\"PayUnitname\",30,18,2000,1,#YES#,#TRUE#\r\n",
      "\"Payment\",\"PayUnitname\",30,18,2000,1\r\n\r\n\"Rate\",\"Rate\",10,6,1000,0\r\n",  // an empty line
      "\"Payment,\"PayUnitname\",30,18,2000,1\r\n",  // quote not closed where a text belongs
  };
  // ADD_FAILURE rather than a fatal assertion, so one wrongly accepted text does not hide the
  // checks on the rest.
  for (const char* text : bad) {
    try {
      ParseColumnDefinitions(QByteArray(text), QStringLiteral("/data/PaymentNames"));
      ADD_FAILURE() << "accepted: " << text;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), vb::kErrTypeMismatch) << text;
      EXPECT_TRUE(e.Description().contains(QStringLiteral("/data/PaymentNames"))) << e.Description().toStdString();
    }
  }
}

// A column file in a data folder another user's group may write: a link he laid at its name
// leads neither the write nor the read to the file it names (the write is refused naming the link,
// the victim keeps its bytes, owner and mode); the running user's own link to his own file is
// written and read where it leads, and a file replaced keeps its permissions.
class ColumnFileLinksTest : public korimo::test::PlantedLinksTest {
 protected:
  // The data folder is set to 0777 explicitly, whatever the umask left it at, so that other users
  // can create entries in it, which is the situation the link tests need.
  void SetUpLinks() override {
    folder = temp.Path(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  }
  QString folder;
};

// Two links are planted: one is met by a write, the other by a read. Both must be refused with
// path-file-access naming the link, leave the victim's files unchanged, and remain links
// afterwards.
TEST_F(ColumnFileLinksTest, ALinkAnotherUserLaidIsNeitherWrittenNorReadThrough) {
  const std::vector<ColumnDefinition> lines{{"Payment", "PayUnitname", 30, kColumnText, 2000, 1, {}}};
  const QByteArray text = FormatColumnDefinitions(lines);
  korimo::test::Victim victim(temp.Path(QStringLiteral("victim")));
  // A file of the victim's that reads as columns, which a sheet would show.
  const QString columns = victim.Folder() + QStringLiteral("/columns");
  {
    QFile file(columns);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"Secret\",\"Secret\",30,18,2000,1\r\n");
  }
  // Mode 0600 makes the file readable only by its owner, so any sheet that read it through the
  // link would show what only the victim may see.
  ASSERT_EQ(::chmod(QFile::encodeName(columns).constData(), 0600), 0);
  victim.Retake();
  struct Case {
    const char* table;
    const char* to;  // the link's target in the victim's folder
    bool write;
  };
  // Partners is written through its link and PaymentNames is read through its link; both paths
  // come from ColumnDefinitionPath, so each link sits exactly where the code looks for that
  // table's file.
  const Case cases[] = {{"Partners", "secret", true}, {"PaymentNames", "columns", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const QString path = ColumnDefinitionPath(folder, QString::fromLatin1(c.table));
    // Unlike the later call, no owner id is passed here; this link stands for the one another user
    // laid.
    ASSERT_TRUE(korimo::test::PlantLink(path, victim.Folder() + QLatin1Char('/') + QLatin1String(c.to)));
    try {
      if (c.write) {
        WriteColumnDefinitions(path, lines);
      } else {
        ReadColumnDefinitions(path);
      }
      ADD_FAILURE() << "the link was followed";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), vb::kErrPathFileAccess);
      EXPECT_TRUE(e.Description().contains(QStringLiteral("%1 is a link").arg(path))) << e.Description().toStdString();
    }
    // Checked inside the loop, so a followed link is reported against the case that followed it.
    EXPECT_TRUE(victim.Unchanged());
    EXPECT_TRUE(QFileInfo(path).isSymLink());
  }
  // The running user's own link to his own file, and a file of his own with its permissions.
  const QString own = temp.Path(QStringLiteral("own"));
  ASSERT_TRUE(QDir().mkpath(own));
  const QString linked = ColumnDefinitionPath(folder, QStringLiteral("TaxAllowName"));
  // The target is created first, empty, so the link has an existing file of the running user's to
  // lead to.
  WriteColumnDefinitions(own + QStringLiteral("/TaxAllowName"), {});
  // Passing geteuid() lays the link as the running user's own, which is the case where the write
  // and the read must follow it.
  ASSERT_TRUE(korimo::test::PlantLink(linked, own + QStringLiteral("/TaxAllowName"), ::geteuid()));
  WriteColumnDefinitions(linked, lines);
  EXPECT_TRUE(QFileInfo(linked).isSymLink());
  // Reading one line back, with the link still a link and the target holding the formatted text,
  // shows the write went through the link instead of replacing it with a file.
  EXPECT_EQ(ReadColumnDefinitions(linked).size(), 1u);
  EXPECT_EQ(korimo::test::StateOf(own + QStringLiteral("/TaxAllowName")).content, text);
  const QString plain = ColumnDefinitionPath(folder, QStringLiteral("NonTaxAllowName"));
  // A plain file is created, set to 0640, then rewritten; the rewrite must keep mode 0640 and hold
  // the new content.
  WriteColumnDefinitions(plain, {});
  ASSERT_EQ(::chmod(QFile::encodeName(plain).constData(), 0640), 0);
  WriteColumnDefinitions(plain, lines);
  EXPECT_EQ(korimo::test::StateOf(plain).mode, 0640u);
  EXPECT_EQ(korimo::test::StateOf(plain).content, text);
}

// --- the sheet ---------------------------------------------------------------------------------

class GridSheetTest : public korimo::test::TempFolderTest {
 protected:
  // Each test works on a fresh copy of the demo data; the wages database is the default for any
  // sheet whose options give no path.
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    dataFolder = temp.PublicDocuments() + QStringLiteral("/data");
    wages = dataFolder + QStringLiteral("/Wage32.mdb");
  }
  // Destroying the sheet here closes it before the fixture is torn down, while the copied data it
  // was opened on still exists.
  void TearDown() override { sheet.reset(); }

  // The last column has width 0 and holds the key field; the sheet hides it, as the first sheet
  // test checks for column 3.
  static std::vector<ColumnDefinition> PaymentColumns() {
    return {{"Payment", "PayUnitname", 30, kColumnText, 2000, 1, {}},
            {"Calculation", "Calculation", 10, kColumnSingle, 1000, 0, {}},
            {"Salary", "Salary", 5, kColumnYesNo, 500, 0, {}},
            {"PaymentNameID", "PaymentNameID", 0, kColumnText, 0, 0, {}}};
  }
  // The sheet shown without its modal loop, so the test can drive it.
  GridSheet& Show(SheetOptions options) {
    // An empty DatabasePath falls back to the wages database.
    if (options.DatabasePath.isEmpty()) options.DatabasePath = wages;
    // Shown with no parent; processEvents lets the widgets lay out and become visible before the
    // test drives them.
    sheet = std::make_unique<GridSheet>(options, nullptr);
    sheet->show();
    QApplication::processEvents();
    return *sheet;
  }
  GridSheet& ShowPayments(bool editable = true) {
    SheetOptions options;
    options.Caption = QStringLiteral("Payments");
    options.Table = QStringLiteral("PaymentNames");
    options.Sql = QStringLiteral(
        "SELECT DISTINCTROW PaymentNames.[PaymentNameID], PaymentNames.[PayUnitname], "
        "PaymentNames.Calculation, PaymentNames.Salary FROM PaymentNames "
        "ORDER BY PaymentNames.[PayUnitname]");
    options.Columns = PaymentColumns();
    options.Editable = editable;
    return Show(options);
  }
  grid::TDBGrid* Grid() const { return sheet->Grid(); }
  // The cell editor is the visible line edit directly under the grid's viewport; nullptr means no
  // cell is being edited.
  QWidget* Editor() const {
    for (auto* line : Grid()->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
      if (line->isVisible()) return line;
    return nullptr;
  }
  // Types into the cell as the user does, then Enter.
  void Type(int row, int col, const QString& text) {
    Grid()->setFocus();
    Grid()->SetRow(row);
    Grid()->SetCol(col);
    // While no editor is open, the first key goes to the grid, which opens one; later keys go to
    // the editor. toLatin1 limits the text to Latin-1 characters.
    for (QChar ch : text) QTest::keyClick(Editor() ? Editor() : static_cast<QWidget*>(Grid()), ch.toLatin1());
    // Enter is sent only when an editor is open, so on a sheet that refuses editing, typing leaves
    // nothing to commit.
    if (QWidget* editor = Editor()) QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  void Key(Qt::Key key) {
    Grid()->setFocus();
    QTest::keyClick(Grid(), key);
    QApplication::processEvents();
  }
  // Opens its own connection and a snapshot, so the stored state is read from the file and not
  // through the sheet. An empty result gives an empty Variant.
  vb::Variant Value(const QString& db, const QString& sql) const {
    dao::Database d = dao::DBEngine().OpenDatabase(db);
    dao::Recordset rs = d.OpenRecordset(sql, dao::dbOpenSnapshot);
    const vb::Variant value = rs.EOF_() ? vb::Variant() : rs.Fields(0).Value();
    rs.Close();
    d.Close();
    return value;
  }
  // The first field converted with CLng, meant for Count(*) queries.
  int Count(const QString& db, const QString& sql) const { return vb::CLng(Value(db, sql)); }

  // Supplies the scripted message box that the tests answer ahead of time and inspect afterwards.
  suite::ScopedComponents components;
  // en_NZ fixes how the sheet reads numbers and currency, such as "1.5" and "$914,000.00".
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  QString dataFolder;
  QString wages;
  std::unique_ptr<GridSheet> sheet;
};

// Typing on the row after the last one opens a new row. Ticking Salary with Space and closing the
// sheet stores the row without any message. A true Yes/No field concatenates as -1, hence
// "1.5|-1".
TEST_F(GridSheetTest, ANewRowTypedOnTheNewRowLineIsStored) {
  GridSheet& s = ShowPayments();
  EXPECT_EQ(s.windowTitle(), "Payments");
  EXPECT_FALSE(s.PromptLabel()->isVisible());
  EXPECT_FALSE(Grid()->Columns(3).Visible());
  // RowCount counts the stored rows, so using it as a row index selects the new-row line.
  const int rows = Grid()->RowCount();
  Type(rows, 0, QStringLiteral("Shearing"));
  Type(rows, 1, QStringLiteral("1.5"));
  Grid()->SetCol(2);
  Key(Qt::Key_Space);  // ticks Salary
  // CloseSheet is expected to return true once the new row has been written.
  EXPECT_TRUE(s.CloseSheet());
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(
      vb::CStr(Value(wages, "SELECT Calculation & '|' & Salary FROM PaymentNames WHERE PayUnitname = 'Shearing'")),
      "1.5|-1");
}

// Text typed into a number column shows one box naming the column and the text, under the sheet's
// caption. The editor stays open with the row's name kept, and nothing is stored until a number
// replaces the text.
TEST_F(GridSheetTest, ANumberColumnRefusesTextWithAMessageAndKeepsTheRowForCorrection) {
  ShowPayments();
  const int before = Count(wages, "SELECT Count(*) FROM PaymentNames");
  const int rows = Grid()->RowCount();
  Type(rows, 0, QStringLiteral("Shearing"));
  // The answer is queued before the typing that raises the box, because the box is scripted, not
  // shown.
  components.messageBox.Answer(suite::kAnswerOk);
  Type(rows, 1, QStringLiteral("abc"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Calculation takes a number, not \"abc\".");
  EXPECT_EQ(components.messageBox.Calls()[0].title, "Payments");
  // Still in the cell, the row's name kept; nothing stored.
  ASSERT_NE(Editor(), nullptr);
  // Columns(0).Value reads the current row, so the typed name is still held on the row under
  // correction.
  EXPECT_EQ(vb::CStr(Grid()->Columns(0).Value()), "Shearing");
  EXPECT_EQ(Count(wages, "SELECT Count(*) FROM PaymentNames"), before);
  // Corrected, it is taken.
  qobject_cast<QLineEdit*>(Editor())->setText(QStringLiteral("2"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_TRUE(sheet->CloseSheet());
  EXPECT_EQ(vb::CDbl(Value(wages, "SELECT Calculation FROM PaymentNames WHERE PayUnitname = 'Shearing'")), 2.0);
}

// Both Delete paths ask first. The key answered No removes nothing; the button answered Yes
// removes row 0. Two calls are therefore recorded, the second a Yes/No question counting rows from
// one ("row 1" for index 0).
TEST_F(GridSheetTest, DeleteAsksAndYesRemovesTheRow) {
  ShowPayments();
  const int before = Count(wages, "SELECT Count(*) FROM PaymentNames");
  // The first row's name is kept so the check can show that this row, not just some row, is gone.
  const QString first = Grid()->CellText(0, 0);
  Grid()->SetRow(0);
  components.messageBox.Answer(suite::kAnswerNo);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Count(wages, "SELECT Count(*) FROM PaymentNames"), before);
  components.messageBox.Answer(suite::kAnswerYes);
  Grid()->SetRow(0);
  sheet->DeleteButton()->click();
  QApplication::processEvents();
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[1].prompt, "Delete row 1?");
  EXPECT_EQ(components.messageBox.Calls()[1].buttons, suite::kButtonsYesNo);
  EXPECT_EQ(Count(wages, "SELECT Count(*) FROM PaymentNames"), before - 1);
  EXPECT_EQ(Count(wages, "SELECT Count(*) FROM PaymentNames WHERE PayUnitname = '" + first + "'"), 0);
}

// With Editable false, typing opens no editor, Space and Delete change nothing, the Delete button
// is hidden and no new-row line is offered. The database keeps every row and no message is shown.
TEST_F(GridSheetTest, AReadOnlySheetRefusesEveryEdit) {
  GridSheet& s = ShowPayments(false);
  const int rows = Grid()->RowCount();
  const QString first = Grid()->CellText(0, 0);
  Type(0, 0, QStringLiteral("X"));
  EXPECT_EQ(Editor(), nullptr);
  Grid()->SetCol(2);
  Key(Qt::Key_Space);
  Grid()->SetRow(0);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(s.DeleteButton()->isVisible());
  EXPECT_EQ(Grid()->RowCount(), rows);
  EXPECT_FALSE(Grid()->AllowAddNew());
  EXPECT_TRUE(s.CloseSheet());
  EXPECT_EQ(Count(wages, "SELECT Count(*) FROM PaymentNames WHERE PayUnitname = '" + first + "'"), 1);
  EXPECT_EQ(Count(wages, "SELECT Count(*) FROM PaymentNames"), rows);
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// For a kColumnParent column, Width carries the parent's key: 7 here, matching the query's WHERE.
// A new row stores that key in taxtypeID although the user never types it, and the column is
// hidden.
TEST_F(GridSheetTest, ANewStepOfATaxTypeTakesTheParentsKey) {
  SheetOptions options;
  options.Caption = QStringLiteral("Tax Steps for Main - M");
  options.Table = QStringLiteral("TaxSteps");
  options.Sql = QStringLiteral(
      "SELECT DISTINCTROW TaxSteps.[TaxStepsID], TaxSteps.[upperlimit], TaxSteps.[taxrate], "
      "TaxSteps.[taxtypeID] From TaxSteps WHERE (((TaxSteps.[taxtypeID])= 7)) "
      "order by TaxSteps.[upperlimit];");
  options.Columns = {{"Upper Limit", "upperlimit", 30, kColumnCurrency, 2000, 1, {}},
                     {"Rate", "taxrate", 30, kColumnSingle, 2000, 0, {}},
                     {"TaxStepsID", "TaxStepsID", 0, kColumnText, 0, 0, {}},
                     {"taxtypeID", "taxtypeID", 0, kColumnParent, 7, 0, {}}};
  // Counted before the sheet opens, so the count is both the expected row total and the index of
  // the new-row line.
  const int before = Count(wages, "SELECT Count(*) FROM TaxSteps WHERE taxtypeID = 7");
  Show(options);
  EXPECT_EQ(Grid()->RowCount(), before);
  EXPECT_FALSE(Grid()->Columns(3).Visible());
  // The currency text is read under en_NZ and stored as 914000, the value the final query looks
  // up.
  Type(before, 0, QStringLiteral("$914,000.00"));
  Type(before, 1, QStringLiteral("0.105"));
  EXPECT_TRUE(sheet->CloseSheet());
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(vb::CStr(Value(wages, "SELECT taxtypeID & '|' & taxrate FROM TaxSteps WHERE upperlimit = 914000")),
            "7|0.105");
}

// A second partner, Trust, is added as not default. With RadioField set, ticking Default on Trust
// and leaving the row must leave Trust as the only default row.
TEST_F(GridSheetTest, TickingTheSingleChoiceColumnClearsItInTheOtherRows) {
  const QString farm = dataFolder + QStringLiteral("/Farm32.mdb");
  {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    db.Execute(QStringLiteral("INSERT INTO Partners (PartnerName, PartnerDefault) VALUES ('Trust', False)"),
               dao::dbFailOnError);
    db.Close();
  }
  SheetOptions options;
  options.Caption = QStringLiteral("Tax Entities");
  options.Prompt = QStringLiteral("Edit Tax Entities - only one default");
  options.DatabasePath = farm;
  options.Table = QStringLiteral("Partners");
  options.Sql = QStringLiteral(
      "SELECT DISTINCTROW PartnerID, PartnerName, PartnerGSTNum, PartnerDefault, PartnerTaxRate "
      "FROM Partners ORDER BY Partners.PartnerName");
  // NoDelete hides the Delete button and the Prompt text shows in the prompt label, as the checks
  // after Show confirm.
  options.NoDelete = true;
  options.HeadLines = 2;
  options.RadioField = true;
  options.Columns = {{"Name", "PartnerName", 30, kColumnText, 1250, 1, {false, true}},
                     {"GST Number", "PartnerGSTNum", 30, kColumnText, 1250, 0, {false, false}},
                     {"Default", "PartnerDefault", 5, kColumnYesNo, 800, 0, {true, false}},
                     {"Tax Rate", "PartnerTaxRate", 10, kColumnSingle, 800, 0, {false, false}},
                     {"PartnerID", "PartnerID", 0, kColumnText, 0, 0, {false, false}}};
  GridSheet& s = Show(options);
  EXPECT_TRUE(s.PromptLabel()->isVisible());
  EXPECT_FALSE(s.DeleteButton()->isVisible());
  // Sorted by name, the demo's Farm is row 0 and the added Trust is row 1.
  ASSERT_EQ(Grid()->RowCount(), 2);
  EXPECT_EQ(Grid()->CellText(0, 0), "Farm");
  Grid()->SetRow(1);
  Grid()->SetCol(2);
  Key(Qt::Key_Space);
  Grid()->SetRow(0);  // leaving the row writes it
  QApplication::processEvents();
  EXPECT_TRUE(s.CloseSheet());
  EXPECT_EQ(vb::CStr(Value(farm, "SELECT PartnerName FROM Partners WHERE PartnerDefault = True")), "Trust");
  EXPECT_EQ(Count(farm, "SELECT Count(*) FROM Partners WHERE PartnerDefault = True"), 1);
}

// Two database rules are made to refuse the new row: a unique index on the name, met by the
// duplicate "Salary", and Calculation made required, then left empty. In each case the message
// names the row counting from one and the cause, the row stays current and as typed, and nothing
// is stored. After correction the row is stored with no further box.
TEST_F(GridSheetTest, AWriteTheDatabaseRefusesIsToldNamingTheRowWhichStaysAsTyped) {
  struct Case {
    const char* what;
    std::function<void(const QString& file)> rule;
    const char* name;
    const char* calculation;  // "" leaves it empty
    const char* corrected;    // the name, or the calculation when the name is kept
    const char* mention;      // what the message names beside the row
  };
  const Case cases[] = {
      {"a duplicate",
       [](const QString& file) {
         dao::Database db = dao::DBEngine().OpenDatabase(file);
         dao::TableDef td = db.TableDefs(QStringLiteral("PaymentNames"));
         dao::Index unique = td.CreateIndex(QStringLiteral("PayUnitname"));
         unique.SetFields(QStringLiteral("+PayUnitname"));
         unique.SetUnique(true);
         td.Indexes().Append(unique);
         db.Close();
       },
       "Salary", "2", "Shearing", "duplicate"},
      {"an empty required field",
       [](const QString& file) {
         // The catalogue's rows, as another tool changes them: the field cannot be made required
         // once it holds rows.
         sqlite3* raw = nullptr;
         // The file is opened with SQLite itself to change the catalogue row; exactly one changed
         // row shows the rule was actually set.
         ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(raw,
                                "UPDATE MSysFields SET Required = 1 WHERE Name = 'Calculation' AND TableId = "
                                "(SELECT Id FROM MSysTables WHERE Name = 'PaymentNames')",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         EXPECT_EQ(sqlite3_changes(raw), 1);
         sqlite3_close(raw);
       },
       "Shearing", "", "3", "Calculation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh demo copy, so the unique index of the first case does not
    // carry into the second.
    korimo::test::CopyDemo(temp);
    c.rule(wages);
    // Count, sum and largest name together detect any change to the table, not just an added row.
    const QString before =
        vb::CStr(Value(wages, "SELECT Count(*) & '|' & Sum(Calculation) & '|' & Max(PayUnitname) FROM PaymentNames"));
    const int count = Count(wages, "SELECT Count(*) FROM PaymentNames");
    ShowPayments();
    const int newRow = Grid()->RowCount();
    Type(newRow, 0, QString::fromLatin1(c.name));
    // An empty calculation is not typed at all, leaving the cell empty for the required-field
    // case.
    if (*c.calculation != '\0') Type(newRow, 1, QString::fromLatin1(c.calculation));
    // The number of calls so far is noted, so the check counts only the box that the write raises.
    const std::size_t shown = components.messageBox.Calls().size();
    components.messageBox.Answer(suite::kAnswerOk);
    Grid()->SetRow(0);  // leaving the row writes it
    QApplication::processEvents();

    ASSERT_EQ(components.messageBox.Calls().size(), shown + 1);
    const suite::MessageBoxCall box = components.messageBox.Calls().back();
    // newRow + 1 because the message counts rows from one.
    EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("Row %1 could not be stored: ").arg(newRow + 1)))
        << box.prompt.toStdString();
    EXPECT_TRUE(box.prompt.contains(QString::fromLatin1(c.mention))) << box.prompt.toStdString();
    EXPECT_EQ(box.title, "Payments");
    // The row as typed, for correction; nothing stored, nothing else changed.
    EXPECT_EQ(Grid()->Row(), newRow);
    EXPECT_EQ(vb::CStr(Grid()->Columns(0).Value()), QString::fromLatin1(c.name));
    EXPECT_EQ(vb::CStr(Value(wages, "SELECT Count(*) & '|' & Sum(Calculation) & '|' & Max(PayUnitname) FROM "
                                    "PaymentNames")),
              before);

    // When a calculation was typed, the name was at fault, so the name cell is reopened and its
    // text replaced; otherwise the missing calculation is typed. If Type with empty text opened no
    // editor, F2 opens one.
    if (*c.calculation != '\0') {
      Type(newRow, 0, QString());
      auto* line = qobject_cast<QLineEdit*>(Editor());
      if (line == nullptr) {
        Grid()->SetCol(0);
        QTest::keyClick(Grid(), Qt::Key_F2);
        line = qobject_cast<QLineEdit*>(Editor());
      }
      ASSERT_NE(line, nullptr);
      line->setText(QString::fromLatin1(c.corrected));
      QTest::keyClick(line, Qt::Key_Return);
    } else {
      Type(newRow, 1, QString::fromLatin1(c.corrected));
    }
    // Closing must store the corrected row without another box, adding exactly one row.
    EXPECT_TRUE(sheet->CloseSheet());
    EXPECT_EQ(components.messageBox.Calls().size(), shown + 1);
    EXPECT_EQ(Count(wages, "SELECT Count(*) FROM PaymentNames"), count + 1);
    // The sheet is destroyed before the next case copies the demo data over the file it has open.
    sheet.reset();
  }
}

// Driven through the component's data module: a malformed column file, a table with no column
// file, and a query the database refuses each raise the listed error number from Start, and no
// top-level window is left visible.
TEST_F(GridSheetTest, AMalformedFileOrAQueryTheDatabaseRefusesRaisesBeforeAnyWindow) {
  std::shared_ptr<GridEditorComponent> editor = CreateGridEditor(dataFolder);
  ASSERT_NE(editor, nullptr);
  std::shared_ptr<GridDataModule> module = editor->DataModule();
  module->SetDatabaseName(wages);
  // A valid column file for PaymentNames, so that in the third case only the query can fail.
  WriteColumnDefinitions(ColumnDefinitionPath(dataFolder, QStringLiteral("PaymentNames")), PaymentColumns());
  {
    QFile bad(ColumnDefinitionPath(dataFolder, QStringLiteral("Broken")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Only three items, which the parser refuses.
    bad.write("\"Payment\",\"PayUnitname\",30\r\n");
  }
  std::int32_t cols = 3;
  bool editit = true;
  QString caption = QStringLiteral("Payments");
  struct Case {
    const char* table;
    const char* sql;
    int number;
  };
  const Case cases[] = {{"Broken", "SELECT * FROM PaymentNames", vb::kErrTypeMismatch},
                        {"Missing", "SELECT * FROM PaymentNames", vb::kErrFileNotFound},
                        {"PaymentNames", "SELECT * FROM NoSuchTable", 3078}};
  for (const Case& c : cases) {
    QString table = QString::fromLatin1(c.table);
    QString sql = QString::fromLatin1(c.sql);
    try {
      module->Start(cols, table, editit, sql, caption);
      ADD_FAILURE() << c.table;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), c.number) << c.table << ": " << e.Description().toStdString();
    }
    // Checked after every case, so a window opened before the error was raised is caught.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << c.table;
  }
}

}  // namespace
}  // namespace editors::test
