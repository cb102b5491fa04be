#include "settings/windows/bas_Deductions.h"

#include "settings/core/Reporting.h"
#include "settings/windows/WagesPage.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/DataControl.h"
#include "platform/vb/IgnoreError.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>

namespace settings {

namespace {

constexpr int kErrRowInUse = 3200;  // the database keeps rows that other rows refer to
constexpr int kFieldText = 18;
constexpr int kFieldLong = 4;

// The one field of a new list row, asked for under the item's name.
void AddNamedRow(forms::DataControl* data, grid::TDBGrid* grid, const char* field,
                 const char* prompt, std::int32_t maxLength, const char* kind, std::size_t entries,
                 const char* procedure) {
  RunReported(QString::fromLatin1(procedure), [&] {
    std::vector<NewRecordField> fields(entries);
    fields[0] = NewRecordField{QString::fromLatin1(field), vb::Variant(), kFieldText, QString::fromLatin1(prompt),
                               maxLength};
    AddRecordsetRecord(data, fields, QString::fromLatin1(kind));
    grid->SetFocus();
  });
}

}  // namespace

void AddTaxRate(frm_setup& frm, forms::DataControl* data) {
  AddNamedRow(data, WagesPageOf(frm).tgrd_taxrates, "Taxname", "Tax Rate", 255, "TaxRate", 2,
              "bas_Deductions.AddTaxRate");
}

void AddDeduct(frm_setup& frm, forms::DataControl* data) {
  AddNamedRow(data, WagesPageOf(frm).tgrd_deductions, "Deductionname", "Deduction", 30, "Deductions", 1,
              "bas_Deductions.AddDeduct");
}

void AddContribution(frm_setup& frm, forms::DataControl* data) {
  AddNamedRow(data, WagesPageOf(frm).tgrd_Contributions, "ContributionName", "Contribution", 30,
              "Contributions", 1, "bas_Deductions.AddContribution");
}

void AddRecordsetRecord(forms::DataControl* data, std::vector<NewRecordField>& fields, const QString& kind) {
  RunReported(QStringLiteral("AddRecordsetRecord"), [&] {
    forms::DataRecordset rs = data->Recordset();
    rs.AddNew();
    bool abandoned = true;
    try {
      for (NewRecordField& entry : fields) {
        if (entry.FieldName.isEmpty()) continue;
        vb::Variant value = entry.Value;
        if (vb::CStr(value.IsNull() ? vb::Variant(QString()) : value).isEmpty()) {
          const QString prompt = TranslateText(QStringLiteral("Enter |0| Name"), {entry.Prompt});
          const QString title = TranslateText(QStringLiteral("Add |0|"), {entry.Prompt});
          value = InputBx(prompt, title, QString(), -1, -1, QString(), 0, entry.MaxLength, false, QString(), false);
        }
        if (vb::CStr(value).isEmpty()) break;
        abandoned = false;
        if (entry.FieldType == kFieldLong) {
          rs.Fields(entry.FieldName).SetValue(vb::CLng(value));
        } else if (entry.FieldType == kFieldText) {
          rs.Fields(entry.FieldName).SetValue(value);
        } else {
          suite::MsgBox(QStringLiteral("need another case statement"), 0, QCoreApplication::applicationName());
        }
        break;
      }
      // Rows of these lists serve every country and sort first until given an order; a
      // contribution made like a deduction stays in its list (which shows country 0 and local rows).
      if (!abandoned && (kind == QLatin1String("Deductions") || kind == QLatin1String("Contributions"))) {
        rs.Fields(QStringLiteral("CountryPhone")).SetValue(0);
        rs.Fields(QStringLiteral("Order")).SetValue(0);
        const char* const deduction[] = {"Percentage", "LowerThreshold", "UpperThreshold", "MaxPercent"};
        const char* const contribution[] = {"Percentage", "LowerThreshold", "UpperThreshold", "MaxPercent", "Amount"};
        const bool isDeduction = kind == QLatin1String("Deductions");
        const int count = isDeduction ? 4 : 5;
        for (int i = 0; i < count; ++i) {
          dao::Field& f = rs.Fields(QString::fromLatin1(isDeduction ? deduction[i] : contribution[i]));
          f.SetValue(NullToZero(f.Value()));
        }
      }
      if (!abandoned) data->UpdateRecord();
    } catch (...) {
      // A row that could not be written is not left pending; the failure that stopped it is the
      // one reported.
      vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { rs.CancelUpdate(); });
      vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { rs.MoveLast(); });
      throw;
    }
    if (abandoned) rs.CancelUpdate();
    // The list ends on its last row, the new one when there is one.
    if (rs.RecordCount() > 0) rs.MoveLast();
  });
}

void DeleteRecordsetRecord(forms::DataControl* data, const QString& fieldName, const QString& kind) {
  QString name;
  try {
    const QString heading = QStringLiteral("Confirm ") + kind + QStringLiteral(" Deletion");
    forms::DataRecordset rs = data->Recordset();
    // The whole list counts, not only the rows visited so far.
    dao::Recordset all = rs.Clone();
    if (all.EOF_() && all.BOF()) return;
    all.MoveLast();
    if (all.RecordCount() < 2) return;
    if (!fieldName.isEmpty()) {
      const vb::Variant value = rs.Fields(fieldName).Value();
      if (!value.IsNull()) {
        name = vb::CStr(value);
        if (MsgBoxStub(TranslateText(QStringLiteral("Delete |0|?"), {name}), vbYesNo, GetFirmName(), heading,
                       QString(), kMsgStyleQuestion, TrueSwitchOf(data)) != vbYes)
          return;
      }
    }
    rs.Delete();
    rs.MoveLast();
  } catch (const vb::VbError& e) {
    if (e.Number() == kErrRowInUse) {
      MsgBoxStub(TranslateText(QStringLiteral("|0| can't be deleted as it is being used in a wage calculation"), {name}),
                 vbOKOnly, GetFirmName(), QStringLiteral("Invalid Selection"), QString(), kMsgStyleInformation,
                 TrueSwitchOf(data));
    } else {
      ReportError(e, QStringLiteral("DeleteRecordsetRecord"));
    }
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

bool bNotCountryRate(std::int32_t TaxTypeID) {
  bool deletable = false;
  RunReported(QStringLiteral("bNotCountryRate"), [&] {
    dao::Database db = dao::DBEngine().OpenDatabase(GetWageFileName());
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("Select distinctrow CountryPhone from TaxTypes where TaxTypeID = ") + QString::number(TaxTypeID),
        dao::dbOpenSnapshot);
    bool country = !rs.EOF_() && !rs.Fields(0).Value().IsNull();
    if (IsDevelopmentMode()) country = false;
    rs.Close();
    db.Close();
    deletable = !country;
  });
  return deletable;
}

}  // namespace settings
