// The statement builder: a diary row's statement from its activity type's pattern, with the
// entry's fields, paddocks and mobs in place of the placeholders.
#include "update/diary/tests/DiaryFixture.h"

#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "tests/support/QtPrint.h"

#include <vector>

namespace update::test {
namespace {

// A drench (activity type 30, on AnimalDiary) whose master row holds the product at field 4, and
// a weighing (31) on a diary table whose name has a blank.
const char* const kStatementDiary = R"(database "Diary.mdb"
include "Diary.def"

table "Drench Master"
  field DrenchID autonumber
  field AnimalDiaryID long
  field Dose single
  field Unit text(10) allowzerolength
  field Product text(50) allowzerolength
  index PrimaryKey primary unique required fields "+DrenchID"

table "Stock Diary"
  field "Stock DiaryID" autonumber
  field ActivityTypeID long
  field "Generated Statement" memo allowzerolength
  index PrimaryKey primary unique required fields "+Stock DiaryID"

table "Weigh Master"
  field WeighID autonumber
  field "Stock DiaryID" long
  field Weight single
  index PrimaryKey primary unique required fields "+WeighID"

rows ActivityType columns (ActivityTypeID, "Type of Activity", "Master Table Name", "Diary Table Name", Statement)
  (30, "Drench", "Drench Master", "AnimalDiary", "Drenched |2| with |1|")
  (31, "Weighing", "Weigh Master", "Stock Diary", "Weighed |1| kg")
  (32, "Note", "Drench Master", "AnimalDiary", "")

rows "Field Definition" columns (ActivityTypeID, "Display Order", "Field Position", "Field Type", "Field Caption")
  (30, 1, 104, 0, "Product")
  (30, 2, 5, 16, "Mobs")
  (30, 3, 250, 0, "Beyond")
  (30, 4, 1, 0, "Activity")
  (30, 5, 3, 0, "Report")
  (30, 6, 0, 7, "Paddocks")
  (30, 7, 102, 0, "Dose")
  (31, 1, 102, 0, "Weight")

rows AnimalDiary columns (AnimalDiaryID, ActivityTypeID, "Generated Statement", RptStatement)
  (77, 30, "old", null)
  (78, 32, "kept", null)
  (79, 30, "no master row", null)

rows "Drench Master" columns (AnimalDiaryID, Dose, Unit, Product)
  (77, 2.5, "ml", "Ivomec")
  (78, 1, "ml", "Cydectin")

rows AnimalMultipleList columns (AnimalDiaryID, MobID)
  (77, 4)
  (77, 9)

rows "Stock Diary" columns ("Stock DiaryID", ActivityTypeID, "Generated Statement")
  (5, 31, null)

rows "Weigh Master" columns ("Stock DiaryID", Weight)
  (5, 412.5)
)";

// Entry 77's mobs 4 and 9 are classes 1 and 2 here, which is why its mob placeholder reads
// "Ewes,Hoggets".
const char* const kStatementFarm = R"(database "Farm32.mdb"
table "Stock Class Names"
  field "Class ID" long
  field "Class Name" text(50) allowzerolength
  index PrimaryKey primary unique required fields "+Class ID"

table "Stock Details"
  field "Mob Details ID" long
  field "Class ID" long
  index PrimaryKey primary unique required fields "+Mob Details ID"

table "Paddock Details"
  field "Paddock ID" long
  field "Paddock Name" text(50) allowzerolength
  index PrimaryKey primary unique required fields "+Paddock ID"

rows "Stock Class Names" columns ("Class ID", "Class Name")
  (1, "Ewes")
  (2, "Hoggets")
  (3, "Rams")

rows "Stock Details" columns ("Mob Details ID", "Class ID")
  (4, 1)
  (9, 2)
  (10, 3)

rows "Paddock Details" columns ("Paddock ID", "Paddock Name")
  (1, "Flats")
)";

// Builds the diary and farm databases in a fresh temporary folder for each locale. It opens them
// into the session only while a call runs, so the files are closed again when Statements reads
// them.
class StatementSet {
 public:
  // The initializer list passes session to diaryUpdate, which works only because session is
  // declared before diaryUpdate and so is constructed first.
  explicit StatementSet(const QString& locale = QStringLiteral("en_NZ.UTF-8")) : temp(locale), diaryUpdate(session) {
    diary = temp.Path(QStringLiteral("set/Diary.mdb"));
    farm = temp.Path(QStringLiteral("set/Farm32.mdb"));
    DiaryFixture::Build(QString::fromUtf8(kStatementDiary), diary);
    DiaryFixture::Build(QString::fromUtf8(kStatementFarm), farm);
  }
  // DrenchRow opens the databases and never closes them, so the destructor is what closes them
  // after each test.
  ~StatementSet() { Close(); }

  void Open() {
    session.gDiaryDB = dao::DBEngine().OpenDatabase(diary);
    session.gFarmDB = dao::DBEngine().OpenDatabase(farm);
  }
  // Resetting both handles to a default Database makes a second Close, such as the destructor's
  // after Refresh, find IsNothing and skip.
  void Close() {
    if (!session.gDiaryDB.IsNothing()) session.gDiaryDB.Close();
    if (!session.gFarmDB.IsNothing()) session.gFarmDB.Close();
    session.gDiaryDB = dao::Database();
    session.gFarmDB = dao::Database();
  }
  // The list goes to RefreshStatements as text, so a string that is not a list of IDs is passed on
  // unchanged.
  void Refresh(const QString& list) {
    Open();
    DiaryUpdateTestAccess::RefreshStatements(diaryUpdate, list);
    Close();
  }
  QStringList Statements() const {
    return DiaryFixture::RowsOf(diary, QStringLiteral("SELECT AnimalDiaryID, [Generated Statement] FROM AnimalDiary "
                                                      "UNION ALL SELECT [Stock DiaryID], [Generated Statement] FROM "
                                                      "[Stock Diary]"));
  }

  korimo::test::TempFolder temp;
  suite::ScopedComponents components;
  UpdateSession session;
  cls_DiaryUpdate diaryUpdate;
  QString diary;
  QString farm;
};

// The recordsets the diary module hands the builder for one drench row.
struct DrenchRow {
  // The field definitions are always those of activity type 30 in display order. For entry 79 the
  // master recordset is empty and no mob rows exist.
  explicit DrenchRow(StatementSet& set, int diaryID = 77) : id(diaryID) {
    set.Open();
    dao::Database& db = set.session.gDiaryDB;
    diaryRow = db.OpenRecordset(QStringLiteral("Select * from AnimalDiary where AnimalDiaryID = %1").arg(id),
                                dao::dbOpenDynaset);
    master = db.OpenRecordset(QStringLiteral("Select * from [Drench Master] where AnimalDiaryID = %1").arg(id),
                              dao::dbOpenSnapshot);
    fieldDef = db.OpenRecordset(
        "SELECT [Display Order], [Field Position], [Field Type] FROM [Field Definition] WHERE ActivityTypeID = 30 "
        "ORDER BY [Display Order]",
        dao::dbOpenSnapshot);
  }
  int id;
  dao::Recordset diaryRow;
  dao::Recordset master;
  dao::Recordset fieldDef;
};

// Runs under two locales because a single-precision master field is written with the regional
// decimal sign: Dose 2.5 becomes "2.5" or "2,5".
TEST(StatementTest, PlaceholdersTakeTheEntrysFieldsPaddocksAndMobs) {
  for (const char* locale : {"en_NZ.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    const vb::ScopedRegional regional(QString::fromUtf8(locale).section(u'.', 0, 0));
    StatementSet set{QString::fromUtf8(locale)};
    DrenchRow row(set);
    const bool german = QByteArray(locale).startsWith("de");
    struct Case {
      QString pattern;
      QString statement;
    };
    // Worked through: |1| is definition 1, position 104, master field 4 (Product). |4| is position
    // 1 of the diary row, its ActivityTypeID 30. "2.4" rounds to 2 and "0.6" to 1. "x" and an
    // empty "||" read as 0, which has no definition and gives nothing. |3| is the Null
    // RptStatement, and |5| is position 250.
    const Case cases[] = {
        {"Drenched |2| with |1|", "Drenched Ewes,Hoggets with Ivomec"},
        // the number as Val reads it: blanks skipped, rounded, nothing is 0
        {" | 1|", " Ivomec"},
        {"|2.4|", "Ewes,Hoggets"},
        {"|0.6| dose", "Ivomec dose"},
        {"|x|y", "y"},
        {"||1|", "1|"},
        // a "|" that nothing closes is text as typed
        {"Dose |1", "Dose |1"},
        {"|1| and |", "Ivomec and |"},
        {"|", "|"},
        // no definition, a position of 200 or more, a Null field, an entry without paddocks
        {"[|8|][|3|][|5|][|6|]", "[][][][]"},
        {"activity |4|", "activity 30"},
        {"|7| ml", german ? "2,5 ml" : "2.5 ml"},
        {"", ""},
        {"no placeholder", "no placeholder"},
    };
    // The builder returns the statement rather than writing it, so every pattern runs against the
    // same open recordsets.
    for (const Case& c : cases) {
      EXPECT_EQ(set.diaryUpdate.UpdateStatement(c.pattern, row.diaryRow, row.master, row.fieldDef, row.id), c.statement)
          << c.pattern.toStdString();
    }
    // Without a master row its fields show nothing.
    DrenchRow bare(set, 79);
    // Entry 79 has no master row and no mob rows, so both placeholders vanish and only their
    // surrounding blanks remain.
    EXPECT_EQ(
        set.diaryUpdate.UpdateStatement("Drenched |2| with |1|", bare.diaryRow, bare.master, bare.fieldDef, bare.id),
        "Drenched  with ");
  }
}

TEST(StatementTest, ErrorsPassOnWithTheBuildersName) {
  StatementSet set;
  DrenchRow row(set);
  // 32766 characters plus a "|" that closes nothing makes 32767, and this comes back unchanged.
  const QString longest = QString(32766, u'x') + u'|';
  EXPECT_EQ(set.diaryUpdate.UpdateStatement(longest, row.diaryRow, row.master, row.fieldDef, row.id), longest);
  // The first and third patterns produce more than 32767 characters (32761 + "Ivomec" + " abc" =
  // 32771). The second names a placeholder number of 40000.
  const std::vector<QString> overflowing = {QString(40000, u'x'), QStringLiteral("|40000|"),
                                            QString(32761, u'x') + QStringLiteral("|1| abc")};
  for (const QString& pattern : overflowing) {
    SCOPED_TRACE(pattern.left(12).toStdString());
    try {
      set.diaryUpdate.UpdateStatement(pattern, row.diaryRow, row.master, row.fieldDef, row.id);
      ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), vb::kErrOverflow);
      EXPECT_EQ(e.Description(), "dyClsDataEntryNgine - UpdateStatement Overflow");
    }
  }
  // The builder raises the overflow to its caller with its name in the description and writes
  // nothing to the error log itself.
  EXPECT_TRUE(set.components.errorLog.Reports().empty());
}

TEST(StatementTest, ARefreshWritesTheStatementsOfTheListedActivities) {
  for (const char* locale : {"en_NZ.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    const vb::ScopedRegional regional(QString::fromUtf8(locale).section(u'.', 0, 0));
    StatementSet set{QString::fromUtf8(locale)};
    const QStringList before = set.Statements();
    ASSERT_EQ(before, (QStringList{"77|\"old\"", "78|\"kept\"", "79|\"no master row\"", "5|null"}));
    struct Step {
      const char* list;
      QStringList statements;
    };
    // The steps share one set, so each expects what earlier steps wrote. Type 32 has an empty
    // pattern, so entry 78 keeps "kept". "30) OR (1=1" is not a list of IDs and leaves every row
    // alone.
    const Step steps[] = {
        // an empty pattern leaves its rows; a list that is not one of IDs changes nothing
        {"32", before},
        {"30) OR (1=1", before},
        {"30", {"77|\"Drenched Ewes,Hoggets with Ivomec\"", "78|\"kept\"", "79|\"Drenched  with \"", "5|null"}},
        {"31",
         {"77|\"Drenched Ewes,Hoggets with Ivomec\"", "78|\"kept\"", "79|\"Drenched  with \"",
          QByteArray(locale).startsWith("de") ? "5|\"Weighed 412,5 kg\"" : "5|\"Weighed 412.5 kg\""}},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.list);
      set.Refresh(QString::fromUtf8(step.list));
      EXPECT_EQ(set.Statements(), step.statements);
    }
    // Refreshing all three types again must leave the file's dump identical, so a repeated refresh
    // writes the same values.
    const QString once = dbdump::DumpFile(set.diary, {true});
    set.Refresh(QStringLiteral("30, 31,32"));
    EXPECT_EQ(dbdump::DumpFile(set.diary, {true}), once);
    EXPECT_TRUE(set.components.errorLog.Reports().empty());
  }
}

TEST(StatementTest, AFailingRefreshEndsWithoutAWordAndKeepsWhatItSaved) {
  StatementSet set;
  // Entry 80 is of type 30 and its statement starts out Null, so a refresh of type 30 would give
  // it a statement.
  korimo::test::Exec(set.diary, "INSERT INTO AnimalDiary (AnimalDiaryID, ActivityTypeID) VALUES (80, 30)");
  int saves = 0;
  // The hook is called before each save. The second call raises disk full, which stops the refresh
  // at that row.
  set.session.FaultPoint = [&](const QString& point) {
    EXPECT_EQ(point, "RefreshStatements save");
    if (++saves == 2) vb::Raise(vb::kErrDiskFull);
  };
  set.Refresh(QStringLiteral("30,31"));
  // Only the first save, entry 77's, stays written. Entry 79, entry 80 and the type 31 row keep
  // what they held before the refresh.
  EXPECT_EQ(set.Statements(), (QStringList{"77|\"Drenched Ewes,Hoggets with Ivomec\"", "78|\"kept\"",
                                           "79|\"no master row\"", "80|null", "5|null"}));
  // The failure ends the refresh with no error-log report and no message box.
  EXPECT_TRUE(set.components.errorLog.Reports().empty());
  EXPECT_TRUE(set.components.messageBox.Calls().empty());
}

}  // namespace
}  // namespace update::test
