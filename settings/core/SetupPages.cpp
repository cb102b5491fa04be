#include "settings/core/SetupPages.h"

#include "CommonCode/Messages.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <algorithm>

namespace settings {

namespace {

constexpr int kSetupNameLength = 25;

const QString kAllPages = QStringLiteral(
    "SELECT DISTINCTROW Setup.* From Setup WHERE (([Setup].[modules] = 'ALL')) ORDER BY [Setup].[Order];");

// The page rows of the module key: the rows without the GST page that does not fit the farm
// database unless value-added tax is on. The key is written as a text literal.
QString PageQuery(const QString& moduleKey, bool valueAddedTax, int excludedFrame, bool ordered) {
  QString sql = QStringLiteral("SELECT DISTINCTROW Setup.* From Setup WHERE (([Setup].[modules] = ") +
                dao::JetTextLiteral(moduleKey) + QStringLiteral("))");
  const QString excluded = QStringLiteral(" AND (Setup.frame<>%1)").arg(excludedFrame);
  if (ordered)
    return sql + (valueAddedTax ? QStringLiteral(" ") : excluded + QLatin1Char(' ')) +
           QStringLiteral("ORDER BY [Setup].[Order];");
  return sql + (valueAddedTax ? QString() : excluded) + QLatin1Char(';');
}

dao::Recordset OpenPageRows(dao::Database& modules, const QString& moduleKey, bool valueAddedTax, int excludedFrame) {
  try {
    return modules.OpenRecordset(PageQuery(moduleKey, valueAddedTax, excludedFrame, true), dao::dbOpenSnapshot);
  } catch (const vb::VbError&) {
    // Once more without the order; a second failure falls back to the pages of every module.
  }
  try {
    return modules.OpenRecordset(PageQuery(moduleKey, valueAddedTax, excludedFrame, false), dao::dbOpenSnapshot);
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("gSetupSetup"));
  }
  return dao::Recordset();
}

void ReadPages(SettingsSession& s, dao::Recordset& rs) {
  if (rs.BOF() && rs.EOF_()) return;
  rs.MoveLast();
  const int count = rs.RecordCount();
  s.SetupPages.assign(static_cast<std::size_t>(count), SetupPage{FitSetupName(QString()), QStringLiteral(" "), 0});
  rs.MoveFirst();
  for (std::size_t i = 0; !rs.EOF_() && i < s.SetupPages.size(); ++i, rs.MoveNext()) {
    SetupPage& page = s.SetupPages[i];
    page.Name = FitSetupName(vb::CStr(rs.Fields(QStringLiteral("Name")).Value()));
    const QString key = vb::CStr(rs.Fields(QStringLiteral("Key")).Value());
    page.Key = key.isEmpty() ? QStringLiteral(" ") : key.left(1);
    page.Frame = vb::CInt(rs.Fields(QStringLiteral("Frame")).Value());
  }
}

// One GST page: where the list holds both GST frames (value-added tax on, or the pages of every
// module), the one that does not fit goes, so that no second tab saves boxes the user never saw.
// With value-added tax on that is the short page when the farm database has its GST types, else
// the full one; without it, the frame the module's list would have left out.
void KeepOneGSTPage(SettingsSession& s, bool valueAddedTax, int excludedFrame) {
  const auto listed = [&](int frame) {
    return std::any_of(s.SetupPages.begin(), s.SetupPages.end(), [&](const SetupPage& p) { return p.Frame == frame; });
  };
  if (!listed(3) || !listed(9)) return;
  const int dropped = valueAddedTax ? (s.gGSTTrans ? 3 : 9) : excludedFrame;
  std::erase_if(s.SetupPages, [&](const SetupPage& p) { return p.Frame == dropped; });
}

}  // namespace

QString FitSetupName(const QString& name) {
  return name.left(kSetupNameLength).leftJustified(kSetupNameLength, QLatin1Char(' '));
}

bool ReadSetupPages(SettingsSession& session, dao::Database& modules, bool valueAddedTax) {
  const int excludedFrame = session.gGSTTrans ? 9 : 3;
  bool allPages = false;
  dao::Recordset rs = OpenPageRows(modules, session.gModuleKey, valueAddedTax, excludedFrame);
  if (rs.IsNothing() || (rs.BOF() && rs.EOF_())) {
    if (!rs.IsNothing()) rs.Close();
    rs = modules.OpenRecordset(kAllPages, dao::dbOpenSnapshot);
    allPages = true;
  }
  ReadPages(session, rs);
  rs.Close();
  KeepOneGSTPage(session, valueAddedTax, excludedFrame);
  return allPages;
}

}  // namespace settings
