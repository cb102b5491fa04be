#pragma once
// The dialog that adds a stock class to the stock page's current tab: its name, number in the mob,
// whether it is one animal, its sex and a description (not stored). What the user enters is kept
// in the session (gStockName, gNumberInMob, gIndividual, gSex) when the dialog closes; Cancel
// leaves gStockName empty, so nothing is added. The number shown at opening is the one kept, and
// the number kept at closing is the one the box shows. Escape closes it as Cancel does.
#include "platform/forms/Form.h"

namespace forms {
class ComboBox;
class CommandButton;
class Label;
class PictureBox;
class Shape;
class TextBox;
}  // namespace forms

namespace settings {

struct SettingsSession;

class frm_addStock : public forms::Form {
 public:
  explicit frm_addStock(SettingsSession& session, QWidget* owner = nullptr);
  ~frm_addStock() override;

  forms::Label* lbl_PaddockName = nullptr;
  forms::TextBox* txt_StockName = nullptr;
  forms::Label* lbl_Details = nullptr;
  forms::TextBox* txt_NumberInMob = nullptr;
  forms::Label* lbl_Individual = nullptr;
  forms::ComboBox* cbo_individual = nullptr;
  forms::Label* lbl_Sex = nullptr;
  forms::ComboBox* cbo_Sex = nullptr;
  forms::Label* lbl_Description = nullptr;
  forms::TextBox* txt_Description = nullptr;
  forms::Label* lbl_season = nullptr;
  forms::PictureBox* picFormPic = nullptr;
  forms::Shape* shpBorder = nullptr;
  forms::CommandButton* cmd_Okay = nullptr;
  forms::CommandButton* cmd_cancel = nullptr;

  // The number box into gNumberInMob: a number, a half going to the even neighbour; empty or no
  // number gives 0. A number beyond what the class can count keeps the number kept before.
  void savenumber();
  // Whether the number box holds a number the class can count (or nothing); one beyond it is told
  // ("Number is too large"), as are letters ("Number needs to be a number"), and the box shows the
  // number kept again.
  bool NumberFits();
  // The name box into gStockName, as typed.
  void savename();
  // The description into gDescription for a class that is not one animal (nothing calls it: the
  // description is not stored).
  void savedescription();

  void cbo_individual_Click();
  void cbo_Sex_Click();
  void txt_StockName_KeyPress(int& KeyAscii);
  void txt_NumberInMob_KeyPress(int& KeyAscii);
  void cmd_Okay_Click();
  void cmd_cancel_Click();

 protected:
  // Errors are raised again as "frm_StockDetails - Form_Load " and the description.
  void Form_Load() override;
  void Form_Resize() override;
  // OK and the close box keep the dialog open on a number too large; Cancel closes it.
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;

 private:
  void Build();
  void Connect();

  SettingsSession& session_;
  bool cancelled_ = false;
};

}  // namespace settings
