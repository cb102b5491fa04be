// KRAddress created directly, as a host in the program's own process would create it: the
// address window each member shows, the address handed back, the farm database it opens, the
// session values it sets, and errors reaching the caller.
#include "addressbook/AddressGlobals.h"
#include "addressbook/KRAddress.h"
#include "addressbook/frmAddresses.h"
#include "addressbook/tests/fixture.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/VbError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DataSets.h"

#include <QApplication>
#include <QFile>

#include <functional>

namespace addressbook::test {
namespace {

class KRAddressTest : public DemoBookTest {
 protected:
  void TearDown() override {
    components.requireAllAnswersUsed = false;
    forms::UnloadAllForms();
    DemoBookTest::TearDown();
  }

  // The address window loaded now; nullptr when there is none.
  static frmAddresses* LoadedWindow() {
    for (forms::Form* form : forms::Forms()) {
      if (auto* window = qobject_cast<frmAddresses*>(form); window != nullptr && window->Loaded()) return window;
    }
    return nullptr;
  }

  // What the window shows as it shows: caption, modal or not, pages, the first entry of its
  // list and how many it lists, and the name on display.
  static QStringList Shown(frmAddresses& window) {
    auto* tabs = window.Control<forms::IndexTab>("Tab1");
    QStringList pages;
    for (int i = 0; i < tabs->NumTabs(); ++i) pages << tabs->TabCaption(i);
    auto* names = window.Control<forms::ComboBox>("cmbName");
    return {window.Caption(), window.isModal() ? "modal" : "modeless", pages.join('|'),
            QString("%1 listed").arg(names->ListCount()), names->Text()};
  }

  static void Close(frmAddresses& window) { window.Control<forms::CommandButton>("cmdClose")->click(); }
};

TEST_F(KRAddressTest, CreatingMakesTheSettingsObjectOnlyWhenMissing) {
  ASSERT_EQ(book.BookSettings, nullptr);
  KRAddress first(book);
  ASSERT_NE(book.BookSettings, nullptr);
  EXPECT_EQ(book.BookSettings->DatabaseName(), FarmPath());
  const Settings* made = book.BookSettings.get();
  KRAddress second(book);
  EXPECT_EQ(book.BookSettings.get(), made);
}

TEST_F(KRAddressTest, HelpIDAndHelpFileSetTheSessionsHelpValues) {
  KRAddress entry(book);
  entry.SetModuleName("KRWageBook");
  entry.SetHelpID(4711);
  entry.SetHelpFile("Help/Farm.chm");
  EXPECT_EQ(book.BookHelpID, 4711);
  EXPECT_EQ(book.BookHelpFile, "Help/Farm.chm");
}

TEST_F(KRAddressTest, RunLeavesTheAddressWindowOpenInAddressMode) {
  // What an employees run left in the session.
  book.BookMode = 1;
  book.Title = "Employees";
  KRAddress entry(book);
  // Should run wait on the window, this closes it and the checks below fail.
  WhenShown([](frmAddresses& window) { Close(window); });
  entry.run();
  shown->stop();
  frmAddresses* window = LoadedWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QApplication::setActiveWindow(window);
  EXPECT_EQ(Shown(*window), (QStringList{"Addresses", "modeless", "Addresses|Notes", "8 listed", "Aroha Ngata"}));
  EXPECT_EQ(book.BookMode, 0);
  Close(*window);
  EXPECT_EQ(LoadedWindow(), nullptr);
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(KRAddressTest, RunModalShowsTheAddressWindowModallyAndReturnsOnceItCloses) {
  book.BookMode = 1;
  KRAddress entry(book);
  QStringList seen;
  WhenShown([&seen](frmAddresses& window) {
    seen = Shown(window);
    Close(window);
  });
  entry.RunModal();
  EXPECT_EQ(seen, (QStringList{"Addresses", "modal", "Addresses|Notes", "8 listed", "Aroha Ngata"}));
  EXPECT_EQ(LoadedWindow(), nullptr);
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(KRAddressTest, AddressbookShowsTheEmployeesModallyAndHandsBackTheAddressShownLast) {
  // A wage window that would record a report: the member sends none.
  StartWageWindow("received.txt");
  KRAddress entry(book);
  QStringList seen;
  WhenShown([&seen](frmAddresses& window) {
    seen = Shown(window);
    auto* names = window.Control<forms::ComboBox>("cmbName");
    names->SetListIndex(names->findText("Priya Sharma"));
    Close(window);
  });
  std::int32_t id = 4;
  entry.addressbook(id);
  EXPECT_EQ(seen, (QStringList{"Employees", "modal", "Addresses|Pay Information|Notes", "5 listed", "Tom Whitaker"}));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(book.BookAddressID, 3);
  EXPECT_EQ(LoadedWindow(), nullptr);
  EXPECT_FALSE(QFile::exists(temp.Path("received.txt")));
}

TEST_F(KRAddressTest, OpenDBOpensTheFarmFileSharedAndReadWrite) {
  KRAddress entry(book);
  dao::Database farm = entry.OpenDB();
  EXPECT_EQ(farm.Name(), FarmPath());
  EXPECT_TRUE(farm.Updatable());
  farm.Execute("UPDATE Addresses SET BusPhone = '06 858 1111' WHERE AddressID = 1", dao::dbFailOnError);
  // Another program opens and writes the file while this handle holds it.
  EXPECT_EQ(korimo::test::ErrorInChildProcess([this] {
              dao::Database other = dao::DBEngine().OpenDatabase(FarmPath());
              other.Execute("UPDATE Addresses SET BusPhone = '06 858 3333' WHERE AddressID = 3", dao::dbFailOnError);
              other.Close();
            }),
            0);
  farm.Close();
  EXPECT_EQ(Rows(FarmPath(), "SELECT BusPhone FROM Addresses WHERE AddressID IN (1, 3) ORDER BY AddressID"),
            (QStringList{"06 858 1111", "06 858 3333"}));
}

TEST_F(KRAddressTest, ErrorsOfTheMembersReachTheCallerAndLeaveNoWindow) {
  ASSERT_TRUE(QFile::rename(FarmPath(), FarmPath() + ".away"));
  struct Case {
    const char* member;
    std::function<void(KRAddress&)> call;
  };
  const Case cases[] = {
      {"run", [](KRAddress& entry) { entry.run(); }},
      {"RunModal", [](KRAddress& entry) { entry.RunModal(); }},
      {"OpenDB", [](KRAddress& entry) { entry.OpenDB(); }},
      {"addressbook",
       [](KRAddress& entry) {
         std::int32_t id = 3;
         entry.addressbook(id);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    KRAddress entry(book);
    int number = 0;
    QString description;
    try {
      c.call(entry);
    } catch (const vb::VbError& e) {
      number = e.Number();
      description = e.Description();
    }
    EXPECT_EQ(number, 3024);
    EXPECT_TRUE(description.contains(FarmPath())) << description.toStdString();
    EXPECT_EQ(LoadedWindow(), nullptr);
  }
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

}  // namespace
}  // namespace addressbook::test
