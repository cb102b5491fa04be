/*
 * Shows and saves one address's pay details. The constructor places a PayDetailsEditor and an OK
 * button, and the editor's SaveNow calls back into SaveWageForm. Form_Load opens the farm and wage
 * databases and gives them to the editor. Form_Activate loads the editor for addressID_.
 * Form_Unload checks the KiwiSaver rate, saves through the editor, then detaches and closes both
 * databases.
 */
#include "addressbook/frmPaydetails.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krWindowHelpers.h"
#include "addressbook/AddressGlobals.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"

#include <exception>

namespace addressbook {

namespace {

using forms::Place;

// The window's handlers show an error with the window's message, naming the handler.
template <class F>
void Handle(const QString& procedure, F&& body) {
  // Only std::exception is caught here; any other exception leaves the handler.
  try {
    body();
  } catch (const std::exception& e) {
    ShowWindowError(QStringLiteral("frmPaydetails"), e, procedure);
  }
}

}  // namespace

frmPaydetails::frmPaydetails(BookState& book, QWidget* parent)
    : Form(parent, QStringLiteral("frmPaydetails")), book_(book) {
  SetCaption(QStringLiteral("Employee Pay Information"));
  SetStartUpPosition(forms::vbStartUpOwner);
  Place(this, 0, 0, 620, 444);
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  SetKeyPreview(true);

  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("PayArea"));
  Place(area, 0, 0, 620, 400);
  editor_ = new PayDetailsEditor(book_, this, area, PayHostTraits::Window());
  editor_->SaveNow = [this] { SaveWageForm(); };

  auto* ok = new forms::CommandButton(this, QStringLiteral("cmdOK"));
  ok->SetCaption(QStringLiteral("&OK"));
  Place(ok, 512, 408, 96, 28);
  ok->SetTabIndex(2000);
  connect(ok, &forms::CommandButton::Click, this,
          [this] { Handle(QStringLiteral("cmdOK_Click"), [this] { cmdOK_Click(); }); });
}

void frmPaydetails::Form_Load() {
  dao::DBEngine();
  farm_ = dao::DBEngine().OpenDatabase(BookSettings(book_).DatabaseName());
  wage_ = dao::DBEngine().OpenDatabase(BookSettings(book_).WageDataBase());
  editor_->SetDatabases(farm_, wage_);
  ApplySkin(this);
  FormatGrid(editor_->tgrdDeductions(), true);
}

void frmPaydetails::Form_Activate() {
  Handle(QStringLiteral("Form_Activate"), [this] {
    // Loaded once for its address: coming back from a message box keeps the entries.
    if (loaded_ && loadedFor_ == addressID_) return;
    editor_->Load(addressID_);
    loaded_ = true;
    loadedFor_ = addressID_;
    helpContextID_ = book_.BookHelpID;
    SetPayDetailsCaptions(*this);
  });
}

void frmPaydetails::Form_KeyPress(int& keyAscii) {
  Handle(QStringLiteral("Form_KeyPress"), [&] {
    // Enter (13) is swallowed and a Tab (9) is sent in its place, so Enter moves to the next
    // control.
    if (keyAscii == 13) {
      keyAscii = 0;
      SendKey(9, true);
    }
  });
}

void frmPaydetails::cmdOK_Click() { Unload(); }

bool frmPaydetails::SaveWageForm() { return editor_->Save(addressID_); }

void frmPaydetails::Form_Unload(int& cancel) {
  // A membership that cannot be looked up counts as one, so the rate check still runs.
  bool member = true;
  try {
    forms::ComboBox* type = editor_->Combo(6);
    // With no type selected (ListIndex below 0), -1 is passed as the type id; a failed lookup
    // leaves member true.
    member = GetKiwiSaverMember(wage_, type->ListIndex() < 0 ? -1 : type->ItemData(type->ListIndex()));
  } catch (const std::exception&) {
  }
  try {
    // The "<Please Select>" placeholder means no rate was chosen; cancel = 1 keeps the window
    // open. Errors reading the combo skip this check.
    if (member && editor_->Combo(8)->Text() == QStringLiteral("<Please Select>")) {
      MsgBoxStub(QStringLiteral("KiwiSaver Employer Contribution Rate has not been selected"), vbOKOnly, GetFirmName(),
                 QStringLiteral("Incomplete Data"), QString(), kMsgStyleInformation, true);
      cancel = 1;
      return;
    }
  } catch (const std::exception&) {
  }
  // Saving happens only if the editor was loaded; a failed save cancels the unload with the
  // databases still open.
  if (loaded_ && !SaveWageForm()) {
    cancel = 1;
    return;
  }
  // The editor gives up its databases before their handles are closed.
  editor_->SetDatabases(dao::Database(), dao::Database());
  dao::CloseHandle(farm_);
  dao::CloseHandle(wage_);
  farm_ = dao::Database();
  wage_ = dao::Database();
  // Resetting loaded_ makes the next activation reload, even for the same address.
  loaded_ = false;
}

}  // namespace addressbook
