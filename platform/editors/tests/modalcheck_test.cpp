// Every kind of window that waits on the user fails a test when it is shown while a database
// transaction is open, as a message box does (the tests' main refuses them all): a form shown
// modally, a dialog with the input dialog it opens (as the headings editor's), and the editors'
// doubles, which stand where the real editors show their modal windows.
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/editors/CashbookHeadings.h"
#include "platform/editors/GridEditor.h"
#include "platform/editors/StockClass.h"
#include "platform/editors/testing/RecordingGridEditor.h"
#include "platform/editors/testing/RecordingHeadingsEditor.h"
#include "platform/editors/testing/RecordingStockClassEditor.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace editors::test {
namespace {

// Closes the modal window the next event loop shows (as the user would).
void CloseWhenShown() {
  QTimer::singleShot(0, [] {
    if (QWidget* window = QApplication::activeModalWidget()) window->close();
  });
}

class ModalCheckTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    previousQuit_ = forms::SetQuitAction([] {});
    db = dao::DBEngine().CreateDatabase(temp.Root() + QStringLiteral("/held.mdb"));
  }
  void TearDown() override {
    db.Close();
    forms::SetQuitAction(previousQuit_);
  }
  dao::Database db;

 private:
  std::function<void()> previousQuit_;
};

TEST_F(ModalCheckTest, EveryKindOfModalWindowShownInATransactionFailsTheTest) {
  testing::RecordingHeadingsEditors headings;
  testing::RecordingGridEditors sheets;
  testing::RecordingStockClassEditors classes;
  const QString farm = temp.Root() + QStringLiteral("/Farm32.mdb");
  const struct {
    const char* kind;
    std::function<void()> show;
    const char* told;
  } cases[] = {
      {"modal form",
       [] {
         forms::Form form(nullptr, QStringLiteral("frmHeld"));
         form.SetCaption(QStringLiteral("Held"));
         CloseWhenShown();
         form.Show(forms::vbModal);
       },
       "modal window\tfrmHeld\tHeld"},
      {"dialog",
       [] {
         QDialog dialog;
         dialog.setObjectName(QStringLiteral("frm_SecondaryHeadings"));
         CloseWhenShown();
         dialog.exec();
       },
       "modal window\tfrm_SecondaryHeadings"},
      {"input dialog",
       [] {
         CloseWhenShown();
         QInputDialog::getText(nullptr, QStringLiteral("Secondary Headings"), QStringLiteral("Heading name"));
       },
       "modal window\t\tSecondary Headings"},
      {"headings editor", [&farm] { CreateCashbookHeadingsEditor(farm)->Launch(true); },
       "headings editor\tLaunch 1"},
      {"grid editor",
       [] {
         std::int32_t columns = 2;
         QString table = QStringLiteral("Units");
         bool edit = true;
         QString sql = QStringLiteral("SELECT * FROM Units");
         QString caption = QStringLiteral("Units");
         CreateGridEditor(QString())->DataModule()->Start(columns, table, edit, sql, caption);
       },
       "grid editor\tStart 2 Units"},
      {"stock class editor", [&farm] { CreateStockClassEditor(farm)->Edit(3, 1, true); },
       "stock class editor\tEdit 3 1 1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.kind);
    EXPECT_NONFATAL_FAILURE(
        {
          dao::Transaction transaction(db);
          k.show();
        },
        std::string("box shown while a database transaction is open: ") + k.told);
    // The same window once the transaction has ended is shown without a word.
    k.show();
  }
}

}  // namespace
}  // namespace editors::test
