// A message box over the commit dialog answers the keys itself: with "Need reference" up, Enter
// and Escape each close that one box, and the dialog behind it stays open as it was.
#include "wagebook/commit/frmCommit.h"

#include "CommonCode/KRDatePicker.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/suite/Dialogs.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "wagebook/commit/tests/CashbookFixture.h"
#include "wagebook/core/WageControls.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

namespace wagebook {
namespace {

// The real message box, shown as the program shows it. Once it is up the test's key is typed into
// it; a box still up after the key is closed and noted. A box asked for while one is up (a key that
// reached the dialog behind it) is counted and answered OK without showing.
class KeyedMessageBox : public suite::MessageBoxComponent {
 public:
  struct Record {
    QStringList prompts;     // every box asked for, in order
    QStringList afterKey;    // for each box shown: "closed" or "still open" once the key was typed
  };
  KeyedMessageBox(Qt::Key key, Record& record) : key_(key), record_(record) {}

  int Show(const QString& prompt, int buttons, const QString& title, const QString& heading, const QString& detail,
           int style, std::uint8_t reserved, bool launchFlag) override {
    suite::ExpectShowAllowed(prompt);
    record_.prompts << prompt;
    if (record_.prompts.size() > 1) return suite::kAnswerOk;
    QTimer::singleShot(0, [this] {
      QPointer<QWidget> box = QApplication::activeModalWidget();
      if (!box) return;
      QApplication::setActiveWindow(box);  // in front, its default button holding the focus
      QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box.data(), key_);
      const bool stillOpen = box && box->isVisible();
      record_.afterKey << (stillOpen ? "still open" : "closed");
      if (stillOpen) box->close();
    });
    return suite::QtMessageBox().Show(prompt, buttons, title, heading, detail, style, reserved, launchFlag);
  }

 private:
  Qt::Key key_;
  Record& record_;
};

class CommitDialogBoxKeys : public test::CashbookTest, public ::testing::WithParamInterface<Qt::Key> {
 protected:
  void SetUp() override {
    CashbookTest::SetUp();
    window = std::make_unique<forms::Form>(nullptr, QStringLiteral("frmWage"));
    controls = BuildWageControls(window.get());
    controls.datPays->SetDatabaseName(test::WagePath(temp));
    controls.datPays->SetRecordSource(QStringLiteral("SELECT Wages.* FROM Wages WHERE WageID = 1"));
    controls.datPays->Refresh();
  }
  void TearDown() override {
    window.reset();
    CashbookTest::TearDown();
  }
  QString StoredReference() {
    dao::Recordset rs = session.WageDB.OpenRecordset("SELECT Reference FROM Wages WHERE WageID = 1", dao::dbOpenSnapshot);
    const QString reference = Text(rs[0].Value());
    rs.Close();
    return reference;
  }

  std::unique_ptr<forms::Form> window;
  WageControls controls;
};

TEST_P(CommitDialogBoxKeys, OneBoxClosedByOneKeyAndTheDialogStays) {
  const Qt::Key key = GetParam();
  suite::ScopedComponents components;
  KeyedMessageBox::Record boxes;
  const suite::MessageBoxFactory scripted = suite::CurrentMessageBoxFactory();
  suite::SetMessageBoxFactory([&] { return std::make_unique<KeyedMessageBox>(key, boxes); });
  window->show();
  auto dialog = std::make_unique<frmCommit>(session, *window);
  dialog->Load();
  const vb::Date payDate = dialog->KRDatePicker_PayDate->DateSelected();
  const int print = dialog->chk_Print->Value();
  const int cashbook = dialog->chkCashbook->Value();

  bool openAfterBox = false;
  QString referenceAfterBox = "?";
  QTimer::singleShot(0, [&] {
    // The dialog in front, as the window system makes it (the offscreen platform activates a
    // window on request only); its boxes are shown over it. The user empties the reference and
    // presses Enter: the Commit button refuses with its box.
    QApplication::setActiveWindow(dialog.get());
    dialog->txtReference->SetText("");
    dialog->txtReference->SetFocus();
    QTest::keyClick(dialog->txtReference, Qt::Key_Return);
    openAfterBox = dialog->Loaded() && dialog->isVisible();
    referenceAfterBox = dialog->txtReference->Text();
    dialog->Unload();
  });
  dialog->Show(forms::vbModal, window.get());
  suite::SetMessageBoxFactory(scripted);

  EXPECT_EQ(boxes.prompts, QStringList{"Need reference"}) << "key " << key;
  EXPECT_EQ(boxes.afterKey, QStringList{"closed"});
  EXPECT_TRUE(openAfterBox) << "the commit dialog closed behind the box";
  EXPECT_EQ(referenceAfterBox, "");
  EXPECT_EQ(dialog->KRDatePicker_PayDate->DateSelected(), payDate);
  EXPECT_EQ(dialog->chk_Print->Value(), print);
  EXPECT_EQ(dialog->chkCashbook->Value(), cashbook);
  EXPECT_EQ(StoredReference(), "Null");  // nothing committed
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, CommitDialogBoxKeys, ::testing::Values(Qt::Key_Return, Qt::Key_Escape),
                         [](const ::testing::TestParamInfo<Qt::Key>& info) {
                           return std::string(info.param == Qt::Key_Return ? "Enter" : "Escape");
                         });

}  // namespace
}  // namespace wagebook
