// The form life cycle: load, activate, query-unload and unload with their cancels, the end of the
// program after the last form, modal Show, key preview and the Default / Cancel buttons.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Timer.h"
#include "platform/forms/tests/Recorder.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace forms {
namespace {

using test::Recorder;

class LifeForm : public Form {
 public:
  explicit LifeForm(const QString& name, Recorder* log) : Form(nullptr, name), log_(log) {
    txtName = new TextBox(this, "txtName");
    txtName->Move(120, 120, 2000, 300);
    resize(200, 100);
    connect(txtName, &TextBox::KeyDown, this, [this](int& keyCode, int shift) {
      (*log_)(QStringLiteral("txtName.KeyDown %1 %2").arg(keyCode).arg(shift));
    });
    connect(txtName, &TextBox::KeyPress, this, [this](int& keyAscii) {
      (*log_)(QStringLiteral("txtName.KeyPress %1").arg(keyAscii));
    });
  }

  int cancelQueryUnload = 0;
  int cancelUnload = 0;
  int swallowKeyCode = -1;
  std::function<void(int keyCode)> duringKeyDown;  // runs inside Form_KeyDown
  TextBox* txtName;

 protected:
  void Form_Load() override { (*log_)(Name() + ".Load"); }
  void Form_Activate() override { (*log_)(Name() + ".Activate"); }
  void Form_Deactivate() override { (*log_)(Name() + ".Deactivate"); }
  void Form_QueryUnload(int& cancel, int unloadMode) override {
    (*log_)(QStringLiteral("%1.QueryUnload %2").arg(Name()).arg(unloadMode));
    cancel = cancelQueryUnload;
  }
  void Form_Unload(int& cancel) override {
    (*log_)(Name() + ".Unload");
    cancel = cancelUnload;
  }
  void Form_KeyDown(int& keyCode, int shift) override {
    (*log_)(QStringLiteral("Form.KeyDown %1 %2").arg(keyCode).arg(shift));
    if (duringKeyDown) duringKeyDown(keyCode);
    if (keyCode == swallowKeyCode) keyCode = 0;
  }
  void Form_KeyPress(int& keyAscii) override { (*log_)(QStringLiteral("Form.KeyPress %1").arg(keyAscii)); }

 private:
  Recorder* log_;
};

// Tells each key pressed in the widget it watches; the key goes on to it.
class KeyWatch : public QObject {
 public:
  KeyWatch(QObject* parent, std::function<void(int)> seen) : QObject(parent), seen_(std::move(seen)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) seen_(static_cast<QKeyEvent*>(event)->key());
    return false;
  }

 private:
  std::function<void(int)> seen_;
};

class FormTest : public ::testing::Test {
 protected:
  test::QuitCounter quit;
  Recorder log;
};

TEST_F(FormTest, ShowLoadsOnceAndUnloadRunsQueryUnloadThenUnload) {
  LifeForm f("frmA", &log);
  f.Show();
  f.Show();
  EXPECT_TRUE(f.Loaded());
  EXPECT_TRUE(Forms().contains(&f));
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.Loaded());
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(log.Joined(), "frmA.Load,frmA.QueryUnload 1,frmA.Unload");
  EXPECT_FALSE(Forms().contains(&f));
}

// Show chains the controls with a TabIndex in its order, those of one index in the order they
// were made.
TEST_F(FormTest, ShowChainsTheControlsInTabIndexOrder) {
  Form f(nullptr, "frmTabs");
  const std::pair<const char*, int> boxes[] = {{"txtC", 2}, {"txtA", 0}, {"txtE", 7}, {"txtD", 2}, {"txtB", 1}};
  for (const auto& [name, tabIndex] : boxes) new TextBox(&f, name);
  for (const auto& [name, tabIndex] : boxes) f.Control<TextBox>(name)->setProperty("TabIndex", tabIndex);
  f.Show();
  QStringList chain;
  for (QWidget* w = f.Control<TextBox>("txtA"); chain.size() < 5; w = w->nextInFocusChain())
    if (qobject_cast<TextBox*>(w) != nullptr) chain << w->objectName();
  EXPECT_EQ(chain.join(','), "txtA,txtB,txtC,txtD,txtE");
  f.Unload();
}

TEST_F(FormTest, CancelInQueryUnloadOrUnloadKeepsTheForm) {
  struct Case {
    int queryCancel;
    int unloadCancel;
    const char* expected;
  } cases[] = {
      {1, 0, "frmA.QueryUnload 1"},
      {0, 1, "frmA.QueryUnload 1,frmA.Unload"},
      {-1, 0, "frmA.QueryUnload 1"},  // any non-zero value cancels
  };
  for (const Case& c : cases) {
    quit.count = 0;
    log.Clear();
    LifeForm f("frmA", &log);
    f.Show();
    log.Clear();
    f.cancelQueryUnload = c.queryCancel;
    f.cancelUnload = c.unloadCancel;
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(f.Loaded());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(quit.count, 0);
    EXPECT_EQ(log.Joined(), c.expected);
    f.cancelQueryUnload = f.cancelUnload = 0;
    EXPECT_TRUE(f.Unload());
  }
}

TEST_F(FormTest, UserClosingAsksWithModeZeroAndCancelKeepsTheWindow) {
  LifeForm f("frmA", &log);
  f.Show();
  log.Clear();
  f.cancelQueryUnload = 1;
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.Loaded());
  EXPECT_EQ(log.Joined(), "frmA.QueryUnload 0");
  f.cancelQueryUnload = 0;
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(quit.count, 1);
}

TEST_F(FormTest, ProgramEndsWhenTheLastFormUnloads) {
  LifeForm a("frmA", &log);
  LifeForm b("frmB", &log);
  a.Show();
  b.Show();
  b.Hide();  // hidden but loaded: the program goes on
  EXPECT_TRUE(a.Unload());
  EXPECT_EQ(quit.count, 0);
  EXPECT_TRUE(b.Unload());
  EXPECT_EQ(quit.count, 1);
}

TEST_F(FormTest, UnloadAllFormsEndsTheProgramUnlessOneRefuses) {
  LifeForm a("frmA", &log);
  LifeForm b("frmB", &log);
  a.Show();
  b.Show();
  a.cancelQueryUnload = 1;
  EXPECT_FALSE(UnloadAllForms());
  EXPECT_TRUE(a.Loaded());
  EXPECT_FALSE(b.Loaded());
  EXPECT_EQ(quit.count, 0);
  a.cancelQueryUnload = 0;
  EXPECT_TRUE(UnloadAllForms());
  EXPECT_EQ(quit.count, 1);
}

// Under the program's own event loop the program ends once the code that unloaded its last form
// has run to its end: a box that code shows after the unload (why the program closes) waits on the
// user, and a form it loads meanwhile keeps the program running until that one unloads too.
TEST(ProgramEndTest, TheProgramEndsOnceTheCodeThatUnloadedTheLastFormHasRun) {
  const std::function<void()> testsQuit = SetQuitAction({});  // the program's own ending
  Recorder log;
  LifeForm first("frmA", &log);
  LifeForm next("frmB", &log);
  first.Show();
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(first.Unload());
    QDialog box;
    box.setModal(true);
    QTimer::singleShot(0, &box, [&] {
      log(QStringLiteral("box waits"));
      box.accept();
    });
    box.exec();
    next.Show();
    QTimer::singleShot(0, [&] {
      log(QStringLiteral("program runs"));
      next.Unload();
    });
  });
  // Should the program never end, the test does.
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [&] {
    log(QStringLiteral("stopped"));
    QCoreApplication::exit(1);
  });
  stop.start(60000);
  EXPECT_EQ(QApplication::exec(), 0);
  SetQuitAction(testsQuit);
  // Whether a window shown under the loop is activated is the platform's matter.
  log.events.removeIf([](const QString& e) { return e.endsWith(QLatin1String("Activate")); });
  EXPECT_EQ(log.Joined(),
            "frmA.Load,frmA.QueryUnload 1,frmA.Unload,box waits,frmB.Load,program runs,frmB.QueryUnload 1,frmB.Unload");
  EXPECT_TRUE(Forms().isEmpty());
}

TEST_F(FormTest, FailingLoadLeavesTheFormUnloaded) {
  class BadForm : public Form {
   protected:
    void Form_Load() override { vb::Raise(3024); }
  } bad;
  EXPECT_THROW(bad.Show(), vb::VbError);
  EXPECT_FALSE(bad.Loaded());
  EXPECT_FALSE(bad.isVisible());
  EXPECT_FALSE(Forms().contains(&bad));
}

TEST_F(FormTest, ActivateOnlyWhenComingFromAnotherFormOfTheProgram) {
  LifeForm a("frmA", &log);
  LifeForm b("frmB", &log);
  a.Show();
  b.Show();
  log.Clear();
  QApplication::setActiveWindow(&a);
  EXPECT_EQ(log.Joined(), "frmA.Activate");
  QApplication::setActiveWindow(nullptr);  // another application comes to the front
  QApplication::setActiveWindow(&a);       // and the user comes back
  EXPECT_EQ(log.Joined(), "frmA.Activate");
  QApplication::setActiveWindow(&b);
  QApplication::setActiveWindow(&a);
  EXPECT_EQ(log.Joined(), "frmA.Activate,frmA.Deactivate,frmB.Activate,frmB.Deactivate,frmA.Activate");
  EXPECT_EQ(ActiveForm(), &a);
  // A window of the program that is not a form (a message box) does not count.
  log.Clear();
  QWidget box;
  test::ShowActive(&box);
  QApplication::setActiveWindow(&a);
  EXPECT_EQ(log.Joined(), "");
}

TEST_F(FormTest, ModalShowReturnsAfterTheFormUnloads) {
  LifeForm owner("frmOwner", &log);
  owner.Show();
  QApplication::setActiveWindow(&owner);
  LifeForm dialog("frmDialog", &log);
  log.Clear();
  bool ranInside = false;
  QTimer::singleShot(0, [&] {
    ranInside = dialog.isVisible() && dialog.isModal();
    dialog.Unload();
  });
  dialog.Show(vbModal, &owner);
  EXPECT_TRUE(ranInside);
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(log.events.first(), "frmDialog.Load");
  EXPECT_TRUE(log.events.contains("frmDialog.Unload"));
  // Hiding also ends the modal show; the form stays loaded.
  QTimer::singleShot(0, [&] { dialog.Hide(); });
  dialog.Show(vbModal, &owner);
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(quit.count, 0);
}

// A dialog set to show over its owner starts centred on it, whatever its load did; one left to its
// code stays where the code put it, and a form shown again keeps where it was moved.
TEST_F(FormTest, StartUpPositionCentresOverTheOwnerWhenFirstShown) {
  LifeForm owner("frmOwner", &log);
  owner.setGeometry(100, 80, 800, 600);
  owner.Show();
  for (const int position : {vbStartUpOwner, vbStartUpManual}) {
    SCOPED_TRACE(position);
    LifeForm dialog("frmDialog", &log);
    dialog.SetStartUpPosition(position);
    dialog.setGeometry(0, 0, 300, 200);
    QTimer::singleShot(0, [&] { dialog.Hide(); });
    dialog.Show(vbModal, &owner);
    const QPoint centre = dialog.frameGeometry().center();
    if (position == vbStartUpOwner) {
      EXPECT_LE(std::abs(centre.x() - owner.frameGeometry().center().x()), 2);
      EXPECT_LE(std::abs(centre.y() - owner.frameGeometry().center().y()), 2);
      dialog.move(10, 20);
      QTimer::singleShot(0, [&] { dialog.Hide(); });
      dialog.Show(vbModal, &owner);
      EXPECT_EQ(dialog.pos(), QPoint(10, 20));
    } else {
      EXPECT_EQ(dialog.pos(), QPoint(0, 0));
    }
    dialog.Unload();
  }
  owner.Unload();
}

TEST_F(FormTest, ModalShowOfAVisibleFormRaises400) {
  LifeForm f("frmA", &log);
  f.Show();
  try {
    f.Show(vbModal);
    FAIL() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 400);
  }
}

class KeyPreviewTest : public FormTest {
 protected:
  void SetUp() override {
    form.Show();
    QApplication::setActiveWindow(&form);
    form.txtName->setFocus();
    log.Clear();
  }
  LifeForm form{"frmKeys", &log};
};

TEST_F(KeyPreviewTest, FormSeesCtrlMBeforeTheFocusedBox) {
  form.SetKeyPreview(true);
  QTest::keyClick(form.txtName, Qt::Key_M, Qt::ControlModifier);
  // The Ctrl key itself comes first, as it did; then M with the Ctrl bit.
  ASSERT_GE(log.events.size(), 4);
  EXPECT_EQ(log.events[0], "Form.KeyDown 17 2");
  EXPECT_EQ(log.events[2], "Form.KeyDown 77 2");
  EXPECT_EQ(log.events[3], "txtName.KeyDown 77 2");
}

TEST_F(KeyPreviewTest, FormCanSwallowTheKey) {
  form.SetKeyPreview(true);
  form.swallowKeyCode = vbKeyM;
  QTest::keyClick(form.txtName, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(log.Joined(), "Form.KeyDown 17 2,txtName.KeyDown 17 2,Form.KeyDown 77 2");
  EXPECT_EQ(form.txtName->Text(), "");  // the key never reached the box
}

TEST_F(KeyPreviewTest, AKeyWhoseHandlerRanAnEventLoopReachesTheFormOnce) {
  // As a pop-up menu opened by the key: other keys come and go before the handler returns, and
  // the box leaves the key unused, so it goes on to the form.
  form.SetKeyPreview(true);
  auto* other = new TextBox(&form, "txtOther");
  other->show();
  form.duringKeyDown = [&](int keyCode) {
    if (keyCode != vbKeyM) return;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
      QTest::keyClick(other, Qt::Key_Escape);
      loop.quit();
    });
    loop.exec();
  };
  QTest::keyClick(form.txtName, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(log.events.count("Form.KeyDown 77 2"), 1) << log.Joined().toStdString();
  EXPECT_EQ(log.events.count("Form.KeyDown 27 0"), 1);
}

TEST_F(KeyPreviewTest, WithoutKeyPreviewTheFormSeesNothing) {
  QTest::keyClick(form.txtName, Qt::Key_A);
  EXPECT_EQ(log.Joined(), "txtName.KeyDown 65 0,txtName.KeyPress 97");
  EXPECT_EQ(form.txtName->Text(), "a");
}

TEST_F(KeyPreviewTest, KeyPressGoesToTheFormFirst) {
  form.SetKeyPreview(true);
  QTest::keyClick(form.txtName, 'B', Qt::ShiftModifier);
  EXPECT_EQ(log.Joined(),
            "Form.KeyDown 16 1,txtName.KeyDown 16 1,"  // the Shift key itself
            "Form.KeyDown 66 1,txtName.KeyDown 66 1,Form.KeyPress 66,txtName.KeyPress 66");
  EXPECT_EQ(form.txtName->Text(), "B");
}

TEST_F(KeyPreviewTest, EnterAndEscapeClickTheDefaultAndCancelButtons) {
  auto* ok = new CommandButton(&form, "cmdOK");
  auto* cancel = new CommandButton(&form, "cmdCancel");
  auto* other = new CommandButton(&form, "cmdOther");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  for (auto* b : {ok, cancel, other}) {
    const QString n = b->Name();
    QObject::connect(b, &CommandButton::Click, [this, n] { log(n + ".Click"); });
    b->show();
  }
  QTest::keyClick(form.txtName, Qt::Key_Return);
  QTest::keyClick(form.txtName, Qt::Key_Escape);
  EXPECT_EQ(log.Joined(), "cmdOK.Click,cmdCancel.Click");
  // Enter on a focused button clicks that button.
  log.Clear();
  other->setFocus();
  QTest::keyClick(other, Qt::Key_Return);
  EXPECT_EQ(log.Joined(), "cmdOther.Click");
  // One default per form: a new one takes over.
  other->SetDefault(true);
  EXPECT_FALSE(ok->Default());
  EXPECT_EQ(form.DefaultButton(), other);
}

// A drop-down list or a menu open on the form keeps Enter and Escape, as a dropped-down combo
// box and a menu did: Enter chooses the entry or the item, Escape closes the list or the menu;
// neither clicks the form's Default or Cancel button, and the form stays as it was.
TEST_F(KeyPreviewTest, AnOpenListOrMenuKeepsEnterAndEscape) {
  auto* ok = new CommandButton(&form, "cmdOK");
  auto* cancel = new CommandButton(&form, "cmdCancel");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  for (auto* b : {ok, cancel}) {
    const QString n = b->Name();
    QObject::connect(b, &CommandButton::Click, [this, n] { log(n + ".Click"); });
    b->show();
  }
  auto* combo = new ComboBox(&form, "cboType", -1, vbComboDropdownList);
  combo->AddItem("PAYE");
  combo->AddItem("WT");
  combo->SetListIndex(0);
  QObject::connect(combo, &ComboBox::Click, [this, combo] { log("cboType.Click " + combo->Text()); });
  combo->show();
  auto* popupMenu = new Menu(&form, "mnuPop", "Pop");
  popupMenu->SetVisible(false);
  auto* item = new Menu(&form, "mnuItem", "Item", popupMenu);
  QObject::connect(item, &Menu::Click, [this] { log("mnuItem.Click"); });
  log.Clear();
  // The key goes where the application gives it: the open pop-up's focused part.
  const auto typeIntoPopup = [](Qt::Key key) {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return false;
    QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup, key);
    return true;
  };
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
    combo->setFocus();
    static_cast<QComboBox*>(combo)->showPopup();  // as a click on its arrow
    ASSERT_TRUE(typeIntoPopup(Qt::Key_Down));
    ASSERT_TRUE(typeIntoPopup(key));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stays open";
    bool typed = false;
    QTimer::singleShot(0, [&] {
      typed = typeIntoPopup(Qt::Key_Down) && typeIntoPopup(key);
      if (QWidget* still = QApplication::activePopupWidget()) still->close();
    });
    form.PopupMenu(popupMenu, 0, 0);
    EXPECT_TRUE(typed);
  }
  EXPECT_EQ(log.Joined(), "cboType.Click WT,mnuItem.Click");
  EXPECT_TRUE(form.isVisible());
}

// Under a key preview that takes Enter for itself (as a window that turns Enter into Tab), Enter
// and Escape typed in an open pop-up are still the pop-up's: an open drop-down list chooses its
// entry, and a control whose own pop-up is open (a date box's calendar, its keys arriving at the
// control) gets them, not the form. The form still sees the pop-up's other keys, and Enter
// everywhere else.
TEST_F(KeyPreviewTest, APreviewThatTakesEnterLeavesEnterAndEscapeToAnOpenPopup) {
  form.SetKeyPreview(true);
  form.swallowKeyCode = vbKeyReturn;
  auto* ok = new CommandButton(&form, "cmdOK");
  ok->SetDefault(true);
  QObject::connect(ok, &CommandButton::Click, [this] { log("cmdOK.Click"); });
  ok->show();
  auto* combo = new ComboBox(&form, "cboType", -1, vbComboDropdownList);
  combo->AddItem("PAYE");
  combo->AddItem("WT");
  combo->SetListIndex(0);
  combo->show();
  auto* dateBox = new QWidget(&form);
  auto* dateButton = new QLineEdit(dateBox);
  dateButton->setObjectName("picDrop");
  QStringList reached;  // the keys the date box's button got
  dateButton->installEventFilter(new KeyWatch(dateButton, [&](int key) { reached << QString::number(key); }));
  dateBox->show();

  combo->setFocus();
  log.Clear();
  static_cast<QComboBox*>(combo)->showPopup();
  QWidget* list = QApplication::activePopupWidget();
  ASSERT_NE(list, nullptr);
  QWidget* listFocus = list->focusWidget() != nullptr ? list->focusWidget() : list;
  QTest::keyClick(listFocus, Qt::Key_Down);
  QTest::keyClick(listFocus, Qt::Key_Return);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stays open";
  EXPECT_EQ(combo->Text(), "WT");
  EXPECT_EQ(log.Joined(), "Form.KeyDown 40 0") << "the form sees the list's other keys only";

  log.Clear();
  forms::SetPopupOpen(dateBox, true);
  dateButton->setFocus();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Right}) QTest::keyClick(dateButton, key);
  EXPECT_EQ(reached, (QStringList{QString::number(Qt::Key_Return), QString::number(Qt::Key_Escape),
                                  QString::number(Qt::Key_Right)}));
  EXPECT_EQ(log.Joined(), "Form.KeyDown 39 0") << "the form sees the pop-up's other keys only";

  // Closed, the control's keys are the form's again.
  forms::SetPopupOpen(dateBox, false);
  reached.clear();
  log.Clear();
  QTest::keyClick(dateButton, Qt::Key_Return);
  EXPECT_TRUE(reached.isEmpty());
  EXPECT_EQ(log.Joined(), "Form.KeyDown 13 0");
  log.Clear();
  QTest::keyClick(form.txtName, Qt::Key_Return);
  EXPECT_EQ(log.Joined(), "Form.KeyDown 13 0");
}

// A box shown over a modal form (a message box, an input box) answers its own keys: Enter and
// Escape close the box alone, with its own answer, and neither the form's key preview nor its
// Default and Cancel buttons see them; the form stays as it was.
struct BoxKeyCase {
  const char* box;
  Qt::Key key;
  int result;  // the box's answer
};

void PrintTo(const BoxKeyCase& c, std::ostream* out) {
  *out << c.box << (c.key == Qt::Key_Return ? " Enter" : " Escape");
}

class BoxOverAModalForm : public FormTest, public ::testing::WithParamInterface<BoxKeyCase> {};

TEST_P(BoxOverAModalForm, EnterAndEscapeAnswerTheBoxAlone) {
  const BoxKeyCase& c = GetParam();
  LifeForm form("frmCommit", &log);
  form.SetKeyPreview(true);
  auto* ok = new CommandButton(&form, "cmdOK");
  auto* cancel = new CommandButton(&form, "cmdCancel");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  int boxes = 0;
  std::function<void()> showBox;
  for (auto* b : {ok, cancel}) {
    const QString n = b->Name();
    QObject::connect(b, &CommandButton::Click, [this, n, &showBox] {
      log(n + ".Click");
      if (n == "cmdOK") showBox();  // as the commit dialog's refusal
    });
    b->show();
  }
  QStringList closedBy;     // how each box ended: its answer, or "still open" after the key
  showBox = [&] {
    ++boxes;
    if (boxes > 1) return;  // a box the key stacked over the first: counted, never shown
    std::unique_ptr<QDialog> box;
    if (QString(c.box) == "message") {
      box = std::make_unique<QMessageBox>(QMessageBox::Information, "Korimo", "Need reference",
                                          QMessageBox::Ok | QMessageBox::Cancel, &form);
    } else {
      auto* input = new QInputDialog(&form);
      input->setLabelText("Enter Enterprise Name");
      box.reset(input);
    }
    QPointer<QDialog> shown(box.get());
    QTimer::singleShot(0, [&, shown] {
      if (!shown) return;
      QApplication::setActiveWindow(shown);  // in front, its default button or its line holding the focus
      QWidget* focus = shown->focusWidget() != nullptr ? shown->focusWidget() : shown.data();
      QTest::keyClick(focus, c.key);
      if (shown && shown->isVisible()) {
        closedBy << "still open";
        shown->done(-1);
      }
    });
    const int answer = box->exec();
    closedBy << QString::number(answer);
  };
  bool openAfterBox = false;
  QTimer::singleShot(0, [&] {
    showBox();
    openAfterBox = form.Loaded() && form.isVisible() && form.isModal();
    form.Unload();
  });
  form.Show(vbModal);
  EXPECT_EQ(boxes, 1) << log.Joined().toStdString();
  EXPECT_EQ(closedBy, QStringList{QString::number(c.result)});
  EXPECT_TRUE(openAfterBox);
  EXPECT_FALSE(log.events.contains("cmdCancel.Click")) << log.Joined().toStdString();
  for (const QString& e : log.events) EXPECT_FALSE(e.startsWith("Form.Key")) << e.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, BoxOverAModalForm,
                         ::testing::Values(BoxKeyCase{"message", Qt::Key_Return, QMessageBox::Ok},
                                           BoxKeyCase{"message", Qt::Key_Escape, QMessageBox::Cancel},
                                           BoxKeyCase{"input", Qt::Key_Return, QDialog::Accepted},
                                           BoxKeyCase{"input", Qt::Key_Escape, QDialog::Rejected}),
                         [](const ::testing::TestParamInfo<BoxKeyCase>& info) {
                           return std::string(info.param.box) + (info.param.key == Qt::Key_Return ? "Enter" : "Escape");
                         });

TEST(FormLookupTest, ControlsByNameAndArrayIndex) {
  Form f(nullptr, "frmWage");
  for (int i = 0; i <= 10; ++i) new Label(&f, "lblpayment", i);
  auto* cmd = new CommandButton(&f, "cmdAddPay");
  auto* timer = new TimerControl(&f, "Timer1");
  auto* menu = new Menu(&f, "mnu_help", "help", nullptr, 0);
  EXPECT_EQ(f.Control<Label>("lblpayment", 8)->Index(), 8);
  EXPECT_EQ(f.Control<CommandButton>("cmdAddPay"), cmd);
  EXPECT_EQ(f.Control<TimerControl>("Timer1"), timer);
  EXPECT_EQ(f.Control<Menu>("mnu_help", 0), menu);
  EXPECT_EQ(f.Find<Label>("cmdAddPay"), nullptr);  // wrong kind
  EXPECT_EQ(f.Find<Label>("lblpayment"), nullptr);  // an array needs its index
  EXPECT_EQ(f.ArrayIndexes("lblpayment").size(), 11);
  struct Case {
    QString name;
    int index;
    int error;
  } cases[] = {{"lblpayment", 11, 340}, {"lblNothing", -1, 730}, {"cmdAddPay", 0, 340}};
  for (const Case& c : cases) {
    try {
      f.Control<QWidget>(c.name, c.index);
      ADD_FAILURE() << "no error for " << c.name.toStdString();
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), c.error) << c.name.toStdString();
    }
  }
}

TEST(FormLookupTest, MoveAndSizeInTwips) {
  Form f;
  f.Move(0, 0, 6000, 4500);
  EXPECT_EQ(f.Width(), 6000);
  EXPECT_EQ(f.Height(), 4500);
  EXPECT_EQ(f.ScaleWidth(), 6000);
  auto* frame = new Frame(&f, "vseWage", 0);
  frame->Move(120, 120, 3000, 2000);
  EXPECT_EQ(frame->geometry(), QRect(8, 8, 200, 133));
}

}  // namespace
}  // namespace forms
