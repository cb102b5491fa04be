#pragma once
// Test data for the wage book core: the shipped skeletons of Farm32.mdb and Wage32.mdb (or the
// demo data set) built in the test's temporary public-documents folder, where the configuration
// looks by default, and small row builders for them.
#include "platform/dao/Dao.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace wagebook::test {

using korimo::test::CopyDemo;
using korimo::test::DataFolder;
using korimo::test::Definition;
using korimo::test::Definitions;
using korimo::test::Exec;
using korimo::test::FirstValue;


// Empty skeletons of the farm and wage databases at their default places.
inline void BuildSkeletons(const korimo::test::TempFolder& temp) {
  const QString data = DataFolder(temp);
  mkdata::BuildDatabase(Definition(QStringLiteral("Farm32.mdb")), data + QStringLiteral("/Farm32.mdb"));
  mkdata::BuildDatabase(Definition(QStringLiteral("Wage32.mdb")), data + QStringLiteral("/Wage32.mdb"));
}


inline QString FarmPath(const korimo::test::TempFolder& temp) { return DataFolder(temp) + QStringLiteral("/Farm32.mdb"); }
inline QString WagePath(const korimo::test::TempFolder& temp) { return DataFolder(temp) + QStringLiteral("/Wage32.mdb"); }

}  // namespace wagebook::test
