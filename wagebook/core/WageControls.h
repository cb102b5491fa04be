#pragma once
// The controls of the main wage window that the wage book's routines reach by name. The window
// owns them (they are its children, found again by name through forms::Form::Find); this type
// gathers them so that the routines need no window of a particular class, and so that tests and
// the plain start-up window can have them without the window's layout.
#include <QString>

#include <array>

class QWidget;

namespace forms {
class ComboBox;
class CommandButton;
class DataControl;
class Frame;
class IndexTab;
class Label;
class Menu;
class MonthCalendar;
class OptionButton;
class TextBox;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace wagebook {

struct WageControls {
  forms::ComboBox* cboEmployee = nullptr;
  forms::DataControl* datEmployee = nullptr;
  forms::DataControl* datPays = nullptr;
  forms::Label* lblAddress = nullptr;
  forms::Label* lblOccupation = nullptr;
  std::array<forms::Label*, 11> lblpayment{};  // captions of the totals and the two status lines
  std::array<forms::CommandButton*, 8> cmdSelect{};  // one per detail kind
  forms::MonthCalendar* CalWage = nullptr;
  grid::TDBGrid* tgrdwages = nullptr;

  // The total labels, bound to fields of the shown pay.
  forms::Label* lblPayDate = nullptr;
  forms::Label* lblGross = nullptr;
  forms::Label* lblTaxable = nullptr;
  forms::Label* lblTotalTaxable = nullptr;
  forms::Label* lblPaye = nullptr;
  forms::Label* lblNonTax = nullptr;
  forms::Label* lblDeduct = nullptr;
  forms::Label* lblTakehome = nullptr;
  forms::Label* lblKiwiSaver = nullptr;
  forms::Label* lblTaxCredit = nullptr;
  forms::Label* lblESCT = nullptr;

  forms::Frame* vseWageDisplay = nullptr;
  forms::CommandButton* cmdAddPay = nullptr;
  forms::CommandButton* cmdDelete = nullptr;
  forms::CommandButton* cmdMemo = nullptr;
  forms::CommandButton* cmdQuick = nullptr;

  // The rest of the main window, by container.
  forms::Frame* els_TitleBar = nullptr;  // the title bar, holding els_Buttons
  forms::Frame* els_Buttons = nullptr;
  std::array<forms::CommandButton*, 4> els_TitleButton{};  // Modules, Tools, Reports, Help
  forms::Frame* els_Form = nullptr;  // the body of the window
  forms::Label* Label1 = nullptr;    // "Address"
  forms::Label* Label2 = nullptr;    // "Occupation"
  forms::IndexTab* tabMain = nullptr;
  forms::Frame* vseWageTabContainer = nullptr;
  std::array<forms::Frame*, 2> vseWage{};  // (0) the pays, (1) the leave
  forms::Frame* vseCentreWDisplay = nullptr;  // inside vseWageDisplay: totals, captions, select buttons
  forms::CommandButton* cmdPrintPay = nullptr;
  forms::Frame* vseBottom = nullptr;  // datPays and the pay commands
  forms::CommandButton* cmdClose = nullptr;
  forms::CommandButton* cmdOneOff = nullptr;
  forms::Label* lblScroll = nullptr;

  // The PAYE panel: captions and boxes from the top.
  forms::Frame* vsePAYE = nullptr;
  forms::Label* lblpayrollCalc = nullptr;
  forms::TextBox* txtCalcOn = nullptr;
  forms::Label* lblPayInterval = nullptr;
  forms::TextBox* txtpayInterval = nullptr;
  forms::Label* lblTaxType = nullptr;
  forms::TextBox* txtTaxType = nullptr;
  forms::Label* lblTaxCode = nullptr;
  forms::TextBox* txtTaxCode = nullptr;
  forms::Label* lblPayrollTax = nullptr;
  forms::TextBox* txtPAYE = nullptr;

  // The leave panel (vseWage(1)).
  forms::IndexTab* tabLeave = nullptr;
  forms::Frame* Frame1 = nullptr;
  std::array<forms::OptionButton*, 2> optWhichYears{};  // "Current Year", "All Years"
  forms::Label* lblHired = nullptr;
  forms::Label* lblfDate = nullptr;
  forms::Label* lblTo = nullptr;
  forms::Label* lbltDate = nullptr;
  forms::Label* lblCForward = nullptr;
  forms::TextBox* txtLeaveCForward = nullptr;
  forms::Label* lblAdded = nullptr;
  forms::TextBox* txtLeaveAdded = nullptr;
  forms::Label* lblTaken = nullptr;
  forms::TextBox* txtLeaveTaken = nullptr;
  forms::Label* lblAvailable = nullptr;
  forms::TextBox* txtLeaveAvailable = nullptr;
  forms::Label* Label5 = nullptr;  // "Total"
  forms::TextBox* txtLeaveTotal = nullptr;
  grid::TDBGrid* tgrdLeave = nullptr;

  // The hidden top menus and their arrays (element 0 of each at design); only on a window.
  forms::Menu* mnu_modulesmain = nullptr;
  forms::Menu* mnu_toolsmain = nullptr;
  forms::Menu* mnu_reportsmain = nullptr;
  forms::Menu* mnu_helpmain = nullptr;
  forms::Menu* mnu_modules = nullptr;
  forms::Menu* mnu_tools = nullptr;
  forms::Menu* mnu_reports = nullptr;
  forms::Menu* mnu_help = nullptr;
};

// The total labels and the Wages field each one shows, in the window's order.
struct TotalLabelField {
  forms::Label* WageControls::*label;
  const char* name;
  const char* field;
};
extern const std::array<TotalLabelField, 11> kTotalLabelFields;

// Creates the controls under their names (control arrays with their indexes) in the window's
// containers, binds the total labels to `datPays`, and gives the controls their design-time
// values. Nothing is laid out; the pay controls start hidden, as the window has them until
// ShowWageControls, and so does the leave panel. The menus are made only when `parent` is a form.
WageControls BuildWageControls(QWidget* parent);

// The control set of a window built by the above (or by the main window), found by name; a
// missing control raises 730 (340 for a missing array element).
WageControls FindWageControls(QWidget* window);

}  // namespace wagebook
