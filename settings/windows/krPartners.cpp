#include "settings/windows/krPartners.h"

#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/editors/ColumnDefinitions.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <vector>

namespace settings {

void EditTaxEntities(frm_setup& form) {
  const QString taxNumber = TranslateText(QStringLiteral("|0| Number"), {vb::Variant(GetTaxNumberName())});
  const std::vector<editors::ColumnDefinition> lines = {
      {QStringLiteral("Name"), QStringLiteral("PartnerName"), 30, editors::kColumnText, 1250, 1, {false, true}},
      {taxNumber, QStringLiteral("PartnerGSTNum"), 30, editors::kColumnText, 1150, 0, {false, false}},
      {QStringLiteral("Default"), QStringLiteral("PartnerDefault"), 5, editors::kColumnYesNo, 650, 0, {true, false}},
      {QStringLiteral("Tax Percent"), QStringLiteral("PartnerTaxRate"), 5, editors::kColumnSingle, 550, 0,
       {false, false}},
      {QStringLiteral("PartnerID"), QStringLiteral("PartnerID"), 0, editors::kColumnText, 0, 0, {false, false}},
  };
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
  form.startdata(numCols, table, editit, sql, caption, prompt, dbName, noDelete, headLines, radioField);
  UpdatePartnerTable();
}

void UpdatePartnerTable() {
  dao::Workspace workspace = dao::DBEngine().Workspaces(0);
  dao::Database db;
  dao::ScopedClose closingDb(db);
  try {
    db = workspace.OpenDatabase(GetDataFileName());
    dao::Transaction transaction(workspace);
    dao::Recordset rs;
    dao::ScopedClose closing(rs);
    rs = db.OpenRecordset(
        QStringLiteral("SELECT PartnerName, PartnerGSTNum, PartnerDefault FROM Partners ORDER BY PartnerID;"),
        dao::dbOpenDynaset);
    // The kept default: the first default row with a tax number, else the first default row.
    QByteArray kept;
    bool keptHasNumber = false;
    QString number;
    for (; !rs.EOF_(); rs.MoveNext()) {
      if (rs.Fields(QStringLiteral("PartnerName")).Value().IsNull()) continue;
      if (!vb::CBool(rs.Fields(QStringLiteral("PartnerDefault")).Value())) continue;
      const vb::Variant taxNumber = rs.Fields(QStringLiteral("PartnerGSTNum")).Value();
      const bool hasNumber = !taxNumber.IsNull() && !vb::CStr(taxNumber).isEmpty();
      if (kept.isEmpty() || (hasNumber && !keptHasNumber)) {
        kept = rs.Bookmark();
        keptHasNumber = hasNumber;
        if (hasNumber) number = vb::CStr(taxNumber);
      }
    }
    if (!(rs.BOF() && rs.EOF_())) rs.MoveFirst();
    for (; !rs.EOF_(); rs.MoveNext()) {
      if (rs.Fields(QStringLiteral("PartnerName")).Value().IsNull()) {
        rs.Delete();
        continue;
      }
      if (vb::CBool(rs.Fields(QStringLiteral("PartnerDefault")).Value()) && rs.Bookmark() != kept) {
        rs.Edit();
        rs.Fields(QStringLiteral("PartnerDefault")).SetValue(vb::Variant(false));
        rs.Update();
      }
    }
    rs.Close();
    if (keptHasNumber) {
      dao::Recordset farm = db.OpenRecordset(QStringLiteral("SELECT [GST Reg Number] FROM [Farm Details];"),
                                             dao::dbOpenDynaset);
      if (!farm.EOF_()) {
        farm.Edit();
        farm.Fields(QStringLiteral("GST Reg Number")).SetValue(vb::Variant(number));
        farm.Update();
      }
      farm.Close();
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("UpdatePartnerTable"));
  }
}

}  // namespace settings
