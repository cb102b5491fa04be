// The row copying of the template rebuild: rows appended with their auto-numbers kept, merged onto
// the template's rows, a conflict that stops a table, and values that cannot be written.
#include "update/rebuild/RowCopy.h"

#include <QProgressBar>

#include "platform/forms/CommonControls.h"

#include "tests/support/QtPrint.h"
#include "update/rebuild/tests/RebuildFixture.h"

namespace update::test {
namespace {

// %1 sets Note's width and %2 adds a field line. The old file gets width 50 plus Extra and the new
// one width 5 without Extra, so long notes do not fit and Extra has nowhere to go.
const QString kTables = QStringLiteral(R"(
table Paddock
  field PaddockID autonumber
  field Name text(50) allowzerolength
  field Note text(%1) allowzerolength
%2
  index PrimaryKey primary unique required fields "+PaddockID"

table Item
  field ItemID autonumber
  field Name text(50) allowzerolength
  index PrimaryKey primary unique required fields "+ItemID"

table Mob
  field MobID autonumber
  field Name text(50) allowzerolength
  index PrimaryKey primary unique required fields "+MobID"

table Pair
  field First long
  field Second long
  index PrimaryKey primary unique required fields "+First;+Second"
)");

class RowsTest : public RebuildTest {
 protected:
  void SetUp() override {
    RebuildTest::SetUp();
    oldPath = data + "/Old.mdb";
    newPath = data + "/New.mdb";
    BuildFromText(oldPath, kTables.arg(50).arg("  field Extra long"));
    BuildFromText(newPath, kTables.arg(5).arg(QString()));
  }
  void Fill(const QString& path, const QStringList& statements) {
    dao::Database db = dao::DBEngine().OpenDatabase(path);
    for (const QString& sql : statements) db.Execute(sql, dao::dbFailOnError);
    db.Close();
  }
  // The engine's next auto-number of the new file's table will be `next`.
  void MoveCounter(const QString& table, const QString& key, int next) {
    // For example, next = 10 inserts key 9 and deletes it, so the engine's next auto-number is 10
    // while the table stays empty.
    Fill(newPath, {QStringLiteral("INSERT INTO %1 (%2, Name) VALUES (%3, 'x')").arg(table, key).arg(next - 1),
                   QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(table, key).arg(next - 1)});
  }
  // Carries one table as the rebuild does: appended into an empty target, else merged.
  void Carry(const QString& table, bool checkAutoNumbers) {
    // Opens and orders both tables as CarryUserTables does. Every table here has a primary key, so
    // the ORDER BY form is always taken.
    dao::Database oldDb = dao::DBEngine().OpenDatabase(oldPath, true);
    dao::Database newDb = dao::DBEngine().OpenDatabase(newPath);
    dao::Recordset source = oldDb.OpenRecordset("SELECT * FROM [" + table + "] ORDER BY [" +
                                                    GetPrimaryKeyField(oldDb, table) + "]",
                                                dao::dbOpenSnapshot);
    dao::Recordset target = newDb.OpenRecordset("SELECT * FROM [" + table + "] ORDER BY [" +
                                                    GetPrimaryKeyField(newDb, table) + "]",
                                                dao::dbOpenDynaset);
    std::int32_t count = 0;
    if (!source.EOF_()) {
      source.MoveLast();
      count = source.RecordCount();
      source.MoveFirst();
    }
    // The same Step the rebuild uses: 100 divided by the row count, or 0 for an empty source.
    const float step = count > 0 ? 100.0F / static_cast<float>(count) : 0.0F;
    counter = 0;
    try {
      if (target.EOF_()) {
        AddRecords(session, step, count, counter, note, "New.mdb", table, source, target, checkAutoNumbers);
      } else {
        MergeRecords(session, note, step, count, counter, table, source, target, checkAutoNumbers);
      }
    } catch (...) {
      // Everything is closed before the error passes on, so the test can still open the files.
      source.Close();
      target.Close();
      newDb.Close();
      oldDb.Close();
      throw;
    }
    source.Close();
    target.Close();
    newDb.Close();
    oldDb.Close();
  }
  QStringList NewRows(const QString& table, const QString& columns = "*") {
    // ORDER BY 1 sorts by the first column selected.
    return Rows(newPath, QStringLiteral("SELECT %1 FROM [%2] ORDER BY 1").arg(columns, table));
  }

  UpdateSession session;
  QString oldPath;
  QString newPath;
  QString note;
  std::int32_t counter = 0;
};

TEST_F(RowsTest, NumbersWithAGapKeepTheirNumbers) {
  Fill(oldPath, {"INSERT INTO Paddock (PaddockID, Name, Note, Extra) VALUES (1, 'One', 'a', 1)",
                 "INSERT INTO Paddock (PaddockID, Name, Note, Extra) VALUES (2, 'Two', 'b', 2)",
                 "INSERT INTO Paddock (PaddockID, Name, Note, Extra) VALUES (5, 'Five', 'c', 5)"});
  // Errors logged while this object lives are read back through components.errorLog.
  suite::ScopedComponents components;
  Carry("Paddock", true);
  EXPECT_EQ(NewRows("Paddock"), (QStringList{"1|One|a", "2|Two|b", "5|Five|c"}));
  EXPECT_EQ(note, QString());
  EXPECT_EQ(counter, 4);
  // The attempts that drew 3 and 4 were deleted: the next row gets 6.
  Fill(newPath, {"INSERT INTO Paddock (Name) VALUES ('Next')"});
  EXPECT_EQ(NewRows("Paddock", "PaddockID").last(), "6");
  // Extra is not in the new file: one report for the table and field, with its rows.
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  // All 3 rows had an Extra value, so the report counts 3 rows.
  EXPECT_EQ(components.errorLog.Reports()[0].extra, "Paddock.Extra 3 rows");
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("AddRecords"));
}

TEST_F(RowsTest, ACounterAboveTheFirstNumberStopsTheTableWithANote) {
  Fill(oldPath, {"INSERT INTO Mob (MobID, Name) VALUES (1, 'One')", "INSERT INTO Mob (MobID, Name) VALUES (2, 'Two')",
                 "INSERT INTO Paddock (PaddockID, Name) VALUES (3, 'Three')",
                 "INSERT INTO Paddock (PaddockID, Name) VALUES (4, 'Four')"});
  // Both counters now start at 10, above each table's first old number.
  MoveCounter("Mob", "MobID", 10);
  MoveCounter("Paddock", "PaddockID", 10);
  suite::ScopedComponents components;
  Carry("Mob", true);
  // The first row stays with the engine's number; the rest of the table is not copied.
  EXPECT_EQ(NewRows("Mob"), QStringList{"10|One"});
  // Mob's first row drew 10, above its own 1, so the table stopped after that row. Paddock's 3
  // also meets 10, and its name is appended after a comma.
  EXPECT_EQ(note, "Deleted information from Mob");
  Carry("Paddock", true);
  EXPECT_EQ(note, "Deleted information from Mob, Paddock");
}

TEST_F(RowsTest, StopOnConflictRaisesError1000) {
  Fill(oldPath, {"INSERT INTO Mob (MobID, Name) VALUES (1, 'One')"});
  MoveCounter("Mob", "MobID", 10);
  // With StopOnConflict the same conflict raises error 1000 instead, and nothing is added to the
  // note.
  session.StopOnConflict = true;
  suite::ScopedComponents components;
  try {
    Carry("Mob", true);
    FAIL() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 1000);
    EXPECT_EQ(e.Description(), "Auto-increment field error in VAVedove Mob AddRecords");
  }
  EXPECT_EQ(note, QString());
}

TEST_F(RowsTest, TheItemTableStopsWithoutNoteOrErrorButIsReported) {
  session.StopOnConflict = true;
  Fill(oldPath, {"INSERT INTO Item (ItemID, Name) VALUES (1, 'One')", "INSERT INTO Item (ItemID, Name) VALUES (2, 'Two')",
                 "INSERT INTO Item (ItemID, Name) VALUES (3, 'Three')"});
  MoveCounter("Item", "ItemID", 10);
  suite::ScopedComponents components;
  Carry("Item", true);
  // Item stops at the conflict even with StopOnConflict set. It is logged with the 2 rows not
  // carried, and neither a note nor an error results.
  EXPECT_EQ(NewRows("Item"), QStringList{"10|One"});
  EXPECT_EQ(note, QString());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].description, "Auto-increment field error in VAVedove Item");
  EXPECT_EQ(components.errorLog.Reports()[0].extra, "Item.ItemID 2 rows");
}

TEST_F(RowsTest, ASingleRowIsMergedOntoTheFirstRow) {
  Fill(oldPath, {"INSERT INTO Mob (MobID, Name) VALUES (7, 'Mine')"});
  Fill(newPath, {"INSERT INTO Mob (Name) VALUES ('Template one')", "INSERT INTO Mob (Name) VALUES ('Template two')"});
  suite::ScopedComponents components;
  Carry("Mob", true);
  // The single old row overwrites the first template row but takes that row's key, 1, not its own
  // 7.
  EXPECT_EQ(NewRows("Mob"), (QStringList{"1|Mine", "2|Template two"}));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(RowsTest, RowsAreMergedOntoTheRowsWithTheirKeyAndTheOthersAdded) {
  Fill(oldPath, {"INSERT INTO Mob (MobID, Name) VALUES (1, 'Mine one')",
                 "INSERT INTO Mob (MobID, Name) VALUES (3, 'Mine three')",
                 "INSERT INTO Mob (MobID, Name) VALUES (5, 'Mine five')"});
  Fill(newPath, {"INSERT INTO Mob (Name) VALUES ('T1')", "INSERT INTO Mob (Name) VALUES ('T2')",
                 "INSERT INTO Mob (Name) VALUES ('T3')"});
  suite::ScopedComponents components;
  Carry("Mob", true);
  // Rows 1 and 3 overwrite T1 and T3, and T2 is kept. Row 5 is added: its first attempt draws 4
  // and is deleted, and the second draws 5.
  EXPECT_EQ(NewRows("Mob"), (QStringList{"1|Mine one", "2|T2", "3|Mine three", "5|Mine five"}));
  EXPECT_EQ(counter, 4);  // the retried row counts again
}

TEST_F(RowsTest, WithoutTheAutoNumberCheckRowsTakeTheEnginesNumbers) {
  Fill(oldPath, {"INSERT INTO Mob (MobID, Name) VALUES (5, 'Five')", "INSERT INTO Mob (MobID, Name) VALUES (7, 'Seven')"});
  Carry("Mob", false);
  // Without the check, 5 and 7 simply take the engine's 1 and 2.
  EXPECT_EQ(NewRows("Mob"), (QStringList{"1|Five", "2|Seven"}));
}

TEST_F(RowsTest, AValueThatDoesNotFitIsSkippedAndTheRestOfTheRowCarried) {
  Fill(oldPath, {"INSERT INTO Paddock (PaddockID, Name, Note, Extra) VALUES (1, 'One', 'short', 1)",
                 "INSERT INTO Paddock (PaddockID, Name, Note, Extra) VALUES (2, 'Two', 'much too long', 2)",
                 "INSERT INTO Paddock (PaddockID, Name, Note, Extra) VALUES (3, 'Three', 'also too long', 3)"});
  suite::ScopedComponents components;
  Carry("Paddock", true);
  // "much too long" and "also too long" exceed the new Note width of 5, so those values become
  // Null while the rest of each row is carried.
  EXPECT_EQ(NewRows("Paddock"), (QStringList{"1|One|short", "2|Two|Null", "3|Three|Null"}));
  QStringList extras;
  for (const auto& report : components.errorLog.Reports()) extras << report.extra;
  // Sorted because the order of the reports is not asserted.
  extras.sort();
  EXPECT_EQ(extras, (QStringList{"Paddock.Extra 3 rows", "Paddock.Note 2 rows"}));
}

TEST_F(RowsTest, ThePrimaryKeyFieldIsTheFirstOfItsIndex) {
  dao::Database db = dao::DBEngine().OpenDatabase(oldPath);
  // Pair's key is First plus Second, and only the first field is returned.
  EXPECT_EQ(GetPrimaryKeyField(db, "Pair"), "First");
  EXPECT_EQ(GetPrimaryKeyField(db, "Mob"), "MobID");
  db.Execute("CREATE TABLE Loose (A LONG)");
  EXPECT_EQ(GetPrimaryKeyField(db, "Loose"), QString());
  db.Close();
}

TEST_F(RowsTest, TheBarMovesByStepTimesCounterRoundedHalfToEven) {
  QStringList inserts;
  for (int id = 1; id <= 8; ++id) inserts << QStringLiteral("INSERT INTO Mob (MobID, Name) VALUES (%1, 'M')").arg(id);
  Fill(oldPath, inserts);
  WindowsDouble progress;
  session.ProgressWindow = &progress;
  Carry("Mob", true);
  session.ProgressWindow = nullptr;
  // Step is 100 / 8 = 12.5, so the products 12.5, 37.5, 62.5 and 87.5 round to the even 12, 38, 62
  // and 88.
  EXPECT_EQ(progress.values, (QList<int>{12, 25, 38, 50, 62, 75, 88, 100}));
}

TEST_F(RowsTest, AnEmptySourceWritesNothing) {
  Fill(newPath, {"INSERT INTO Mob (Name) VALUES ('Template')"});
  // The template's row makes the target non-empty, so the merge path runs with nothing to merge
  // and the row is unchanged.
  Carry("Mob", true);
  EXPECT_EQ(NewRows("Mob"), QStringList{"1|Template"});
}

}  // namespace
}  // namespace update::test
