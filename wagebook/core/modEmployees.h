#pragma once
// The list of current, hired employees that the address book shows in the wage book, the main
// window's employee combo box, and the choice of the current employee.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include "platform/vb/VbError.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace wagebook {

// The SQL of the listed employees on the wage database (current and hired, with occupation and
// tax type).
QString EmployeeListSQL();

// The SQL of the addresses shown in the wage book, on the farm's data file: the columns the list
// takes from them (the address id, street, city, first and last names), in the file's row order.
QString EmployeeAddressSQL();

// A data file the employee list could not be read from: which one, and the engine's error.
struct UnreadableFile {
  enum class Which { Farm, Wage };
  Which which;
  vb::VbError error;
};

// Rebuilds EmpArray in the order of the address rows (then of the employee rows) and returns
// the number listed. Errors are reported; the count reached is returned. Given `unreadable`, a
// farm's data file that cannot be opened or whose addresses cannot be read, or a wage file whose
// employees cannot be read (another database in its place, a table or field missing), is not
// reported but put there, for the caller to tell in its own words (0 is returned).
std::int32_t FillEmployeeArray(WageSession& session, std::optional<UnreadableFile>* unreadable = nullptr);
// Fills cboEmployee from EmpArray (item data = EmployeeID) and selects the first entry.
void FillEmployeeCombo(WageSession& session, const WageControls& window);
// Makes the employee chosen in cboEmployee current and loads his pays, newest shown. Errors
// reach the caller.
void SelectEmployee(WageSession& session, const WageControls& window);
// Empty when at least one employee can be listed, else why not (two lines).
QString CheckEmployeeTable();

// RefreshingPays set for the life of the scope and put back as it was, also when the reload
// fails (a first pay is added, and its pays reloaded, inside the reload of the employee's pays).
class RefreshingPaysScope {
 public:
  explicit RefreshingPaysScope(WageSession& session) : flag_(session.RefreshingPays), before_(flag_) { flag_ = true; }
  ~RefreshingPaysScope() { flag_ = before_; }
  RefreshingPaysScope(const RefreshingPaysScope&) = delete;
  RefreshingPaysScope& operator=(const RefreshingPaysScope&) = delete;

 private:
  bool& flag_;
  bool before_;
};

}  // namespace wagebook
