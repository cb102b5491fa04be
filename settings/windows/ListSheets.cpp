/*
 * Writes a list's column-definition file and then opens that list in the window's grid editor
 * through startdata. The whole-table sheets share ShowSheet, which builds the file from the column
 * lines and passes fixed editing options. The tax-step pair shares TaxStepsQuery and
 * TaxStepsLines. One opens an editable sheet captioned with the current tax rate's name. The other
 * starts a read-only sheet on the data module the window holds, then calls Close_Data. Each member
 * runs in RunReported, so a failing step ends that member there.
 */
#include "settings/windows/ListSheets.h"

#include "settings/core/Reporting.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/DataControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <functional>

namespace settings {

namespace {

using editors::ColumnDefinition;
using editors::kColumnCurrency;
using editors::kColumnParent;
using editors::kColumnSingle;
using editors::kColumnText;
using editors::kColumnYesNo;

// The key line that ends every file: the table's key field, hidden.
ColumnDefinition Key(const char* field) {
  // The key's name serves as both caption and field, and its width is 0. ShowSheet leaves this
  // line out of the sheet's column count.
  return {QString::fromLatin1(field), QString::fromLatin1(field), 0, kColumnText, 0, 0, {}};
}

// One of the four sheets of a whole table: its file, then startdata with the caller's arguments.
void ShowSheet(frm_setup& frm, const char* member, const char* table, const std::vector<ColumnDefinition>& lines,
               const QString& query, const char* caption, const char* promptText,
               const std::function<void()>& after = {}) {
  RunReported(QStringLiteral("frm_setup.") + QString::fromLatin1(member), [&] {
    QString tablename = QString::fromLatin1(table);
    WriteColumnFile(tablename, lines);
    // The last line, the key, is not counted as a column: the payments' four lines give 3 columns,
    // and each allowance's three lines give 2.
    std::int32_t numCols = static_cast<std::int32_t>(lines.size()) - 1;
    // These options are the same for every whole-table sheet: editable, no database name, deletion
    // allowed, one heading line and no radio field.
    bool editit = true;
    QString sql = query;
    QString sheetCaption = QString::fromLatin1(caption);
    QString prompt = QString::fromLatin1(promptText);
    QString dbName;
    bool noDelete = false;
    std::int16_t numHeadLines = 1;
    bool radioField = false;
    frm.startdata(numCols, tablename, editit, sql, sheetCaption, prompt, dbName, noDelete, numHeadLines, radioField);
    // This runs inside the same reported block, after startdata returns. An earlier error
    // therefore skips it, and an error in it is reported under the member's name.
    if (after) after();
  });
}

// Selects one tax type's steps, lowest upper limit first. For example, id 3 keeps only the rows
// whose taxtypeID equals 3.
QString TaxStepsQuery(std::int32_t id) {
  return QStringLiteral(
             "SELECT DISTINCTROW TaxSteps.[TaxStepsID], TaxSteps.[upperlimit], TaxSteps.[taxrate], "
             "TaxSteps.[taxtypeID] ") +
         QStringLiteral("From TaxSteps ") + QStringLiteral("WHERE (((TaxSteps.[taxtypeID])=") + vb::Str(id) +
         QStringLiteral(")) ") + QStringLiteral("order by TaxSteps.[upperlimit];");
}

std::vector<ColumnDefinition> TaxStepsLines(const char* firstCaption, std::int32_t id) {
  // Upper limit and rate are the visible columns and the key is hidden. The last line, of kind
  // kColumnParent, carries the tax type's id where other lines hold 2000 or 1000.
  return {{QString::fromLatin1(firstCaption), QStringLiteral("upperlimit"), 30, kColumnCurrency, 2000, 1, {}},
          {QStringLiteral("Rate"), QStringLiteral("taxrate"), 30, kColumnSingle, 2000, 0, {}},
          Key("TaxStepsID"),
          {QStringLiteral("taxtypeID"), QStringLiteral("taxtypeID"), 0, kColumnParent, id, 0, {}}};
}

}  // namespace

// The path is made from the data root and the table name, so every showing of a table rewrites the
// same file.
void WriteColumnFile(const QString& table, const std::vector<editors::ColumnDefinition>& lines) {
  editors::WriteColumnDefinitions(editors::ColumnDefinitionPath(GetDataRoot(), table), lines);
}

void ShowPayments(frm_setup& frm) {
  ShowSheet(frm, "ShowPayments", "PaymentNames",
            {{QStringLiteral("Payment"), QStringLiteral("PayUnitname"), 30, kColumnText, 2000, 1, {}},
             {QStringLiteral("Calculation"), QStringLiteral("Calculation"), 10, kColumnSingle, 1000, 0, {}},
             {QStringLiteral("Salary"), QStringLiteral("Salary"), 5, kColumnYesNo, 500, 0, {}},
             Key("PaymentNameID")},
            QStringLiteral("SELECT DISTINCTROW PaymentNames.[PaymentNameID], PaymentNames.[PayUnitname], "
                           "PaymentNames.Calculation, PaymentNames.Salary ") +
                QStringLiteral("FROM PaymentNames ") + QStringLiteral("ORDER BY PaymentNames.[PayUnitname]"),
            "Payments", "Edit existing payments");
}

void ShowTaxAllow(frm_setup& frm) {
  ShowSheet(frm, "ShowTaxAllow", "TaxAllowName",
            {{QStringLiteral("Taxable Allowance"), QStringLiteral("taxAllowancename"), 30, kColumnText, 2000, 1, {}},
             {QStringLiteral("Rate"), QStringLiteral("taxallowrate"), 10, kColumnSingle, 1000, 0, {}},
             Key("TaxNameID")},
            QStringLiteral("SELECT DISTINCTROW TaxAllowName.[TaxNameID], TaxAllowName.[taxAllowancename], "
                           "TaxAllowName.[taxallowrate] ") +
                QStringLiteral("FROM TaxAllowName ") + QStringLiteral("order by TaxAllowName.[taxAllowancename];"),
            "Taxable Allowances", "");
}

void ShowNonTaxAllow(frm_setup& frm) {
  ShowSheet(frm, "ShowNonTaxAllow", "NonTaxAllowName",
            {{QStringLiteral("Non Taxable Allowance"), QStringLiteral("NonTaxallowname"), 30, kColumnText, 2000, 1, {}},
             {QStringLiteral("Rate"), QStringLiteral("NonTaxRate"), 10, kColumnSingle, 1000, 0, {}},
             Key("NonTaxNameID")},
            QStringLiteral("SELECT DISTINCTROW NonTaxAllowName.[NonTaxNameID], NonTaxAllowName.[NonTaxallowname], "
                           "NonTaxAllowName.[NonTaxRate] ") +
                QStringLiteral("FROM NonTaxAllowName ") + QStringLiteral("order by NonTaxAllowName.[NonTaxallowname];"),
            "Nontaxable Allowances", "");
}

// Among these sheets, only the occupations pass a follow-up to ShowSheet.
void ShowAwards(frm_setup& frm, const std::function<void()>& edited) {
  ShowSheet(frm, "ShowAwards", "EmployeeAwardType",
            {{QStringLiteral("Occupation"), QStringLiteral("Employeetype"), 30, kColumnText, 2000, 1, {}},
             {QStringLiteral("Unit of Pay"), QStringLiteral("Unitofpay"), 10, kColumnText, 1000, 0, {}},
             Key("EmployeetypeID")},
            QStringLiteral("SELECT DISTINCTROW EmployeeAwardType.EmployeetypeID, EmployeeAwardType.Employeetype, "
                           "EmployeeAwardType.Unitofpay ") +
                QStringLiteral("FROM EmployeeAwardType ") + QStringLiteral("order by EmployeeAwardType.Employeetype;"),
            "Occupations", "", edited);
}

void ShowTaxSteps(frm_setup& frm, forms::DataControl* taxRates) {
  RunReported(QStringLiteral("frm_setup.ShowTaxSteps"), [&] {
    // The current row of taxRates supplies both values. Its TaxName fills the caption's |0| and
    // its TaxTypeID, through CLng, feeds the query and the parent line.
    forms::DataRecordset rs = taxRates->Recordset();
    const std::vector<vb::Variant> texts{vb::Variant(vb::CStr(rs.Fields(QStringLiteral("TaxName")).Value()))};
    QString caption = TranslateText(QStringLiteral("Tax Steps for |0|"), texts);
    const std::int32_t id = vb::CLng(rs.Fields(QStringLiteral("TaxTypeID")).Value());
    QString sql = TaxStepsQuery(id);
    QString tablename = QStringLiteral("TaxSteps");
    WriteColumnFile(tablename, TaxStepsLines("Upper Limit", id));
    // Fixed at 3, which matches the three counted lines of the four tax-step lines. This sheet is
    // editable, with an empty prompt.
    std::int32_t numCols = 3;
    bool editit = true;
    QString prompt;
    QString dbName;
    bool noDelete = false;
    std::int16_t numHeadLines = 1;
    bool radioField = false;
    frm.startdata(numCols, tablename, editit, sql, caption, prompt, dbName, noDelete, numHeadLines, radioField);
  });
}

// id is only read here, even though it is taken by reference.
void SetUpTaxSteps(frm_setup& frm, std::int32_t& id) {
  const bool ran = RunReported(QStringLiteral("frm_setup.SetUpTaxSteps"), [&] {
    QString sql = TaxStepsQuery(id);
    QString tablename = QStringLiteral("TaxSteps");
    WriteColumnFile(tablename, TaxStepsLines("UpperLimit", id));
    // The module of the sheet that raised the event; held here until this Start returns.
    std::shared_ptr<DataModule> module = frm.HeldDataModule();
    // With no held module the error is raised inside the reported block, so Start is never
    // reached.
    if (module == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
    std::int32_t numCols = 3;
    // Read-only, with a fixed caption rather than the tax rate's name.
    bool editit = false;
    QString caption = QStringLiteral("Tax Steps");
    module->Start(numCols, tablename, editit, sql, caption);
  });
  // Close_Data follows only when RunReported returns true. Because it sits outside the reported
  // block, its own errors are not reported under this member's name.
  if (ran) frm.Close_Data();
}

}  // namespace settings
