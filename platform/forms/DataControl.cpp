/*
 * The data control: a strip of four navigation buttons around a caption that opens a database and
 * a recordset and keeps bound controls in step with the current row. Refresh opens both, or only
 * records what to open when nothing follows the control; OpenAsked opens that recordset on first
 * use. Moves and writes made through a DataRecordset, or by the buttons, go through Act: Validate
 * is raised first and pending bound edits are written, then the operation runs, and afterwards
 * bound controls reload and RowsReloaded, PositionMoved or Reposition are raised. Button clicks
 * run inside UserAction, which turns errors into the Error signal and a message.
 */
#include "platform/forms/DataControl.h"

#include <QMetaMethod>

#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include <algorithm>

namespace forms {

namespace {

constexpr int kErrInvalidPropertyValue = 380;

// One action shared by every data control; while it is empty ShowMessage falls back to a warning
// box.
std::function<void(const QString&)>& MessageAction() {
  static std::function<void(const QString&)> action;
  return action;
}

// Counts a nesting level for the life of a scope, also when a handler raises.
class Depth {
 public:
  // The destructor restores the counter even when a signal handler throws through the scope, so
  // depth checks never stay raised after an error.
  explicit Depth(int& counter) : counter_(counter) { ++counter_; }
  ~Depth() { --counter_; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;

 private:
  int& counter_;
};

}  // namespace

// Null or Empty gives an empty string and strings pass as they are; any other value is converted
// with CStr, and a conversion that raises gives an empty string instead of an error.
QString FieldText(const vb::Variant& value) {
  if (value.IsNullOrEmpty()) return QString();
  if (value.IsString()) return value.Get<QString>();
  try {
    return vb::CStr(value);
  } catch (const vb::VbError&) {
    return QString();
  }
}

// An empty string becomes Null for any field that is not text or memo, so clearing a box bound to
// a number field writes Null; every other value is returned unchanged.
vb::Variant ValueForField(const vb::Variant& value, int fieldType) {
  if (value.IsString() && value.Get<QString>().isEmpty() && fieldType != dao::dbText && fieldType != dao::dbMemo) {
    return vb::Variant::Null();
  }
  return value;
}

// --- DataRecordset ---------------------------------------------------------------------------
void DataRecordset::Act(int action, const std::function<void(dao::Recordset&)>& op, bool reposition) {
  // Without a control the operation runs directly on the recordset and raises no events.
  dao::Recordset& base = *this;
  if (!control_) {
    op(base);
    return;
  }
  // The operation always reports success; reposition picks the Move end (reload, PositionMoved,
  // Reposition), otherwise the Write end (RowsReloaded, reload).
  control_->Act(
      action,
      [&](dao::Recordset&) {
        op(base);
        return true;
      },
      reposition ? ActionEnd::Move : ActionEnd::Write);
}

void DataRecordset::MoveFirst() {
  Act(vbDataActionMoveFirst, [](dao::Recordset& r) { r.MoveFirst(); });
}
void DataRecordset::MoveLast() {
  Act(vbDataActionMoveLast, [](dao::Recordset& r) { r.MoveLast(); });
}
void DataRecordset::MoveNext() {
  Act(vbDataActionMoveNext, [](dao::Recordset& r) { r.MoveNext(); });
}
void DataRecordset::MovePrevious() {
  Act(vbDataActionMovePrevious, [](dao::Recordset& r) { r.MovePrevious(); });
}
void DataRecordset::Move(int rows) {
  // The direction only picks the action Validate is told about: Move(-3) reports MovePrevious,
  // Move(0) and Move(2) report MoveNext.
  Act(rows < 0 ? vbDataActionMovePrevious : vbDataActionMoveNext, [rows](dao::Recordset& r) { r.Move(rows); });
}
void DataRecordset::SetBookmark(const QByteArray& bookmark) {
  Act(vbDataActionBookmark, [&bookmark](dao::Recordset& r) { r.SetBookmark(bookmark); });
}
void DataRecordset::SetAbsolutePosition(int position) {
  Act(vbDataActionBookmark, [position](dao::Recordset& r) { r.SetAbsolutePosition(position); });
}
void DataRecordset::FindFirst(const QString& criteria) {
  Act(vbDataActionFind, [&criteria](dao::Recordset& r) { r.FindFirst(criteria); });
}
void DataRecordset::FindLast(const QString& criteria) {
  Act(vbDataActionFind, [&criteria](dao::Recordset& r) { r.FindLast(criteria); });
}
void DataRecordset::FindNext(const QString& criteria) {
  Act(vbDataActionFind, [&criteria](dao::Recordset& r) { r.FindNext(criteria); });
}
void DataRecordset::FindPrevious(const QString& criteria) {
  Act(vbDataActionFind, [&criteria](dao::Recordset& r) { r.FindPrevious(criteria); });
}
void DataRecordset::AddNew() { Act(vbDataActionAddNew, [](dao::Recordset& r) { r.AddNew(); }); }
// Update and Delete end as writes, so they raise RowsReloaded but neither PositionMoved nor
// Reposition.
void DataRecordset::Update() { Act(vbDataActionUpdate, [](dao::Recordset& r) { r.Update(); }, false); }
void DataRecordset::Delete() { Act(vbDataActionDelete, [](dao::Recordset& r) { r.Delete(); }, false); }

// --- DataControl -----------------------------------------------------------------------------
DataControl::DataControl(QWidget* parent, const QString& name, int index) : ControlT<QWidget>(parent, name, index) {
  InstallRuntime();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The glyph order matches buttons_ 0..3 (first, previous, next, last); the caption sits between
  // 1 and 2 and takes the spare width.
  const char* glyphs[4] = {"|<", "<", ">", ">|"};
  for (int i = 0; i < 4; ++i) {
    buttons_[i] = new QToolButton(this);
    buttons_[i]->setText(QString::fromLatin1(glyphs[i]));
    // The buttons take no focus, so clicking one leaves the keyboard focus where it was.
    buttons_[i]->setFocusPolicy(Qt::NoFocus);
  }
  caption_ = new QLabel(name, this);
  caption_->setAlignment(Qt::AlignCenter);
  layout->addWidget(buttons_[0]);
  layout->addWidget(buttons_[1]);
  layout->addWidget(caption_, 1);
  layout->addWidget(buttons_[2]);
  layout->addWidget(buttons_[3]);
  connect(buttons_[0], &QToolButton::clicked, this, [this] { ClickFirst(); });
  connect(buttons_[1], &QToolButton::clicked, this, [this] { ClickPrevious(); });
  connect(buttons_[2], &QToolButton::clicked, this, [this] { ClickNext(); });
  connect(buttons_[3], &QToolButton::clicked, this, [this] { ClickLast(); });
}

DataControl::~DataControl() {
  // Edits still held by bound controls are written, without events: the window around the
  // control is going away.
  try {
    if (!recordset_.IsNothing() && AnyBoundChange()) WriteBoundValues(true);
  } catch (...) {
    // Edits that could not be kept are never lost silently.
    HandleEscapedError((objectName() + QStringLiteral(" Unload")).toUtf8().constData());
  }
}

// Only the path is recorded; Refresh opens it when it differs from the name last opened.
void DataControl::SetDatabaseName(const QString& path) { databaseName_ = path; }

// The database counts as already opened, so Refresh reuses it until the name changes.
void DataControl::SetDatabase(const dao::Database& db) {
  database_ = db;
  databaseName_ = db.Name();
  openedName_ = databaseName_;
}

void DataControl::SetRecordsetType(int type) {
  if (type < vbRSTypeTable || type > vbRSTypeSnapShot) vb::Raise(kErrInvalidPropertyValue);
  recordsetType_ = type;
}

QString DataControl::Caption() const { return caption_->text(); }

void DataControl::SetCaption(const QString& caption) { caption_->setText(caption); }

void DataControl::Refresh() {
  // The new database is opened before the old one is closed, so a failing open leaves the old
  // database and recordset in place.
  if (database_.IsNothing() || openedName_ != databaseName_) {
    dao::Database opened = dao::DBEngine().OpenDatabase(databaseName_, false, readOnly_);
    if (!database_.IsNothing()) {
      try {
        database_.Close();
      } catch (const vb::VbError&) {
        // the old file is left either way
      }
    }
    database_ = opened;
    openedName_ = databaseName_;
  }
  // RecordsetType is checked to lie between Table and SnapShot; any value between those two opens
  // a dynaset.
  const int type = recordsetType_ == vbRSTypeTable     ? -1
                   : recordsetType_ == vbRSTypeSnapShot ? dao::dbOpenSnapshot
                                                        : dao::dbOpenDynaset;
  const int options = readOnly_ ? dao::dbReadOnly : 0;
  // The stored request keeps the database as it is now; a later Recordset(), action, UpdateRecord,
  // Close or button click opens it through OpenAsked.
  if (opensWhenAsked_ && !Followed()) {
    // Nothing would see the rows or the events now: they are read by whoever asks for them.
    recordset_ = dao::Recordset();
    asked_ = Asked{database_, recordSource_, type, options};
    return;
  }
  dao::Recordset rs = database_.OpenRecordset(recordSource_, type, options);
  asked_.reset();
  recordset_ = rs;
  emit RowsReloaded();
  AfterMove();
}

// Followed is true when any binding still has its control, any row writer's owner is alive, or any
// of the four listed signals is connected; Validate and Error are not counted.
bool DataControl::Followed() const {
  return std::any_of(bindings_.begin(), bindings_.end(), [](const Binding& b) { return b.control; }) ||
         std::any_of(rowWriters_.begin(), rowWriters_.end(), [](const auto& writer) { return writer.first; }) ||
         isSignalConnected(QMetaMethod::fromSignal(&DataControl::Reposition)) ||
         isSignalConnected(QMetaMethod::fromSignal(&DataControl::RowsReloaded)) ||
         isSignalConnected(QMetaMethod::fromSignal(&DataControl::PositionMoved)) ||
         isSignalConnected(QMetaMethod::fromSignal(&DataControl::BoundValueLoaded));
}

void DataControl::OpenAsked() {
  if (!asked_) return;
  // The request is taken and cleared before opening, so an open that raises leaves nothing pending
  // and recordset_ stays Nothing.
  Asked asked = std::move(*asked_);
  asked_.reset();
  recordset_ = asked.database.OpenRecordset(asked.source, asked.type, asked.options);
}

DataRecordset DataControl::Recordset() {
  OpenAsked();
  if (recordset_.IsNothing()) vb::Raise(vb::kErrObjectVariableNotSet);
  return DataRecordset(recordset_, this);
}

// A recordset with rows is moved to its first row; an empty one or Nothing is kept as given.
void DataControl::SetRecordset(const dao::Recordset& rs) {
  asked_.reset();
  recordset_ = rs;
  if (!rs.IsNothing() && !(rs.BOF() && rs.EOF_())) recordset_.MoveFirst();
  emit RowsReloaded();
  AfterMove();
}

bool DataControl::BeforeAction(int action) {
  OpenAsked();
  // An action started from a Validate handler raises no second Validate and writes nothing.
  if (recordset_.IsNothing() || validateDepth_ > 0) return true;
  int act = action;
  // save starts at -1 only when a bound control holds an edit; a handler can set act to Cancel to
  // stop the action or save to 0 to skip writing.
  int save = AnyBoundChange() ? -1 : 0;
  {
    const Depth depth(validateDepth_);
    emit Validate(act, save);
  }
  if (act == vbDataActionCancel) return false;
  if (save != 0 && AnyBoundChange()) WriteBoundValues(true);
  return true;
}

void DataControl::AfterMove() {
  LoadBoundControls();
  emit PositionMoved();
  RaiseReposition();
}

void DataControl::AfterWrite() {
  emit RowsReloaded();
  LoadBoundControls();
}

bool DataControl::Act(int action, const std::function<bool(dao::Recordset&)>& op, ActionEnd end, ActionEnd onError) {
  // WriteAndMove runs both ends, write first, so grids reload before bound controls and Reposition
  // see the new row.
  const auto finish = [this](ActionEnd how) {
    if (how == ActionEnd::Write || how == ActionEnd::WriteAndMove) AfterWrite();
    if (how == ActionEnd::Move || how == ActionEnd::WriteAndMove) AfterMove();
  };
  if (!BeforeAction(action)) return false;
  try {
    // An operation that returns false ends the action without any after-events.
    if (!op(recordset_)) return false;
  } catch (...) {
    // The controls show where the failed action left the rows; the failure that stopped it is the
    // one the caller gets.
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { finish(onError); });
    throw;
  }
  finish(end);
  return true;
}

void DataControl::RaiseReposition() {
  // A Reposition handler that moves again nests here; past the depth limit the event is only
  // counted.
  if (repositionDepth_ >= kMaxRepositionDepth) {
    // Too deep: delivered once the handlers above have returned.
    ++pendingRepositions_;
    return;
  }
  {
    const Depth depth(repositionDepth_);
    emit Reposition();
  }
  // Only the outermost call delivers counted events, each round collapsing any number of them into
  // one Reposition.
  if (repositionDepth_ > 0) return;
  int rounds = 0;
  while (pendingRepositions_ > 0) {
    if (++rounds > kMaxRepositionRounds) {
      qWarning("%s: Reposition keeps repositioning; the chain is cut", qPrintable(objectName()));
      pendingRepositions_ = 0;
      break;
    }
    // Cleared before emitting so that moves made by this round's handlers count toward the next
    // round.
    pendingRepositions_ = 0;
    const Depth depth(repositionDepth_);
    emit Reposition();
  }
}

void DataControl::UpdateRecord() {
  OpenAsked();
  if (recordset_.IsNothing()) vb::Raise(vb::kErrObjectVariableNotSet);
  const auto writers = rowWriters_;  // a write may re-bind a grid
  for (const auto& [owner, write] : writers)
    if (owner) write();
  const bool changed = AnyBoundChange();
  // Called even when nothing changed; changed was taken before, so the later check still sees
  // whether edits existed.
  WriteBoundValues(true);
  // A row begun on the recordset (AddNew, Edit) is written with the controls' values, and
  // without them when no control is bound: the program filled its fields itself.
  const bool begun = recordset_.EditMode() != dao::dbEditNone;
  if (begun) recordset_.Update();
  // Bound grids read the rows again only when a row was written here: a grid that wrote its
  // own row has read them already.
  if (changed || begun) emit RowsReloaded();
}

void DataControl::AddRowWriter(QObject* owner, std::function<void()> write) {
  // Each owner has at most one writer: adding again replaces the earlier one.
  RemoveRowWriter(owner);
  rowWriters_.emplace_back(owner, std::move(write));
}

void DataControl::RemoveRowWriter(QObject* owner) {
  // Writers whose owner pointer has become null are pruned on every removal as well.
  std::erase_if(rowWriters_, [owner](const auto& writer) { return writer.first == owner || !writer.first; });
}

void DataControl::UpdateControls() { LoadBoundControls(); }

void DataControl::Close() {
  OpenAsked();
  if (recordset_.IsNothing()) return;
  // The result is ignored: Close goes ahead even when a Validate handler asks to cancel.
  BeforeAction(vbDataActionClose);
  try {
    recordset_.Close();
  } catch (const vb::VbError&) {
    // closing a recordset whose database has gone
  }
  recordset_ = dao::Recordset();
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(), [](const Binding& b) { return !b.control; }),
                  bindings_.end());
  // Each remaining binding's current value becomes its loaded value, so it does not count as a
  // pending edit.
  for (Binding& b : bindings_) b.loaded = b.read();
  emit RowsReloaded();
}

// --- navigation buttons ----------------------------------------------------------------------
void DataControl::UserAction(const std::function<void()>& action) {
  // Nothing escapes to Qt's click dispatch: a VbError raises Error with response 1, and a handler
  // that sets it to 0 suppresses the message; any other error is handled as an escaped Reposition
  // error.
  try {
    action();
  } catch (const vb::VbError& e) {
    int response = 1;
    try {
      emit Error(e.Number(), response);
    } catch (...) {
      HandleEscapedError("Error");
    }
    if (response != 0) ShowMessage(e.Description());
  } catch (...) {
    HandleEscapedError("Reposition");
  }
}

void DataControl::ClickFirst() {
  UserAction([this] {
    if (HasRecordset()) Recordset().MoveFirst();
  });
}

void DataControl::ClickLast() {
  UserAction([this] {
    if (HasRecordset()) Recordset().MoveLast();
  });
}

void DataControl::ClickNext() {
  UserAction([this] {
    OpenAsked();
    // An empty recordset, BOF and EOF both true, makes the button do nothing.
    if (!HasRecordset() || (recordset_.BOF() && recordset_.EOF_())) return;
    // Past the last row the control stays on the last one, as the old control's EOF action did.
    Recordset().Act(vbDataActionMoveNext, [](dao::Recordset& r) {
      // On the last row MoveNext lands on EOF and MoveLast returns to the last row, so the
      // position stays on a row.
      if (!r.EOF_()) r.MoveNext();
      if (r.EOF_()) r.MoveLast();
    });
  });
}

void DataControl::ClickPrevious() {
  UserAction([this] {
    OpenAsked();
    if (!HasRecordset() || (recordset_.BOF() && recordset_.EOF_())) return;
    Recordset().Act(vbDataActionMovePrevious, [](dao::Recordset& r) {
      // On the first row MovePrevious lands on BOF and MoveFirst returns to the first row.
      if (!r.BOF()) r.MovePrevious();
      if (r.BOF()) r.MoveFirst();
    });
  });
}

std::function<void(const QString&)> DataControl::SetMessageAction(std::function<void(const QString&)> action) {
  // The previous action is returned so a caller can put it back afterwards.
  std::function<void(const QString&)> previous = MessageAction();
  MessageAction() = std::move(action);
  return previous;
}

void DataControl::ShowMessage(const QString& text) {
  if (MessageAction()) {
    MessageAction()(text);
    return;
  }
  // Shown without a parent window and without a title.
  QMessageBox::warning(nullptr, QString(), text);
}

}  // namespace forms
