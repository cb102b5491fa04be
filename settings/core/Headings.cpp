/*
 * Brings the secondary headings in line with their main headings and checks a heading's cashbook
 * use, through DAO queries on the caller's database. The rename runs through a saved query reused
 * by name, the tax numbers through a direct statement, both in one transaction.
 */
#include "settings/core/Headings.h"

#include "platform/dao/Transaction.h"

namespace settings {

namespace {

const QString kSecondaryNamesQuery = QStringLiteral("qry Update Secondary heading names");

}  // namespace

void WriteSecondaryHeadings(dao::Database& db) {
  const QString cachedNames =
      QStringLiteral("UPDATE DISTINCTROW [Account Codes] ") +
      QStringLiteral("INNER JOIN [Secondary Codes] ON [Account Codes].[Account Code] = [Secondary Codes].[Main Code ID] ") +
      QStringLiteral("SET [Secondary Codes].[Cached Name] = [Account Codes].[Account Name] & ' : ' & [Secondary Codes].[Name];");
  // Only each main heading's own secondary row is touched, the one whose ID is the main code times
  // 100, e.g. main code 42 gives secondary 4200.
  const QString taxNumbers =
      QStringLiteral(
          "UPDATE DISTINCTROW [Account Codes] INNER JOIN [Secondary Codes] ON [Account Codes].[Account Code] = "
          "[Secondary Codes].[Main Code ID] ") +
      QStringLiteral("SET [Secondary Codes].TaxNumID = [Account Codes].[TaxNumber] ") +
      QStringLiteral("WHERE ((([Secondary Codes].[Secondary Codes ID])=[Main Code ID]*100));");
  dao::Transaction transaction(db);
  dao::QueryDef query;
  const dao::QueryDefs queries = db.QueryDefs();
  // The saved query is looked up by name; the first match is taken.
  for (int i = 0; i < queries.Count(); ++i) {
    if (queries.Item(i).Name() == kSecondaryNamesQuery) {
      query = queries.Item(i);
      break;
    }
  }
  // A missing query is created with the rename text, and an existing one has its SQL replaced, so
  // it always runs the statement above.
  if (query.IsNothing()) {
    query = db.CreateQueryDef(kSecondaryNamesQuery, cachedNames);
  } else {
    query.SetSQL(cachedNames);
  }
  query.Execute();
  query.Close();
  // With dbFailOnError a failing update raises, so Commit below is not reached.
  db.Execute(taxNumbers, dao::dbFailOnError);
  transaction.Commit();
}

bool HeadingUsedInCashbook(dao::Database& db, std::int16_t code) {
  // The join keeps only transaction lines whose account code is a secondary code of this main
  // heading.
  dao::Recordset used = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW [Secondary Codes].[Main Code ID] ") +
          QStringLiteral("FROM [Secondary Codes] INNER JOIN TransactionDetails ON [Secondary Codes].[Secondary Codes "
                         "ID] = TransactionDetails.[Account Code] ") +
          QStringLiteral("WHERE ((([Secondary Codes].[Main Code ID])=") + QString::number(code) + QStringLiteral("));"),
      dao::dbOpenSnapshot);
  // Any row at all counts as used.
  const bool found = used.RecordCount() > 0;
  used.Close();
  return found;
}

}  // namespace settings
