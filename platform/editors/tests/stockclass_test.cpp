// The stock-class editor: its store of a class (bound values, the names it refuses) and its window
// as the user drives it.
#include "platform/editors/StockClass.h"
#include "platform/editors/testing/RecordingStockClassEditor.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace editors::test {
namespace {

// Every test starts from a demo copy whose stock-class table has been emptied. Message boxes with
// no scripted answer go to a handler that does nothing, and answers left unused are not required.
class StockClassTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    db = dao::DBEngine().OpenDatabase(FarmPath());
    db.Execute(QStringLiteral("DELETE FROM [Stock Class Names]"), dao::dbFailOnError);
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
  }
  void TearDown() override { db.Close(); }
  QString FarmPath() const { return temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb"); }
  // A class of a plain name (no quote marks).
  std::int32_t Add(const QString& name, const char* sex) {
    db.Execute(QStringLiteral("INSERT INTO [Stock Class Names] ([Class Name], [Stock Type ID], Sex, Individual) "
                              "VALUES ('%1', 1, '%2', False)")
                   .arg(name, QString::fromLatin1(sex)),
               dao::dbFailOnError);
    // The new class's id is read back as the largest id in the table.
    return vb::CLng(korimo::test::FirstValue(db, QStringLiteral("SELECT Max([Class ID]) FROM [Stock Class Names]")));
  }
  // Each class as "name|sex|individual", in id order, read through a separate connection to the
  // file.
  QStringList Classes() {
    return korimo::test::Rows(FarmPath(),
                              "SELECT [Class Name], Sex, Individual FROM [Stock Class Names] ORDER BY [Class ID]");
  }

  suite::ScopedComponents components;
  dao::Database db;
};

// Each case saves the second class with sex M and individual true. Empty or blank names and the
// first class's name are refused with their error numbers; names with quote marks, including one
// shaped like SQL, are stored exactly as given. The first class is never touched.
TEST_F(StockClassTest, StoringAClassRefusesAnEmptyNameAndAnotherClasssName) {
  Add("Ewes", "F");
  const std::int32_t id = Add("Hoggets", "F");
  const struct {
    QString name;
    int error;  // 0: stored
  } cases[] = {{"", kErrStockClassNameRequired},
               {"  ", kErrStockClassNameRequired},
               {"Ewes", kErrStockClassNameTaken},
               {"x' OR ''='", 0},
               {"O'Brien", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    int error = 0;
    try {
      SaveStockClass(db, {id, c.name, QStringLiteral("M"), true});
    } catch (const vb::VbError& e) {
      error = e.Number();
    }
    EXPECT_EQ(error, c.error);
    const StockClassRow stored = ReadStockClass(db, id);
    // After a refusal the stored name must equal the table's second row, which keeps the name from
    // the last accepted case.
    EXPECT_EQ(stored.Name, c.error == 0 ? c.name : Classes()[1].section('|', 0, 0));
    EXPECT_EQ(Classes()[0], "Ewes|F|False");
  }
  // The last case leaves the final row, and its M and True show that sex and individual were
  // stored along with the name.
  EXPECT_EQ(Classes()[1], "O'Brien|M|True");
}

// Typing the first class's name and pressing OK shows one box and keeps the window open. A new
// name plus Down to Male, then OK, closes the window and stores both, while Individual stays
// False.
TEST_F(StockClassTest, TheWindowKeepsARefusedNameForCorrectionAndOKStoresTheNewSex) {
  Add("Ewes", "F");
  const std::int32_t id = Add("Hoggets", "F");
  bool shown = false;
  // Queued before Edit, so it runs inside the window's modal loop; an ASSERT failing here leaves
  // only this lambda.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = true;
    auto* name = dialog->findChild<QLineEdit*>("txt_ClassName");
    auto* sex = dialog->findChild<QComboBox*>("cbo_Sex");
    auto* ok = dialog->findChild<QPushButton*>("cmd_Okay");
    EXPECT_EQ(name->text(), "Hoggets");
    name->selectAll();
    QTest::keyClicks(name, "Ewes");
    // The click goes through QTest, so the button's own clicked path runs, as for a user.
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(components.messageBox.Calls().size(), 1u);
    EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Another stock class is named Ewes.");
    EXPECT_TRUE(dialog->isVisible()) << "the window stays";
    name->selectAll();
    QTest::keyClicks(name, "Ram Hoggets");
    sex->setFocus();
    QTest::keyClick(sex, Qt::Key_Down);
    EXPECT_EQ(sex->currentText(), "Male");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  });
  std::unique_ptr<StockClassEditor> editor = CreateStockClassEditor(FarmPath());
  ASSERT_NE(editor, nullptr);
  editor->Edit(id, 1, false);
  // Shows the lambda ran, meaning Edit actually showed its window.
  EXPECT_TRUE(shown);
  EXPECT_EQ(Classes(), (QStringList{"Ewes|F|False", "Ram Hoggets|M|False"}));
}

// The double records the edit's arguments (true as 1) and the farm path, and counts the editor's
// release when reset destroys it. After the scope ends, no factory is current.
TEST(RecordingStockClassEditorsTest, RecordsEachEditAndPutsThePreviousFactoryBack) {
  {
    testing::RecordingStockClassEditors record;
    std::unique_ptr<StockClassEditor> editor = CreateStockClassEditor(QStringLiteral("farm.mdb"));
    editor->Edit(12, 3, true);
    editor.reset();
    EXPECT_EQ(record.calls, QStringList{"Edit 12 3 1"});
    EXPECT_EQ(record.farmPath, "farm.mdb");
    EXPECT_EQ(record.released, 1);
  }
  EXPECT_FALSE(CurrentStockClassEditorFactory());
}

}  // namespace
}  // namespace editors::test
