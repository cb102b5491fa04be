// A wage book that only commits pays, for the tests that kill it or run two at once: it commits
// the pays first..last (WageID) with references "R<WageID>", posting them to the cashbook, on the
// databases the configuration names. With a step number it kills itself (SIGKILL) when the
// commit reaches that write step.
//
//   commit_child <first WageID> <last WageID> [<step to die at>]
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"
#include "wagebook/commit/basCashbook.h"
#include "wagebook/core/WageSession.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Runtime.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  forms::UseQtEventLoop();
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const int first = std::atoi(argv[1]);
  const int last = std::atoi(argv[2]);
  const int dieAt = argc > 3 ? std::atoi(argv[3]) : -1;
  int step = 0;
  try {
    wagebook::WageSession session;
    if (dieAt >= 0) {
      session.CommitStepSeam = [&](const QString&) {
        if (step++ == dieAt) std::raise(SIGKILL);
      };
    }
    session.WageDB = dao::DBEngine().OpenDatabase(GetWageFileName());
    for (int wageID = first; wageID <= last; ++wageID) {
      dao::Recordset pay = session.WageDB.OpenRecordset(
          QStringLiteral("SELECT * FROM Wages WHERE WageID = %1").arg(wageID), dao::dbOpenDynaset);
      session.CurrentEmployeeID = vb::CLng(pay[QStringLiteral("EmployeeID")].Value());
      const QString reference = QStringLiteral("R%1").arg(wageID);
      wagebook::CommitPay(session, pay,
                          {reference, reference, QStringLiteral("Weekly up to 14/03/2010"), vb::Today(), true});
      pay.Close();
    }
    session.WageDB.Close();
  } catch (const vb::VbError& e) {
    std::fprintf(stderr, "Error %d: %s\n", e.Number(), qPrintable(e.Description()));
    return 1;
  }
  return 0;
}
