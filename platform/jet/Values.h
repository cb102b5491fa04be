#pragma once
// How values of each field type are stored in SQLite and read back, and how a value assigned to
// a field is converted as the old engine converted it:
//   Yes/No -1/0 INTEGER; Byte, Integer, Long INTEGER; Currency INTEGER ten-thousandths (files
//   made before kept a REAL decimal value, converted when they are opened); Single REAL
//   holding the float's shortest decimal; Double REAL; Date REAL OLE days; Text and Memo TEXT;
//   Binary BLOB.
#include <QString>
#include <QStringView>

#include <optional>

#include "platform/vb/Variant.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace dao {

// The declared SQLite type of a Currency column: ten-thousandths as INTEGER. A Currency column
// declared otherwise holds the older REAL decimal form.
inline constexpr const char* kMoneyDeclaredType = "CURRENCY_X10000 INTEGER";
bool IsScaledMoneyColumn(const QString& declared);

// The column's value as a field of `type` reads it (Null stays Null).
vb::Variant ReadColumn(sqlite3_stmt* stmt, int column, int type);

// A whole-number field's value (Yes/No as -1 or 0, Currency in ten-thousandths) from a column
// value that is not Null, held by SQLite as `storage` (a real is rounded). 3349 for a value no
// such field holds: infinity, NaN, or beyond 64 bits (Currency: beyond its range).
qint64 WholeNumber(sqlite3_value* value, int storage, int type);

// A Single is kept as the double of its shortest decimal text, so that the file shows 0.1 and
// SQL comparing it with 0.1 finds it; read back as float it is the same Single again.
double SingleToStored(float value);

// Binds a value as it is stored (Null and Empty as NULL).
void BindValue(sqlite3_stmt* stmt, int index, const vb::Variant& value);

// A value assigned to a field of `type` and `size`, converted; raises 3421 when it cannot be
// converted, 3349 when it does not fit the type, 3163 when text is longer than `size`.
vb::Variant CoerceToField(const vb::Variant& value, int type, int size, const QString& source);

// The nearest field type of a runtime value (for computed columns and parameters).
int FieldTypeOf(const vb::Variant& value);

// The declared SQLite type of a column of this field type, and back: a type and size from any
// declared type (files made by other tools).
QString DeclaredType(int type);
int TypeFromDeclared(const QString& declared, int* size);

// The size the engine reports for a field of this type (Text: 0 here, its own size elsewhere).
int FixedSize(int type);
// Attributes a new field gets when none are set.
int DefaultAttributes(int type);

// A field's default-value text ("0", "\"abc\"", "No", "=Date()") as a SQL expression for the
// column definition, or nullopt when it is not one the engine can keep in the table itself.
std::optional<QString> DefaultValueSql(const QString& defaultValue, int type, int size);
// The value a new row takes from that default text, converted to the field's type; without one,
// No for a Yes/No field and Null for any other.
vb::Variant DefaultValueOf(const QString& defaultValue, int type, int size);

// Names compared as the old engine compared them: without regard to case. Case folding maps
// each UTF-16 unit to one unit, so texts of different lengths never match; the length test
// spares the folding for most comparisons.
inline bool SameName(QStringView a, QStringView b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The text between two `quote` characters, each `quote` inside doubled.
QString Enclosed(QStringView text, QChar quote);
// A name quoted as an SQLite identifier.
inline QString QuoteName(const QString& name) { return Enclosed(name, QLatin1Char('"')); }
// A text as an SQL string literal ('it''s').
inline QString SqlStringLiteral(const QString& text) { return Enclosed(text, QLatin1Char('\'')); }

// A double as an SQLite REAL literal: always with a point or an exponent ("3.0"), so SQLite keeps
// it REAL; infinities as 9.0e+999 and -9.0e+999 (read back as infinite), NaN as NULL.
QString SqlRealLiteral(double value);
// A value as the SQLite literal of what BindValue stores for it: Null and Empty NULL, Yes/No -1
// or 0, whole numbers as they are, Currency its ten-thousandths, Single, Double and Date as REAL
// literals, text quoted, binary as X'...'.
QString SqlLiteral(const vb::Variant& value);

}  // namespace dao
