#pragma once
// KRDatePicker: the suite's date-entry control. A one-line text area with a drop-down button;
// the button opens a month calendar in a pop-up window under the control, and a press on the
// calendar's title shows a list of months to pick from. Hosts set and read DateSelected and
// handle DateChanged; the other properties are the control's saved settings.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

#include "CommonCode/KRDatePickerCalendar.h"
#include "platform/vb/Variant.h"

class QLabel;
class QLineEdit;
class QTimer;
class KRDatePickerButton;
class KRDatePickerHook;
class KRPropertyBag;

class KRDatePicker : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 20;  // pixels, whatever height the host gives

  explicit KRDatePicker(QWidget* parent = nullptr);
  ~KRDatePicker() override;

  // DateSelected is the default property: a host may read and assign the control itself.
  operator vb::Date() const { return DateSelected(); }
  KRDatePicker& operator=(vb::Date value) {
    SetDateSelected(value);
    return *this;
  }

  vb::Date DateSelected() const { return dateSelected_; }
  // The zero date selects today. Another day raises DateChanged before it is stored; the same
  // day at another time keeps the stored value and raises nothing.
  void SetDateSelected(vb::Date value);

  int FirstDayOfWeek() const { return firstDayOfWeek_; }
  // 1 Sunday .. 7 Saturday, 0 the user's setting; other values are reduced modulo 7 (a
  // negative one to its positive remainder). Returns the value stored.
  int SetFirstDayOfWeek(int n);
  bool ShortDayNames() const { return shortDayNames_; }
  void SetShortDayNames(bool value);
  // An empty pattern reads, and behaves, as "d mmm yyyy".
  QString DescriptionFormat() const;
  void SetDescriptionFormat(const QString& pattern);
  bool UseHandCursor() const { return useHandCursor_; }
  void SetUseHandCursor(bool value);
  bool ShowNonMonthDays() const { return showNonMonthDays_; }
  void SetShowNonMonthDays(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  QFont Font() const { return font(); }
  void SetFont(const QFont& f);
  // The desktop's colour scheme; this platform has no named schemes, so always 0.
  int CurrentTheme() const { return 0; }

  QString FormattedDate() const;
  // Takes the typed text as the selected date; text that is not a date gives the previous one.
  void CommitText();

  // Settings: a newly placed control, loading from and saving to the host window's store.
  void InitProperties();
  void ReadProperties(const KRPropertyBag& bag);
  void WriteProperties(KRPropertyBag& bag) const;

  // Calendar state (read only for hosts).
  bool DroppedDown() const { return droppedDown_; }
  bool MonthListShown() const { return monthListShown_; }
  vb::Date PendingDate() const { return pendingDate_; }
  vb::Date ViewDate() const;
  QColor SelectedDayColour() const { return selectedDayColour_; }

  void DropDown();
  void CloseDropDown();
  // One step of the month list towards earlier or later months (the timer's tick).
  void ScrollMonthList();

 signals:
  void DateChanged(vb::Date previous, vb::Date newDate);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  friend class KRDatePickerHook;
  enum class ScrollDirection { Earlier, Later };

  void BuildParts();
  void BuildCalendar();
  void BuildMonthList();

  // Calendar content.
  void SetPendingDate(vb::Date d);
  void SetViewDate(vb::Date d);
  void FillDays(int& month, int& year);
  void ShowDayNames();
  void ShowMonthTitle();
  void ShowDescription();
  void HighlightDays();
  void RefreshCalendar();
  void ArrangeDayLabels();
  void LayoutPopup();
  int EffectiveFirstDayOfWeek() const;

  // Actions and handlers.
  void OkAction();
  void TodayAction();
  void StepViewMonth(int months);
  bool Text1_KeyDown(int key);
  bool picDrop_KeyDown(int key);
  bool picOK_KeyDown(int key);
  bool picToday_KeyDown(int key);
  // What the OK and Today buttons share of their keys; `action` is the button's own.
  bool CalendarButtonKeyDown(int key, void (KRDatePicker::*action)());
  // Tab and Shift+Tab while the calendar is open: the drop-down button, then Today, then OK;
  // a Tab from OK leaves the control. True when the focus stayed within the control.
  bool TabThroughCalendar(bool forward);
  // Gives the keyboard focus to a calendar button (nullptr: to none; the drop-down button keeps
  // it). The host window keeps the keyboard while the calendar is open, on the drop-down button,
  // whose keys then go to the focused calendar button.
  void SetButtonFocus(KRDatePickerButton* button);
  void picDrop_Click();
  bool CalendarMouse(QObject* watched, QEvent* event);
  void lblDateTitle_MouseDown();
  void lblDateTitle_MouseMove(const QPoint& globalPos);
  void lblDateTitle_MouseUp();
  void TimerMonthTicker_Timer();

  // Pop-ups.
  void ShowPopup();
  void PositionPopup();
  void HidePopup();
  bool FocusIsInside() const;
  void CloseIfFocusLeft();
  void FillMonthList(vb::Date centre);
  void SizeMonthList();
  void ShowMonthList();
  void HideMonthList();
  void HighlightMonthRow(std::optional<int> row);

  // Drawing.
  void ChooseButtonStyle();
  void ApplyThemeColours();
  void ArrangeDropButton();
  void DrawButtons();
  void Restyle();
  void SetHandCursor(QWidget* w, bool hand);

  // Hooks on the host window.
  void StartHooks();
  void StopAllSubclasses();
  void zSubclass_Proc(QObject* window, QEvent* event);

  // State.
  bool droppedDown_ = false;
  bool monthListShown_ = false;
  vb::Date pendingDate_{};
  mutable vb::Date viewDate_{};
  vb::Date dateSelected_{};
  int firstDayOfWeek_ = 0;
  QColor selectedDayColour_;
  bool shortDayNames_ = false;
  mutable QString descriptionFormat_;
  bool themed_ = true;
  bool useHandCursor_ = false;
  bool showNonMonthDays_ = false;
  bool enabled_ = true;
  QColor frameColour_;
  QColor schemeColour_;

  // Parts.
  QLineEdit* Text1 = nullptr;
  KRDatePickerButton* picDrop = nullptr;
  QWidget* picCanvas = nullptr;
  QWidget* picMonthHeaderBackground = nullptr;
  QLabel* lblDateTitle = nullptr;
  QLabel* imgLeft = nullptr;
  QLabel* imgRight = nullptr;
  QWidget* picDaysHeaderBackground = nullptr;
  std::array<QLabel*, 7> lblDOW{};
  std::array<QLabel*, KRDatePickerCalendar::kCells> lblDay{};
  KRDatePickerCalendar::Month cells_{};
  QWidget* ShapeSelection = nullptr;
  QLabel* lblDateDescription = nullptr;
  KRDatePickerButton* picOK = nullptr;
  KRDatePickerButton* picToday = nullptr;
  KRDatePickerButton* focusedButton_ = nullptr;  // the calendar button holding the focus, if any
  QWidget* picListBox = nullptr;
  std::array<QLabel*, KRDatePickerLayout::kMonthListRows> lblSelDate{};
  std::array<vb::Date, KRDatePickerLayout::kMonthListRows> monthRows_{};
  std::optional<int> rememberedRow_;
  QTimer* TimerMonthTicker = nullptr;
  ScrollDirection scrollDirection_ = ScrollDirection::Earlier;

  QList<QPointer<KRDatePickerHook>> Subclasses;
};
