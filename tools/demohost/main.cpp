// demohost [--show form|message|input] [--tab N] [--screenshot FILE]
//   Shows the controls of the window runtime on one form (tab N of its index tabs), or the
//   suite's message box or input box. With --screenshot the window is drawn into FILE (PNG) and
//   the program ends; without it the window stays up for looking at by hand.
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Timer.h"
#include "platform/vb/DateTime.h"

#include "platform/suite/Components.h"
#include "platform/suite/Dialogs.h"

#include <QApplication>
#include <QToolButton>
#include <QCommandLineParser>
#include <QDate>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace forms;

const QString kTitle = QStringLiteral("Rovevudo Farm");
const QString kTaxCodePrompt = QStringLiteral(
    "This employee doesn't have a valid Tax Code entered.\r\n\r\nPlease Enter a valid Tax Code");

class DemoForm : public Form {
 public:
  DemoForm() : Form(nullptr, QStringLiteral("frmDemo")) {}

 protected:
  void Form_Load() override {
    SetCaption(QStringLiteral("Korimo controls"));
    Move(0, 0, 9600, 7200);
    SetKeyPreview(true);

    auto* heading = new Label(this, QStringLiteral("lblHeading"));
    heading->Move(120, 90, 6000, 330);
    heading->SetCaption(QStringLiteral("Controls of the window runtime"));
    heading->SetFontBold(true);
    heading->SetFontSize(11);

    auto* status = new Label(this, QStringLiteral("lblStatus"));
    status->Move(120, 6660, 9360, 300);
    status->SetCaption(QStringLiteral("Ctrl+1..3 choose a tab; Enter clicks Commit, Escape clicks Close"));
    status_ = status;

    tab_ = new IndexTab(this, QStringLiteral("tabMain"));
    tab_->Move(120, 480, 9360, 6100);
    tab_->SetCaption(QStringLiteral("&Controls|&Lists|Ca&lendar"));
    connect(tab_, &IndexTab::Switch, this, [this](int oldTab, int& newTab, int&) {
      status_->SetCaption(QStringLiteral("Switch from tab %1 to tab %2").arg(oldTab).arg(newTab));
    });
    BuildControlsPage(tab_->Page(0));
    BuildListsPage(tab_->Page(1));
    BuildCalendarPage(tab_->Page(2));

    auto* helpMain = new Menu(this, QStringLiteral("mnu_helpmain"), QStringLiteral("&Help"));
    auto* help = new Menu(this, QStringLiteral("mnu_help"), QStringLiteral("Wages help"), helpMain, 0);
    help->LoadElement(1)->SetCaption(QStringLiteral("PAYE help"));
    helpMain->SetVisible(false);  // popped up from code only, as the skinned windows do
  }

  void Form_KeyDown(int& keyCode, int shift) override {
    if ((shift & vbCtrlMask) != 0 && keyCode >= '1' && keyCode <= '3') {
      tab_->SetCurrTab(keyCode - '1');
      keyCode = 0;
    }
  }

 private:
  // A control placed in twips, with its caption.
  template <class T>
  static T* Place(QWidget* parent, const char* name, int index, const QString& caption, double left, double top,
                  double width, double height) {
    auto* control = new T(parent, QString::fromLatin1(name), index);
    control->Move(left, top, width, height);
    control->SetCaption(caption);
    return control;
  }

  // A caption on the left and its text box.
  static TextBox* Field(QWidget* page, const char* label, const QString& caption, const char* box,
                        const QString& text, double top, double width) {
    Place<Label>(page, label, -1, caption, 120, top + 60, 1500, 300);
    auto* txt = new TextBox(page, QString::fromLatin1(box));
    txt->Move(1680, top, width, 330);
    txt->SetText(text);
    return txt;
  }

  void BuildControlsPage(QWidget* page) {
    Field(page, "Label1", QStringLiteral("&Employee"), "txtName", QStringLiteral("Aroha Smith"), 120, 3000)->SetTabIndex(0);
    TextBox* txtPaye = Field(page, "lblPaye", QStringLiteral("PAYE"), "txtPAYE", QStringLiteral("123.45"), 540, 1500);
    txtPaye->SetAlignment(vbRightJustify);
    txtPaye->SetLocked(true);
    txtPaye->SetBackColor(0xE0FFFF);
    TextBox* txtSeason =
        Field(page, "lblSeason", QStringLiteral("Budget Season"), "txt_season", QStringLiteral("2006"), 960, 900);
    auto* updown = new UpDown(page, QStringLiteral("css_bgtseason"));
    updown->Move(2580, 960, 255, 330);
    updown->SetMin(2004);
    updown->SetMax(2010);
    updown->SetValue(2006);
    updown->SetBuddyControl(txtSeason);
    updown->SetSyncBuddy(true);

    Place<CheckBox>(page, "chk_StockSort", -1, QStringLiteral("Sort stock classes"), 5100, 120, 3000, 330)
        ->SetValue(vbChecked);
    Place<CheckBox>(page, "chk_PlannerGST", -1, QStringLiteral("GST in the planner (grayed)"), 5100, 540, 3000, 330)
        ->SetValue(vbGrayed);
    auto* frame = Place<Frame>(page, "Frame1", 0, QStringLiteral("Leave"), 5100, 960, 3600, 1200);
    Place<OptionButton>(frame, "optWhichYears", 0, QStringLiteral("Current Year"), 180, 330, 3000, 330);
    Place<OptionButton>(frame, "optWhichYears", 1, QStringLiteral("All Years"), 180, 720, 3000, 330)->SetValue(true);

    auto* lblTotals = new Label(page, QStringLiteral("lblpayment"), 8);
    lblTotals->Move(120, 1500, 4560, 900);
    lblTotals->SetCaption(QStringLiteral("Committed, reference: R12\r\nGross 1,234.56\r\nTake home 1,011.11"));
    lblTotals->SetBackColor(0x808000);
    lblTotals->SetBackStyle(1);
    lblTotals->SetForeColor(0xFFFFFF);
    lblTotals->SetBorderStyle(1);

    auto* progress = new ProgressBar(page, QStringLiteral("pbrProgress"));
    progress->Move(120, 2580, 8500, 300);
    progress->SetValue(60);

    auto* cmdCommit = Place<CommandButton>(page, "cmdPrintPay", -1, QStringLiteral("&Commit"), 120, 3060, 1500, 420);
    cmdCommit->SetDefault(true);
    auto* cmdMessage =
        Place<CommandButton>(page, "cmdMessage", -1, QStringLiteral("&Message box"), 1740, 3060, 1800, 420);
    auto* cmdInput = Place<CommandButton>(page, "cmdInput", -1, QStringLiteral("&Input box"), 3660, 3060, 1800, 420);
    auto* cmdClose = Place<CommandButton>(page, "cmdClose", -1, QStringLiteral("Close"), 5580, 3060, 1500, 420);
    cmdClose->SetCancel(true);

    connect(cmdCommit, &CommandButton::Click, this, [this] { status_->SetCaption(QStringLiteral("Commit clicked")); });
    connect(cmdClose, &CommandButton::Click, this, [this] { Unload(); });
    connect(cmdMessage, &CommandButton::Click, this, [this] {
      if (auto box = suite::CreateMessageBox()) {
        const int answer = box->Show(kTaxCodePrompt, 4, kTitle, QStringLiteral("Missing Tax Code"),
                                     QStringLiteral("Detail text"), 3, 0, true);
        status_->SetCaption(QStringLiteral("Message box answered %1").arg(answer));
      }
    });
    connect(cmdInput, &CommandButton::Click, this, [this] {
      if (auto box = suite::CreateInputBox()) {
        const QString text = box->ShowLimited(QStringLiteral("Enter the reference for this pay"), kTitle,
                                              QStringLiteral("R12"), 0, 0, QString(), 0, 10, QString(), false);
        status_->SetCaption(QStringLiteral("Input box gave \"%1\"").arg(text));
      }
    });
  }

  void BuildListsPage(QWidget* page) {
    auto* cboEmployee = new ComboBox(page, QStringLiteral("cboEmployee"), -1, vbComboDropdownList);
    cboEmployee->Move(120, 120, 3600, 330);
    cboEmployee->SetSorted(true);
    const char* names[] = {"Smith, Aroha", "Brown, Tama", "Ngata, Hemi", "Jones, Kate"};
    int id = 101;
    for (const char* n : names) {
      cboEmployee->AddItem(QString::fromUtf8(n));
      cboEmployee->SetItemData(cboEmployee->NewIndex(), id++);
    }
    cboEmployee->SetListIndex(0);

    auto* cboUnits = new ComboBox(page, QStringLiteral("cboUnits"), -1, vbComboDropdown);
    cboUnits->Move(120, 600, 3600, 330);
    cboUnits->AddItem(QStringLiteral("acres"), 0);
    cboUnits->AddItem(QStringLiteral("hectares"), 1);
    cboUnits->SetText(QStringLiteral("hectares"));

    auto* lstAccounts = new ListBox(page, QStringLiteral("lst_Accounts"));
    lstAccounts->Move(4200, 120, 4200, 3000);
    const char* accounts[] = {"6100 Cashbook", "2250 PAYE owing", "4010 Wages", "4020 Casual wages",
                              "4030 ACC levies", "8000 Drawings"};
    for (const char* a : accounts) lstAccounts->AddItem(QString::fromUtf8(a));
    lstAccounts->SetListIndex(2);

    auto* lblChosen = new Label(page, QStringLiteral("lblChosen"));
    lblChosen->Move(120, 1080, 3600, 600);
    lblChosen->SetWordWrap(true);
    auto show = [lblChosen, cboEmployee] {
      lblChosen->SetCaption(QStringLiteral("Chosen: %1 (EmployeeID %2)")
                                .arg(cboEmployee->Text())
                                .arg(cboEmployee->ListIndex() >= 0 ? cboEmployee->ItemData(cboEmployee->ListIndex()) : 0));
    };
    connect(cboEmployee, &ComboBox::Click, this, show);
    show();
  }

  void BuildCalendarPage(QWidget* page) {
    auto* cal = new MonthCalendar(page, QStringLiteral("CalWage"));
    cal->Move(120, 120, 4800, 3300);
    cal->SetValue(vb::FromQDate(QDate(2023, 3, 15)));
    auto* lblDate = new Label(page, QStringLiteral("lblPayDate"));
    lblDate->Move(5100, 120, 3600, 300);
    lblDate->SetCaption(QStringLiteral("Pay date: 15/03/2023"));
    connect(cal, &MonthCalendar::DateClick, this, [lblDate](vb::Date d) {
      lblDate->SetCaption(QStringLiteral("Chosen: ") + vb::ToQDate(d).toString(QStringLiteral("dd/MM/yyyy")));
    });
  }

  IndexTab* tab_ = nullptr;
  Label* status_ = nullptr;

 public:
  IndexTab* Tabs() const { return tab_; }
};

bool Save(QWidget* window, const QString& file) {
  window->show();
  QApplication::processEvents();
  if (!window->grab().save(file, "PNG")) {
    std::fprintf(stderr, "demohost: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  forms::UseQtEventLoop();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("demohost"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Shows the controls of the window runtime."));
  parser.addHelpOption();
  const QCommandLineOption showOption(QStringLiteral("show"), QStringLiteral("form, message or input"),
                                      QStringLiteral("what"), QStringLiteral("form"));
  const QCommandLineOption tabOption(QStringLiteral("tab"), QStringLiteral("Tab of the form to show."),
                                     QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption shotOption(QStringLiteral("screenshot"), QStringLiteral("Draw the window into a PNG file."),
                                      QStringLiteral("file"));
  parser.addOptions({showOption, tabOption, shotOption});
  parser.process(app);
  const QString what = parser.value(showOption);
  const QString shot = parser.value(shotOption);

  std::unique_ptr<QWidget> window;
  if (what == QStringLiteral("form")) {
    auto form = std::make_unique<DemoForm>();
    form->Load();
    bool ok = false;
    const int tab = parser.value(tabOption).toInt(&ok);
    if (!ok || tab < 0 || tab >= form->Tabs()->NumTabs()) {
      std::fprintf(stderr, "demohost: no tab %s\n", qPrintable(parser.value(tabOption)));
      return 2;
    }
    form->Tabs()->SetCurrTab(tab);
    if (shot.isEmpty()) {
      form->Show();
      CentreOnScreen(form.get());
      return app.exec();
    }
    window = std::move(form);
  } else if (what == QStringLiteral("message")) {
    auto box = std::make_unique<suite::MessageDialog>(kTaxCodePrompt, 4, kTitle, QStringLiteral("Missing Tax Code"),
                                                      QStringLiteral("The tax code decides how PAYE is worked out."), 3);
    // A picture of the box shows its detail too.
    if (!shot.isEmpty() && box->DetailsToggle()) box->DetailsToggle()->click();
    window = std::move(box);
  } else if (what == QStringLiteral("input")) {
    window = std::make_unique<suite::InputDialog>(QStringLiteral("Enter the reference for this pay"), kTitle,
                                                  QStringLiteral("R12"), 10);
  } else {
    std::fprintf(stderr, "demohost: cannot show \"%s\"\n", qPrintable(what));
    return 2;
  }
  if (shot.isEmpty()) {
    window->show();
    return app.exec();
  }
  return Save(window.get(), shot) ? 0 : 1;
}
