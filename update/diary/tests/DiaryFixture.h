#pragma once
// An old diary (version 6, converted up to 5.5) beside a farm file, built from definitions
// written here on top of the current diary's: a fertiliser activity whose master table holds its
// items in columns, and a soil test activity whose master table holds its test results. The
// status window records its action line.
#include "update/diary/DiarySteps.h"
#include "update/diary/cls_DiaryUpdate.h"
#include "update/diary/tests/OldDiary.h"

#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

#include <QStringList>

#include <map>

#include <gtest/gtest.h>

namespace update {

// The members of the conversion the tests call on their own.
class DiaryUpdateTestAccess {
 public:
  static float EvaluateCost(cls_DiaryUpdate& c, const QString& expression, const dao::Recordset& master) {
    return c.EvaluateCost(expression, master);
  }
  static QString GetConvertTests(cls_DiaryUpdate& c, float version) { return c.GetConvertTests(version); }
  static void RefreshStatements(cls_DiaryUpdate& c, const QString& list) { c.RefreshStatements(list); }
};

namespace test {

// The fixture's master rows and diary rows.
inline const char* const kOldDiaryRows = R"(
rows "Fert Master" columns (PaddockDiaryID, Product, Grade, Rate, CostPerTonne, Bags, Withhold, Batch)
  (501, "Potash", "60%", 2.5, 480, 4, 0, 11)
  (502, null, "Lime", 1000, 25, null, 14, null)
  (503, null, null, 3, 500, 2, 0, 12)

rows "Soil Master" columns (PaddockDiaryID, TestName, Result, Note)
  (601, "Olsen P", 32, "ok")
  (602, "pH", 5.8, null)

rows PaddockDiary columns (PaddockDiaryID, ActivityTypeID, "Generated Statement", RptStatement)
  (501, 21, "Potash on the flats", null)
  (502, 21, "Lime on the hill", "kept")
  (601, 22, "Soil test of the flats", null)
)";

inline const char* const kFarmRows = R"(
rows Item columns ("Item Description", "Account Code", Country)
  ("Potash 60%", 4510, 64)
  ("Lime", 4510, 64)
)";

// What the status window showed, one entry per change of its action line.
class RecordingStatus : public StatusDisplay {
 public:
  QString DataList() const override { return list; }
  void SetDataList(const QString& text) override { list = text; }
  void SetAction(const QString& text) override { actions << text; }
  void Repaint() override { ++repaints; }
  QString list;
  QStringList actions;
  int repaints = 0;
};

class DiaryFixture {
 public:
  explicit DiaryFixture(const QString& locale = QStringLiteral("en_NZ.UTF-8")) : temp(locale) {
    temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"),
                   "[START]\nFirm=Kowhai Downs Station\n[WINDOWS]\nCountry=64\n");
    diary = temp.Path(QStringLiteral("set/Diary.mdb"));
    farm = temp.Path(QStringLiteral("set/Farm32.mdb"));
    Build(QString::fromUtf8(kOldDiaryTables) + QString::fromUtf8(kOldDiaryRows), diary);
    Build(QString::fromUtf8(kFarmTables) + QString::fromUtf8(kFarmRows), farm);
    Diary("UPDATE Version SET DiaryVersion = 6");
    Diary("UPDATE ConvertVer SET ConvertVersion = 5.5");
    session.StatusWindow = &status;
  }

  static void Build(const QString& definition, const QString& path) {
    mkdata::BuildDatabase(
        mkdata::ParseDefinition(definition, QStringLiteral("Old.def"), QStringLiteral(KORIMO_DATA_DEFINITIONS)), path);
  }
  void Diary(const char* sql) const { korimo::test::Exec(diary, QString::fromUtf8(sql)); }
  void Farm(const char* sql) const { korimo::test::Exec(farm, QString::fromUtf8(sql)); }

  void Convert() { ConvertDiaryToGrid(session, diary, farm); }
  QString Line() const { return status.actions.isEmpty() ? QString() : status.actions.last(); }

  // Each row of a query with its values as the dump writes them (the same in every region),
  // joined by "|".
  static QStringList RowsOf(const QString& file, const QString& sql) {
    QStringList rows;
    dao::Database db = dao::DBEngine().OpenDatabase(file, false, true);
    dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs.Fields().Count(); ++i) fields << dbdump::FormatValue(rs.Fields(i).Value());
      rows << fields.join(QLatin1Char('|'));
    }
    rs.Close();
    db.Close();
    return rows;
  }
  QStringList Rows(const char* sql) const { return RowsOf(diary, QString::fromUtf8(sql)); }
  QString Value(const char* sql) const {
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QStringLiteral("(none)") : rows.first();
  }

  // The number of rows of every table of a file.
  static std::map<QString, int> Counts(const QString& file) {
    std::map<QString, int> counts;
    dao::Database db = dao::DBEngine().OpenDatabase(file, false, true);
    const dao::TableDefs tables = db.TableDefs();
    for (int i = 0; i < tables.Count(); ++i) {
      const QString name = tables.Item(i).Name();
      if (name.startsWith(QLatin1String("MSys"))) continue;
      counts[name] = vb::CLng(korimo::test::FirstValue(db, QStringLiteral("SELECT Count(*) FROM [") + name + u']'));
    }
    db.Close();
    return counts;
  }
  // The counts of `before` with the changes given.
  static std::map<QString, int> Grown(std::map<QString, int> before, const std::map<QString, int>& changes) {
    for (const auto& [table, change] : changes) before[table] += change;
    return before;
  }
  QString Dump(const QString& file) const { return dbdump::DumpFile(file, {true}); }

  korimo::test::TempFolder temp;
  suite::ScopedComponents components;
  RecordingStatus status;
  UpdateSession session;
  QString diary;
  QString farm;
};

}  // namespace test
}  // namespace update
