#pragma once
// The numbers dialog of a stock class: its [Stock Details] rows, season by season, in a grid over
// dat_StockDetails. Only the numbers are edited here (the seasons are the class's rows, made
// when the class is); the row being edited is written when the dialog closes.
#include "platform/forms/Form.h"

namespace forms {
class CommandButton;
class DataControl;
class Label;
class PictureBox;
class Shape;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

struct SettingsSession;

class frm_StockNumbers : public forms::Form {
 public:
  explicit frm_StockNumbers(SettingsSession& session, QWidget* owner = nullptr);
  ~frm_StockNumbers() override;

  forms::Label* lbl_Stockname = nullptr;
  grid::TDBGrid* tgrd_StockDetails = nullptr;
  forms::DataControl* dat_StockDetails = nullptr;
  forms::PictureBox* picFormPic = nullptr;
  forms::Shape* shpBorder = nullptr;
  forms::CommandButton* cmd_Okay = nullptr;

  // The grid's column captions "Season" and "Numbers".
  void SetStockNumberColumns();
  void cmd_Okay_Click();

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& cancel) override;

 private:
  void Build();

  SettingsSession& session_;
};

}  // namespace settings
