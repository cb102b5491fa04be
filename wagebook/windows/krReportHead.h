#pragma once
// The customised headings of a report: texts the modules database holds per report, added to
// the report's formula slots after every slot already set, so a heading named like a fixed
// formula wins.
#include <cstdint>

namespace report {
class CrystalReport;
}

namespace wagebook {

class WageSession;

// The first empty formula slot from 0 upward. Errors are reported and give 0.
std::int16_t NextFormula(report::CrystalReport& control);

// Adds (HeadingName, Heading) of every ReportHeadings row of the session's CurrentReportID whose
// Heading is not Null, from the first empty slot on; a heading holding "|" passes through
// TranslateText with no values. A modules database without a table named exactly
// "ReportHeadings" adds nothing. Errors are reported; what was opened is closed.
void UseCustomizedHeadings(WageSession& session, report::CrystalReport& control);

}  // namespace wagebook
