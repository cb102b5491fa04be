// The index pass: each index myINDEX lists marked against the target, the changed ones made
// again, the new ones made, the others left alone, then the target compacted.
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

#include "update/schema/Compaction.h"
#include "update/schema/IndexPass.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

const QString kTarget = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(30) allowzerolength
  field Code text(20) allowzerolength
  index PrimaryKey primary unique fields "+StaffID"
  index ByName fields "+Name"
  index ByCode fields "+Code"
  index Undescribed fields "+Code;+Name"
  index Foreign foreign fields "+Name"
)");

// The key's fields in other letters, ByName unique and descending, NewOne not yet made; a stored
// query the index pass never looks at.
const QString kWanted = QStringLiteral(R"(
table Staff
  field StaffID autonumber
  field Name text(30) allowzerolength
  field Code text(20) allowzerolength
  index PrimaryKey primary unique fields "+staffid"
  index ByName unique fields "-Name"
  index ByCode fields "+Code"
  index NewOne fields "+Name;+Code"
query Listing sql "SELECT * FROM Staff;"
)");

class IndexesTest : public SchemaTest {
 public:
  bool Run(const QString& fileName = QStringLiteral("Farm32.mdb")) {
    compacted = false;
    session.FaultPoint = [this](const QString& point) {
      if (point.startsWith(QLatin1String("compact "))) compacted = true;
    };
    const bool result = UpdateDBIndexes(session, fileName, farm);
    if (!session.DescriptionDB.IsNothing()) session.DescriptionDB.Close();
    session.DescriptionDB = dao::Database();
    if (!result) CloseTarget(session);
    return result;
  }
  QString Marks() {
    return Rows(Description(), QStringLiteral("SELECT Indexname, Status FROM myINDEX ORDER BY Indexname"));
  }
  // The other two description tables' marks, one each.
  QString OtherMarks() {
    return Rows(Description(), "SELECT DISTINCT Status FROM myTABLE") + "/" +
           Rows(Description(), "SELECT DISTINCT Status FROM myQUERY");
  }
  QString Index(const QString& name) {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    QString text;
    try {
      const dao::Index index = db.TableDefs().Item(QStringLiteral("Staff")).Indexes().Item(name);
      text = index.Fields().Text() + (index.Primary() ? QStringLiteral(" primary") : QString()) +
             (index.Unique() ? QStringLiteral(" unique") : QString());
    } catch (const std::exception&) {
      text = QStringLiteral("missing");
    }
    db.Close();
    return text;
  }
  QString Shown() const { return display.actions.join('\n'); }

  QString farm;
  bool compacted = false;
};

struct Case {
  const char* name;
  std::function<void(IndexesTest&)> arrange;  // after the files are built
  const char* fileName;
  // The result, then what the case looks at; `before` is the target's dump with rows.
  std::function<void(IndexesTest&, bool result, const QString& before)> check;
};

class IndexPassCases : public IndexesTest, public testing::WithParamInterface<Case> {};

const Case kCases[] = {
    {"DifferingIndexesAreMadeAgainNewOnesMadeTheRestUntouched", nullptr, "Farm32.mdb",
     [](IndexesTest& t, bool result, const QString&) {
       EXPECT_TRUE(result);
       EXPECT_TRUE(t.compacted);
       // The fields' letter case alone is no difference; other fields and Unique are.
       EXPECT_EQ(t.Marks(), "ByCode,------|ByName,U-U---|NewOne,NEW|PrimaryKey,------");
       EXPECT_EQ(t.OtherMarks(), "NEW/NEW");
       struct Shape {
         const char* index;
         const char* expected;
       };
       for (const Shape& c : {Shape{"PrimaryKey", "+StaffID primary unique"}, Shape{"ByName", "-Name unique"},
                              Shape{"ByCode", "+Code"}, Shape{"NewOne", "+Name;+Code"},
                              Shape{"Undescribed", "+Code;+Name"}, Shape{"Foreign", "+Name"}})
         EXPECT_EQ(t.Index(QString::fromLatin1(c.index)), QString::fromLatin1(c.expected)) << c.index;
       EXPECT_TRUE(t.display.actions.contains("Creating Indexes ... Staff.NewOne")) << qPrintable(t.Shown());
       EXPECT_FALSE(t.Shown().contains("Staff.ByName"));
       EXPECT_TRUE(t.display.actions.contains("Checking ... Farm32.mdb"));
       EXPECT_EQ(t.Reports(), "");
     }},
    {"ASecondRunFindsEverythingAsDescribed", [](IndexesTest& t) { t.Run(); }, "Farm32.mdb",
     [](IndexesTest& t, bool result, const QString& before) {
       EXPECT_TRUE(result);
       EXPECT_EQ(t.Marks(), "ByCode,------|ByName,------|NewOne,------|PrimaryKey,------");
       EXPECT_EQ(t.Shown().count("Creating"), 1) << "the first run's only";
       EXPECT_EQ(dbdump::DumpFile(t.farm, {true}), before);
     }},
    {"AnEmptyDescriptionChangesNoIndexButStillCompacts",
     [](IndexesTest& t) { t.Exec(t.Description(), {QStringLiteral("DELETE FROM myINDEX")}); }, "Farm32.mdb",
     [](IndexesTest& t, bool result, const QString& before) {
       EXPECT_TRUE(result);
       EXPECT_TRUE(t.compacted);
       EXPECT_EQ(dbdump::DumpFile(t.farm, {true}), before);
       EXPECT_EQ(t.OtherMarks(), "NEW/NEW");
     }},
    {"AnUnknownFileNameChangesNothing", nullptr, "Other.mdb",
     [](IndexesTest& t, bool result, const QString& before) {
       EXPECT_FALSE(result);
       EXPECT_FALSE(t.compacted);
       EXPECT_EQ(dbdump::DumpFile(t.farm, {true}), before);
     }},
    // The changed ByName comes first and arms the pass; then a row of a table the target lacks,
    // then a new index whose name holds a quote.
    {"ARowOfAMissingTableIsReportedAndTheNextRowStillHandled",
     [](IndexesTest& t) {
       t.Exec(t.Description(),
              {QStringLiteral("DELETE FROM myINDEX WHERE Indexname <> 'ByName'"),
               QStringLiteral("INSERT INTO myINDEX (tablename, Indexname, Fields, [Primary], [Unique], Status) "
                              "VALUES ('Ghost', 'IX', '+ID', False, False, 'NEW')"),
               QStringLiteral("INSERT INTO myINDEX (tablename, Indexname, Fields, [Primary], [Unique], Status) "
                              "VALUES ('Staff', 'Late''One', '+Code', False, True, 'NEW')")});
     },
     "Farm32.mdb",
     [](IndexesTest& t, bool result, const QString&) {
       EXPECT_TRUE(result);
       EXPECT_EQ(t.Reports().count("UpdateDBIndexes"), 1) << qPrintable(t.Reports());
       EXPECT_EQ(t.Index(QStringLiteral("Late'One")), "+Code unique");
       EXPECT_EQ(t.Index(QStringLiteral("ByName")), "-Name unique");
       EXPECT_TRUE(t.compacted);
       // A name with a quote is found by the marking (the Ghost row, unarmed now, would end the
       // pass).
       t.Exec(t.Description(), {QStringLiteral("DELETE FROM myINDEX WHERE tablename = 'Ghost'")});
       EXPECT_TRUE(t.Run());
       EXPECT_EQ(t.Rows(t.Description(), "SELECT Status FROM myINDEX WHERE Indexname = 'Late''One'"), "------");
     }},
};

TEST_P(IndexPassCases, Pass) {
  const Case& c = GetParam();
  farm = Build(kTarget, kWanted);
  // Marks a pass left: the index pass sets every one of them back to "NEW".
  Exec(Description(), {QStringLiteral("UPDATE myTABLE SET Status = '------  DONE'"),
                       QStringLiteral("UPDATE myQUERY SET Status = 'U'")});
  if (c.arrange) c.arrange(*this);
  const QString before = dbdump::DumpFile(farm, {true});
  const bool result = Run(QString::fromLatin1(c.fileName));
  c.check(*this, result, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexPassCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 FreePages(const QString& path) {
  const QByteArray bytes = Bytes(path);
  return bytes.size() < 40 ? 0xffffffffu : qFromBigEndian<quint32>(bytes.constData() + 36);
}

// Right after this run's compaction (the full pass's last act), an index pass that finds every
// index as described copies the file as that compaction left it instead of compacting it again;
// pages freed since are given back as before.
TEST_F(IndexesTest, AfterTheRunsCompactionAnUnwrittenFileIsCopiedAsItIsAndFreedPagesCompacted) {
  farm = Build(kTarget);
  // Opened once as the steps open it.
  const auto openAndClose = [&] { dao::DBEngine().OpenDatabase(farm).Close(); };
  ASSERT_GT(CompactDatabase(session, farm), 0);
  openAndClose();
  const QByteArray compactedBytes = Bytes(farm);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(compacted);
  EXPECT_EQ(Bytes(farm), compactedBytes);

  ASSERT_GT(CompactDatabase(session, farm), 0);
  {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    db.Execute(QStringLiteral("CREATE TABLE Filler (Body TEXT)"), dao::dbFailOnError);
    for (int i = 0; i < 400; ++i)
      db.Execute(QStringLiteral("INSERT INTO Filler (Body) VALUES ('%1')").arg(QString(250, QLatin1Char('x'))),
                 dao::dbFailOnError);
    db.Execute(QStringLiteral("DROP TABLE Filler"), dao::dbFailOnError);
    db.Close();
  }
  ASSERT_GT(FreePages(farm), 0u);
  EXPECT_TRUE(Run());
  EXPECT_EQ(FreePages(farm), 0u);
}

}  // namespace
}  // namespace update::test
