#pragma once
// Stock classes and what uses them, stored straight into a farm file and its diary and read back,
// for the tests of the stock classes' rules (core) and of the stock page (windows). A fixture
// derives from it and names the two files; the rows go through connections of their own, so the
// fixture's open farm database sees them as another program's writes.
#include "platform/jet/JetLiteral.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DataSets.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace settings::test {

class StockClassRows {
 public:
  virtual ~StockClassRows() = default;

  // A class stored directly: its Class ID.
  std::int32_t AddClass(const QString& name, int typeId) const {
    InFarm(QStringLiteral("INSERT INTO [Stock Class Names] ([Class Name], [Stock Type ID], Sex, Individual) "
                          "VALUES (%1, %2, 'F', False)")
               .arg(dao::JetTextLiteral(name))
               .arg(typeId));
    return vb::CLng(ValueFromFarm(QStringLiteral("SELECT [Class ID] FROM [Stock Class Names] WHERE [Class Name] = %1")
                                      .arg(dao::JetTextLiteral(name))));
  }
  // The Mob Details ID of a class's season row.
  std::int32_t SeasonRow(std::int32_t classId, int season) const {
    return vb::CLng(ValueFromFarm(
        QStringLiteral("SELECT [Mob Details ID] FROM [Stock Details] WHERE [Class ID] = %1 AND Season = %2")
            .arg(classId)
            .arg(season)));
  }
  std::int32_t AddSeason(std::int32_t classId, int season, int number = 10) const {
    InFarm(QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, %2, %3)")
               .arg(classId)
               .arg(season)
               .arg(number));
    return SeasonRow(classId, season);
  }
  // "season|number" of each of a class's season rows, by season.
  QStringList SeasonRows(std::int32_t classId) const {
    return FromFarm(QStringLiteral("SELECT Season, [Number In Mob] FROM [Stock Details] WHERE [Class ID] = %1 "
                                   "ORDER BY Season")
                        .arg(classId));
  }
  void AddDiaryEntry(int diaryId, std::int32_t mobId) const {
    korimo::test::Exec(StockDiaryFile(),
                       QStringLiteral("INSERT INTO AnimalMultipleList (AnimalDiaryID, MobID) VALUES (%1, %2)")
                           .arg(diaryId)
                           .arg(mobId));
  }
  // A row naming the class in each of the four tables that keep a class by its name.
  void AddNameRows(const QString& name) const {
    const QString literal = dao::JetTextLiteral(name);
    InFarm(QStringLiteral("INSERT INTO [Feed Demand] ([Stock Name]) VALUES (%1)").arg(literal));
    InFarm(QStringLiteral("INSERT INTO [Feed Demand Profile] ([Class Name]) VALUES (%1)").arg(literal));
    InFarm(QStringLiteral("INSERT INTO [Feed Profile] ([Class Name]) VALUES (%1)").arg(literal));
    InFarm(QStringLiteral("INSERT INTO [Budget Details] ([Account Code], Description) VALUES (1010, %1)").arg(literal));
  }
  // The four name tables' names, in table order.
  QStringList NameRows() const {
    QStringList names;
    names << FromFarm(QStringLiteral("SELECT [Stock Name] FROM [Feed Demand] ORDER BY [Stock Name]")).join(',')
          << FromFarm(QStringLiteral("SELECT [Class Name] FROM [Feed Demand Profile] ORDER BY [Class Name]")).join(',')
          << FromFarm(QStringLiteral("SELECT [Class Name] FROM [Feed Profile] ORDER BY [Class Name]")).join(',')
          << FromFarm(QStringLiteral("SELECT Description FROM [Budget Details] ORDER BY Description")).join(',');
    return names;
  }
  // AnimalDiaryID -> "<class name> <season>" of the row its MobID names ("missing" for none).
  QStringList DiaryEntries() const {
    QStringList entries;
    for (const QString& row : korimo::test::Rows(
             StockDiaryFile(),
             QStringLiteral("SELECT AnimalDiaryID, MobID FROM AnimalMultipleList ORDER BY AnimalDiaryID"))) {
      QStringList where = FromFarm(QStringLiteral("SELECT n.[Class Name], d.Season FROM [Stock Details] AS d "
                                                  "INNER JOIN [Stock Class Names] AS n ON d.[Class ID] = n.[Class ID] "
                                                  "WHERE d.[Mob Details ID] = %1")
                                       .arg(row.section('|', 1, 1)));
      entries << row.section('|', 0, 0) + QLatin1Char(' ') +
                     (where.isEmpty() ? QStringLiteral("missing") : where[0].replace('|', ' '));
    }
    return entries;
  }
  QStringList ClassNames() const {
    return FromFarm(QStringLiteral("SELECT [Class Name] FROM [Stock Class Names] ORDER BY [Class ID]"));
  }

  // A used class: Hoggets (2007 and 2008 rows, a row in each name table, two diary entries on each
  // season row, a reconciliation) and Ewes with a 2007 row only; Steers of another type.
  void UsedHoggets() {
    ewes = AddClass(QStringLiteral("Ewes"), 1);
    hoggets = AddClass(QStringLiteral("Hoggets"), 1);
    AddClass(QStringLiteral("Steers"), 2);
    AddSeason(ewes, 2007);
    AddDiaryEntry(1, AddSeason(hoggets, 2007));
    AddDiaryEntry(2, SeasonRow(hoggets, 2007));
    AddDiaryEntry(3, AddSeason(hoggets, 2008));
    AddDiaryEntry(4, SeasonRow(hoggets, 2008));
    AddNameRows(QStringLiteral("Hoggets"));
    InFarm(QStringLiteral(
        "INSERT INTO [Stock Reconciliations] ([Class Name], Season, Purchases, Sales) VALUES ('Hoggets', 2007, 1, 2)"));
  }
  std::int32_t ewes = 0;
  std::int32_t hoggets = 0;

 protected:
  // The files the rows go to.
  virtual QString StockFarmFile() const = 0;
  virtual QString StockDiaryFile() const = 0;

 private:
  void InFarm(const QString& sql) const { korimo::test::Exec(StockFarmFile(), sql); }
  QStringList FromFarm(const QString& sql) const { return korimo::test::Rows(StockFarmFile(), sql); }
  vb::Variant ValueFromFarm(const QString& sql) const {
    dao::Database db = dao::DBEngine().OpenDatabase(StockFarmFile());
    const vb::Variant value = korimo::test::FirstValue(db, sql);
    db.Close();
    return value;
  }
};

}  // namespace settings::test
