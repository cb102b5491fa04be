#include "settings/windows/bas_Deductions.h"

#include "settings/core/Reporting.h"
#include "settings/core/WageListRows.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>

namespace settings {

namespace {

// The one field of a new list row, asked for under the item's name.
void AddNamedRow(forms::DataControl* data, grid::TDBGrid* grid, const char* field,
                 const char* prompt, std::int32_t maxLength, const char* kind, std::size_t entries,
                 const char* procedure) {
  RunReported(QString::fromLatin1(procedure), [&] {
    std::vector<NewRecordField> fields(entries);
    fields[0] = NewRecordField{QString::fromLatin1(field), vb::Variant(), kNewRecordText, QString::fromLatin1(prompt),
                               maxLength};
    AddRecordsetRecord(data, fields, QString::fromLatin1(kind));
    grid->SetFocus();
  });
}

}  // namespace

void AddTaxRate(forms::DataControl* data, grid::TDBGrid* grid) {
  AddNamedRow(data, grid, "Taxname", "Tax Rate", 255, "TaxRate", 2, "bas_Deductions.AddTaxRate");
}

void AddDeduct(forms::DataControl* data, grid::TDBGrid* grid) {
  AddNamedRow(data, grid, "Deductionname", "Deduction", 30, "Deductions", 1, "bas_Deductions.AddDeduct");
}

void AddContribution(forms::DataControl* data, grid::TDBGrid* grid) {
  AddNamedRow(data, grid, "ContributionName", "Contribution", 30, "Contributions", 1, "bas_Deductions.AddContribution");
}

void AddRecordsetRecord(forms::DataControl* data, std::vector<NewRecordField>& fields, const QString& kind) {
  RunReported(QStringLiteral("AddRecordsetRecord"), [&] {
    forms::DataRecordset rs = data->Recordset();
    // The value is asked for before the row is begun: no row waits on the user.
    const NewRecordField* field = nullptr;
    vb::Variant value;
    for (const NewRecordField& entry : fields) {
      if (entry.FieldName.isEmpty()) continue;
      value = entry.Value;
      if (vb::CStr(value.IsNull() ? vb::Variant(QString()) : value).isEmpty()) {
        const QString prompt = TranslateText(QStringLiteral("Enter |0| Name"), {entry.Prompt});
        const QString title = TranslateText(QStringLiteral("Add |0|"), {entry.Prompt});
        value = InputBx(prompt, title, QString(), -1, -1, QString(), 0, entry.MaxLength, false, QString(), false);
      }
      if (!vb::CStr(value).isEmpty()) field = &entry;
      break;
    }
    if (field != nullptr) {
      if (field->FieldType != kNewRecordLong && field->FieldType != kNewRecordText)
        suite::MsgBox(QStringLiteral("need another case statement"), 0, QCoreApplication::applicationName());
      // The row being left is validated and its bound edits written, as the control's own AddNew
      // does; the control writes the new row itself, and shows where a failed one left the list.
      data->Act(
          forms::vbDataActionAddNew,
          [&](dao::Recordset& rows) {
            AddListRow(rows, *field, value, kind, [data] { data->UpdateRecord(); });
            return true;
          },
          forms::ActionEnd::None, forms::ActionEnd::Move);
    }
    // The list ends on its last row, the new one when there is one.
    if (rs.RecordCount() > 0) rs.MoveLast();
  });
}

void DeleteRecordsetRecord(forms::DataControl* data, const QString& fieldName, const QString& kind) {
  QString name;
  try {
    const QString heading = QStringLiteral("Confirm ") + kind + QStringLiteral(" Deletion");
    forms::DataRecordset rs = data->Recordset();
    const ListRowDeletion row = RowToDelete(rs, fieldName);
    if (!row.deletable) return;
    if (row.named) {
      name = row.name;
      if (MsgBoxStub(TranslateText(QStringLiteral("Delete |0|?"), {name}), vbYesNo, GetFirmName(), heading, QString(),
                     kMsgStyleQuestion, TrueSwitchOf(data)) != vbYes)
        return;
    }
    bool inUse = false;
    const bool deleted = data->Act(
        forms::vbDataActionDelete,
        [&](dao::Recordset& rows) {
          inUse = !DeleteListRow(rows);
          return !inUse;
        },
        forms::ActionEnd::Write);
    if (inUse) {
      MsgBoxStub(TranslateText(QStringLiteral("|0| can't be deleted as it is being used in a wage calculation"), {name}),
                 vbOKOnly, GetFirmName(), QStringLiteral("Invalid Selection"), QString(), kMsgStyleInformation,
                 TrueSwitchOf(data));
      return;
    }
    if (!deleted) return;
    rs.MoveLast();
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("DeleteRecordsetRecord"));
  }
}

void SaveGridRecordset(grid::TDBGrid* grid, forms::DataControl* data) {
  RunReported(QStringLiteral("SaveGridRecordset"), [&] {
    // An entry still open in a cell counts as typed (the window may close without the grid losing
    // the focus).
    if (grid->EditActive()) grid->SetEditActive(false);
    if (!grid->DataChanged()) return;
    // The grid writes its row through the data control; the list then stays on the written row.
    grid->Update();
    forms::DataRecordset rs = data->Recordset();
    const QByteArray written = rs.LastModified();
    if (!written.isEmpty()) rs.SetBookmark(written);
    grid->SetDataChanged(false);
  });
}

bool bNotCountryRate(const std::function<dao::Database&()>& wageDatabase, std::int32_t TaxTypeID) {
  bool deletable = false;
  RunReported(QStringLiteral("bNotCountryRate"), [&] { deletable = TaxRateDeletable(wageDatabase(), TaxTypeID); });
  return deletable;
}

}  // namespace settings
