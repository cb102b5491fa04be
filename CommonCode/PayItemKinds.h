#pragma once
// The wage database's three kinds of pay item, described once for the settings program's
// occupation lists and the wage book's default lines of a new pay: where each kind's items are
// named and rated, where they are assigned to an occupation (EmployeetypeID) in their order, and
// where a pay holds its lines of them.
#include <QString>

#include <cstdint>

// The kinds by their number, which is also the occupation page's tab.
inline constexpr int kPayItemPayments = 0;
inline constexpr int kPayItemTaxableAllowances = 1;
inline constexpr int kPayItemNonTaxableAllowances = 2;

struct PayItemKind {
  const char* items;        // the items' table
  const char* key;          // its key, which the other tables carry
  const char* name;         // the item's name
  const char* rate;         // the item's rate (a pay line keeps its own under the same name)
  const char* assignments;  // the occupations' items
  const char* order;        // an item's place among its occupation's items
  const char* lines;        // a pay's lines of the kind
  const char* lineAmount;   // an allowance line's amount ("" for payments, which count units)

  QString Items() const { return QString::fromLatin1(items); }
  QString Key() const { return QString::fromLatin1(key); }
  QString Name() const { return QString::fromLatin1(name); }
  QString Rate() const { return QString::fromLatin1(rate); }
  QString Assignments() const { return QString::fromLatin1(assignments); }
  QString Order() const { return QString::fromLatin1(order); }
  QString Lines() const { return QString::fromLatin1(lines); }
  QString LineAmount() const { return QString::fromLatin1(lineAmount); }

  // "<items>.[<field>]" and "<assignments>.[<field>]", as the queries name their columns.
  QString ItemField(const char* field) const;
  QString AssignedField(const char* field) const;
  // " FROM <items> INNER JOIN <assignments> ON ... WHERE <assignments>.[EmployeetypeID]=<occupation>
  // ORDER BY <assignments>.<order>;": the occupation's items in their order, for a selection of
  // columns of both tables.
  QString AssignedItemsFrom(std::int32_t occupation) const;
};

// The kind by its number; raises 9 outside 0-2.
const PayItemKind& PayItemKindOf(int kind);
