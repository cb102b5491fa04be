// The query phase: each stored query myQUERY lists is made from its QueryDef when the marking
// found it missing or different; a failure follows the full pass's error policy; queries the
// description does not list are never touched.
#include <gtest/gtest.h>

#include "tests/support/ErrorOf.h"
#include "update/schema/QueriesRelations.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

const QString kTarget = QStringLiteral(R"(
table Staff
  field StaffID long
  field Name text(20) allowzerolength
query Listed sql "SELECT Name FROM Staff;"
query Unlisted sql "SELECT StaffID FROM Staff;"
)");

const QString kWanted = QStringLiteral(R"(
table Staff
  field StaffID long
  field Name text(20) allowzerolength
query Listed sql "SELECT * FROM Staff;"
)");

class QueriesTest : public SchemaTest {
 protected:
  QString Sql(const QString& name) {
    try {
      return session.TargetDB.QueryDefs(name).SQL();
    } catch (const std::exception&) {
      return QStringLiteral("missing");
    }
  }
};

struct Case {
  const char* name;
  const char* status;  // Listed's mark
  const char* sql;     // Listed's QueryDef
  bool armed;
  int error;            // what ends the phase, 0 for none
  const char* listed;   // Listed afterwards
  const char* shown;    // the status line, "" for none
  int reports;
};

const Case kCases[] = {
    {"FoundAsDescribed", "-----", "SELECT * FROM Staff;", false, 0, "SELECT Name FROM Staff;", "", 0},
    {"DifferentIsMadeAgainSilently", "U", "SELECT * FROM Staff;", false, 0, "SELECT * FROM Staff;", "", 0},
    {"NewIsAnnounced", "NEW", "SELECT * FROM Staff;", false, dao::kErrObjectExists, "SELECT Name FROM Staff;",
     "Creating Query ... Listed", 0},
    {"RefusedSqlEndsAnUnarmedPass", "U", "SELECT FROM WHERE;", false, -1, "missing", "", 0},
    {"RefusedSqlIsReportedOnceArmed", "U", "SELECT FROM WHERE;", true, 0, "missing", "", 1},
    // A name still taken once armed: the creation is reported, the old query stays.
    {"ATakenNameIsReportedOnceArmed", "NEW", "SELECT * FROM Staff;", true, 0, "SELECT Name FROM Staff;",
     "Creating Query ... Listed", 1},
};

TEST_F(QueriesTest, ListedQueriesFollowTheirMarks) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t reportsBefore = components.errorLog.Reports().size();
    display.actions.clear();
    const QString farm = Build(kTarget, kWanted);
    Exec(Description(), {QStringLiteral("UPDATE myQUERY SET Status = '%1', QueryDef = '%2'")
                             .arg(QString::fromLatin1(c.status), QString::fromLatin1(c.sql))});
    ASSERT_TRUE(OpenAllDB(session, QStringLiteral("Farm32.mdb"), farm));
    session.PassArmed = c.armed;

    const int error = korimo::test::ErrorOf([&] { UpdateQueries(session); });

    if (c.error < 0) {
      EXPECT_NE(error, 0);
    } else {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(Sql(QStringLiteral("Listed")), c.listed);
    EXPECT_EQ(Sql(QStringLiteral("Unlisted")), "SELECT StaffID FROM Staff;");
    EXPECT_EQ(display.actions.join('\n'), c.shown);
    const auto& reports = components.errorLog.Reports();
    EXPECT_EQ(static_cast<int>(reports.size() - reportsBefore), c.reports) << qPrintable(Reports());
    for (size_t i = reportsBefore; i < reports.size(); ++i)
      EXPECT_TRUE(reports[i].sourceAndProcedure.endsWith(QLatin1String(" UpdateDBSchema")));
    session.TargetDB.Close();
    session.DescriptionDB.Close();
  }
}

}  // namespace
}  // namespace update::test
