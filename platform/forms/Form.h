#pragma once
// A window of a program, with the old life cycle:
//   Load (Form_Load once) → Show (modal: returns when the form is unloaded or hidden) →
//   Form_Activate each time the form becomes the active form coming from another form of the
//   program (not when the program itself comes back to the front) → close asked →
//   Form_QueryUnload(cancel, unloadMode) → Form_Unload(cancel) → unloaded.
// When the last loaded form has unloaded the program ends, once the code that unloaded it has run
// (see SetQuitAction).
#include "platform/forms/Geometry.h"
#include "platform/vb/VbError.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QEventLoop;
class QMenuBar;

namespace forms {

class CommandButton;
class Menu;
namespace detail {
class Engine;
}

// Unload modes.
inline constexpr int vbFormControlMenu = 0;  // the user closed the window
inline constexpr int vbFormCode = 1;         // Unload from code
inline constexpr int vbAppWindows = 2;       // the desktop session ends
inline constexpr int vbAppTaskManager = 3;   // closed from outside the program
inline constexpr int vbFormMDIForm = 4;
inline constexpr int vbFormOwner = 5;

// Show styles.
inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;

// Where a form first shows.
inline constexpr int vbStartUpManual = 0;   // where its code put it
inline constexpr int vbStartUpOwner = 1;    // centred over its owner
inline constexpr int vbStartUpScreen = 2;   // centred on the screen

class Form : public QWidget {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr, const QString& name = QString());
  ~Form() override;

  // Runs Form_Load, once per loading; an error of Form_Load reaches the caller and leaves the
  // form unloaded.
  void Load();
  bool Loaded() const { return loaded_; }
  // Loads the form if needed and shows it. Modal: the form is shown over every window of the
  // program and Show returns once it is unloaded or hidden. Showing an already visible form
  // modally raises 400.
  void Show(int modal = vbModeless, QWidget* owner = nullptr);
  void Hide();
  // QueryUnload then Unload; returns false when either cancelled (the form stays loaded).
  bool Unload(int unloadMode = vbFormCode);

  // Applied when the form first shows after loading; the owner is the one Show is given, else the
  // active window.
  int StartUpPosition() const { return startUpPosition_; }
  void SetStartUpPosition(int value) { startUpPosition_ = value; }

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool value) { keyPreview_ = value; }
  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  QString Name() const { return objectName(); }
  // The help topic F1 opens in this window (see SetAppHelpFile); 0 the help file's contents.
  std::int32_t HelpContextID() const { return helpContextId_; }
  void SetHelpContextID(std::int32_t id) { helpContextId_ = id; }

  // Destroys the object (deleteLater) once it unloads, for forms created with new and left to
  // themselves.
  void SetDeleteOnUnload(bool value) { deleteOnUnload_ = value; }

  void Move(double left, double top, double width = -1, double height = -1) { MoveTwips(this, left, top, width, height); }
  int Left() const { return LeftTwips(this); }
  int Top() const { return TopTwips(this); }
  int Width() const { return WidthTwips(this); }
  int Height() const { return HeightTwips(this); }
  int ScaleWidth() const { return PixelsToTwips(width()); }
  int ScaleHeight() const { return PixelsToTwips(height()); }

  // A control (or timer, or menu) by its old name; `index` picks the element of a control array.
  // Find returns nullptr when there is none; Control raises 340 for a missing array element and
  // 730 for a missing control.
  template <class T>
  T* Find(const QString& name, int index = -1) const {
    return qobject_cast<T*>(FindObject(name, index));
  }
  template <class T>
  T* Control(const QString& name, int index = -1) const {
    T* found = Find<T>(name, index);
    if (found == nullptr) RaiseMissing(name, index);
    return found;
  }
  // The indexes of a control array's elements, ascending.
  QList<int> ArrayIndexes(const QString& name) const;

  // The menu bar that holds the visible top-level menus (created on first use).
  QMenuBar* MenuBar();
  // Pops a menu up at a point of the form given in twips and returns when it closes (a chosen
  // item's Click has run by then).
  void PopupMenu(Menu* menu, double xTwips, double yTwips);

  // The enabled, visible button whose Default (Cancel) is set; nullptr when none.
  CommandButton* DefaultButton() const;
  CommandButton* CancelButton() const;

 protected:
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_QueryUnload(int& cancel, int unloadMode) { (void)cancel, (void)unloadMode; }
  virtual void Form_Unload(int& cancel) { (void)cancel; }
  virtual void Form_Resize() {}
  virtual void Form_KeyDown(int& keyCode, int shift) { (void)keyCode, (void)shift; }
  virtual void Form_KeyPress(int& keyAscii) { (void)keyAscii; }
  virtual void Form_KeyUp(int& keyCode, int shift) { (void)keyCode, (void)shift; }

  bool event(QEvent* event) override;
  // Tab and Shift+Tab pass over a control another one covers (stacked panels keep their hidden
  // controls in the tab order): a stop the user cannot see is no stop.
  bool focusNextPrevChild(bool next) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class detail::Engine;
  QObject* FindObject(const QString& name, int index) const;
  [[noreturn]] static void RaiseMissing(const QString& name, int index);
  bool AskUnload(int unloadMode);  // QueryUnload + Unload events; true when neither cancelled
  void FinishUnload();
  void ApplyTabOrder();
  void LeaveModalLoop();
  void PlaceAtStartUp(QWidget* owner);

  int startUpPosition_ = vbStartUpManual;
  bool placed_ = false;  // the start-up position was applied since the form loaded
  bool loaded_ = false;
  bool loading_ = false;
  bool unloading_ = false;
  bool keyPreview_ = false;
  std::int32_t helpContextId_ = 0;
  bool deleteOnUnload_ = false;
  QEventLoop* modalLoop_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
};

}  // namespace forms
