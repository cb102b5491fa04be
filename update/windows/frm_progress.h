#pragma once
// "Progress": the window the template rebuild loads, fills and unloads while it copies rows (its
// ProgressDisplay).
#include "update/driver/UpdateSession.h"

#include "platform/forms/Form.h"

#include <cstdint>

namespace forms {
class Label;
class ProgressBar;
}  // namespace forms

namespace update {

// Places a window of the run where it hides nothing of the status window (its list of data sets
// and its action line): below it, else beside it, else centred on the screen; without a status
// window, centred on the screen.
void PlaceApartFromStatusWindow(const UpdateSession& session, QWidget& window);

class frm_progress : public forms::Form, public ProgressDisplay {
  Q_OBJECT

 public:
  explicit frm_progress(UpdateSession& session, QWidget* parent = nullptr);

  forms::ProgressBar* pbrProgress = nullptr;  // 0 to 100
  forms::Label* lbl_diary = nullptr;

  // The bar's value; a value outside 0 to 100 leaves it as it is.
  void UpdateProgress(std::int16_t iProgress) override;
  // The line's text, the window shown at once (ShowNow).
  void ShowStep(const QString& text) override;

  // Shows the window (modeless) and paints it at once, while the work that shows it goes on
  // without an event loop: a window just shown is painted only once the window system has put it
  // on the screen.
  void ShowNow();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  UpdateSession& session_;
};

}  // namespace update
