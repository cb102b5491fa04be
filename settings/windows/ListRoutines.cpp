/*
 * Builds the pages' list routines for the settings window. ConnectListRoutines stores two
 * callables on the window: one passes a row deletion on to the wage lists' routine, and the other
 * makes a RebatesEditor. Each RebatesEditor owns its own frm_Rebates form and forwards every
 * setter to a field of that form.
 */
#include "settings/windows/ListRoutines.h"

#include "settings/windows/bas_Deductions.h"
#include "settings/windows/frm_Rebates.h"
#include "settings/windows/TableEditor.h"
#include "settings/windows/frm_setup.h"

#include "platform/forms/Form.h"

#include <memory>

namespace settings {

namespace {

// frm_Rebates behind the taxation page's editor: made and loaded, its fields set, shown modally.
class RebatesEditor : public TableEditor {
 public:
  // Load runs in the constructor, so the caller's setters write into an already loaded form. The
  // unique_ptr ties the form's life to the editor's.
  explicit RebatesEditor(SettingsSession& session) : form_(std::make_unique<frm_Rebates>(session)) { form_->Load(); }
  void SetDBName(const QString& value) override { form_->DBName = value; }
  void SetDBTablename(const QString& value) override { form_->DBTablename = value; }
  void SetDefSQL(const QString& value) override { form_->DefSQL = value; }
  void SetNumColumns(std::int32_t value) override { form_->NumColumns = value; }
  void SetIDColumn(std::int32_t value) override { form_->IDColumn = value; }
  void SetIDColName(const QString& value) override { form_->IDColName = value; }
  void ShowModal(QWidget* owner) override { form_->Show(forms::vbModal, owner); }

 private:
  std::unique_ptr<frm_Rebates> form_;
};

}  // namespace

void ConnectListRoutines(frm_setup& frm) {
  frm.DeleteRecordsetRecord = [](forms::DataControl* data, const QString& fieldName, const QString& kind) {
    settings::DeleteRecordsetRecord(data, fieldName, kind);
  };
  // Every call makes a new editor from the owning window's session, and the caller then owns it.
  frm.NewRebatesEditor = [](frm_setup& owner) -> std::unique_ptr<TableEditor> {
    return std::make_unique<RebatesEditor>(owner.Session());
  };
}

}  // namespace settings
