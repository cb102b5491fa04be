#pragma once
// The rows the wage book's start reads, as plain SQL for its baselines (wagebook_bench.cpp and
// the plain process of wagewindow_bench.cpp): the listed addresses of the farm's file, the
// current employees with their award and tax type, and the first employee's pays in date order.
namespace korimo::bench {

inline constexpr const char* kStartAddressesSql = "SELECT * FROM Addresses WHERE WageFlag <> 0";
inline constexpr const char* kStartEmployeesSql =
    "SELECT Employees.*, EmployeeAwardType.EmployeeType, EmployeeAwardType.UnitOfPay, TaxTypes.Taxname "
    "FROM TaxTypes JOIN (EmployeeAwardType JOIN Employees ON EmployeeAwardType.EmployeeTypeID = "
    "Employees.EmployeeTypeID) ON TaxTypes.TaxTypeID = Employees.TaxTypeID WHERE (Employees.DateFinished "
    "IS NULL OR Employees.DateFinished = 0) AND NOT (DateHired IS NULL OR DateHired = 0)";
inline constexpr const char* kStartPaysSql = "SELECT * FROM Wages WHERE EmployeeID = 1 ORDER BY Date";

}  // namespace korimo::bench
