// The About page: the installed suite's version and date, the data set's version, the memory
// figures, and the dialog "System Information".
#include "SetupFixture.h"

#include "settings/core/basLocaleInformation.h"
#include "settings/windows/VersionPage.h"
#include "settings/windows/frm_systeminfo.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Colours.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "tests/support/VersionedFile.h"

#include <QDateTime>
#include <QTimer>

namespace settings::test {
namespace {

// Bytes in a kilobyte. The memory source gives bytes and the page shows whole kilobytes, so
// 1048576 * kKB + 100 bytes shows as 1,048,576 under en_NZ.
constexpr std::uint64_t kKB = 1024;

// Each test starts with the clock at 20 May 2026, an empty program folder under the temporary area
// named by the KORIMO ProgramDirectory setting, and the en_NZ region.
class VersionTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // A fixed clock makes the System Information dates exact: 20/05/2026 as the short date and
    // 20-May-26 for now.
    session.Clock = [] { return vb::DateSerial(2026, 5, 20); };
    QDir().mkpath(ProgramFolder());
    // Install writes the program into this folder, so the page's version and file date come from
    // that file.
    WriteSetting(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), ProgramFolder());
  }

  QString ProgramFolder() const { return temp.Path(QStringLiteral("program")); }
  QString InstalledProgram() const { return ProgramFolder() + QStringLiteral("/korimo"); }
  // The suite's menu program with this version, last changed on 14 February 2026.
  void Install(std::array<std::uint16_t, 4> version) {
    // Writing the file and then setting its date gives lbl_EXEdate the same value whenever the
    // test runs.
    ASSERT_TRUE(korimo::test::WriteVersionedFile(InstalledProgram(), version));
    Date(InstalledProgram());
  }
  // Sets the file's modification time to 09:30 on 14 February 2026; only the date part shows, as
  // 14/02/2026 under en_NZ. QFile needs the file open before setFileTime can succeed, hence the
  // read-write open.
  static void Date(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 2, 14), QTime(9, 30)), QFileDevice::FileModificationTime));
  }

  // Shows the About page (again, when it is up: by way of the first page).
  void ShowAboutPage() {
    // The About page is the setup page whose Frame is 7; when no page has it, about stays -1 and
    // the assertion stops the test.
    int about = -1;
    for (std::size_t i = 0; i < session.SetupPages.size(); ++i)
      if (session.SetupPages[i].Frame == 7) about = static_cast<int>(i);
    ASSERT_GE(about, 0);
    // Setting the tab that is already current is no change of tab, so going to tab 0 first lets
    // each call fill the page afresh after a test has altered the program, data or settings.
    if (C().tab_Setup->CurrTab() == about) C().tab_Setup->SetCurrTab(0);
    C().tab_Setup->SetCurrTab(about);
    ASSERT_EQ(ShownFrames(), QList<int>{7});
  }
  QString Label(const char* name) const { return window->Control<forms::Label>(QString::fromLatin1(name))->Caption(); }
  QString Box(const char* name) const { return window->Control<forms::TextBox>(QString::fromLatin1(name))->Text(); }

  // The whole test runs under en_NZ; a case that needs another region opens its own ScopedRegional
  // inside its loop.
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
};

TEST_F(VersionTest, ThePageShowsTheInstalledProgramsVersionAndDate) {
  Open(14);
  struct Case {
    std::array<std::uint16_t, 4> version;
    const char* shown;
  };
  // Each version part is 16 bits: 65535 is the largest such part and 40000 lies above 32767, so
  // both must show as unsigned numbers, never negative ones.
  for (const Case& c : {Case{{3, 2, 0, 15}, "3.2.0.15"}, Case{{1, 0, 65535, 7}, "1.0.65535.7"},
                        Case{{2, 1, 0, 40000}, "2.1.0.40000"}}) {
    SCOPED_TRACE(c.shown);
    // Every case writes over the same file, so the label must follow the newest file at each
    // showing.
    Install(c.version);
    ShowAboutPage();
    EXPECT_EQ(Label("lbl_versionnumber"), c.shown);
    EXPECT_EQ(Label("lbl_EXEdate"), "14/02/2026");
  }
  // The data version comes from the Version field of the farm file's [Farm Details] table, which a
  // later test changes to 2027.
  EXPECT_EQ(Label("lbl_dataversion"), "2026");
  EXPECT_EQ(C().lbl_firm->Caption(), "Kowhai Downs Station");
  EXPECT_EQ(C().lbl_catchPhrase->Caption(), GetCatchPhrase());
  // Focus lands on cscmd1, the button the System Information tests click.
  EXPECT_EQ(QApplication::focusWidget(), C().cscmd1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

// The firm's name and the catch phrase take the header colour as far as they still read on the
// page (the demo's is a pale blue); the window's " Setup" strip reads on its dark tile.
TEST_F(VersionTest, TheFirmsNameAndTheSetupCaptionRead) {
  // For each header colour, the two labels' text must reach a contrast of at least 4.5 against
  // their own background.
  for (const char* header : {"198,214,232", "0,0,128", "255,255,255"}) {
    SCOPED_TRACE(header);
    // The KRHeader entry is written as r,g,b before the window opens, so Open reads it.
    Configure(QByteArray("[COLOURS]\r\nKRHeader=") + header);
    Open(14);
    ShowAboutPage();
    for (forms::Label* label : {C().lbl_firm, C().lbl_catchPhrase}) {
      const QColor text = forms::VbColor(label->ForeColor());
      EXPECT_GE(ColourContrast(text, label->palette().color(label->backgroundRole())), 4.5)
          << label->objectName().toStdString() << " " << text.name().toStdString();
    }
    // Navy already reads on the page, so the firm's label must keep exactly that colour rather
    // than take another.
    if (QString::fromLatin1(header) == "0,0,128") {
      EXPECT_EQ(forms::VbColor(C().lbl_firm->ForeColor()), QColor(0, 0, 128)) << "a colour that reads is kept";
    }
    // The title strip is checked between its text colour and its background brush.
    const QPalette bar = C().els_TitleBar->palette();
    EXPECT_GE(ColourContrast(bar.color(QPalette::WindowText), bar.brush(QPalette::Window).color()), 4.5);
    CloseWindow();
  }
}

// Once the program loses its version, every visit shows the box again and empties the label rather
// than leaving 3.2.0.15.
TEST_F(VersionTest, AProgramWithoutAVersionIsToldAtEveryVisitAndLeavesTheLabelEmpty) {
  Install({3, 2, 0, 15});
  Open(14);
  ShowAboutPage();
  ASSERT_EQ(Label("lbl_versionnumber"), "3.2.0.15");
  // The program is overwritten with a script that carries no version information.
  temp.WriteFile(QStringLiteral("program/korimo"), "#!/bin/sh\necho not a program of the suite\n");
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    ShowAboutPage();
    // The count of boxes equals the visit number, so the box comes once per visit and not only on
    // the first.
    ASSERT_EQ(Boxes().size(), static_cast<std::size_t>(visit));
    const suite::MessageBoxCall& box = Boxes().back();
    EXPECT_EQ(box.prompt, "No Version Info available!");
    EXPECT_EQ(box.heading, "Information");
    EXPECT_EQ(box.title, "Kowhai Downs Station");
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(box.style, 6);
    EXPECT_FALSE(box.launchFlag);
    EXPECT_EQ(Label("lbl_versionnumber"), "");
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VersionTest, AFarmFileThatCannotBeOpenedLeavesTheDataVersionAsItWas) {
  Install({3, 2, 0, 15});
  Open(14);
  ShowAboutPage();
  ASSERT_EQ(Label("lbl_dataversion"), "2026");
  // The data version is read again on each visit, so the update shows as 2027 at the next showing.
  Exec(FarmPath(), "UPDATE [Farm Details] SET Version = '2027'");
  ShowAboutPage();
  ASSERT_EQ(Label("lbl_dataversion"), "2027");
  // The page's own opening of the farm file fails; the steps after it still run.
  WriteSetting(QStringLiteral("KORIMO"), QStringLiteral("DataFileName"), temp.Path(QStringLiteral("missing/Farm32.mdb")));
  WriteSetting(QStringLiteral("START"), QStringLiteral("Firm"), QStringLiteral("Totara Flat"));
  // FillVersionPage is called directly, not through the tab, so the fill runs once with the
  // missing data file and the new firm name; the label keeps 2027 while the version and firm still
  // refresh.
  FillVersionPage(*window);
  EXPECT_EQ(Label("lbl_dataversion"), "2027");
  EXPECT_EQ(Label("lbl_versionnumber"), "3.2.0.15");
  EXPECT_EQ(C().lbl_firm->Caption(), "Totara Flat");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

// Free physical memory of 1,073,741,924 bytes drops the 100 left over to give 1,048,576 kilobytes.
// Page file 250 of 1000 free gives 25.00%, load 37 gives 37.00%, and virtual 3 of 4 free gives
// 75.00%. Only the separators differ by region.
TEST_F(VersionTest, TheMemoryFiguresInTheRegionsOwnForm) {
  Install({3, 2, 0, 15});
  struct Case {
    const char* region;
    const char* freeMemory;
    const char* pageFile;
    const char* load;
    const char* user;
  };
  for (const Case& c : {Case{"en_NZ", "1,048,576", "25.00%", "37.00%", "75.00%"},
                        Case{"de_DE", "1.048.576", "25,00%", "37,00%", "75,00%"}}) {
    SCOPED_TRACE(c.region);
    vb::ScopedRegional regional{QString::fromLatin1(c.region)};
    // The memory source replaces the system's own figures, so each box has a known value.
    session.MemorySource = [] {
      sysinfo::MemoryStatus s;
      s.totalPhys = 4 * 1048576 * kKB;
      s.availPhys = 1048576 * kKB + 100;  // a part of a kilobyte rounds away
      s.totalPageFile = 1000 * kKB;
      s.availPageFile = 250 * kKB;
      s.memoryLoad = 37;
      s.totalVirtual = 4 * kKB;
      s.availVirtual = 3 * kKB;
      return s;
    };
    Open(14);
    ShowAboutPage();
    EXPECT_EQ(Box("txt_FreeMemory"), c.freeMemory);
    EXPECT_EQ(Box("txt_FreeGDI"), c.pageFile);
    EXPECT_EQ(Box("txt_FreeSystem"), c.load);
    EXPECT_EQ(Box("txt_FreeUser"), c.user);
    // Closing before the scope ends lets the next region's case open a new window.
    CloseWindow();
  }
}

// With the page-file fields unset, the page-file box stays empty while 512 kB free, a load of
// 75.00% and virtual 50 of 100 (50.00%) still fill. Swap of 100 in 400 then shows 25.00%, and when
// it falls back to 0 of 0 the box keeps 25.00%.
TEST_F(VersionTest, WithoutSwapThePageFileBoxKeepsWhatItHadAndTheOthersFill) {
  Install({3, 2, 0, 15});
  sysinfo::MemoryStatus status;
  status.totalPhys = 2048 * kKB;
  status.availPhys = 512 * kKB;
  status.memoryLoad = 75;
  status.totalVirtual = 100;
  status.availVirtual = 50;
  // The source captures status by reference, so the changes made to it below reach the page at its
  // next showing.
  session.MemorySource = [&status] { return status; };
  Open(14);
  ShowAboutPage();
  EXPECT_EQ(Box("txt_FreeGDI"), "");
  EXPECT_EQ(Box("txt_FreeMemory"), "512");
  EXPECT_EQ(Box("txt_FreeSystem"), "75.00%");
  EXPECT_EQ(Box("txt_FreeUser"), "50.00%");
  EXPECT_EQ(Label("lbl_versionnumber"), "3.2.0.15");
  // Swap that comes and goes again.
  status.totalPageFile = 400;
  status.availPageFile = 100;
  ShowAboutPage();
  EXPECT_EQ(Box("txt_FreeGDI"), "25.00%");
  status.totalPageFile = 0;
  status.availPageFile = 0;
  ShowAboutPage();
  EXPECT_EQ(Box("txt_FreeGDI"), "25.00%");
  EXPECT_TRUE(Reports().empty());
}

// --- System Information -----------------------------------------------------------------------------

class SystemInfoTest : public VersionTest {
 protected:
  // Presses Information and, once the dialog is up, hands it to `look` and then presses `key`;
  // false when no dialog came up or it did not close.
  bool ShowSystemInfo(Qt::Key key, const std::function<void(frm_systeminfo&)>& look) {
    bool seen = false;
    bool closed = false;
    // The click below does not return while the modal dialog is up, so the look and the key press
    // are queued first and run inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
      frm_systeminfo* dialog = nullptr;
      (void)QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<frm_systeminfo*>(top); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
      });
      if (dialog == nullptr) return;
      seen = true;
      EXPECT_TRUE(dialog->isModal());
      look(*dialog);
      QTest::keyClick(dialog, key);
      closed = !dialog->Loaded();
      // A dialog the key left up is unloaded here, so that the click below returns and the
      // function gives false.
      if (!closed) dialog->Unload();
    });
    QTest::mouseClick(C().cscmd1, Qt::LeftButton);
    return seen && closed;
  }
};

// WIN.INI's [intl] sCountry feeds lbl_country, and the date labels follow the fixed clock. lbl_fmt
// shows 1, the same short-date order GetShortDateOrder gives for en_NZ.
TEST_F(SystemInfoTest, TheDialogShowsTheFilesTheCountryAndTheSystemsForms) {
  Install({3, 2, 0, 15});
  temp.WriteFile(QStringLiteral("windows/WIN.INI"), "[intl]\r\nsCountry=New Zealand\r\n");
  Open(14);
  ShowAboutPage();
  const bool shown = ShowSystemInfo(Qt::Key_Escape, [&](frm_systeminfo& dialog) {
    EXPECT_EQ(dialog.Caption(), "System Information");
    EXPECT_EQ(dialog.lbl_short->Caption(), "20/05/2026");
    // The long date is compared with the library's own Long Date format and only "May 2026" is
    // pinned, since its other words rest on the regional library.
    EXPECT_EQ(dialog.lbl_long->Caption(), vb::Format(vb::Variant(vb::DateSerial(2026, 5, 20)), "Long Date"));
    EXPECT_TRUE(dialog.lbl_long->Caption().contains("May 2026"));
    EXPECT_EQ(dialog.lbl_now->Caption(), "20-May-26");
    EXPECT_EQ(dialog.lbl_currency->Caption(), "$1,234.57");
    EXPECT_EQ(dialog.lbl_fixed->Caption(), "1234.57");
    EXPECT_EQ(dialog.lbl_Korm[0]->Caption(), FarmPath());
    EXPECT_EQ(dialog.lbl_Korm[3]->Caption(), GetWageFileName());
    EXPECT_EQ(dialog.lbl_Korm[4]->Caption(), ModulesPath());
    EXPECT_EQ(dialog.lbl_Korm[8]->Caption(), GetExportFileName());
    EXPECT_EQ(dialog.lbl_Korm[9]->Caption(), "64");
    EXPECT_EQ(dialog.lbl_Korm[10]->Caption(), "English");
    EXPECT_EQ(dialog.lbl_country->Caption(), "New Zealand");
    EXPECT_EQ(dialog.lbl_fmt->Caption(), "1");
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SystemInfoTest, EnterAndEscCloseItAndTheNextShowingReadsEveryValueAgain) {
  Install({3, 2, 0, 15});
  Open(14);
  ShowAboutPage();
  QString country;
  QString language;
  QString shortDate;
  // Starting as "unread" shows that an empty country read below was written by the look, not left
  // over.
  QString winCountry = "unread";
  const auto read = [&](frm_systeminfo& dialog) {
    country = dialog.lbl_Korm[9]->Caption();
    language = dialog.lbl_Korm[10]->Caption();
    shortDate = dialog.lbl_short->Caption();
    winCountry = dialog.lbl_country->Caption();
  };
  ASSERT_TRUE(ShowSystemInfo(Qt::Key_Return, read));
  EXPECT_EQ(country, "64");
  EXPECT_EQ(shortDate, "20/05/2026");
  EXPECT_EQ(winCountry, "");  // no [intl] sCountry

  // These settings and the next day's clock change only between the two showings, so the second
  // result proves every value is read anew.
  WriteSetting(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QStringLiteral("61"));
  WriteSetting(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("Spanish"));
  session.Clock = [] { return vb::DateSerial(2026, 5, 21); };
  ASSERT_TRUE(ShowSystemInfo(Qt::Key_Escape, read));
  EXPECT_EQ(country, "61");
  EXPECT_EQ(language, "Spanish");
  EXPECT_EQ(shortDate, "21/05/2026");
  EXPECT_TRUE(Reports().empty());
}

// en_NZ and de_DE put the day first and give "1"; en_US puts the month first and gives "0". An
// unknown id gives an empty string. CutAtNull keeps the text before the first null, all of it when
// there is none, and nothing when the text starts with a null or is empty.
TEST(LocaleInformation, TheShortDatesOrderAndTheTextBeforeTheFirstNull) {
  struct Order {
    const char* region;
    const char* order;
  };
  for (const Order& c : {Order{"en_NZ", "1"}, Order{"de_DE", "1"}, Order{"en_US", "0"}}) {
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    EXPECT_EQ(GetShortDateOrder(), c.order) << c.region;
  }
  EXPECT_EQ(GetLocaleString(9999), "");
  struct Cut {
    QString text;
    const char* before;
  };
  for (const Cut& c : {Cut{QStringLiteral("abc"), "abc"}, Cut{QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), "ab"},
                       Cut{QString(QChar(0)) + QStringLiteral("ab"), ""}, Cut{QString(), ""}}) {
    EXPECT_EQ(CutAtNull(c.text), c.before);
  }
}

}  // namespace
}  // namespace settings::test
