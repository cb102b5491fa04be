/*
 * Edits the secondary headings stored under one main heading of a farm database. SecondaryHeadings
 * runs the queries, and a private dialog class drives them. CreateCashbookHeadingsEditor returns
 * whatever a factory set through SetCashbookHeadingsEditorFactory makes; with no factory it
 * returns that dialog, or nullptr when no QApplication runs. A caller gives the main row with
 * SetMainHeading before Launch, which opens the database and builds the window; each button then
 * runs one SecondaryHeadings change, shows any raised VbError in a message box and lists the rows
 * again. Secondary ids sit in the hundred after the main row, and the main row divided by 100
 * gives the main code the tables are keyed on.
 */
#include "platform/editors/CashbookHeadings.h"

#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace editors {

namespace {

// The factory in force (empty: the default); set and read on the GUI thread only.
CashbookHeadingsEditorFactory& HeadingsSlot() {
  // A function-local static, so the slot exists on first use; the returned reference is what the
  // Set and Current functions below both act on.
  static CashbookHeadingsEditorFactory factory;
  return factory;
}

// Ids and codes are whole numbers: they reach the statement as digits.
QString Number(std::int32_t value) { return QString::number(value); }

// Raised by Add once the main row's hundred has no id left past the highest one in use.
constexpr std::int32_t kErrNoRoomForHeading = 3022;

class HeadingsDialog : public CashbookHeadingsEditor {
 public:
  explicit HeadingsDialog(QString farmPath) : farmPath_(std::move(farmPath)) {}
  // Only the value is kept; the caller's variable is read once and never written back.
  void SetMainHeading(std::int32_t& mainRowId) override { mainRowId_ = mainRowId; }
  void ClearMainHeading() override { mainRowId_ = 0; }
  void Launch(bool launchFlag) override;

 private:
  QString farmPath_;
  // 0 stands for no main heading: the list stays empty and Add does nothing.
  std::int32_t mainRowId_ = 0;
};

void HeadingsDialog::Launch(bool launchFlag) {
  // The database is opened for the span of one Launch and closed once the dialog returns.
  dao::Database db = dao::DBEngine().OpenDatabase(farmPath_);
  SecondaryHeadings headings(db, mainRowId_);
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("frm_SecondaryHeadings"));
  dialog.setWindowTitle(QStringLiteral("Secondary Headings"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lst_Headings"));
  auto* add = new QPushButton(QStringLiteral("&Add"), &dialog);
  auto* rename = new QPushButton(QStringLiteral("&Rename"), &dialog);
  auto* remove = new QPushButton(QStringLiteral("&Delete"), &dialog);
  auto* close = new QPushButton(QStringLiteral("&Close"), &dialog);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {add, rename, remove, close}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addLayout(buttons);

  std::vector<SecondaryHeading> shown;
  auto reload = [&] {
    // With mainRowId_ at 0 the database is not queried, so a cleared editor shows an empty list.
    shown = mainRowId_ != 0 ? headings.List() : std::vector<SecondaryHeading>{};
    list->clear();
    for (const SecondaryHeading& h : shown) list->addItem(QStringLiteral("%1  %2").arg(h.Id).arg(h.Name));
  };
  auto current = [&]() -> const SecondaryHeading* {
    const int row = list->currentRow();
    // currentRow() is -1 when nothing is selected, and a row past the end of shown gives nullptr;
    // the buttons below then return without a change.
    return row >= 0 && row < static_cast<int>(shown.size()) ? &shown[static_cast<std::size_t>(row)] : nullptr;
  };
  // A refused change is told and changes nothing.
  auto attempt = [&](const std::function<void()>& change) {
    try {
      change();
    } catch (const vb::VbError& e) {
      suite::MsgBox(e.Description(), suite::kIconExclamation | suite::kButtonsOk, dialog.windowTitle());
    }
    // The list is read again after a refused change too, so it shows what the database now holds.
    reload();
  };
  QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
    if (mainRowId_ == 0) return;
    bool ok = false;
    const QString name = QInputDialog::getText(&dialog, dialog.windowTitle(), QStringLiteral("Heading name"),
                                               QLineEdit::Normal, QString(), &ok);
    // Cancel (ok false) or a name of only spaces makes no change; the name is stored trimmed.
    if (ok && !name.trimmed().isEmpty()) attempt([&] { headings.Add(name.trimmed()); });
  });
  QObject::connect(rename, &QPushButton::clicked, &dialog, [&] {
    const SecondaryHeading* h = current();
    if (h == nullptr) return;
    bool ok = false;
    const QString name = QInputDialog::getText(&dialog, dialog.windowTitle(), QStringLiteral("Heading name"),
                                               QLineEdit::Normal, h->Name, &ok);
    // The id is copied out because h points into shown, which reload replaces after the change.
    const std::int32_t id = h->Id;
    if (ok && !name.trimmed().isEmpty()) attempt([&] { headings.Rename(id, name.trimmed()); });
  });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    const SecondaryHeading* h = current();
    if (h == nullptr) return;
    const std::int32_t id = h->Id;
    attempt([&] { headings.Delete(id); });
  });
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  Q_UNUSED(launchFlag);
  // Fills the list before exec, so the dialog opens with the current headings.
  reload();
  dialog.exec();
  db.Close();
}

}  // namespace

std::unique_ptr<CashbookHeadingsEditor> CreateCashbookHeadingsEditor(const QString& farmPath) {
  if (const CashbookHeadingsEditorFactory factory = HeadingsSlot()) return factory(farmPath);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return std::make_unique<HeadingsDialog>(farmPath);
}

void SetCashbookHeadingsEditorFactory(CashbookHeadingsEditorFactory factory) { HeadingsSlot() = std::move(factory); }

CashbookHeadingsEditorFactory CurrentCashbookHeadingsEditorFactory() { return HeadingsSlot(); }

SecondaryHeadings::SecondaryHeadings(dao::Database db, std::int32_t mainRowId)
    : db_(std::move(db)), mainRowId_(mainRowId) {}

QString SecondaryHeadings::MainName() const {
  dao::Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT [Account Name] FROM [Account Codes] WHERE [Account Code] = ") + Number(MainCode()),
      dao::dbOpenSnapshot);
  // No [Account Codes] row for the main code gives an empty name, so a cached name then starts
  // with " : ".
  const QString name = rs.EOF_() ? QString() : vb::CStr(rs["Account Name"].Value());
  rs.Close();
  return name;
}

std::vector<SecondaryHeading> SecondaryHeadings::List() const {
  std::vector<SecondaryHeading> list;
  dao::Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT [Secondary Codes ID], Name, [Cached Name] FROM [Secondary Codes] WHERE [Main Code ID] = ") +
          Number(MainCode()) + QStringLiteral(" ORDER BY [Secondary Codes ID]"),
      dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) {
    // A Null cached name is listed as an empty string, not converted.
    const vb::Variant cached = rs["Cached Name"].Value();
    list.push_back({vb::CLng(rs["Secondary Codes ID"].Value()), vb::CStr(rs["Name"].Value()),
                    cached.IsNull() ? QString() : vb::CStr(cached)});
  }
  rs.Close();
  return list;
}

std::int32_t SecondaryHeadings::Add(const QString& name) {
  // Add takes one past the highest id already in the main row's hundred, not the first gap, and
  // relies on List coming back in ascending id order. With mainRowId_ 4200 and rows 4200, 4201 and
  // 4203, id starts at 4201: 4200 is below it, 4201 moves it to 4202 and 4203 moves it to 4204.
  // Ids at or past 4300 are ignored, and once id reaches 4300 error 3022 is raised before anything
  // is written.
  std::int32_t id = mainRowId_ + 1;
  for (const SecondaryHeading& h : List())
    if (h.Id >= id && h.Id < mainRowId_ + 100) id = h.Id + 1;
  if (id >= mainRowId_ + 100) vb::Raise(kErrNoRoomForHeading, QStringLiteral("This heading has no room for another."));
  dao::Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT * FROM [Secondary Codes] WHERE [Main Code ID] = ") + Number(MainCode()), dao::dbOpenDynaset);
  rs.AddNew();
  rs["Secondary Codes ID"].SetValue(vb::Variant(id));
  rs["Main Code ID"].SetValue(vb::Variant(MainCode()));
  // The same text goes into all four name fields.
  for (const char* field : {"Name", "Englishname", "Spanishname", "Portuguesename"}) rs[field].SetValue(vb::Variant(name));
  // With a main name of Feed and a name of Hay the cached name is "Feed : Hay".
  rs["Cached Name"].SetValue(vb::Variant(MainName() + QStringLiteral(" : ") + name));
  rs.Update();
  rs.Close();
  return id;
}

void SecondaryHeadings::Rename(std::int32_t id, const QString& name) {
  dao::Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT * FROM [Secondary Codes] WHERE [Secondary Codes ID] = ") + Number(id), dao::dbOpenDynaset);
  // An id with no row raises before any edit begins.
  if (rs.EOF_()) vb::Raise(3021);
  rs.Edit();
  rs["Name"].SetValue(vb::Variant(name));
  rs["Cached Name"].SetValue(vb::Variant(MainName() + QStringLiteral(" : ") + name));
  rs.Update();
  rs.Close();
}

void SecondaryHeadings::Delete(std::int32_t id) {
  // The main heading's own row is refused before any query runs.
  if (id == mainRowId_) vb::Raise(kErrHeadingInUse, QStringLiteral("The main heading's own row cannot be deleted."));
  dao::Recordset used = db_.OpenRecordset(
      QStringLiteral("SELECT [Account Code] FROM TransactionDetails WHERE [Account Code] = ") + Number(id),
      dao::dbOpenSnapshot);
  // A single TransactionDetails row with this id as its account code is enough to block the
  // delete.
  const bool inUse = !used.EOF_();
  used.Close();
  if (inUse) vb::Raise(kErrHeadingInUse, QStringLiteral("This heading has been used in the cashbook."));
  // Because the main code is part of the WHERE clause, an id under another main heading matches no
  // row and nothing is deleted; dbFailOnError makes a failed statement raise.
  db_.Execute(QStringLiteral("DELETE FROM [Secondary Codes] WHERE [Secondary Codes ID] = ") + Number(id) +
                  QStringLiteral(" AND [Main Code ID] = ") + Number(MainCode()),
              dao::dbFailOnError);
}

}  // namespace editors
