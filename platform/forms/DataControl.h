#pragma once
// The data control: a recordset over a database file (a table, a stored query or SQL text),
// with navigation buttons, a caption, and controls bound to the current row's fields.
//
// Events, raised synchronously:
//   - Validate(action, save) before the current row is left, saved or deleted: action is one of
//     the vbDataAction codes (7 = delete); setting it to 0 cancels the action; clearing `save`
//     drops the edits of the bound controls instead of writing them.
//   - Reposition after every move, also to no current row (EOF / BOF, an empty set) and after a
//     Refresh. A handler may move, refresh or add rows to the same control: such a nested
//     Reposition is raised inside the handler (re-entrant) up to a depth; deeper requests are
//     delivered one after another once the handler returns, and a chain of them that never
//     settles is cut (see kMaxRepositionRounds) rather than looping for ever.
//   - Error(dataErr, response) when an action started by the user (a navigation button) fails;
//     response 0 suppresses the control's own message.
//
// Moves and writes made through Recordset() (a DataRecordset) raise these events as moves of
// the old control's recordset did; a plain dao::Recordset copied out of it does not.
#include "platform/dao/Dao.h"
#include "platform/forms/Control.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QToolButton;

namespace forms {

// Validate actions.
inline constexpr int vbDataActionCancel = 0;
inline constexpr int vbDataActionMoveFirst = 1;
inline constexpr int vbDataActionMovePrevious = 2;
inline constexpr int vbDataActionMoveNext = 3;
inline constexpr int vbDataActionMoveLast = 4;
inline constexpr int vbDataActionAddNew = 5;
inline constexpr int vbDataActionUpdate = 6;
inline constexpr int vbDataActionDelete = 7;
inline constexpr int vbDataActionFind = 8;
inline constexpr int vbDataActionBookmark = 9;
inline constexpr int vbDataActionClose = 10;
inline constexpr int vbDataActionUnload = 11;

// RecordsetType values of the control.
inline constexpr int vbRSTypeTable = 0;
inline constexpr int vbRSTypeDynaset = 1;
inline constexpr int vbRSTypeSnapShot = 2;

// The runtime's error for a bound value the field cannot take.
inline constexpr int kErrBoundValueInvalid = 524;

class DataControl;

// What follows a program's own action on a data control's rows once it was done.
enum class ActionEnd {
  None,          // nothing: the action told the bound controls and grids itself
  Move,          // the current row changed: the bound controls reload, Reposition
  Write,         // rows were written or removed without a move: the bound controls reload, bound grids re-read
  WriteAndMove,  // rows were written and the current row changed (a row added is current)
};

// A field value as a bound text shows it: nothing for Null and Empty, else the runtime's text.
QString FieldText(const vb::Variant& value);
// What a value typed into a bound control gives a field of this type: an empty text is Null for
// every field but text and memo fields.
vb::Variant ValueForField(const vb::Variant& value, int fieldType);

// The control's live recordset: a dao::Recordset whose moves, finds, AddNew, Update and Delete
// go through the control (Validate before, bound controls saved, Reposition after).
class DataRecordset : public dao::Recordset {
 public:
  DataRecordset() = default;
  DataRecordset(const dao::Recordset& rs, DataControl* control) : dao::Recordset(rs), control_(control) {}

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(int rows);
  void SetBookmark(const QByteArray& bookmark);
  void SetAbsolutePosition(int position);
  void FindFirst(const QString& criteria);
  void FindLast(const QString& criteria);
  void FindNext(const QString& criteria);
  void FindPrevious(const QString& criteria);
  void AddNew();
  void Update();
  void Delete();

 private:
  friend class DataControl;
  void Act(int action, const std::function<void(dao::Recordset&)>& op, bool reposition = true);
  QPointer<DataControl> control_;
};

// How a bound control's value is read and written; made by the Bind functions below.
struct Binding {
  QPointer<QWidget> control;
  QString dataField;
  std::function<vb::Variant()> read;        // the control's value, as the field should get it
  std::function<void(const vb::Variant&)> write;  // shows a field value
  vb::Variant loaded;                       // what the control showed after the last load
};

class DataControl : public ControlT<QWidget> {
  Q_OBJECT

 public:
  // How many Reposition events may nest inside one another, and how many may follow one
  // another once the handlers return, before a chain that never settles is cut.
  static constexpr int kMaxRepositionDepth = 8;
  static constexpr int kMaxRepositionRounds = 16;

  explicit DataControl(QWidget* parent, const QString& name = QString(), int index = -1);
  ~DataControl() override;

  QString DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& path);
  QString RecordSource() const { return recordSource_; }
  void SetRecordSource(const QString& source) { recordSource_ = source; }
  int RecordsetType() const { return recordsetType_; }
  void SetRecordsetType(int type);  // vbRSTypeTable / Dynaset / SnapShot; else 380
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  QString Caption() const;
  void SetCaption(const QString& caption);

  // Opens the database (when needed) and the record source anew, moves to the first row and
  // raises Reposition. Errors of the database reach the caller; the old recordset stays.
  void Refresh();
  // For a control that nothing shows or follows (the program keeps it for its record source):
  // a Refresh while no control or grid is bound to it and nothing is connected to its events
  // opens the database as ever, but leaves the record source to be opened, on its first row, by
  // the first call that needs the recordset; its rows are those of that moment, and an error of
  // the record source reaches that call. Otherwise Refresh opens it at once. Off by default.
  void SetOpensWhenAsked(bool value) { opensWhenAsked_ = value; }
  // The live recordset; raises 91 before the first Refresh.
  DataRecordset Recordset();
  bool HasRecordset() const { return asked_.has_value() || !recordset_.IsNothing(); }
  // Puts a recordset opened elsewhere under the control: first row, Reposition.
  void SetRecordset(const dao::Recordset& rs);
  dao::Database Database() const { return database_; }
  // Reads and writes through a database opened elsewhere (it becomes the open DatabaseName), so
  // the control's writes share that connection and its transactions.
  void SetDatabase(const dao::Database& db);

  // Writes the edits of the bound controls into the current row (no Validate), and writes a row
  // begun on the recordset with AddNew or Edit, bound controls or none. A value the field cannot
  // take raises 524 and leaves the row as it was (a begun row stays begun).
  void UpdateRecord();
  // Shows the current row's values in the bound controls again, dropping their edits.
  void UpdateControls();
  // A bound grid's pending row edit: UpdateRecord writes it before the bound controls' values, as
  // the old grids did with the row being edited.
  void AddRowWriter(QObject* owner, std::function<void()> write);
  void RemoveRowWriter(QObject* owner);
  // Raises Validate(vbDataActionClose), saves the bound edits and closes the recordset.
  void Close();

  // Binds a control to a field of the current row. The control shows the field after every
  // move; what the user or the code puts into it is written back when the control saves.
  void Bind(class TextBox* box, const QString& dataField);
  void Bind(class Label* label, const QString& dataField);
  void Bind(class CheckBox* box, const QString& dataField);
  void Unbind(QWidget* control);
  // Whether a bound control holds an edit not yet written.
  bool DataChanged(QWidget* control) const;

  // The navigation buttons, as the user presses them.
  void ClickFirst();
  void ClickPrevious();
  void ClickNext();
  void ClickLast();

  // What the bound grid and the recordset wrapper use: Validate for an action (false when it
  // was cancelled; the bound edits are written when it goes ahead) and the work after a move.
  bool BeforeAction(int action);
  void AfterMove();
  // After rows were written or removed without a move (the bound controls reload; bound grids
  // re-read their rows).
  void AfterWrite();
  // Runs a program's own action on the control's rows as the control runs its own: Validate for
  // `action` first (when it is cancelled nothing is done and false is returned; else the bound
  // edits are written), then `op` on the live recordset (its moves there raise no events), then
  // what `end` says. An op that returns false did nothing, and nothing follows it; Act returns
  // false. An op that raises is followed by what `onError` says (its own errors passed over),
  // and its error goes on to the caller.
  bool Act(int action, const std::function<bool(dao::Recordset&)>& op, ActionEnd end,
           ActionEnd onError = ActionEnd::None);

  // Sets the action that shows the control's own error message (tests record it); an empty
  // action restores the message box. Returns the previous one.
  static std::function<void(const QString&)> SetMessageAction(std::function<void(const QString&)> action);
  static void ShowMessage(const QString& text);

 signals:
  void Reposition();
  void Validate(int& action, int& save);
  void Error(int dataErr, int& response);
  // For bound grids, raised before Reposition: the rows were read anew / the position moved.
  void RowsReloaded();
  void PositionMoved();
  // Raised while a bound control is being loaded with a field value (the old control's Change
  // from the binding): changes made here become part of what was loaded, not edits.
  void BoundValueLoaded(QWidget* control);

 private:
  void AddBinding(Binding binding);
  // Opens the record source a Refresh left to be opened when asked.
  void OpenAsked();
  // Whether anything would see what a Refresh reads: a bound control or grid, or a handler of
  // the events it raises.
  bool Followed() const;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> rowWriters_;
  void LoadBoundControls();
  void WriteBoundValues(bool onlyChanged);
  bool AnyBoundChange() const;
  void RaiseReposition();
  void UserAction(const std::function<void()>& action);

  QString databaseName_;
  QString recordSource_;
  int recordsetType_ = vbRSTypeDynaset;
  bool readOnly_ = false;
  dao::Database database_;
  QString openedName_;
  dao::Recordset recordset_;
  bool opensWhenAsked_ = false;
  // What a Refresh left to be opened when asked.
  struct Asked {
    dao::Database database;
    QString source;
    int type;
    int options;
  };
  std::optional<Asked> asked_;
  std::vector<Binding> bindings_;
  QLabel* caption_ = nullptr;
  QToolButton* buttons_[4] = {};

  int validateDepth_ = 0;
  int repositionDepth_ = 0;
  int pendingRepositions_ = 0;
};

}  // namespace forms
