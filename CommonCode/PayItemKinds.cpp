/*
 * Keeps each pay item kind's table and column names in one constant array and builds query text
 * from them: bracketed column names, and the FROM, JOIN, WHERE and ORDER BY tail of a query for
 * one occupation's assigned items.
 */
#include "CommonCode/PayItemKinds.h"

#include "platform/vb/VbError.h"

namespace {

// The order must follow kPayItemPayments, kPayItemTaxableAllowances and
// kPayItemNonTaxableAllowances, since PayItemKindOf indexes this array by that number.
constexpr PayItemKind kKinds[3] = {
    {"PaymentNames", "PaymentNameID", "PayUnitname", "Calculation", "PaymentTypes", "Order", "PaymentDetails", ""},
    {"TaxAllowName", "TaxNameID", "taxAllowancename", "taxallowrate", "TaxAllowTypes", "Orderinlist", "TaxAllowDetails",
     "TaxableAllow"},
    {"NonTaxAllowName", "NonTaxNameID", "NonTaxallowname", "NonTaxRate", "NonTaxAllowTypes", "Order",
     "NonTaxAllowDetails", "NonTaxAllow"},
};

}  // namespace

QString PayItemKind::ItemField(const char* field) const {
  return Items() + QStringLiteral(".[") + QString::fromLatin1(field) + QLatin1Char(']');
}

QString PayItemKind::AssignedField(const char* field) const {
  return Assignments() + QStringLiteral(".[") + QString::fromLatin1(field) + QLatin1Char(']');
}

// The occupation goes in as a plain number. For example, kind 0 with occupation 3 ends "WHERE
// (((PaymentTypes.[EmployeetypeID])=3)) ORDER BY PaymentTypes.Order;".
QString PayItemKind::AssignedItemsFrom(std::int32_t occupation) const {
  return QStringLiteral(" FROM ") + Items() + QStringLiteral(" INNER JOIN ") + Assignments() + QStringLiteral(" ON ") +
         ItemField(key) + QStringLiteral(" = ") + AssignedField(key) + QStringLiteral(" WHERE (((") +
         AssignedField("EmployeetypeID") + QStringLiteral(")=") + QString::number(occupation) +
         QStringLiteral(")) ORDER BY ") + Assignments() + QLatin1Char('.') + Order() + QLatin1Char(';');
}

const PayItemKind& PayItemKindOf(int kind) {
  if (kind < 0 || kind > 2) vb::Raise(vb::kErrSubscriptOutOfRange);
  return kKinds[kind];
}
