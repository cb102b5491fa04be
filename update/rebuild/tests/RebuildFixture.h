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

namespace update::test {

class RebuildTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    data = temp.PublicDocuments() + QStringLiteral("/data");
    QDir().mkpath(data);
    definitions = temp.Path(QStringLiteral("definitions"));
    QDir().mkpath(definitions);
  }

 public:
  // Builds a database at `path` from a definition's text (its database line added).
  void Build(const QString& path, const QString& text) {
    const QString name = QFileInfo(path).fileName();
    const QString file = QDir(definitions).filePath(name + QStringLiteral(".def"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write((QStringLiteral("database \"%1\"\n").arg(name) + text).toUtf8());
    out.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    mkdata::BuildDatabase(mkdata::LoadDefinitionFile(file), path);
  }

  // The rows of a table or query as "a|b|c", in the order the SQL gives.
  static QStringList Rows(const QString& path, const QString& sql) { return korimo::test::Rows(path, sql); }

  // The file's tables and rows, without the line that names the file.
  static QString Dump(const QString& path) {
    return dbdump::DumpFile(path, {true}).section(QLatin1Char('\n'), 1);
  }

  QString data;
  QString definitions;
};

}  // namespace update::test
