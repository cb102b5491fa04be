#pragma once
// "History": every pay of one employee in a grid, one row per pay with its totals, the column
// sums in boxes under the grid, date or entry order, and the history report. Not modal; the main
// window's history button opens the one instance (ShowQuickView), which closing destroys.
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>

namespace forms {
class CommandButton;
class TextBox;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace wagebook {

class WageSession;

class frmQuickView : public forms::Form {
  Q_OBJECT

 public:
  explicit frmQuickView(WageSession& session, QWidget* parent = nullptr);

  WageSession& Session() const { return session_; }

  // The employee whose pays the window loaded. The main window may choose another employee while
  // the window is open; its reloads and its report stay with this one, as its name box does.
  std::int32_t EmployeeID = 0;

  forms::TextBox* txtEmployee = nullptr;
  grid::TDBGrid* tgrdQuickV = nullptr;
  std::array<forms::TextBox*, 9> Text1{};  // the column totals, under grid columns 1 to 9
  forms::CommandButton* cmdDateOrder = nullptr;
  forms::CommandButton* cmdEntryOrder = nullptr;
  forms::CommandButton* cmdPrint = nullptr;
  forms::CommandButton* cmdOK = nullptr;

  // The smallest size the window keeps, in twips.
  static constexpr int kMinWidth = 9480;
  static constexpr int kMinHeight = 6900;

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;

 private:
  void cmdDateOrder_Click();
  void cmdEntryOrder_Click();
  void cmdPrint_Click();
  void cmdOK_Click();
  void txtEmployee_Click();
  void Text1_Click(int Index);

  WageSession& session_;
};

// What the history button does: the history window of the current employee, made and shown (not
// modal) over the main window, or the open one brought forward.
frmQuickView* ShowQuickView(WageSession& session);

}  // namespace wagebook
