#pragma once
// The wage database corrections' tests: a copy of the demo data set (its Wage32.mdb, and the
// skeleton and template of its common folder as mkdata built them), country 64, with the
// reports of the error log and a sweep that makes each write of a procedure fail in turn.
#include "update/driver/UpdateSession.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "update/driver/tests/UpdateFixture.h"

#include <QStringList>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace update::test {

using korimo::test::Exec;

class WageFixture : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    wage = temp.PublicDocuments() + QStringLiteral("/data/Wage32.mdb");
    skeleton = temp.CommonFolder() + QStringLiteral("/Wage32.mdb");
    ini = temp.CommonFolder() + QStringLiteral("/Korimo.ini");
    WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QStringLiteral("64"), ini);
  }

  QString Dump() const { return dbdump::DumpFile(wage, {true}); }
  vb::Variant Value(const QString& sql) const {
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    const vb::Variant v = korimo::test::FirstValue(db, sql);
    db.Close();
    return v;
  }
  int Count(const QString& sql) const { return vb::CLng(Value(sql)); }
  QString Text(const QString& sql) const { return vb::CStr(Value(sql)); }
  QStringList Rows(const QString& sql) const { return korimo::test::Rows(wage, sql); }
  // The procedure texts the error log received.
  QStringList Reported() const {
    QStringList names;
    for (const suite::ErrorReport& r : components.errorLog.Reports()) names << r.sourceAndProcedure;
    return names;
  }

  // Runs `call` with its first write failing (a full disk, which no procedure passes over), then
  // its second, and so on: each time the file stays as it was before and the failure is logged
  // under `procedure`. The last run, which meets no more writes, is kept. The number of writes.
  int EachWriteFailing(const std::function<void()>& call, const QString& procedure) {
    const QString before = Dump();
    std::size_t reports = components.errorLog.Reports().size();
    return EachWriteFailingInTurn(session, call, [&](int k) {
      EXPECT_EQ(Dump(), before) << procedure.toStdString() << " write " << k;
      const auto& logged = components.errorLog.Reports();
      if (logged.size() != reports + 1) {
        ADD_FAILURE() << procedure.toStdString() << " write " << k << " was not logged once";
      } else {
        EXPECT_EQ(logged.back().number, vb::kErrDiskFull);
        EXPECT_TRUE(logged.back().sourceAndProcedure.endsWith(QStringLiteral("  ") + procedure))
            << logged.back().sourceAndProcedure.toStdString();
      }
      reports = logged.size();
    });
  }

  // One case of a procedure: the case's statements on a fresh copy of the demo, every write of
  // `call` failing in turn (each undone and logged once), then the rows of `queries` as `wanted`,
  // nothing logged, and a second run changing nothing.
  void RunCase(const std::function<void()>& call, const QString& procedure, const char* caseName,
               const std::vector<const char*>& statements, const std::vector<const char*>& queries,
               const QStringList& wanted) {
    SCOPED_TRACE(caseName);
    korimo::test::CopyDemo(temp);
    for (const char* sql : statements) Exec(wage, QString::fromUtf8(sql));
    const std::size_t reports = components.errorLog.Reports().size();
    const int writes = EachWriteFailing(call, procedure);
    EXPECT_GT(writes, 0);
    EXPECT_EQ(components.errorLog.Reports().size(), reports + static_cast<std::size_t>(writes));
    QStringList rows;
    for (const char* query : queries) rows << Rows(QString::fromUtf8(query));
    EXPECT_EQ(rows, wanted);
    const QString once = Dump();
    call();
    EXPECT_EQ(Dump(), once);
    EXPECT_EQ(components.errorLog.Reports().size(), reports + static_cast<std::size_t>(writes));
  }

  suite::ScopedComponents components;
  UpdateSession session;
  QString wage;
  QString skeleton;
  QString ini;
};

}  // namespace update::test
