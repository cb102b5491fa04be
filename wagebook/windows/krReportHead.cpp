#include "wagebook/windows/krReportHead.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/report/CrystalReport.h"
#include "platform/vb/Conversions.h"
#include "wagebook/core/WageSession.h"

namespace wagebook {

std::int16_t NextFormula(report::CrystalReport& control) {
  try {
    std::int16_t i = 0;
    while (!control.Formulas(i).IsEmpty()) ++i;
    return i;
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("NextFormula"));
    return 0;
  }
}

void UseCustomizedHeadings(WageSession& session, report::CrystalReport& control) {
  dao::Database db;
  dao::Recordset rs;
  dao::ScopedClose closing(rs, db);
  try {
    db = dao::DBEngine().OpenDatabase(GetModuleFileName(), false, true);
    bool found = false;
    dao::TableDefs tables = db.TableDefs();
    for (int t = 0; t < tables.Count() && !found; ++t) found = tables.Item(t).Name() == QLatin1String("ReportHeadings");
    std::int16_t i = NextFormula(control);
    if (found) {
      // The report's number is ours, never typed, so it may stand in the text.
      rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW ReportHeadings.HeadingName, ReportHeadings.Heading ") +
                                QStringLiteral("From ReportHeadings ") +
                                QStringLiteral("WHERE (((ReportHeadings.ReportID)=") +
                                vb::Str(vb::Variant(session.CurrentReportID)) + QStringLiteral("));"),
                            dao::dbOpenSnapshot);
      for (; !rs.EOF_(); rs.MoveNext()) {
        const vb::Variant heading = rs[QStringLiteral("Heading")].Value();
        if (heading.IsNull()) continue;
        QString text = vb::CStr(heading);
        if (text.contains(QLatin1Char('|'))) text = TranslateText(text, {});
        const vb::Variant name = rs[QStringLiteral("HeadingName")].Value();
        // A heading without a name would be an empty slot and end the list before it.
        if (name.IsNull() || vb::CStr(name).isEmpty()) continue;
        control.SetFormulas(i, vb::CStr(name), text);
        ++i;
      }
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("UseCustomizedHeadings"));
  }
}

}  // namespace wagebook
