// Values set from code raise Click inside the setter (only on a change), list entries with their
// data, and the key events of a text box.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/tests/Recorder.h"
#include "tests/support/ErrorOf.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace forms {
namespace {

using test::Recorder;

using korimo::test::ErrorOf;

TEST(CheckBoxTest, ValueFromCodeRaisesClickOnceInsideTheSetter) {
  QWidget host;
  CheckBox chk(&host, "chkStockSort");
  int clicks = 0;
  int valueSeen = -1;
  QObject::connect(&chk, &CheckBox::Click, [&] {
    ++clicks;
    valueSeen = chk.Value();
  });
  struct Step {
    int value;
    int clicks;
  } steps[] = {{0, 0}, {1, 1}, {1, 1}, {2, 2}, {0, 3}, {0, 3}};
  for (const Step& s : steps) {
    chk.SetValue(s.value);
    EXPECT_EQ(clicks, s.clicks) << "value " << s.value;
    EXPECT_EQ(chk.Value(), s.value);
  }
  EXPECT_EQ(valueSeen, 0);  // the handler sees the new value
  EXPECT_EQ(ErrorOf([&] { chk.SetValue(3); }), 380);
  EXPECT_EQ(chk.Value(), 0);
}

TEST(CheckBoxTest, UserClickTogglesAndRaisesClick) {
  QWidget host;
  CheckBox chk(&host, "chk");
  chk.resize(100, 20);
  int clicks = 0;
  QObject::connect(&chk, &CheckBox::Click, [&] { ++clicks; });
  host.show();
  QTest::mouseClick(&chk, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(chk.Value(), 1);
  chk.SetValue(2);
  QTest::mouseClick(&chk, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(chk.Value(), 1);  // grayed → ticked
  QTest::mouseClick(&chk, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(chk.Value(), 0);
  EXPECT_EQ(clicks, 4);
}

TEST(CheckBoxTest, ErrorInTheHandlerOfAUsersClickStopsAtTheHandler) {
  QWidget host;
  CheckBox chk(&host, "chkDetails");
  chk.resize(100, 20);
  QObject::connect(&chk, &CheckBox::Click, [] { vb::Raise(3021); });
  host.show();
  EXPECT_NO_THROW(QTest::mouseClick(&chk, Qt::LeftButton, {}, QPoint(5, 10)));
  EXPECT_EQ(chk.Value(), 1);
  // From code the error reaches the code that set the value, as Form_Load's errors do.
  EXPECT_EQ(ErrorOf([&] { chk.SetValue(0); }), 3021);
}

TEST(OptionButtonTest, ChoosingFromCodeClearsTheOthersAndRaisesClick) {
  QWidget frame;
  OptionButton current(&frame, "optWhichYears", 0);
  OptionButton all(&frame, "optWhichYears", 1);
  Recorder log;
  QObject::connect(&current, &OptionButton::Click, [&] { log("0:" + QString::number(current.Value())); });
  QObject::connect(&all, &OptionButton::Click, [&] { log("1:" + QString::number(all.Value())); });
  all.SetValue(true);
  all.SetValue(true);  // unchanged: no Click
  current.SetValue(true);
  EXPECT_FALSE(all.Value());
  current.SetValue(false);  // clearing raises nothing
  EXPECT_FALSE(current.Value());
  EXPECT_EQ(log.Joined(), "1:1,0:1");
}

TEST(CommandButtonTest, ValueTrueClicks) {
  QWidget host;
  CommandButton cmd(&host, "cmdClose");
  cmd.SetCaption("&Commit");
  int clicks = 0;
  QObject::connect(&cmd, &CommandButton::Click, [&] { ++clicks; });
  cmd.SetValue(true);
  cmd.SetValue(false);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(cmd.Caption(), "&Commit");
}

TEST(CommandButtonTest, OptionStyleButtonsOfOneArrayPressOneAtATime) {
  QWidget host;
  QWidget other;
  std::vector<std::unique_ptr<CommandButton>> buttons;
  for (int i = 0; i < 3; ++i) {
    buttons.push_back(std::make_unique<CommandButton>(&host, "cmdSelect", i));
    buttons.back()->SetOptionStyle(true);
  }
  // Same name in another container: not in the group.
  CommandButton elsewhere(&other, "cmdSelect", 0);
  elsewhere.SetOptionStyle(true);
  elsewhere.SetValue(true);
  std::vector<int> clicks;
  for (int i = 0; i < 3; ++i)
    QObject::connect(buttons[i].get(), &CommandButton::Click, [&clicks, i] { clicks.push_back(i); });
  const auto pressed = [&] {
    QString s;
    for (auto& b : buttons) s += b->Value() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
  };

  // From code: pressed without a Click.
  buttons[0]->SetValue(true);
  EXPECT_EQ(pressed(), "100");
  EXPECT_TRUE(clicks.empty());
  // By the user: pressed, the others released, Click raised; clicking it again keeps it pressed.
  QTest::mouseClick(buttons[2].get(), Qt::LeftButton);
  EXPECT_EQ(pressed(), "001");
  QTest::mouseClick(buttons[2].get(), Qt::LeftButton);
  EXPECT_EQ(pressed(), "001");
  EXPECT_EQ(clicks, (std::vector<int>{2, 2}));
  // The keyboard presses it as the mouse does.
  buttons[1]->setFocus();
  QTest::keyClick(buttons[1].get(), Qt::Key_Space);
  EXPECT_EQ(pressed(), "010");
  EXPECT_EQ(clicks.back(), 1);
  buttons[1]->SetValue(false);
  EXPECT_EQ(pressed(), "000");
  EXPECT_TRUE(elsewhere.Value());
}

TEST(CommandButtonTest, LookMarksTheButtonVisibly) {
  QWidget host;
  CommandButton cmd(&host, "cmdMemo");
  cmd.SetCaption("&Memo");
  cmd.resize(90, 30);
  const QImage plain = cmd.grab().toImage();
  cmd.SetLook(2);
  EXPECT_EQ(cmd.Look(), 2);
  EXPECT_TRUE(cmd.font().bold());
  EXPECT_NE(cmd.grab().toImage(), plain);
  cmd.SetLook(0);
  EXPECT_FALSE(cmd.font().bold());
  EXPECT_EQ(cmd.grab().toImage(), plain);
}

template <class T>
class ListControlTest : public ::testing::Test {
 protected:
  QWidget host;
};

// Both list controls behave the same for entries, data and ListIndex.
struct ComboMaker {
  using Type = ComboBox;
  static ComboBox* Make(QWidget* host) { return new ComboBox(host, "cboEmployee", -1, vbComboDropdownList); }
};
struct EditComboMaker {
  using Type = ComboBox;
  static ComboBox* Make(QWidget* host) { return new ComboBox(host, "cboUnits", -1, vbComboDropdown); }
};
struct ListMaker {
  using Type = ListBox;
  static ListBox* Make(QWidget* host) { return new ListBox(host, "lst_Accounts"); }
};
using Makers = ::testing::Types<ComboMaker, EditComboMaker, ListMaker>;
TYPED_TEST_SUITE(ListControlTest, Makers);

TYPED_TEST(ListControlTest, EntriesItemDataAndNewIndex) {
  auto* list = TypeParam::Make(&this->host);
  list->AddItem("Smith");
  list->SetItemData(list->NewIndex(), 42);
  list->AddItem("Brown");
  list->SetItemData(list->NewIndex(), 7);
  list->AddItem("acres", 0);
  EXPECT_EQ(list->NewIndex(), 0);
  EXPECT_EQ(list->ListCount(), 3);
  EXPECT_EQ(list->ListIndex(), -1);  // adding chooses nothing
  EXPECT_EQ(list->List(0), "acres");
  EXPECT_EQ(list->List(1), "Smith");
  EXPECT_EQ(list->ItemData(1), 42);
  EXPECT_EQ(list->ItemData(2), 7);
  EXPECT_EQ(list->ItemData(0), 0);
  EXPECT_EQ(list->List(3), "");  // beyond the end reads empty
  list->RemoveItem(1);
  EXPECT_EQ(list->ItemData(1), 7);
  EXPECT_EQ(ErrorOf([&] { list->ItemData(2); }), 381);
  EXPECT_EQ(ErrorOf([&] { list->RemoveItem(5); }), 5);
  EXPECT_EQ(ErrorOf([&] { list->AddItem("x", 9); }), 5);
  list->Clear();
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_EQ(list->ListIndex(), -1);
}

TYPED_TEST(ListControlTest, SortedInsertsInPlaceIgnoringCase) {
  auto* list = TypeParam::Make(&this->host);
  list->SetSorted(true);
  const char* names[] = {"delta", "Alpha", "charlie", "Bravo", "alpha"};
  int data = 1;
  for (const char* n : names) {
    list->AddItem(n);
    list->SetItemData(list->NewIndex(), data++);
  }
  QStringList shown;
  for (int i = 0; i < list->ListCount(); ++i) shown << list->List(i);
  EXPECT_EQ(shown.join(','), "Alpha,alpha,Bravo,charlie,delta");
  EXPECT_EQ(list->ItemData(4), 1);  // delta kept its data
  EXPECT_EQ(list->ItemData(1), 5);
}

TYPED_TEST(ListControlTest, ListIndexFromCodeRaisesClickOnChange) {
  auto* list = TypeParam::Make(&this->host);
  for (const char* n : {"a", "b", "c"}) list->AddItem(n);
  int clicks = 0;
  int indexSeen = -2;
  QObject::connect(list, &TypeParam::Type::Click, [&] {
    ++clicks;
    indexSeen = list->ListIndex();
  });
  list->SetListIndex(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(indexSeen, 1);
  EXPECT_EQ(list->Text(), "b");
  list->SetListIndex(1);
  EXPECT_EQ(clicks, 1);
  list->SetListIndex(-1);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(ErrorOf([&] { list->SetListIndex(3); }), 380);
  EXPECT_EQ(clicks, 2);
  // Removing the chosen entry leaves nothing chosen, without a Click.
  list->SetListIndex(2);
  list->RemoveItem(2);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(clicks, 3);
}

TEST(ListBoxTest, TheFocusChoosesNoEntry) {
  QWidget host;
  ListBox list(&host, "lst_Accounts");
  int clicks = 0;
  QObject::connect(&list, &ListBox::Click, [&] { ++clicks; });
  auto focus = [&] {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&list, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&list, &in);
  };
  for (const char* n : {"a", "b"}) list.AddItem(n);
  focus();
  EXPECT_EQ(list.ListIndex(), -1);
  list.Clear();
  list.AddItem("c");
  focus();
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(clicks, 0);
}

TEST(ComboBoxTest, DropDownListTextChoosesAnEntry) {
  QWidget host;
  ComboBox cbo(&host, "cboUnits", -1, vbComboDropdownList);
  cbo.AddItem("acres");
  cbo.AddItem("hectares");
  int clicks = 0;
  QObject::connect(&cbo, &ComboBox::Click, [&] { ++clicks; });
  cbo.SetText("HECTARES");
  EXPECT_EQ(cbo.ListIndex(), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ErrorOf([&] { cbo.SetText("square miles"); }), 383);
  EXPECT_EQ(cbo.ListIndex(), 1);
}

TEST(ComboBoxTest, TypingRaisesChangeAndClearsTheChoice) {
  QWidget host;
  ComboBox cbo(&host, "cboEmployee", -1, vbComboDropdown);
  cbo.AddItem("Smith");
  cbo.SetListIndex(0);
  int changes = 0;
  QObject::connect(&cbo, &ComboBox::Change, [&] { ++changes; });
  QTest::keyClick(cbo.lineEdit(), Qt::Key_X);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(cbo.Text(), "Smithx");
  EXPECT_EQ(cbo.ListIndex(), -1);
  cbo.SetText("Jones");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(cbo.ListCount(), 1);  // typed text is never added to the list
}

// A choice or a text set from code shows from its first letter, however narrow the box.
TEST(ComboBoxTest, ALongChoiceShowsItsStart) {
  QWidget host;
  ComboBox cbo(&host, "cmbWage", 8, vbComboDropdown);
  cbo.resize(60, 24);
  host.show();
  cbo.AddItem("KiwiSaver Employer 3.5%");
  cbo.SetListIndex(0);
  EXPECT_EQ(cbo.lineEdit()->cursorPosition(), 0);
  cbo.SetText("Central Hawke's Bay Accountants");
  EXPECT_EQ(cbo.lineEdit()->cursorPosition(), 0);
}

// Entries added together end as the same entries added one by one with their data: the same
// texts, data, order, NewIndex, choice and typed text, and no event.
TEST(ComboBoxTest, EntriesAddedTogetherAreAsAddedOneByOne) {
  struct Case {
    const char* name;
    int style;
    bool sorted;
    const char* before;  // entries there already ("" none)
    int chosen;          // ListIndex set before the adding (-1 none)
    const char* typed;   // text typed into an edit box before the adding
    bool itemPrototype;  // a model that makes its items from a prototype
  };
  const Case cases[] = {
      {"list into an empty box", vbComboDropdownList, false, "", -1, "", false},
      {"list after a chosen entry", vbComboDropdownList, false, "Ngata, Aroha", 0, "", false},
      {"sorted list", vbComboDropdownList, true, "brown, Jim", -1, "", false},
      {"edit box keeps its typed text", vbComboDropdown, false, "", -1, "Smi", false},
      {"edit box keeps its choice", vbComboDropdown, false, "Smith, Al;Ngata, Aroha", 1, "", false},
      {"model with an item prototype", vbComboDropdownList, false, "Te Whare, Mereana", -1, "", true},
  };
  const std::vector<ListEntry> entries = {{"Smith, Al", 12}, {"Aroha, Ngata", 3}, {"brown, Jim", 0}, {"Zed", -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    ComboBox one(&host, "cboOne", -1, c.style);
    ComboBox together(&host, "cboTogether", -1, c.style);
    for (ComboBox* cbo : {&one, &together}) {
      if (c.itemPrototype) {
        auto* model = new QStandardItemModel(0, 1, cbo);
        model->setItemPrototype(new QStandardItem);
        cbo->setModel(model);
      }
      cbo->SetSorted(c.sorted);
      for (const QString& text : QString::fromLatin1(c.before).split(';', Qt::SkipEmptyParts)) cbo->AddItem(text);
      if (c.chosen >= 0) cbo->SetListIndex(c.chosen);
      if (*c.typed != '\0') cbo->SetText(c.typed);
    }
    int events = 0;
    for (ComboBox* cbo : {&one, &together}) {
      QObject::connect(cbo, &ComboBox::Click, [&] { ++events; });
      QObject::connect(cbo, &ComboBox::Change, [&] { ++events; });
    }
    for (const ListEntry& entry : entries) {
      one.AddItem(entry.text);
      one.SetItemData(one.NewIndex(), entry.data);
    }
    together.AddItems(entries);
    EXPECT_EQ(events, 0);
    ASSERT_EQ(together.ListCount(), one.ListCount());
    for (int i = 0; i < one.ListCount(); ++i) {
      EXPECT_EQ(together.List(i), one.List(i)) << i;
      EXPECT_EQ(together.ItemData(i), one.ItemData(i)) << i;
    }
    EXPECT_EQ(together.NewIndex(), one.NewIndex());
    EXPECT_EQ(together.ListIndex(), one.ListIndex());
    EXPECT_EQ(together.Text(), one.Text());
  }
}

TEST(ComboBoxTest, UserChoiceRaisesClick) {
  QWidget host;
  ComboBox cbo(&host, "cboEmployee", -1, vbComboDropdownList);
  cbo.AddItem("Smith");
  cbo.AddItem("Brown");
  int clicks = 0;
  QObject::connect(&cbo, &ComboBox::Click, [&] { ++clicks; });
  emit cbo.activated(1);  // what the drop-down does when the user picks an entry
  EXPECT_EQ(clicks, 1);
}

// Sized to its entries, a combo measures each entry's text once for its first layout, and asks
// for the sizes a plain combo asks for; other combos as well.
TEST(ComboBoxTest, SizedToItsEntriesItMeasuresEachEntryOnce) {
  // Counts the reads of the entries' texts.
  class CountingModel : public QStandardItemModel {
   public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role) const override {
      if (role == Qt::DisplayRole) ++reads;
      return QStandardItemModel::data(index, role);
    }
    mutable int reads = 0;
  };
  const QStringList names = {"Ngata, Aroha", "Brown, Jim", "Te Whare-Wilkinson, Mereana", "Smith, Al"};
  constexpr int kRounds = 50;
  for (const QComboBox::SizeAdjustPolicy policy :
       {QComboBox::AdjustToContents, QComboBox::AdjustToContentsOnFirstShow,
        QComboBox::AdjustToMinimumContentsLengthWithIcon}) {
    QWidget host;
    ComboBox cbo(&host, "cboEmployee", -1, vbComboDropdownList);
    auto* model = new CountingModel(0, 1, &cbo);
    cbo.setModel(model);
    QComboBox plain(&host);
    for (int i = 0; i < kRounds; ++i) {
      for (const QString& name : names) {
        cbo.AddItem(name);
        plain.addItem(name);
      }
    }
    for (QComboBox* box : {static_cast<QComboBox*>(&cbo), &plain}) {
      box->setMinimumWidth(120);
      box->setSizeAdjustPolicy(policy);
    }
    model->reads = 0;
    EXPECT_EQ(cbo.sizeHint(), plain.sizeHint()) << policy;
    EXPECT_EQ(cbo.minimumSizeHint(), plain.minimumSizeHint()) << policy;
    if (policy == QComboBox::AdjustToContents) {
      EXPECT_LE(model->reads, cbo.ListCount() + 2);
    }
  }
}

// A combo sized to its entries, in a row beside a label that takes the rest, takes the place and
// size a plain combo takes and drops down a list as wide, whether its entries fit within the
// least width it is given or not, and whatever letters they are written in. Without a least
// width it asks for the sizes a plain combo asks for.
TEST(ComboBoxTest, SizedToItsEntriesItIsPlacedAsAPlainCombo) {
  struct Case {
    const char* what;
    QStringList names;  // added 40 times over
    int leastWidth;     // 0: none
    QString once = {};  // added once, after half of the copies
    bool icon = false;  // the first entry has an icon
  };
  const QString narrow = QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
  const Case cases[] = {
      {"names within the least width", {"Smith 12, Al", "Brown 345, Jim", "Ngata 6, Aroha", "Te Whare 78, Mere"}, 220},
      {"a name past the least width", {"Smith 12, Al", "Te Whare-Wilkinson-Ngata 401, Mereana Aroha Kahurangi"}, 220},
      {"names past a small least width", {"Brown, Jim", "Ngata, Aroha"}, 40},
      {"long names of wide letters", {"WWWWWWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMMM, W"}, 220},
      {"macrons and other Latin letters", {"Ngāti Whātua, Hēmi", "Łukasz, Zoë", "Ōtaki, Ūpoko"}, 220},
      {"letters outside the Latin ones", {"Smith, Al", "Wang, \u4E2D\u6587\u540D\u5B57"}, 220},
      {"a combining accent", {"Rene\u0301, Jose\u0301", "Brown, Jim"}, 220},
      {"an icon", {"Smith, Al"}, 220, {}, true},
      {"short names, one long in the middle, no least width", {"Smith, Al", "Brown, Jim", "Ngata, Aroha", "Hēmi, Jo"}, 0,
       "Te Whare-Wilkinson-Ngata 401, Mereana Aroha"},
      {"a long narrow name beaten by a name just wider, no least width", {narrow, "Brown, Jim"}, 0, "WWWWWWWWWWWM"},
      {"each name wider than the ones of larger bounds, no least width",
       {QString("1").repeated(39), "Brown, Jim", QString("w").repeated(31)}, 0, QString("A").repeated(37)},
      {"wide letters, no least width", {"WWWWWWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMMM, W"}, 0},
      {"macrons, no least width", {"Ngāti Whātua, Hēmi", "Łukasz, Zoë", "Ōtaki, Ūpoko"}, 0},
      {"letters outside the Latin ones, no least width", {"Smith, Al", "Wang, \u4E2D\u6587\u540D\u5B57"}, 0},
      {"a combining accent, no least width", {"Brown, Jim", "Rene\u0301, Jose\u0301"}, 0},
      {"an icon on the widest, no least width", {"Te Whare, Mereana", "Smith, Al"}, 0, {}, true},
      {"an icon on a short name, no least width", {"Smith, Al", "Te Whare-Wilkinson, Mereana"}, 0, {}, true},
      {"an empty combo, no least width", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget host;
    QWidget plainHost;
    ComboBox cbo(&host, "cboEmployee", -1, vbComboDropdownList);
    QComboBox plain(&plainHost);
    for (int copy = 0; copy < 40; ++copy) {
      if (copy == 20 && !c.once.isEmpty()) {
        cbo.AddItem(c.once);
        plain.addItem(c.once);
      }
      for (const QString& name : c.names) {
        cbo.AddItem(name);
        plain.addItem(name);
      }
    }
    if (c.icon) {
      QPixmap dot(48, 16);
      dot.fill(Qt::red);
      cbo.setItemIcon(0, QIcon(dot));
      plain.setItemIcon(0, QIcon(dot));
    }
    for (const auto& [box, in] : {std::pair<QComboBox*, QWidget*>{&cbo, &host}, {&plain, &plainHost}}) {
      if (c.leastWidth > 0) box->setMinimumWidth(c.leastWidth);
      box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      auto* row = new QHBoxLayout(in);
      row->addWidget(box);
      row->addWidget(new QLabel(QStringLiteral("Address"), in), 3);
      in->resize(900, 60);
      in->show();
    }
    QApplication::processEvents();
    EXPECT_EQ(cbo.geometry(), plain.geometry());
    EXPECT_EQ(cbo.sizeHint().height(), plain.sizeHint().height());
    if (c.leastWidth == 0) {
      EXPECT_EQ(cbo.sizeHint(), plain.sizeHint());
      EXPECT_EQ(cbo.minimumSizeHint(), plain.minimumSizeHint());
      // Larger icons make the entry with one wider.
      cbo.setIconSize(QSize(90, 30));
      plain.setIconSize(QSize(90, 30));
      EXPECT_EQ(cbo.sizeHint(), plain.sizeHint());
    }
    static_cast<QComboBox&>(cbo).showPopup();
    plain.showPopup();
    EXPECT_EQ(cbo.view()->window()->width(), plain.view()->window()->width());
    cbo.hidePopup();
    plain.hidePopup();
  }
}

class TextBoxKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    txt = new TextBox(&form, "txt_season");
    test::ShowActive(&form);
    txt->setFocus();
  }
  test::QuitCounter quit;
  Form form;
  TextBox* txt = nullptr;
};

TEST_F(TextBoxKeyTest, KeyAsciiZeroSwallowsAndAnotherCodeReplaces) {
  QObject::connect(txt, &TextBox::KeyPress, [](int& keyAscii) {
    if (keyAscii >= '0' && keyAscii <= '9') return;
    if (keyAscii >= 'a' && keyAscii <= 'z') {
      keyAscii -= 32;  // upper-cases
      return;
    }
    keyAscii = 0;
  });
  QTest::keyClicks(txt, "2a0-b6");
  EXPECT_EQ(txt->Text(), "2A0B6");
}

TEST_F(TextBoxKeyTest, KeyCodeZeroInKeyDownSwallowsTheKey) {
  int presses = 0;
  QObject::connect(txt, &TextBox::KeyDown, [](int& keyCode, int) {
    if (keyCode == 'X') keyCode = 0;
  });
  QObject::connect(txt, &TextBox::KeyPress, [&](int&) { ++presses; });
  QTest::keyClicks(txt, "axb");
  EXPECT_EQ(txt->Text(), "ab");
  EXPECT_EQ(presses, 2);
}

TEST_F(TextBoxKeyTest, ChangeOnTypingAndOnTextFromCode) {
  int changes = 0;
  QObject::connect(txt, &TextBox::Change, [&] { ++changes; });
  QTest::keyClicks(txt, "ab");
  txt->SetText("2006");
  txt->SetText("2006");
  EXPECT_EQ(changes, 3);
}

TEST(TextBoxTest, SelectionAndMaxLength) {
  QWidget host;
  TextBox txt(&host, "txt_farmname", 0);
  txt.SetText("Rovevudo Farm");
  txt.SetSelStart(0);
  txt.SetSelLength(8);
  EXPECT_EQ(txt.SelText(), "Rovevudo");
  EXPECT_EQ(txt.SelStart(), 0);
  EXPECT_EQ(txt.SelLength(), 8);
  txt.SetSelText("Hill");
  EXPECT_EQ(txt.Text(), "Hill Farm");
  txt.SetSelStart(100);  // beyond the end: the caret goes to the end
  EXPECT_EQ(txt.SelStart(), 9);
  txt.SetMaxLength(4);
  txt.SetText("a longer text from code");  // kept whole: the limit is for typing
  EXPECT_EQ(txt.Text(), "a longer text from code");
  EXPECT_EQ(ErrorOf([&] { txt.SetSelLength(-1); }), 380);
}

// MaxLength limits what the user types after texts set from code (which are kept whole). Each
// text set from code that differs from the one shown raises Change once, with that text.
TEST(TextBoxTest, TypingLimitAfterTextsFromCode) {
  struct Case {
    int maxLength;
    std::vector<QString> fromCode;
    int laterMaxLength;  // set after the texts; -1: left alone
    QString typed;
    QString expected;
  };
  const Case cases[] = {
      {4, {"a longer text from code", "ab"}, -1, "xyz", "abxy"},  // the limit comes back
      {4, {"a longer text from code"}, -1, "x", "a longer text from code"},
      {4, {"abcd", "abcd"}, -1, "x", "abcd"},
      {0, {"ab"}, -1, "cd", "abcd"},  // 0: no limit
      {0, {"a longer text from code", "ab"}, -1, "cd", "abcd"},
      {4, {"ab"}, 6, "cdefg", "abcdef"},
      {6, {"a longer text from code", "ab"}, 4, "xyz", "abxy"},
      {4, {"a longer text from code", "a long text", "a long text"}, -1, "x", "a long text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    QWidget host;
    TextBox txt(&host, "txtName");
    txt.SetMaxLength(c.maxLength);
    QStringList changes;
    QObject::connect(&txt, &TextBox::Change, [&] { changes << txt.Text(); });
    QStringList expectedChanges;
    for (const QString& text : c.fromCode) {
      if (text != txt.Text()) expectedChanges << text;
      txt.SetText(text);
    }
    EXPECT_EQ(changes, expectedChanges);
    if (c.laterMaxLength >= 0) txt.SetMaxLength(c.laterMaxLength);
    txt.SetSelStart(1000);
    QTest::keyClicks(&txt, c.typed);
    EXPECT_EQ(txt.Text(), c.expected);
    EXPECT_EQ(txt.MaxLength(), c.laterMaxLength >= 0 ? c.laterMaxLength : c.maxLength);
  }
}

TEST(TextBoxTest, ALongTextSetFromCodeShowsItsStart) {
  QWidget host;
  TextBox txt(&host, "lblFirm");
  txt.resize(60, 24);
  host.show();
  txt.SetText("Central Hawke's Bay Accountants");
  EXPECT_EQ(txt.SelStart(), 0);
}

TEST(TextBoxTest, LockedAndColours) {
  QWidget host;
  TextBox txt(&host, "txtPAYE");
  txt.SetLocked(true);
  txt.SetBackColor(0xE0FFFF);
  EXPECT_TRUE(txt.Locked());
  EXPECT_EQ(txt.BackColor(), 0xE0FFFF);
  EXPECT_EQ(txt.palette().color(QPalette::Base), QColor(255, 255, 224));
  txt.SetBackColor(vbWindowBackground);
  EXPECT_EQ(txt.BackColor(), vbWindowBackground);  // the system colour value is kept as set
  EXPECT_EQ(txt.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST(MemoBoxTest, KeepsCrLfLinesAndLimitsTyping) {
  QWidget host;
  MemoBox memo(&host, "txtMemo");
  int changes = 0;
  QObject::connect(&memo, &MemoBox::Change, [&] { ++changes; });
  memo.SetText("Paid in cash\r\nHoliday pay included");
  EXPECT_EQ(memo.toPlainText(), "Paid in cash\nHoliday pay included");
  EXPECT_EQ(memo.Text(), "Paid in cash\r\nHoliday pay included");
  memo.SetText("Paid in cash\r\nHoliday pay included");
  EXPECT_EQ(changes, 1);
  memo.SetMaxLength(36);
  memo.moveCursor(QTextCursor::End);
  QTest::keyClicks(&memo, "!!!");  // 34 characters stored: two more fit
  EXPECT_EQ(memo.Text(), "Paid in cash\r\nHoliday pay included!!");
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QTest::keyClick(&memo, Qt::Key_Return);  // a break needs two: refused
  EXPECT_EQ(memo.Text(), "Paid in cash\r\nHoliday pay included!");
}

TEST(LabelTest, CaptionLineBreaksAndAccelerators) {
  QWidget host;
  Label lbl(&host, "lblData");
  lbl.SetCaption("C:\\Data - Done\r\nC:\\Farm2 - Incomplete\r&Wages && more");
  EXPECT_EQ(lbl.Caption(), "C:\\Data - Done\r\nC:\\Farm2 - Incomplete\r&Wages && more");
  EXPECT_EQ(lbl.text(), "C:\\Data - Done\nC:\\Farm2 - Incomplete\nWages & more");
  lbl.SetUseMnemonic(false);
  EXPECT_EQ(lbl.text(), "C:\\Data - Done\nC:\\Farm2 - Incomplete\n&Wages && more");
  lbl.SetAutoSize(true);
  EXPECT_EQ(lbl.size(), lbl.sizeHint());
}

TEST(LabelTest, ChangeRaisedInsideSetterOnlyWhenCaptionDiffers) {
  QWidget host;
  Label lbl(&host, "lblGross");
  QStringList seen;
  QObject::connect(&lbl, &Label::Change, [&] { seen << lbl.Caption(); });
  lbl.SetCaption("$1,234.50");
  lbl.SetCaption("$1,234.50");
  lbl.SetCaption("");
  EXPECT_EQ(seen, (QStringList{"$1,234.50", ""}));
}

// A frame without a border looks as it did when a style sheet hid its border: no box, no margins,
// its background not filled (a picture given to it is not drawn), a caption where the sheet put
// it; but without a caption, what it holds is drawn by the application's style, not by a style
// sheet's.
TEST(FrameTest, WithoutABorderItLooksAsTheStyleSheetMadeIt) {
  const QString sheet = QStringLiteral("QGroupBox { border: none; }");
  // The skin's picture, filling the background.
  const auto skin = [](QWidget* box) {
    QPixmap picture(8, 8);
    picture.fill(QColor(60, 110, 60));
    QPalette palette = box->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    palette.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
  };
  const auto furnish = [](QGroupBox* box, QGroupBox* inner) {
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Gross"), box));
    layout->addWidget(new QPushButton(QStringLiteral("&Add"), box));
    layout->addWidget(new QLineEdit(QStringLiteral("1,305.00"), box));
    layout->addWidget(inner);
    (new QVBoxLayout(inner))->addWidget(new QLabel(QStringLiteral("PAYE"), inner));
  };
  QWidget newHost;
  QWidget oldHost;
  for (QWidget* host : {&newHost, &oldHost}) host->resize(460, 90);
  auto* frame = new Frame(&newHost, "vseWage", 0);
  frame->SetBorderStyle(0);
  auto* titled = new Frame(frame, "els_TitleBar");
  titled->SetBorderStyle(0);
  titled->SetCaption(QStringLiteral(" Wages"));
  furnish(frame, titled);
  auto* old = new QGroupBox(&oldHost);
  old->setFlat(true);
  old->setStyleSheet(sheet);
  auto* oldTitled = new QGroupBox(QStringLiteral(" Wages"), old);
  oldTitled->setFlat(true);
  oldTitled->setStyleSheet(sheet);
  furnish(old, oldTitled);
  for (QWidget* box : std::initializer_list<QWidget*>{frame, titled, old, oldTitled}) skin(box);
  frame->setGeometry(0, 0, 460, 90);
  old->setGeometry(0, 0, 460, 90);
  newHost.show();
  oldHost.show();

  EXPECT_EQ(frame->contentsMargins(), old->contentsMargins());
  EXPECT_EQ(titled->contentsMargins(), oldTitled->contentsMargins());
  EXPECT_EQ(frame->sizeHint(), old->sizeHint());
  EXPECT_EQ(frame->minimumSizeHint(), old->minimumSizeHint());
  EXPECT_FALSE(frame->autoFillBackground());
  EXPECT_EQ(newHost.grab().toImage(), oldHost.grab().toImage());
  EXPECT_EQ(frame->findChild<QLabel*>()->style(), QApplication::style());

  // With a border again it draws its box and fills its background.
  frame->SetBorderStyle(1);
  EXPECT_TRUE(frame->autoFillBackground());
  EXPECT_GT(frame->contentsMargins().top(), 0);
}

// A captioned frame without a border placed straight on a window (a title bar with its buttons)
// looks as it did under the sheet that hid its border, in either direction, with the window's
// own font and colours; what it holds is drawn by the application's style.
TEST(FrameTest, ACaptionWithoutABorderIsPlacedAndDrawnAsTheStyleSheetDidIt) {
  struct Case {
    Qt::LayoutDirection direction;
    const char* caption;
    bool enabled;
  };
  for (const Case& c : {Case{Qt::LeftToRight, " Wages", true}, Case{Qt::RightToLeft, " Wa&ges", true},
                        Case{Qt::LeftToRight, " Setup", false}}) {
    SCOPED_TRACE(c.caption);
    const auto window = [&c](QWidget* host) {
      host->resize(300, 60);
      host->setLayoutDirection(c.direction);
      QFont font = host->font();
      font.setPointSize(font.pointSize() + 3);
      host->setFont(font);
      QPalette palette = host->palette();
      palette.setColor(QPalette::WindowText, QColor(200, 30, 30));
      palette.setColor(QPalette::Window, QColor(230, 230, 200));
      host->setPalette(palette);
    };
    const auto furnish = [&c](QGroupBox* bar) {
      auto* layout = new QHBoxLayout(bar);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addStretch();
      layout->addWidget(new QPushButton(QStringLiteral("Tools"), bar));
      bar->setGeometry(4, 6, 280, 40);
      bar->setEnabled(c.enabled);
    };
    QWidget newHost;
    QWidget oldHost;
    window(&newHost);
    window(&oldHost);
    auto* bar = new Frame(&newHost, "els_TitleBar");
    bar->SetBorderStyle(0);
    bar->SetCaption(QString::fromLatin1(c.caption));
    furnish(bar);
    auto* old = new QGroupBox(QString::fromLatin1(c.caption), &oldHost);
    old->setFlat(true);
    old->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
    furnish(old);
    newHost.show();
    oldHost.show();

    EXPECT_EQ(bar->contentsMargins(), old->contentsMargins());
    EXPECT_EQ(bar->sizeHint(), old->sizeHint());
    EXPECT_EQ(bar->minimumSizeHint(), old->minimumSizeHint());
    EXPECT_EQ(bar->font(), old->font());
    EXPECT_EQ(bar->autoFillBackground(), old->autoFillBackground());
    EXPECT_EQ(bar->findChild<QPushButton*>()->geometry(), old->findChild<QPushButton*>()->geometry());
    EXPECT_EQ(newHost.grab().toImage(), oldHost.grab().toImage());
    EXPECT_EQ(bar->findChild<QPushButton*>()->style(), QApplication::style());
  }
}

TEST(ZOrderTest, FrontAndBack) {
  QWidget host;
  Frame a(&host, "vseWage", 0);
  Frame b(&host, "vseWage", 1);
  a.ZOrder(0);
  EXPECT_EQ(host.children().last(), &a);
  a.ZOrder(1);
  EXPECT_EQ(host.children().last(), &b);
  b.SetVisible(false);
  EXPECT_FALSE(b.Visible());
  EXPECT_TRUE(a.Visible());  // its own flag, though the host is not shown
}

}  // namespace
}  // namespace forms
