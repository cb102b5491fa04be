/*
 * Runs the chooser shown before a stock class is deleted. The caller gives it the class through
 * DeleteMobName and DelMobID; each activation then runs SetUpChooseMobForm, which queries every
 * other class, fills lst_mobs and keeps ids_ and names_ parallel to its items. A list click copies
 * the picked item's id and name into chosenId_ and chosenName_. OK runs CheckCancel, and OK,
 * Cancel and the close box each leave cancelDelete_ set or cleared; the caller reads the outcome
 * after the form is hidden. Every handler runs inside RunReported under its form and method name.
 */
#include "settings/windows/frm_chooseMob.h"

#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
#include "settings/windows/SetupConventions.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings {

frm_chooseMob::frm_chooseMob(SettingsSession& session, QWidget* owner)
    : forms::Form(owner, QStringLiteral("frm_chooseMob")), session_(session) {
  Build();
  connect(lst_mobs, &forms::ListBox::Click, this, [this] { lst_mobs_Click(); });
  connect(cmd_Okay, &forms::CommandButton::Click, this, [this] { cmd_Okay_Click(); });
  connect(cmd_cancel, &forms::CommandButton::Click, this, [this] { cmd_cancel_Click(); });
}

frm_chooseMob::~frm_chooseMob() = default;

void frm_chooseMob::Build() {
  Move(0, 0, 5520, 5040);
  lbl_msg = new forms::Label(this, QStringLiteral("lbl_msg"));
  lbl_msg->Move(180, 120, 5160, 600);
  // An ampersand in a class name then shows as typed instead of marking an access key.
  lbl_msg->SetUseMnemonic(false);
  lbl_msg->SetWordWrap(true);  // the class's name makes the message longer than a line
  lst_mobs = new forms::ListBox(this, QStringLiteral("lst_mobs"));
  lst_mobs->Move(180, 780, 5160, 2880);
  Label3 = new forms::Label(this, QStringLiteral("Label3"));
  Label3->SetCaption(QStringLiteral("Mob chosen"));
  Label3->Move(180, 3780, 1320, 285);
  lbl_choosen = new forms::Label(this, QStringLiteral("lbl_choosen"));
  lbl_choosen->SetUseMnemonic(false);
  lbl_choosen->Move(1560, 3780, 3780, 285);
  cmd_Okay = new forms::CommandButton(this, QStringLiteral("cmd_Okay"));
  cmd_Okay->SetCaption(QStringLiteral("&OK"));
  cmd_Okay->Move(2760, 4320, 1200, 375);
  cmd_cancel = new forms::CommandButton(this, QStringLiteral("cmd_cancel"));
  cmd_cancel->SetCaption(QStringLiteral("Cancel"));
  cmd_cancel->Move(4140, 4320, 1200, 375);
  // Enter chooses, Escape calls the deletion off.
  cmd_Okay->SetDefault(true);
  cmd_cancel->SetCancel(true);
}

void frm_chooseMob::DeleteMobName(const QString& MobToDelete) {
  // Only recorded here; the message and caption are built from it in SetUpChooseMobForm when the
  // form activates, so it has to be set before the form is shown.
  RunReported(FormPlace("frm_chooseMob", "DeleteMobName"), [&] { deleteMobName_ = MobToDelete; });
}

void frm_chooseMob::DelMobID(std::int32_t mobid) {
  // The id is the query parameter that leaves the class being deleted out of the list.
  RunReported(FormPlace("frm_chooseMob", "DelMobID"), [&] { delMobId_ = mobid; });
}

void frm_chooseMob::Form_Load() {
  RunReported(FormPlace("frm_chooseMob", "Form_Load"), [&] {
    ApplySkin(this);
    if (session_.TrueSwitch) {
      CentreForm(this);
    } else {
      CentreFormOnScreen(this);
    }
  });
}

void frm_chooseMob::Form_Activate() {
  // The list is built on each activation, not once at load, so it reflects the class set after
  // construction and restores an earlier choice by its id.
  RunReported(FormPlace("frm_chooseMob", "Form_Activate"), [&] { SetUpChooseMobForm(); });
}

void frm_chooseMob::SetUpChooseMobForm() {
  RunReported(FormPlace("frm_chooseMob", "SetUpChooseMobForm"), [&] {
    dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName());
    // Joins each class to its stock type and the type's account code to get the account level
    // shown after the name; pClassID leaves out the class being deleted.
    dao::QueryDef query = db.CreateQueryDef(
        QString(),
        QStringLiteral("SELECT DISTINCTROW [Stock Class Names].[Class Name], [Account Codes].[Account Level], "
                       "[Stock Class Names].[Class ID] FROM [Account Codes] INNER JOIN ([Stock Class Names] INNER JOIN "
                       "[Stock Types] ON [Stock Class Names].[Stock Type ID] = [Stock Types].[Type ID]) ON "
                       "[Account Codes].[Account Code] = [Stock Types].[Account Code] "
                       "WHERE [Stock Class Names].[Class ID] <> [pClassID];"));
    query.SetParameterValue(QStringLiteral("pClassID"), vb::Variant(delMobId_));
    dao::Recordset rs = query.OpenRecordset(dao::dbOpenSnapshot);
    // The list and both vectors are cleared together, so item i of lst_mobs always matches ids_[i]
    // and names_[i].
    ids_.clear();
    names_.clear();
    lst_mobs->Clear();
    int chosenItem = -1;
    for (; !rs.EOF_(); rs.MoveNext()) {
      const QString name = vb::CStr(rs.Fields(0).Value());
      const vb::Variant level = rs.Fields(1).Value();
      const std::int32_t id = vb::CLng(rs.Fields(2).Value());
      // Items read "Name:Level"; a null level leaves "Name:".
      lst_mobs->AddItem(name + QLatin1Char(':') + (level.IsNull() ? QString() : vb::CStr(level)));
      // Taken before the push, so the size is the index this item gets in the list.
      if (id == chosenId_) chosenItem = static_cast<int>(ids_.size());
      ids_.push_back(id);
      names_.push_back(name);
    }
    rs.Close();
    db.Close();
    // A choice made before stays chosen, in the list and the label alike.
    if (chosenItem >= 0) {
      // The blocker keeps SetListIndex from firing lst_mobs_Click while the earlier choice is
      // restored; the label is set by hand instead.
      const QSignalBlocker quiet(lst_mobs);
      lst_mobs->SetListIndex(chosenItem);
      lbl_choosen->SetCaption(lst_mobs->List(chosenItem));
    } else {
      // An earlier choice that is no longer listed is dropped, so no stale id is handed back.
      chosenId_ = 0;
      chosenName_.clear();
      lbl_choosen->SetCaption(QString());
    }
    lbl_msg->SetCaption(
        TranslateText(QStringLiteral("Choose a mob to use for '|0|' entries in the Feed, Diary and Budget"),
                      {vb::Variant(deleteMobName_)}));
    SetCaption(TranslateText(QStringLiteral("Deleting |0|"), {vb::Variant(deleteMobName_)}));
  });
}

void frm_chooseMob::lst_mobs_Click() {
  RunReported(FormPlace("frm_chooseMob", "lst_mobs_Click"), [&] {
    const int item = lst_mobs->ListIndex();
    // A click with nothing selected gives -1 and is ignored, as is an index past the vectors.
    if (item < 0 || item >= static_cast<int>(ids_.size())) return;
    chosenId_ = ids_[static_cast<std::size_t>(item)];
    chosenName_ = names_[static_cast<std::size_t>(item)];
    lbl_choosen->SetCaption(lst_mobs->List(item));
  });
}

bool frm_chooseMob::CheckCancel() {
  bool keepOpen = false;
  RunReported(FormPlace("frm_chooseMob", "CheckCancel"), [&] {
    int answer = vbYes;
    // The question is asked only when nothing has been chosen; with a choice, answer stays vbYes.
    if (lbl_choosen->Caption().isEmpty()) {
      answer = MsgBoxStub(TranslateText(QStringLiteral("No mob has been choosen.  Do you want to lose |0| entries"),
                                        {vb::Variant(deleteMobName_)}) +
                              QStringLiteral("\r\n\r\nSelecting YES will delete ALL entries associated with this "
                                             "Mob/Animal"),
                          vbYesNoCancel, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
                          session_.TrueSwitch);
    }
    // Yes goes ahead, with the chosen class or with none; No returns to the list; Cancel, or any
    // other answer, calls the deletion off.
    if (answer == vbYes) {
      // The class is taken by its id, whatever its name holds; nothing chosen moves nothing.
      if (lbl_choosen->Caption().isEmpty()) {
        chosenId_ = 0;
        chosenName_.clear();
      }
      cancelDelete_ = false;
    } else if (answer == vbNo) {
      keepOpen = true;
    } else {
      // The form still hides after this, since keepOpen stays false.
      cancelDelete_ = true;
    }
  });
  return keepOpen;
}

void frm_chooseMob::cmd_Okay_Click() {
  RunReported(FormPlace("frm_chooseMob", "cmd_okay_Click"), [&] {
    // closing_ marks a close by a button, so Form_QueryUnload does not take it for the close box.
    // Hide rather than Unload leaves the choice readable by the caller.
    if (CheckCancel()) return;
    closing_ = true;
    Hide();
  });
}

void frm_chooseMob::cmd_cancel_Click() {
  RunReported(FormPlace("frm_chooseMob", "cmd_Cancel_Click"), [&] {
    // Cancel skips CheckCancel entirely: no question is asked and no class is chosen.
    cancelDelete_ = true;
    closing_ = true;
    Hide();
  });
}

// cancel is never set, so the close box always lets the window go; it only decides cancelDelete_.
void frm_chooseMob::Form_QueryUnload(int& /*cancel*/, int unloadMode) {
  // The window's close box calls the deletion off, as Cancel does.
  if (unloadMode == forms::vbFormControlMenu && !closing_) cancelDelete_ = true;
}

}  // namespace settings
