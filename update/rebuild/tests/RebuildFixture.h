#pragma once
// Fixtures of the row copying and the template rebuild: databases built by the data-set builder
// from definitions the test writes, and their rows read back in key order.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"
#include "update/driver/UpdateSession.h"
#include "update/driver/tests/UpdateFixture.h"

namespace update::test {

class RebuildTest : public DefinitionFolderTest {
 public:
  // The rows of a table or query as "a|b|c", in the order the SQL gives.
  static QStringList Rows(const QString& path, const QString& sql) { return korimo::test::Rows(path, sql); }

  // The file's tables and rows, without the line that names the file.
  static QString Dump(const QString& path) { return dbdump::DumpFile(path, {true}).section(QLatin1Char('\n'), 1); }
};

}  // namespace update::test
