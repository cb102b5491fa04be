#pragma once
// Fixtures of the structure passes: a data file and its structure description, both built by the
// data-set builder from definitions the test writes (the description's tables as the suite's
// descriptions define them, its rows generated from a definition of the wanted structure), and
// the relations template, built from that wanted structure.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"
#include "update/driver/UpdateSession.h"
#include "update/driver/tests/UpdateFixture.h"
#include "update/schema/QueriesRelations.h"
#include "update/schema/StructureDescription.h"
#include "update/schema/UpdateDBSchema.h"

namespace update::test {

// A recording status window and the session with the structure steps.
class SchemaTest : public DefinitionFolderTest {
 protected:
  void SetUp() override {
    DefinitionFolderTest::SetUp();
    session.StatusWindow = &display;
    InstallStructureSteps(session.Steps);
  }
  void TearDown() override {
    for (dao::Database* db : {&session.TargetDB, &session.DescriptionDB}) {
      dao::CloseHandle(*db);
    }
  }

 public:
  // The helpers and state below are public: table-driven cases reach them through the fixture.

  // Builds the data file `fileName` in the data folder from `target`, and the description
  // `descriptionName` and the file's relations template in the common folder from `wanted` (the
  // target when empty).
  QString Build(const QString& target, const QString& wanted = QString(),
                const QString& fileName = QStringLiteral("Farm32.mdb"),
                const QString& descriptionName = QStringLiteral("KRDBFarm32.mdb")) {
    WriteDefinition(QStringLiteral("Target.def"), QStringLiteral("database \"%1\"\n").arg(fileName) + target);
    WriteDefinition(QStringLiteral("Wanted.def"),
                    QStringLiteral("database \"%1\"\n").arg(fileName) + (wanted.isEmpty() ? target : wanted));
    const QString path = QDir(data).filePath(fileName);
    mkdata::BuildDatabase(mkdata::ParseDefinition(ReadText(QDir(definitions).filePath(QStringLiteral("Target.def"))),
                                                  QStringLiteral("Target.def"), definitions),
                          path);
    QString description = ReadText(QStringLiteral(KORIMO_DATA_DEFINITIONS) + QStringLiteral("/KRDBFarm32.def"));
    description.replace(QStringLiteral("database \"KRDBFarm32.mdb\""),
                        QStringLiteral("database \"%1\"").arg(descriptionName));
    description.replace(QStringLiteral("describe \"Farm32.def\""), QStringLiteral("describe \"Wanted.def\""));
    mkdata::BuildDatabase(mkdata::ParseDefinition(description, descriptionName, definitions),
                          temp.CommonFolder() + QLatin1Char('/') + descriptionName);
    mkdata::DatabaseDef relationsTemplate = mkdata::ParseDefinition(
        ReadText(QDir(definitions).filePath(QStringLiteral("Wanted.def"))), QStringLiteral("Wanted.def"), definitions);
    mkdata::BuildDatabase(relationsTemplate, temp.CommonFolder() + QLatin1Char('/') + RelationsTemplate(fileName));
    return path;
  }

  static QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Runs action statements on a file, each failing whole (table-driven cases reach it here).
  static void Exec(const QString& path, const QStringList& statements) { korimo::test::Exec(path, statements); }

  // The rows a query gives, columns joined by ",", rows by "|" (Null as "Null").
  static QString Rows(const QString& path, const QString& sql) {
    return korimo::test::Rows(path, sql, QLatin1Char(',')).join(QLatin1Char('|'));
  }

  QString Description(const QString& name = QStringLiteral("KRDBFarm32.mdb")) const {
    return temp.CommonFolder() + QLatin1Char('/') + name;
  }

  // The reports' descriptions, one a line.
  QString Reports() const {
    QStringList lines;
    for (const auto& r : components.errorLog.Reports())
      lines << r.sourceAndProcedure + QStringLiteral(": ") + r.description;
    return lines.join(QLatin1Char('\n'));
  }

  suite::ScopedComponents components;
  RecordingDisplay display;
  UpdateSession session;
};

}  // namespace update::test
