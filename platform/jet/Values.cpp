/*
 * Converts values between the field types' runtime form and what SQLite stores. ReadColumn and
 * WholeNumber turn a column value into a vb::Variant by field type. BindValue and SqlLiteral write
 * a Variant the same way, one as a bound parameter and one as SQL text, so the two must change
 * together. CoerceToField applies assignment conversions and their error numbers before a write.
 * DeclaredType and TypeFromDeclared map field types to declared column types and back, and
 * ParseDefault feeds both DefaultValueSql (the column's DEFAULT clause) and DefaultValueOf (a new
 * row's value).
 */
#include "platform/jet/Values.h"

#include <QDateTime>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/jet/DaoErrors.h"
#include "platform/jet/DaoTypes.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace dao {

namespace {

// Builds a Variant from SQLite's own storage class or from one the caller forces; for a forced
// class SQLite converts the value, so a number read as text gives its digits and text read as blob
// gives its bytes.
vb::Variant ReadByStorage(sqlite3_value* value, int storage) {
  switch (storage) {
    case SQLITE_INTEGER: {
      const auto v = sqlite3_value_int64(value);
      // Whole numbers that fit 32 bits become Long; wider ones such as 3000000000 become Double
      // instead of being cut.
      if (v >= INT32_MIN && v <= INT32_MAX) return vb::Variant(static_cast<std::int32_t>(v));
      return vb::Variant(static_cast<double>(v));
    }
    case SQLITE_FLOAT:
      return vb::Variant(sqlite3_value_double(value));
    case SQLITE_BLOB: {
      const void* bytes = sqlite3_value_blob(value);
      return vb::Variant(QByteArray(static_cast<const char*>(bytes), sqlite3_value_bytes(value)));
    }
    // Covers TEXT and any other class; sqlite3_value_bytes is called after the text call, so it
    // counts the UTF-8 bytes of that text.
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return vb::Variant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
  }
}

// Whole days from the scale's base date plus the elapsed fraction of today: at 18:00 the fraction
// is 64800000 / 86400000 = 0.75; dateOnly drops it.
double OleDaysNow(bool dateOnly) {
  const QDateTime now = QDateTime::currentDateTime();
  const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(now.date()));
  return dateOnly ? days : days + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// None means no usable default, including text that parses to nothing, such as an invalid date or
// an unknown word.
enum class DefaultKind { None, Literal, Today, Now };

// Reads a default-value text: a literal (returned in `value`) or one of the date functions.
DefaultKind ParseDefault(const QString& text, vb::Variant* value) {
  QString t = text.trimmed();
  // A leading '=' only marks an expression, so "=Date()" and "Date()" read alike.
  if (t.startsWith(QLatin1Char('='))) t = t.mid(1).trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) return DefaultKind::None;
  if (t.compare(QLatin1String("Date()"), Qt::CaseInsensitive) == 0) return DefaultKind::Today;
  if (t.compare(QLatin1String("Now()"), Qt::CaseInsensitive) == 0) return DefaultKind::Now;
  const QChar first = t.front();
  // Quoted text of either quote kind, a doubled quote inside standing for one: 'it''s' gives it's.
  // A lone quote character fails the size test and ends as None below.
  if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && t.size() >= 2 && t.back() == first) {
    QString inner = t.mid(1, t.size() - 2);
    inner.replace(QString(2, first), QString(first));
    *value = vb::Variant(inner);
    return DefaultKind::Literal;
  }
  // Keywords match whole and without regard to case, so "yes" and "TRUE" are Yes, while "Y" falls
  // through to the number test and is None.
  for (const char* yes : {"Yes", "True", "On"}) {
    if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) {
      *value = vb::Variant(true);
      return DefaultKind::Literal;
    }
  }
  for (const char* no : {"No", "False", "Off"}) {
    if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) {
      *value = vb::Variant(false);
      return DefaultKind::Literal;
    }
  }
  if (first == QLatin1Char('#') && t.size() > 2 && t.back() == QLatin1Char('#')) {
    // Date literals in a definition are month/day/year, as in SQL text.
    const QDate d = QDate::fromString(t.mid(1, t.size() - 2).trimmed(), QStringLiteral("M/d/yyyy"));
    // A date that does not parse as month/day/year, such as #31/3/2009#, gives None, not an error.
    if (!d.isValid()) return DefaultKind::None;
    *value = vb::Variant(vb::Date{static_cast<double>(QDate(1899, 12, 30).daysTo(d))});
    return DefaultKind::Literal;
  }
  bool ok = false;
  const double number = t.toDouble(&ok);  // definitions use "." whatever the region
  // Any other text, such as an unknown function call, gives None.
  if (!ok) return DefaultKind::None;
  *value = vb::Variant(number);
  return DefaultKind::Literal;
}

}  // namespace

double SingleToStored(float value) {
  // Infinities and NaN have no decimal text to round through and are kept as they are.
  if (!std::isfinite(value)) return value;
  // The double nearest the Single's shortest decimal text; read back with from_chars, which
  // is blind to the C library's locale (strtod would stop at the '.' under a comma-decimal one).
  char buf[32];
  // to_chars without a format writes the shortest text that reads back as the same float: 0.1f is
  // written "0.1", so the double is 0.1 rather than 0.100000001490116.
  const auto written = std::to_chars(buf, buf + sizeof buf, value);
  // If from_chars fails, stored keeps the float widened unchanged.
  double stored = value;
  std::from_chars(buf, written.ptr, stored);
  return stored;
}

namespace {

// A value another tool stored that no whole-number field can hold (infinity, NaN, beyond the
// type's range) is an error, never some arbitrary number.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseUnreadable() {
  RaiseDao(kErrNumericOverflow, QStringLiteral("DAO.Field"));
}

// llround rounds half away from zero: 2.5 gives 3, -2.5 gives -3. The bounds are open, so -2^63
// itself raises as well.
[[gnu::always_inline]] inline qint64 Rounded(double x) {
  // 2^63: the first double beyond a 64-bit integer. NaN fails both tests.
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) [[unlikely]]
    RaiseUnreadable();
  return std::llround(x);
}

}  // namespace

qint64 WholeNumber(sqlite3_value* value, int storage, int type) {
  const bool real = storage == SQLITE_FLOAT;
  switch (type) {
    // Any nonzero value reads -1; a REAL goes through sqlite3_value_int64 here, which truncates,
    // so 0.5 reads 0.
    case dbBoolean: return sqlite3_value_int64(value) != 0 ? -1 : 0;
    // Ten-thousandths as stored; a real is an amount of a file not yet converted.
    case dbCurrency:
      // A REAL Currency holds the decimal amount, so 12.345 becomes 123450 ten-thousandths; an
      // INTEGER one is already scaled.
      return real ? Rounded(sqlite3_value_double(value) * 10000.0) : sqlite3_value_int64(value);
    // Other whole-number types round a REAL, so 7.5 reads as 8.
    default: return real ? Rounded(sqlite3_value_double(value)) : sqlite3_value_int64(value);
  }
}

vb::Variant ReadColumn(sqlite3_stmt* stmt, int column, int type) {
  // One call into the statement, then the value itself: our connections have no mutex, so a
  // column's value object may be read directly.
  sqlite3_value* value = sqlite3_column_value(stmt, column);
  const int storage = sqlite3_value_type(value);
  // SQL NULL reads as Null for every field type, before any conversion.
  if (storage == SQLITE_NULL) return vb::Variant::Null();
  switch (type) {
    case dbBoolean:
      // Through WholeNumber, so a stored -1 and a stored 1 both read True.
      return vb::Variant(WholeNumber(value, storage, type) != 0);
    case dbByte:
      return vb::Variant(static_cast<std::uint8_t>(WholeNumber(value, storage, type)));
    case dbInteger:
      return vb::Variant(static_cast<std::int16_t>(WholeNumber(value, storage, type)));
    case dbLong:
      return vb::Variant(static_cast<std::int32_t>(WholeNumber(value, storage, type)));
    case dbCurrency:
      return vb::Variant(vb::Currency::FromRaw(WholeNumber(value, storage, type)));
    case dbSingle:
      // Narrowing the stored shortest-decimal double gives back the Single that SingleToStored
      // wrote.
      return vb::Variant(static_cast<float>(sqlite3_value_double(value)));
    case dbDouble:
      return vb::Variant(sqlite3_value_double(value));
    case dbDate:
      return vb::Variant(vb::Date{sqlite3_value_double(value)});
    case dbBinary:
    case dbLongBinary:
      // Binary and text fields force their storage class, so a value another tool stored with
      // another class comes back converted by SQLite, not as a number.
      return ReadByStorage(value, SQLITE_BLOB);
    case dbText:
    case dbMemo:
    case dbGUID:
      return ReadByStorage(value, SQLITE_TEXT);
    default:
      // Other field types keep whatever class SQLite holds.
      return ReadByStorage(value, storage);
  }
}

QString SqlRealLiteral(double value) {
  // SQL has no NaN literal, so NaN is written as NULL.
  if (std::isnan(value)) return QStringLiteral("NULL");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("9.0e+999") : QStringLiteral("-9.0e+999");
  // 17 significant digits read back as exactly the same double.
  QString s = QString::number(value, 'g', 17);
  // A whole value prints as "3"; ".0" makes "3.0" so SQLite stores REAL, not INTEGER. "1e+20"
  // already has an exponent and is left alone.
  if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
  return s;
}

// Each alternative is written as BindValue binds it, so statements built from literals and bound
// statements store the same values.
QString SqlLiteral(const vb::Variant& value) {
  return std::visit(
      [](const auto& x) -> QString {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, vb::EmptyTag> || std::is_same_v<T, vb::NullTag>) return QStringLiteral("NULL");
        else if constexpr (std::is_same_v<T, bool>) return x ? QStringLiteral("-1") : QStringLiteral("0");
        else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
                           std::is_same_v<T, std::int32_t>)
          return QString::number(x);
        else if constexpr (std::is_same_v<T, float>) return SqlRealLiteral(SingleToStored(x));
        else if constexpr (std::is_same_v<T, double>) return SqlRealLiteral(x);
        else if constexpr (std::is_same_v<T, vb::Currency>) return QString::number(x.raw);
        else if constexpr (std::is_same_v<T, vb::Date>) return SqlRealLiteral(x.days);
        else if constexpr (std::is_same_v<T, QString>) return SqlStringLiteral(x);
        else if constexpr (std::is_same_v<T, QByteArray>)
          return QStringLiteral("X'") + QString::fromLatin1(x.toHex()) + u'\'';
      },
      value.Raw());
}

void BindValue(sqlite3_stmt* stmt, int index, const vb::Variant& value) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, vb::EmptyTag> || std::is_same_v<T, vb::NullTag>) sqlite3_bind_null(stmt, index);
        else if constexpr (std::is_same_v<T, bool>) sqlite3_bind_int(stmt, index, x ? -1 : 0);
        else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
                           std::is_same_v<T, std::int32_t>)
          sqlite3_bind_int(stmt, index, x);
        else if constexpr (std::is_same_v<T, float>) sqlite3_bind_double(stmt, index, SingleToStored(x));
        else if constexpr (std::is_same_v<T, double>) sqlite3_bind_double(stmt, index, x);
        else if constexpr (std::is_same_v<T, vb::Currency>) sqlite3_bind_int64(stmt, index, x.raw);
        else if constexpr (std::is_same_v<T, vb::Date>) sqlite3_bind_double(stmt, index, x.days);
        else if constexpr (std::is_same_v<T, QString>)
          sqlite3_bind_text16(stmt, index, x.utf16(), static_cast<int>(x.size() * 2), SQLITE_TRANSIENT);
        else if constexpr (std::is_same_v<T, QByteArray>)
          sqlite3_bind_blob(stmt, index, x.constData(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
      },
      value.Raw());
}

vb::Variant CoerceToField(const vb::Variant& value, int type, int size, const QString& source) {
  // Null and Empty become Null for every type, so no conversion function sees them.
  if (value.IsNullOrEmpty()) return vb::Variant::Null();
  try {
    switch (type) {
      case dbBoolean: return vb::Variant(vb::CBool(value));
      case dbByte: return vb::Variant(vb::CByte(value));
      case dbInteger: return vb::Variant(vb::CInt(value));
      case dbLong: return vb::Variant(vb::CLng(value));
      case dbCurrency: return vb::Variant(vb::CCur(value));
      case dbSingle: return vb::Variant(vb::CSng(value));
      case dbDouble: return vb::Variant(vb::CDbl(value));
      case dbDate: return vb::Variant(vb::CDate(value));
      case dbBinary:
      case dbLongBinary:
        if (value.Holds<QByteArray>()) return value;
        // Text assigned to a binary field is stored as its UTF-8 bytes.
        if (value.IsString()) return vb::Variant(value.Get<QString>().toUtf8());
        RaiseDao(kErrConversion, source);
      default: {
        QString text = value.IsString() ? value.Get<QString>() : vb::CStr(value);
        // Only Text is checked: with size 10 an 11-character text raises 3163. A size of 0 or less
        // sets no limit, and Memo and GUID are never checked.
        if (type == dbText && size > 0 && text.size() > size) RaiseDao(kErrFieldTooSmall, source);
        return vb::Variant(std::move(text));
      }
    }
  } catch (const vb::VbError& e) {
    // Numbers from 3000 up, such as those raised just above, pass through unchanged; lower ones
    // from the vb conversions become 3349 for an overflow and 3421 otherwise.
    if (e.Number() >= 3000) throw;
    RaiseDao(e.Number() == vb::kErrOverflow ? kErrNumericOverflow : kErrConversion, source);
  }
}

int FieldTypeOf(const vb::Variant& value) {
  // Maps by the alternative's position in the Variant; positions not listed give dbText.
  switch (value.Raw().index()) {
    case 2: return dbBoolean;
    case 3: return dbByte;
    case 4: return dbInteger;
    case 5: return dbLong;
    case 6: return dbSingle;
    case 7: return dbDouble;
    case 8: return dbCurrency;
    case 9: return dbDate;
    case 11: return dbLongBinary;
    default: return dbText;
  }
}

QString DeclaredType(int type) {
  // Each name maps back to the same type through TypeFromDeclared, e.g. "DATETIME REAL" to Date,
  // and "DOUBLE" to Double by its fallback.
  switch (type) {
    case dbBoolean: return QStringLiteral("BOOLEAN");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return QStringLiteral("INTEGER");
    // Ten-thousandths in a 64-bit integer: sums and comparisons in SQL are exact over the whole
    // range. The name says how to read it with other tools ("Amount" / 10000.0).
    case dbCurrency: return QString::fromLatin1(kMoneyDeclaredType);
    case dbSingle: return QStringLiteral("SINGLE REAL");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME REAL");
    case dbBinary: return QStringLiteral("BINARY");
    case dbLongBinary: return QStringLiteral("LONGBLOB");
    case dbMemo: return QStringLiteral("LONGTEXT");
    case dbGUID: return QStringLiteral("GUID");
    default: return QStringLiteral("TEXT");
  }
}

bool IsScaledMoneyColumn(const QString& declared) {
  // Matches the marker in kMoneyDeclaredType wherever it stands, in any case.
  return declared.contains(QLatin1String("_X10000"), Qt::CaseInsensitive);
}

int TypeFromDeclared(const QString& declared, int* size) {
  const QString d = declared.toUpper();
  int parsedSize = 0;
  const int open = d.indexOf(QLatin1Char('('));
  // The size is the number in the first parentheses: "VARCHAR(50)" gives 50, "CHAR(x)" gives 0.
  if (open >= 0) parsedSize = d.mid(open + 1, d.indexOf(QLatin1Char(')'), open) - open - 1).trimmed().toInt();
  auto has = [&](const char* s) { return d.contains(QLatin1String(s)); };
  // The tests match substrings in this order, so order decides: "SMALLINT" meets its test before
  // "INT", as do "CURRENCY_X10000 INTEGER" and "DATETIME REAL". Unmatched names such as "REAL" or
  // "NUMERIC" stay Double; an empty name is Text.
  int type = dbDouble;
  if (has("BOOL") || has("BIT") || has("YESNO")) type = dbBoolean;
  else if (has("BYTE") || has("TINYINT")) type = dbByte;
  else if (has("SMALLINT") || has("SHORT")) type = dbInteger;
  else if (has("CURRENCY") || has("MONEY")) type = dbCurrency;
  else if (has("DATE") || has("TIME")) type = dbDate;
  else if (has("SINGLE") || has("FLOAT4")) type = dbSingle;
  else if (has("INT")) type = dbLong;
  else if (has("LONGTEXT") || has("MEMO") || has("CLOB") || has("NOTE")) type = dbMemo;
  else if (has("GUID")) type = dbGUID;
  else if (has("CHAR") || has("TEXT") || has("STRING") || d.trimmed().isEmpty()) type = dbText;
  else if (has("LONGBLOB") || has("LONGBINARY") || has("IMAGE") || has("OLE")) type = dbLongBinary;
  else if (has("BLOB") || has("BINARY")) type = dbBinary;
  if (size) {
    // Text and Binary sizes are capped at and default to 255: "CHAR(300)" and "TEXT" both give
    // 255.
    if (type == dbText || type == dbBinary) *size = parsedSize > 0 ? std::min(parsedSize, 255) : 255;
    else *size = FixedSize(type);
  }
  return type;
}

int FixedSize(int type) {
  // Variable-length types (Text, Memo and the binary types) report 0.
  switch (type) {
    case dbBoolean:
    case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong:
    case dbSingle: return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate: return 8;
    case dbGUID: return 16;
    default: return 0;
  }
}

int DefaultAttributes(int type) {
  // Text, Memo and both binary types are variable-length; every other type is fixed.
  switch (type) {
    case dbText:
    case dbMemo:
    case dbBinary:
    case dbLongBinary: return dbVariableField;
    default: return dbFixedField;
  }
}

std::optional<QString> DefaultValueSql(const QString& defaultValue, int type, int size) {
  vb::Variant literal;
  switch (ParseDefault(defaultValue, &literal)) {
    case DefaultKind::None: return std::nullopt;
    // Today and Now become expressions SQLite evaluates in local time at each insert, so the
    // default follows the clock instead of being fixed when the table is made.
    case DefaultKind::Today: return QStringLiteral("(CAST(julianday('now','localtime','start of day') - 2415018.5 AS REAL))");
    case DefaultKind::Now: return QStringLiteral("(julianday('now','localtime') - 2415018.5)");
    case DefaultKind::Literal: break;
  }
  try {
    // The literal is converted to the field type first, so "0" for a Text field becomes a quoted
    // text and "No" for a Yes/No field becomes 0. A failed conversion or a Null result leaves the
    // column without a default instead of failing the definition.
    const vb::Variant v = CoerceToField(literal, type, size, QString());
    if (v.IsNull()) return std::nullopt;
    return SqlLiteral(v);
  } catch (const vb::VbError&) {
    return std::nullopt;
  }
}

vb::Variant DefaultValueOf(const QString& defaultValue, int type, int size) {
  vb::Variant literal;
  switch (ParseDefault(defaultValue, &literal)) {
    // A Yes/No field without a default starts as No, never Null.
    case DefaultKind::None: return type == dbBoolean ? vb::Variant(false) : vb::Variant::Null();
    // Date() and Now() read the clock on each call, so two new rows can differ.
    case DefaultKind::Today: return vb::Variant(vb::Date{OleDaysNow(true)});
    case DefaultKind::Now: return vb::Variant(vb::Date{OleDaysNow(false)});
    case DefaultKind::Literal: break;
  }
  try {
    return CoerceToField(literal, type, size, QString());
  } catch (const vb::VbError&) {
    // An unconvertible default gives Null rather than an error.
    return vb::Variant::Null();
  }
}

QString Enclosed(QStringView text, QChar quote) {
  // Built in one allocation: the dialect's emitter quotes every field of every table it names.
  QString q;
  q.reserve(text.size() + 2);
  q += quote;
  // Without a quote inside, the text is copied in one step and the reserve is exact; otherwise
  // each quote is doubled: a"b with '"' gives "a""b".
  if (!text.contains(quote)) {
    q += text;
  } else {
    for (const QChar c : text) {
      if (c == quote) q += quote;
      q += c;
    }
  }
  q += quote;
  return q;
}

}  // namespace dao
