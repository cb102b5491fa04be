#pragma once
// The address book's test data: the farm, wage and modules databases built from the suite's
// definitions in a temporary public documents folder, where the settings object finds them.
#include "addressbook/AddressGlobals.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace addressbook::test {

inline QString Definitions() { return qEnvironmentVariable("KORIMO_DATA_DEFINITIONS"); }

using korimo::test::Exec;
using korimo::test::Rows;

// The farm and wage files whole, every table's rows included, to tell whether anything was written.
inline QString Dumps(const QString& farmPath, const QString& wagePath) {
  return dbdump::DumpFile(farmPath, dbdump::Options{.rows = true}) +
         dbdump::DumpFile(wagePath, dbdump::Options{.rows = true});
}

class BookTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    QDir().mkpath(temp.Path("public/data"));
    WriteIni("");
    for (const mkdata::DatabaseDef& def : mkdata::LoadDefinitions(Definitions())) {
      if (def.name == "Farm32.mdb") mkdata::BuildDatabase(def, FarmPath());
      if (def.name == "Wage32.mdb") mkdata::BuildDatabase(def, WagePath());
      if (def.name == "Modules.mdb") mkdata::BuildDatabase(def, ModulesPath());
    }
  }

  QString FarmPath() const { return temp.Path("public/data/Farm32.mdb"); }
  QString WagePath() const { return temp.Path("public/data/Wage32.mdb"); }
  QString ModulesPath() const { return temp.CommonFolder() + "/Modules.mdb"; }
  QString IniPath() const { return temp.CommonFolder() + "/Korimo.ini"; }
  void WriteIni(const QByteArray& text) const { temp.WriteFile("public/Korimo/Common/Korimo.ini", text); }

  static void Exec(const QString& path, const QStringList& statements) { korimo::test::Exec(path, statements); }

  BookState book;
  suite::ScopedComponents components;
};

}  // namespace addressbook::test
