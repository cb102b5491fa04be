/*
 * Lets the user edit the farm's tax entities in the grid editor, then tidies the Partners table.
 * First it writes the column file that the editor reads. Next it hands the sheet's settings to the
 * window's startdata. Only after that does it open the farm file for UpdatePartnerTable.
 */
#include "settings/windows/krPartners.h"

#include "settings/core/Reporting.h"
#include "settings/core/TaxEntities.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/editors/ColumnDefinitions.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <vector>

namespace settings {

void EditTaxEntities(const StartListSheet& startdata) {
  // The second column's heading carries the tax number's name in place of |0|.
  const QString taxNumber = TranslateText(QStringLiteral("|0| Number"), {vb::Variant(GetTaxNumberName())});
  const std::vector<editors::ColumnDefinition> lines = {
      {QStringLiteral("Name"), QStringLiteral("PartnerName"), 30, editors::kColumnText, 1250, 1, {false, true}},
      {taxNumber, QStringLiteral("PartnerGSTNum"), 30, editors::kColumnText, 1150, 0, {false, false}},
      {QStringLiteral("Default"), QStringLiteral("PartnerDefault"), 5, editors::kColumnYesNo, 650, 0, {true, false}},
      {QStringLiteral("Tax Percent"), QStringLiteral("PartnerTaxRate"), 5, editors::kColumnSingle, 550, 0,
       {false, false}},
      {QStringLiteral("PartnerID"), QStringLiteral("PartnerID"), 0, editors::kColumnText, 0, 0, {false, false}},
  };
  // This is written before startdata so the editor finds these columns. A failed write ends the
  // method before the editor opens.
  editors::WriteColumnDefinitions(editors::ColumnDefinitionPath(GetDataRoot(), QStringLiteral("Partners")), lines);

  std::int32_t numCols = 4;
  QString table = QStringLiteral("Partners");
  bool editit = true;
  QString sql = QStringLiteral("SELECT DISTINCTROW PartnerID, PartnerName, PartnerGSTNum, PartnerDefault, PartnerTaxRate ") +
                QStringLiteral("FROM Partners ") + QStringLiteral("ORDER BY Partners.PartnerName");
  QString caption = QStringLiteral("Tax Entities");
  QString prompt = QStringLiteral("Edit Tax Entities - only one default");
  QString dbName = GetDataFileName();
  bool noDelete = true;
  std::int16_t headLines = 2;
  bool radioField = true;
  // Every argument goes by reference, so startdata may change them, but none of them is read
  // afterwards.
  startdata(numCols, table, editit, sql, caption, prompt, dbName, noDelete, headLines, radioField);
  dao::Database farm;
  // Closes farm on every way out, including the early return after a failed open.
  dao::ScopedClose closing(farm);
  // A failed open is reported under the name UpdatePartnerTable, and the tidying is skipped.
  if (!RunReported(QStringLiteral("UpdatePartnerTable"),
                   [&] { farm = dao::DBEngine().OpenDatabase(GetDataFileName()); }))
    return;
  UpdatePartnerTable(farm);
}

}  // namespace settings
