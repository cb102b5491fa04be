// Rnd in a tax equation and Rnd in a query draw from the program's one generator: a seed set by
// either gives the same sequence, and each continues where the other left off.
#include "wagebook/core/TaxEvaluator.h"

#include "platform/jet/JetSql.h"
#include "tests/support/JetTestDb.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using dao::jet::test::TestDb;

// Rnd's numbers are Singles: the evaluator gives one as a double, a query as the double of its
// shortest decimal, so both are compared as the Single they stand for.
float EvaluateSingle(const QString& text) {
  wagebook::TaxEvaluator eval;
  eval.SetExpression(text);
  return static_cast<float>(eval.Result());
}

class SharedRnd : public ::testing::Test {
 protected:
  SharedRnd() {
    db.CreateTable(QStringLiteral("One"), {{QStringLiteral("ID"), dao::dbLong, 0}});
    db.Run(QStringLiteral("INSERT INTO One (ID) VALUES (1)"));
  }

  // The number a query's Rnd gives for its one row.
  float Query(const QString& call) {
    const dao::jet::Translation tr = dao::jet::Translate(QStringLiteral("SELECT %1 FROM One").arg(call), db.Catalog());
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), tr.sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const float value = static_cast<float>(sqlite3_column_double(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
  }

  TestDb db;
};

TEST_F(SharedRnd, OneSeedGivesOneSequenceEitherWay) {
  const float seeded = EvaluateSingle(QStringLiteral("RND(-3)"));
  const float next = EvaluateSingle(QStringLiteral("RND(1)"));
  EXPECT_EQ(Query(QStringLiteral("Rnd(-3)")), seeded);
  EXPECT_EQ(Query(QStringLiteral("Rnd(1)")), next);
}

TEST_F(SharedRnd, EachContinuesWhereTheOtherLeftOff) {
  const float seeded = EvaluateSingle(QStringLiteral("RND(-5)"));
  const float next = EvaluateSingle(QStringLiteral("RND(1)"));
  EXPECT_EQ(Query(QStringLiteral("Rnd(-5)")), seeded);
  EXPECT_EQ(EvaluateSingle(QStringLiteral("RND(1)")), next);
  EXPECT_EQ(Query(QStringLiteral("Rnd(0)")), next);  // 0 repeats the last number, whoever drew it
  EvaluateSingle(QStringLiteral("RND(-5)"));
  EXPECT_EQ(Query(QStringLiteral("Rnd(1)")), next);
}

}  // namespace
