/*
 * Saves the GST page's tax-type grid, held in the session as gGSTTypes, into the recordset of
 * gGSTTypesSQL. Rows with a TaxTypeID are edited, the others are added under new TaxNumbers, and
 * each goes through SaveValues. The file also handles a change of the GST start date:
 * AskTaxReturnsReset finds which tax returns to drop, and DeleteTaxReturns then deletes them. The
 * grid must stay in the session until ReleaseGSTTypesArray, after which GSTTypes raises.
 */
#include "settings/core/GSTTypes.h"

#include "settings/core/ArrayCells.h"
#include "settings/core/krReadGlobals.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <array>
#include <exception>
#include <optional>
#include <vector>

namespace settings {

namespace {

// The TaxTypeID column, at the same position in the grid and in the recordset.
constexpr int kIdColumn = 0;

// A cell's Long value; an empty cell is 0.
std::int32_t CellLong(const grid::XArray& rows, int row, int col) {
  const QString text = CellText(rows, row, col);
  // For example, "12" gives 12 and "" gives 0.
  return text.isEmpty() ? 0 : vb::CLng(vb::Variant(text));
}

// A True/False cell; an empty cell is False.
bool CellBool(const grid::XArray& rows, int row, int col) {
  const QString text = CellText(rows, row, col);
  return !text.isEmpty() && vb::CBool(vb::Variant(text));
}

}  // namespace

grid::XArray& GSTTypes(SettingsSession& session) {
  // Raises "object variable not set" when the array was released or never loaded.
  if (!session.gGSTTypes) vb::Raise(vb::kErrObjectVariableNotSet);
  return *session.gGSTTypes;
}

bool SaveGSTTypes(SettingsSession& session, dao::Database& db, SaveNotices& told) {
  // Nothing to save counts as success, so the caller moves on.
  if (!session.gGSTPageReady || session.gGSTTypesSQL.isEmpty() || !session.gGSTTypes) return true;
  grid::XArray& types = *session.gGSTTypes;
  // Rows given a TaxTypeID by this save: it is taken back when the save is undone.
  std::vector<int> keyed;
  try {
    dao::Recordset rs;
    dao::ScopedClose closing(rs);
    // The recordset is opened before the transaction begins and is closed by `closing` after the
    // transaction ends.
    rs = db.OpenRecordset(session.gGSTTypesSQL, dao::dbOpenDynaset);
    dao::Transaction transaction(db);
    // The TaxNumber index is unique over every country's types, hidden ones included.
    std::int32_t nextNumber = 0;
    for (int r = 0; r <= types.UpperBound(1); ++r) {
      const std::int32_t key = CellLong(types, r, kIdColumn);
      // A key above 0 marks a row already stored; 0 or an empty cell marks a new one.
      if (key > 0) {
        rs.FindFirst(QStringLiteral("[TaxTypeID]=") + QString::number(key));
        if (rs.NoMatch()) {
          told.Notice(QStringLiteral("Something wrong here - ID missing from dbase"),
                      QStringLiteral("An Error has Occurred"));
          // A stored row missing from the recordset is reported and skipped; the other rows are
          // still saved.
          continue;
        }
        rs.Edit();
        SaveValues(session, rs, r, 0);
      } else {
        // Max is read once, at the first new row, and then counted up. For example, a highest
        // TaxNumber of 7 gives the new rows 8, 9 and so on, and an empty table starts at 1.
        if (nextNumber == 0) {
          dao::Recordset top =
              db.OpenRecordset(QStringLiteral("SELECT Max(TaxNumber) FROM TaxTypes"), dao::dbOpenSnapshot);
          const vb::Variant highest = top.Fields(0).Value();
          top.Close();
          nextNumber = (highest.IsNull() ? 0 : vb::CLng(highest)) + 1;
        }
        rs.AddNew();
        SaveValues(session, rs, r, nextNumber++);
        // Moves to the added row so that its new TaxTypeID can be copied into the grid.
        rs.SetBookmark(rs.LastModified());
        types.SetValue(r, kIdColumn, vb::Variant(vb::CStr(rs.Fields(kIdColumn).Value())));
        keyed.push_back(r);
      }
    }
    rs.Close();
    transaction.Commit();
    return true;
  } catch (const std::exception& e) {
    // The rows whose insert was rolled back lose their ids again, so the next save adds them
    // afresh.
    for (int r : keyed) types.SetValue(r, kIdColumn, vb::Variant(QStringLiteral("0")));
    told.Failure(e, QStringLiteral("SaveGSTTypes"));
    return false;
  }
}

void SaveValues(SettingsSession& session, dao::Recordset& rs, int row, std::int32_t newNumber) {
  // Expects Edit or AddNew to have been called on rs already; Update is called here.
  const grid::XArray& types = GSTTypes(session);
  try {
    rs.Fields(1).SetValue(types.Value(row, 1));
    rs.Fields(3).SetValue(vb::Variant(CellLong(types, row, 3)));
    rs.Fields(4).SetValue(vb::Variant(CellBool(types, row, 4)));
    rs.Fields(5).SetValue(vb::Variant(CellLong(types, row, 5)));
    rs.Fields(6).SetValue(vb::Variant(CellBool(types, row, 6)));
    // Field 7 copies the value just set in field 4, as a Long.
    rs.Fields(7).SetValue(vb::Variant(vb::CLng(rs.Fields(4).Value())));
    // The country is set only when none is stored, so existing types keep theirs.
    if (rs.Fields(8).Value().IsNull()) rs.Fields(8).SetValue(vb::Variant(GetCountryCode()));
    // A newNumber of 0, as edits pass, keeps the stored TaxNumber.
    if (newNumber > 0) rs.Fields(2).SetValue(vb::Variant(newNumber));
    rs.Update();
  } catch (...) {
    // Takes rs out of edit mode before the error goes on.
    rs.CancelUpdate();
    throw;
  }
}

// Afterwards GSTTypes raises, and SaveGSTTypes writes nothing and returns true.
void ReleaseGSTTypesArray(SettingsSession& session) { session.gGSTTypes.reset(); }

// --- the start date -------------------------------------------------------------------------------

bool ValidateGSTDate(const SettingsSession& session, const QString& /*dateText*/) {
  try {
    // The window's confirmation decides; an error is reported and counts as refused.
    return session.Windows().ConfirmGSTStartDate(session);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("ValidateGSTDate"));
    return false;
  }
}

std::optional<TaxReturnsFrom> AskTaxReturnsReset(const SettingsSession& session, dao::Database& db, vb::Date date) {
  // Without gGSTTrans, no returns are looked up.
  if (!session.gGSTTrans) return std::nullopt;
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    // Ordered by type, then by ID, so FindFirst below finds the lowest ID of each type from the
    // date on.
    rs = db.OpenRecordset(QStringLiteral("SELECT TaxReturnID, StartDate, RtnType ") +
                              QStringLiteral("From TaxReturns ") + QStringLiteral("WHERE TaxReturns.StartDate>=") +
                              SQLDate(vb::Variant(date)) + QStringLiteral(" ") +
                              QStringLiteral("ORDER BY RtnType, TaxReturns.TaxReturnID;"),
                          dao::dbOpenSnapshot);
    if (rs.EOF_()) {
      if (IsDebugMode()) session.Windows().TellNoTaxReturnsToDelete(session);
      return std::nullopt;
    }
    // If the user declines, everything stays in place.
    if (!session.Windows().ConfirmTaxReturnsDeletion(session, date)) return std::nullopt;
    TaxReturnsFrom first;
    for (int kind = 0; kind < 3; ++kind) {
      rs.FindFirst(QStringLiteral("RtnType=") + QString::number(kind));
      // A type with no return from the date keeps no value and is skipped when deleting.
      if (!rs.NoMatch()) first[static_cast<std::size_t>(kind)] = vb::CLng(rs.Fields(0).Value());
    }
    rs.Close();
    return first;
  } catch (const std::exception& e) {
    // Reported here; the caller gets no value, just as when nothing is to be deleted.
    ReportError(e, QStringLiteral("ResetTaxReturns"));
  }
  return std::nullopt;
}

void DeleteTaxReturns(dao::Database& db, const TaxReturnsFrom& from, SaveNotices& told) {
  // Indexed by RtnType: each type's ID column in TransactionDetails.
  static const char* const kColumns[3] = {"TaxReturnID", "PAYERtnID", "IncomeTaxRtnID"};
  try {
    dao::Transaction transaction(db);
    for (int kind = 0; kind < 3; ++kind) {
      const std::optional<std::int32_t>& first = from[static_cast<std::size_t>(kind)];
      if (!first) continue;
      const QString number = QString::number(*first);
      const QString column = QString::fromLatin1(kColumns[kind]);
      // Deletes that type's returns from the first ID on, then clears the TransactionDetails links
      // to those IDs.
      db.Execute(QStringLiteral("DELETE DISTINCTROW TaxReturns.TaxReturnID ") + QStringLiteral("From TaxReturns ") +
                     QStringLiteral("WHERE RtnType = ") + QString::number(kind) +
                     QStringLiteral(" AND [TaxReturnID]>=") + number + QStringLiteral(";"),
                 dao::dbFailOnError);
      db.Execute(QStringLiteral("UPDATE DISTINCTROW TransactionDetails SET ") + column + QStringLiteral(" = 0 ") +
                     QStringLiteral("WHERE ") + column + QStringLiteral(">=") + number + QStringLiteral(";"),
                 dao::dbFailOnError);
    }
    // All types share one transaction; an error undoes them all and becomes a notice rather than a
    // raised error.
    transaction.Commit();
  } catch (const std::exception& e) {
    told.Notice(QStringLiteral("Error deleting TAX Returns: ") + vb::ToVbError(e).Description(),
                QStringLiteral("An Error has Occurred"));
  }
}

}  // namespace settings
