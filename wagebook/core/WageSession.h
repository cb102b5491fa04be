#pragma once
// The wage book's program-wide state: what the old program kept in module globals, gathered in
// one object so that each run (and each test) starts from a fresh one.
#include "platform/dao/Dao.h"
#include "platform/grid/XArray.h"
#include "platform/link/Link.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageWindows.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace forms {
class Form;
class Label;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace wagebook {

class WageSession;
struct WageControls;
class PHWage;

// One listed employee, fields in the order the list has always kept them. A field whose source
// is Null keeps its fresh value (0, False, the zero date, the empty text).
struct EmployeeRec {
  std::int32_t EmployeeID = 0;
  std::int32_t AddressID = 0;
  vb::Date Birthdate{};
  std::int32_t EmployeeTypeID = 0;
  vb::Date DateHired{};
  vb::Date DateFinished{};
  vb::Currency PayRate{};
  vb::Currency YearlyTotal{};
  std::int32_t PayIntervalID = 0;
  std::int32_t TaxTypeID = 0;
  QString IRDNumber;
  QString EmployeeType;
  QString UnitOfPay;
  QString TaxName;
  QString TaxCode;
  QString Address;
  QString ListName;
  QString FullName;
  bool KiwiSaverEnrolled = false;
  std::int32_t KiwiSaverEnrolID = 0;
  vb::Date KiwiSaverStartDate{};
  std::int32_t KiwiSaverEmployerRateID = 0;
  bool ExcludeIR348 = false;
};

// One item of the list the detail grid's rows are chosen from, with its defaults: the item's
// key, its default rate (a payment's multiplier, an allowance's rate, a deduction's or
// contribution's percentage) and whether a payment item is a salary.
struct PayInfoRec {
  std::int32_t ItemID = 0;
  float Rate = 0;
  bool Salary = false;
};

// A database the session keeps open for reading, with the file it was opened on: it is opened
// again when the configured path or the file at that path changes.
struct KeptDatabase {
  dao::Database db;
  QString path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified = 0;  // nanoseconds
};

class WageSession {
 public:
  WageSession() = default;
  WageSession(const WageSession&) = delete;
  WageSession& operator=(const WageSession&) = delete;

  // The one open wage database, from StartSession to CloseSession.
  dao::Database WageDB;
  // The main window while it exists.
  QPointer<forms::Form> MainWindow;
  // The address book last started, and its window as found right after the start (0: none).
  std::int64_t AddressBookProcess = 0;
  krlink::WindowHandle AddressBookWindow = 0;

  // The windows the core calls (WageWindows.h): the program's own, a test's recorder, or until
  // one is set WageWindows::None().
  WageWindows& Windows() const { return *windows_; }
  void SetWindows(WageWindows& windows) { windows_ = &windows; }

  // The listed employees; entry 0 is never used, so the upper bound is the count.
  std::vector<EmployeeRec> EmpArray{1};
  std::int32_t CurrentEmployeeID = 0;
  std::int32_t CurrentEmpIndex = 0;
  std::int32_t CurrentAddressID = 0;
  std::int32_t CurrentWageID = 0;
  // True while the program itself reloads the pays, so their reposition tells it from a move.
  bool RefreshingPays = false;

  // The detail shown under the totals (0 the pay date view) and what its item list said.
  std::int16_t CurrentDetailKind = 0;
  std::vector<PayInfoRec> PayInfoArray;
  // True while the shown pay is uncommitted.
  bool PayeEditable = false;
  // The pay whose PAYE the user typed and confirmed (0: none): its recalculation keeps that PAYE
  // until a line of the pay changes.
  std::int32_t PayeOverrideWageID = 0;
  // The shown pay when it is uncommitted and marked as its PAYE not worked out (0: the shown pay
  // is not), as the window last read it: its PAYE and take-home show so, never as figures.
  std::int32_t PayeNotWorkedOutWageID = 0;
  QPointer<forms::Label> HighlightedTotalLabel;
  // The rows of the detail grid shown (the array behind tgrdwages).
  grid::XArray WageXArray;

  // The main window's size at its set-up, in twips (whole numbers; nothing reads them).
  std::int32_t FormWidth = 0;
  std::int32_t FormHeight = 0;

  // Modules.mdb, read by the tax equations (each call still reads the table anew).
  KeptDatabase ModulesDB;

  // The wage file's identity (WageFileID) as read through one open of WageDB, and that open.
  struct {
    std::weak_ptr<const void> open;
    QString id;
  } WageFileIdentity;

  // The command line the program was started with, kept unchanged for the main window.
  QString CommandText;

  // The dialogs and the history window: the add-or-edit dialog's answer (one flag set by OK, all
  // cleared otherwise), the history's grid array and its order (kept for the whole run; it also
  // chooses the report file). The windows' help id is the main window's WindowHelpContext below.
  bool AddPayFlag = false;
  bool EditPayFlag = false;
  bool OneOffPayFlag = false;
  grid::XArray QVXArray;
  bool QVDateOrder = false;
  // Report printing: the report window while a print procedure prepares or shows it, and the
  // report whose customised headings are added.
  QPointer<forms::Form> CurrentReportForm;
  std::int32_t CurrentReportID = 0;

  // The detail grid's query without its WHERE clause (the save appends through it) and the
  // grid's width in twips as its last load read it.
  QString DetailGridSQL;
  std::int32_t DetailGridWidth = 0;

  // Menus and help of the main window: the provider's help ids of the main window (also the help
  // id of every other window), the help file of the Help menu, the module this program is as a
  // hosting menu program named it, and the hand-off object such a host shares (none otherwise).
  std::int32_t WindowHelpContext = 0;
  std::int32_t WindowHelpTopic = 0;
  QString MenuHelpFile;
  QString CurrentModuleName;
  std::shared_ptr<PHWage> PHWageInstance;
  std::int16_t ConnectorCount = 0;
  // Suite programs the menus started while no host runs (lower-case name -> process id).
  std::map<QString, std::int64_t> StartedPrograms;

  // "Today" for the window's commands and the leave records: the machine's date unless a test
  // sets a clock of its own.
  std::function<vb::Date()> Clock;
  vb::Date Today() const { return Clock ? Clock() : vb::Today(); }

  // The leave shown on the Leave tab: its grid array, the query and condition of the loaded set
  // (the save deletes by the same condition), and the leave type and employee it was loaded for
  // (0 until a load).
  grid::XArray LeaveXArray;
  QString LeaveSelectSQL;
  QString LeaveWhereSQL;
  std::int32_t CurrentLeaveType = 0;
  std::int32_t LeaveEmployeeID = 0;

  // A test seam: when set, runs before each write step of a posting or commit with the step's
  // name ("Transactions", "TransactionDetails", "PAYE payment", "PAYE payment detail",
  // "WagePostings", "Wages", "LastReference", "commit Farm32", "commit Wage32"); what it throws
  // fails that step.
  std::function<void(const QString& step)> CommitStepSeam;

  // Upper bound of EmpArray (the number of listed employees).
  int EmpCount() const { return static_cast<int>(EmpArray.size()) - 1; }

 private:
  WageWindows* windows_ = &WageWindows::None();
};

}  // namespace wagebook
