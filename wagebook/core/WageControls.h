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
class Label;
class MonthCalendar;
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
};

// The total labels and the Wages field each one shows, in the window's order.
struct TotalLabelField {
  forms::Label* WageControls::*label;
  const char* name;
  const char* field;
};
extern const std::array<TotalLabelField, 11> kTotalLabelFields;

// Creates the controls as children of `parent` under their names (control arrays with their
// indexes), binds the total labels to `datPays`, and gives the data controls and buttons their
// design-time values. Nothing is laid out; the pay controls start hidden, as the window has them
// until ShowWageControls.
WageControls BuildWageControls(QWidget* parent);

// The control set of a window built by the above (or by the main window), found by name; a
// missing control raises 730 (340 for a missing array element).
WageControls FindWageControls(QWidget* window);

}  // namespace wagebook
