/*
 * Registers on an SQLite connection the scalar functions, aggregates, LIKE override and NOCASE
 * collation that let SQL evaluate expressions with the runtime's rules for Null, types, rounding,
 * text and dates. Each scalar reads its arguments through helpers (TextArg, Number, Whole,
 * DateArg, Arg and VariantOf) that turn SQL values into runtime values. It then calls the matching
 * vb routine and writes the result back through ResultText or ResultVariant. The Scalar wrapper
 * can return Null on a Null argument, and it runs the body inside Guard so that a thrown runtime
 * error becomes an SQLite error. RegisterFunctions walks kScalars, then adds the aggregates, which
 * keep per-group state in SQLite's aggregate context.
 */
#include "platform/jet/JetFunctions.h"

#include <QDate>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Values.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Random.h"
#include "platform/vb/Strings.h"
#include "platform/vb/TextCompare.h"
#include "platform/vb/VbError.h"

namespace dao::jet {

namespace {

using vb::Variant;

// Reads the argument as UTF-16, and SQLite renders numbers as their text. The byte count is halved
// to get the char16_t length. A null pointer, as SQL Null gives, yields an empty string.
QString TextArg(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char16_t*>(sqlite3_value_text16(v));
  const int bytes = sqlite3_value_bytes16(v);
  return p ? QString::fromUtf16(p, bytes / 2) : QString();
}

int IntArg(sqlite3_value* v) { return sqlite3_value_int(v); }
bool IsNullArg(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the buffer,
// because s may be destroyed as soon as the caller returns.
void ResultText(sqlite3_context* ctx, const QString& s) {
  sqlite3_result_text16(ctx, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
}

// Writes a runtime Variant in the storage form used throughout this file. Empty and Null become
// Null, True becomes -1, Currency its raw ten-thousandths integer, Date its day count as a real,
// and Single goes through SingleToStored.
void ResultVariant(sqlite3_context* ctx, const Variant& v) {
  struct Visitor {
    sqlite3_context* ctx;
    void operator()(const vb::EmptyTag&) const { sqlite3_result_null(ctx); }
    void operator()(const vb::NullTag&) const { sqlite3_result_null(ctx); }
    void operator()(bool b) const { sqlite3_result_int(ctx, b ? -1 : 0); }
    void operator()(std::uint8_t x) const { sqlite3_result_int(ctx, x); }
    void operator()(std::int16_t x) const { sqlite3_result_int(ctx, x); }
    void operator()(std::int32_t x) const { sqlite3_result_int(ctx, x); }
    void operator()(float x) const { sqlite3_result_double(ctx, SingleToStored(x)); }
    void operator()(double x) const { sqlite3_result_double(ctx, x); }
    void operator()(vb::Currency c) const { sqlite3_result_int64(ctx, c.raw); }
    void operator()(vb::Date d) const { sqlite3_result_double(ctx, d.days); }
    void operator()(const QString& s) const { ResultText(ctx, s); }
    void operator()(const QByteArray& b) const {
      sqlite3_result_blob(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
  };
  std::visit(Visitor{ctx}, v.Raw());
}

// Runs a function body, turning the runtime's errors into SQLite errors that carry the text.
template <typename F>
void Guard(sqlite3_context* ctx, F&& body) {
  // Only VbError and std::exception are caught. Either one turns the result into an SQLite error,
  // so the statement fails with the runtime's description as its message.
  try {
    body();
  } catch (const vb::VbError& e) {
    const QByteArray msg = e.Description().toUtf8();
    sqlite3_result_error(ctx, msg.constData(), static_cast<int>(msg.size()));
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// Registers a scalar function whose Null argument gives Null when `nullIn` is set.
using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Most table entries use this wrapper. With NullIn, any Null argument gives Null without calling
// F, so jet_len(NULL) is Null. Without it, F sees the Null and decides for itself.
template <Body F, bool NullIn>
void Scalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (NullIn)
    for (int i = 0; i < argc; ++i)
      if (IsNullArg(argv[i])) return sqlite3_result_null(ctx);
  Guard(ctx, [&] { F(ctx, argc, argv); });
}

// type is a DAO field type code that tells VariantOf which runtime type a number should become; 0
// lets the storage class decide.
Variant Arg(sqlite3_value* v, int type = 0) { return VariantOf(v, type); }

double Number(sqlite3_value* v) {
  // Text goes through the runtime's CDbl, so it follows the runtime's numeric parsing and errors.
  // Integers, reals and blobs use SQLite's own double conversion.
  if (sqlite3_value_type(v) == SQLITE_TEXT) return vb::CDbl(Variant(TextArg(v)));
  return sqlite3_value_double(v);
}

bool IsIntegral(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_INTEGER; }

// Whole numbers as the runtime rounds them for \ Mod And Or: halves to even.
std::int64_t Whole(sqlite3_value* v) {
  // Integers pass through exactly, with no detour through double.
  if (IsIntegral(v)) return sqlite3_value_int64(v);
  const double d = Number(v);
  // Under the default rounding mode nearbyint takes halves to even, so 2.5 gives 2, 3.5 gives 4
  // and -2.5 gives -2.
  const double r = std::nearbyint(d);
  // Infinities, NaN and magnitudes past about 9.2e18 raise overflow. The bound sits below the
  // int64 limit, which keeps the cast that follows defined.
  if (!std::isfinite(r) || std::fabs(r) > 9.2e18) vb::Raise(vb::kErrOverflow);
  return static_cast<std::int64_t>(r);
}

// Text is parsed as a date by CDate. A real from a Date or untyped field is already a day count.
// Any other field type converts through its runtime value.
vb::Date DateArg(sqlite3_value* v, int type = dbDate) {
  if (sqlite3_value_type(v) == SQLITE_TEXT) return vb::CDate(Variant(TextArg(v)));
  // Type 0 counts as dbDate here, so an untyped real is read directly as a day count.
  if (type == dbDate || type == 0) return vb::Date{sqlite3_value_double(v)};
  return vb::CDate(Arg(v, type));
}

// Reads the optional trailing field-type code, argv[index] when present and otherwise 0.
// Conversions use it to build the value's proper runtime type.
int ExtraType(int argc, sqlite3_value** argv, int index) { return index < argc ? IntArg(argv[index]) : 0; }

// --- operators --------------------------------------------------------------------------------

void FnCat(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Null & Null gives Null. One Null beside a value counts as empty text, so 'a' & NULL gives 'a';
  // that is why this entry has no Null wrapper.
  if (IsNullArg(argv[0]) && IsNullArg(argv[1])) return sqlite3_result_null(ctx);
  // With a blob on either side, both sides are joined through the UTF-16 text path instead.
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB)
    return ResultText(ctx, TextArg(argv[0]) + TextArg(argv[1]));
  // Texts and numbers are joined as SQLite's UTF-8 text of them: the same characters as through
  // the runtime's strings, without converting every value of a statement there and back.
  const char* parts[2] = {"", ""};
  sqlite3_uint64 sizes[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    // A Null side keeps its empty part and zero size.
    if (IsNullArg(argv[i])) continue;
    parts[i] = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
    // Null sides were already skipped, so a null pointer here means SQLite could not allocate the
    // text form.
    if (!parts[i]) return sqlite3_result_error_nomem(ctx);
    sizes[i] = static_cast<sqlite3_uint64>(sqlite3_value_bytes(argv[i]));
  }
  // One extra byte holds the terminator. The buffer must come from sqlite3_malloc64 because SQLite
  // later releases it with sqlite3_free.
  auto* joined = static_cast<char*>(sqlite3_malloc64(sizes[0] + sizes[1] + 1));
  if (!joined) return sqlite3_result_error_nomem(ctx);
  std::memcpy(joined, parts[0], sizes[0]);
  std::memcpy(joined + sizes[0], parts[1], sizes[1]);
  joined[sizes[0] + sizes[1]] = '\0';
  // Passing sqlite3_free hands ownership of joined to SQLite. The length excludes the terminator.
  sqlite3_result_text64(ctx, joined, sizes[0] + sizes[1], sqlite3_free, SQLITE_UTF8);
}

void FnCStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The optional second argument is the field type, so a Boolean field's stored -1 becomes a
  // Boolean before CStr sees it.
  ResultText(ctx, vb::CStr(Arg(argv[0], ExtraType(argc, argv, 1))));
}

void FnAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Two texts concatenate, as + does on two strings. A text beside a number takes the numeric path
  // below instead.
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT)
    return ResultText(ctx, TextArg(argv[0]) + TextArg(argv[1]));
  // Two integers add in 64 bits. Anything else adds as doubles, so 1 + 2.5 gives 3.5.
  if (IsIntegral(argv[0]) && IsIntegral(argv[1]))
    return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
  sqlite3_result_double(ctx, Number(argv[0]) + Number(argv[1]));
}

void FnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const double b = Number(argv[1]);
  // Division by zero raises, and the Scalar wrapper's Guard turns that into an SQLite error. /
  // always stores a real, so 6 / 3 gives 2.0.
  if (b == 0) vb::Raise(vb::kErrDivisionByZero);
  sqlite3_result_double(ctx, Number(argv[0]) / b);
}

void FnIntDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::int64_t b = Whole(argv[1]);
  if (b == 0) vb::Raise(vb::kErrDivisionByZero);
  sqlite3_result_int64(ctx, Whole(argv[0]) / b);
}

void FnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::int64_t b = Whole(argv[1]);
  if (b == 0) vb::Raise(vb::kErrDivisionByZero);
  // The remainder takes the sign of the dividend, as C++ % does, so -7 Mod 3 gives -1 and 7 Mod -3
  // gives 1.
  sqlite3_result_int64(ctx, Whole(argv[0]) % b);
}

void FnPow(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_double(ctx, std::pow(Number(argv[0]), Number(argv[1])));
}

// Works bitwise on the rounded 64-bit values, so True (-1) Xor False (0) gives -1 and 5 Xor 3
// gives 6.
void FnXor(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int64(ctx, Whole(argv[0]) ^ Whole(argv[1])); }
// Eqv is the complement of Xor, so -1 Eqv -1 gives ~0 = -1 and 0 Eqv -1 gives 0.
void FnEqv(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int64(ctx, ~(Whole(argv[0]) ^ Whole(argv[1]))); }

// Imp with the runtime's Null rules: False Imp Null is True, Null Imp True is True.
void FnImp(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // This entry is registered without the Scalar wrapper, because Nulls do not simply propagate
  // here. It calls Guard itself since Whole can raise.
  Guard(ctx, [&] {
    const bool na = IsNullArg(argv[0]), nb = IsNullArg(argv[1]);
    if (na && nb) return sqlite3_result_null(ctx);
    // For Null Imp b, the result is True only when b is exactly -1; any other b gives Null.
    if (na) return Whole(argv[1]) == -1 ? sqlite3_result_int(ctx, -1) : sqlite3_result_null(ctx);
    // For a Imp Null, the result is True only when a is 0; any other a gives Null.
    if (nb) return Whole(argv[0]) == 0 ? sqlite3_result_int(ctx, -1) : sqlite3_result_null(ctx);
    // Computed bitwise as (Not a) Or b, so -1 Imp 0 gives 0 and 0 Imp 0 gives -1.
    sqlite3_result_int64(ctx, (~Whole(argv[0])) | Whole(argv[1]));
  });
}

void FnLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // JetLike takes text then pattern, so jet_like(a, b) tests a against pattern b. The result is
  // stored as 1 or 0, not -1.
  sqlite3_result_int(ctx, JetLike(TextArg(argv[0]), TextArg(argv[1])) ? 1 : 0);
}

// A value written into a field of another type, converted as the engine converted it. A value
// that cannot be converted raises when fail-on-error was asked for, else leaves the field Null.
void FnAssign(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Null stays Null whatever the target type, and never raises.
  if (IsNullArg(argv[0])) return sqlite3_result_null(ctx);
  const int source = IntArg(argv[1]);
  const int target = IntArg(argv[2]);
  // The optional fourth argument asks for an error, instead of Null, when the conversion fails.
  const bool fail = argc > 3 && IntArg(argv[3]) != 0;
  try {
    const Variant v = Arg(argv[0], source);
    // Each case stores in the target's SQL form: Boolean as -1/0, Currency as raw ten-thousandths,
    // Single through SingleToStored, Date as a day count. For example, text "12" written to a
    // dbLong field gives integer 12.
    switch (target) {
      case dbBoolean: return sqlite3_result_int(ctx, vb::CBool(v) ? -1 : 0);
      case dbByte: return sqlite3_result_int(ctx, vb::CByte(v));
      case dbInteger: return sqlite3_result_int(ctx, vb::CInt(v));
      case dbLong: return sqlite3_result_int(ctx, vb::CLng(v));
      case dbCurrency: return sqlite3_result_int64(ctx, vb::CCur(v).raw);
      case dbSingle: return sqlite3_result_double(ctx, SingleToStored(vb::CSng(v)));
      case dbDouble: return sqlite3_result_double(ctx, vb::CDbl(v));
      case dbDate: return sqlite3_result_double(ctx, vb::CDate(v).days);
      case dbText:
      case dbMemo: return ResultText(ctx, vb::CStr(v));
      // Other target types keep the incoming value as it is.
      default: return sqlite3_result_value(ctx, argv[0]);
    }
  } catch (const vb::VbError& e) {
    // This catch receives the runtime conversion errors. Without the flag the field quietly
    // becomes Null. With it the statement fails with a fixed message rather than the runtime's own
    // text.
    if (!fail) return sqlite3_result_null(ctx);
    const QByteArray msg = QStringLiteral("Data type conversion error.").toUtf8();
    sqlite3_result_error(ctx, msg.constData(), static_cast<int>(msg.size()));
  }
}

// --- text -------------------------------------------------------------------------------------

int LengthArg(sqlite3_value* v) {
  // Uses Number, so a length given as text is parsed too. Negative values or values above INT_MAX
  // raise invalid procedure call, and the cast truncates a fraction, so 2.9 gives 2.
  const double d = Number(v);
  if (d < 0 || d > 2147483647.0) vb::Raise(vb::kErrInvalidProcedureCall);
  return static_cast<int>(d);
}

void FnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::Left(TextArg(argv[0]), LengthArg(argv[1]))); }
void FnRight(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::Right(TextArg(argv[0]), LengthArg(argv[1]))); }

void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // jet_mid is registered without Null propagation, so only a Null string gives Null here.
  if (IsNullArg(argv[0])) return sqlite3_result_null(ctx);
  std::optional<int> length;
  // A missing or Null length argument passes std::nullopt, leaving the length open for vb::Mid.
  if (argc > 2 && !IsNullArg(argv[2])) length = LengthArg(argv[2]);
  ResultText(ctx, vb::Mid(TextArg(argv[0]), LengthArg(argv[1]), length));
}

// Numbers are measured by their text form, because TextArg reads them as text.
void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, vb::Len(TextArg(argv[0]))); }

// InStr([start,] s1, s2 [, compare]); queries compare text without regard to case by default.
void FnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // With three or four arguments the first is start, and the strings move to argv[1] and argv[2].
  // With two, start is 1 and the strings are argv[0] and argv[1].
  int start = 1, i = 0;
  if (argc >= 3) {
    // A Null start raises, while a Null string gives Null on the next line.
    if (IsNullArg(argv[0])) vb::Raise(vb::kErrInvalidUseOfNull);
    start = LengthArg(argv[0]);
    i = 1;
  }
  if (IsNullArg(argv[i]) || IsNullArg(argv[i + 1])) return sqlite3_result_null(ctx);
  // The compare mode is read only in the four-argument form. The three-argument form is start, s1,
  // s2.
  const int compare = argc == 4 ? IntArg(argv[3]) : vb::vbTextCompare;
  sqlite3_result_int(ctx, vb::InStr(start, TextArg(argv[i]), TextArg(argv[i + 1]), compare));
}

void FnUCase(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::UCase(TextArg(argv[0]))); }
void FnLCase(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::LCase(TextArg(argv[0]))); }
void FnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::Trim(TextArg(argv[0]))); }
void FnLTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::LTrim(TextArg(argv[0]))); }
void FnRTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::RTrim(TextArg(argv[0]))); }
void FnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::Space(LengthArg(argv[0]))); }

void FnString(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int n = LengthArg(argv[0]);
  // A text second argument is passed whole to vb::String. A number is a character code masked to
  // its low byte, so 321 gives Chr(65).
  if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) return ResultText(ctx, vb::String(n, TextArg(argv[1])));
  ResultText(ctx, vb::String(n, vb::Chr(static_cast<int>(Whole(argv[1]) & 0xFF))));
}

// The code is rounded halves to even first, so 65.5 gives Chr(66).
void FnChr(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultText(ctx, vb::Chr(static_cast<int>(Whole(argv[0])))); }
void FnAsc(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, vb::Asc(TextArg(argv[0]))); }

void FnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Text compare applies unless a third argument gives the mode.
  const int compare = argc == 3 ? IntArg(argv[2]) : vb::vbTextCompare;
  sqlite3_result_int(ctx, vb::StrComp(TextArg(argv[0]), TextArg(argv[1]), compare));
}

void FnVal(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_double(ctx, vb::Val(TextArg(argv[0]))); }
void FnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) { ResultText(ctx, vb::Str(Arg(argv[0], ExtraType(argc, argv, 1)))); }

// Format(value [, format], type)
// FormatNumber, FormatCurrency, FormatPercent (value [, digits [, leading 0 [, parentheses
// [, grouping]]]]) with the value's type after the arguments.
template <QString (*F)(const Variant&, int, int, int, int)>
void FnFormatAmount(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The value's field type is always the last argument, so the options sit at argv[1] to
  // argv[argc-2]. n counts the value plus those options.
  const int type = IntArg(argv[argc - 1]);
  const int n = argc - 1;
  // Missing options default to -1 for digits and vbUseDefault for the other three, and given
  // options are rounded halves to even. For example, jet_formatnumber(x, 2, t) has argc 3 and n 2,
  // so digits is 2 and the rest default.
  auto opt = [&](int i, int otherwise) { return i < n ? static_cast<int>(Whole(argv[i])) : otherwise; };
  ResultText(ctx, F(Arg(argv[0], type), opt(1, -1), opt(2, vb::vbUseDefault), opt(3, vb::vbUseDefault),
                    opt(4, vb::vbUseDefault)));
}

void FnFormatDateTime(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int type = IntArg(argv[argc - 1]);
  // The named format is read only with three arguments (value, format, type). With two,
  // vbGeneralDate applies.
  const int named = argc > 2 ? static_cast<int>(Whole(argv[1])) : vb::vbGeneralDate;
  ResultText(ctx, vb::FormatDateTime(Arg(argv[0], type), named));
}

void FnStrConv(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ResultText(ctx, vb::StrConv(TextArg(argv[0]), static_cast<int>(Whole(argv[1]))));
}

// IsEmpty: only an uninitialised variable is Empty; no field value, Null included, is.
void FnIsEmpty(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // VariantOf never builds an Empty Variant, only Null or a typed value, which is why no field
  // value counts as Empty.
  sqlite3_result_int(ctx, vb::IsEmpty(Arg(argv[0])) ? -1 : 0);
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int type = IntArg(argv[argc - 1]);
  // The format text is used only in the three-argument form and only when it is not Null;
  // otherwise the format is empty.
  const QString fmt = argc == 3 && !IsNullArg(argv[1]) ? TextArg(argv[1]) : QString();
  // Format of Null gives empty text rather than Null, which is why jet_format is registered
  // without Null propagation.
  if (IsNullArg(argv[0])) return ResultText(ctx, QString());
  ResultText(ctx, vb::Format(Arg(argv[0], type), fmt));
}

// --- conversions and numbers ------------------------------------------------------------------

void FnCLng(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_int(ctx, vb::CLng(Arg(argv[0], ExtraType(argc, argv, 1)))); }
void FnCInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_int(ctx, vb::CInt(Arg(argv[0], ExtraType(argc, argv, 1)))); }
void FnCByte(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_int(ctx, vb::CByte(Arg(argv[0], ExtraType(argc, argv, 1)))); }
void FnCDbl(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_double(ctx, vb::CDbl(Arg(argv[0], ExtraType(argc, argv, 1)))); }
// The Single result goes through SingleToStored, as every Single written from this file does.
void FnCSng(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_double(ctx, SingleToStored(vb::CSng(Arg(argv[0], ExtraType(argc, argv, 1))))); }
// Currency results are stored as the raw ten-thousandths integer.
void FnCCur(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_int64(ctx, vb::CCur(Arg(argv[0], ExtraType(argc, argv, 1))).raw); }

// --- money: ten-thousandths in 64-bit integers ------------------------------------------------

// Any value as ten-thousandths, rounded as CCur rounds (halves to even); 6 out of range.
void FnMoneyRaw(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // An integer is taken as whole units and multiplied by the scale, with an overflow check, so 3
  // gives 30000. Any other value goes through CCur and its rounding.
  if (IsIntegral(argv[0])) {
    const std::int64_t i = sqlite3_value_int64(argv[0]);
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(i, vb::Currency::kScale, &raw)) vb::Raise(vb::kErrOverflow);
    return sqlite3_result_int64(ctx, raw);
  }
  sqlite3_result_int64(ctx, vb::CCur(Arg(argv[0])).raw);
}

// Sums, differences and multiples of ten-thousandths; 6 beyond the range.
template <bool (*Op)(std::int64_t, std::int64_t, std::int64_t*)>
void FnMoneyExact(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::int64_t r = 0;
  // The operands are read as 64-bit integers and combined by Op. The builtin reports wrap-around,
  // which raises overflow, and the Scalar wrapper's Guard reports it.
  if (Op(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r)) vb::Raise(vb::kErrOverflow);
  sqlite3_result_int64(ctx, r);
}
bool AddOverflows(std::int64_t a, std::int64_t b, std::int64_t* r) { return __builtin_add_overflow(a, b, r); }
bool SubOverflows(std::int64_t a, std::int64_t b, std::int64_t* r) { return __builtin_sub_overflow(a, b, r); }
bool MulOverflows(std::int64_t a, std::int64_t b, std::int64_t* r) { return __builtin_mul_overflow(a, b, r); }

// Currency × Currency, rounded to the ten-thousandth (halves to even), exact over the range.
void FnMoneyMultiply(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // FromRaw rebuilds each Currency from its raw integer without rescaling. Currency's operator*
  // then produces the rounded raw product.
  const vb::Currency a = vb::Currency::FromRaw(sqlite3_value_int64(argv[0]));
  const vb::Currency b = vb::Currency::FromRaw(sqlite3_value_int64(argv[1]));
  sqlite3_result_int64(ctx, (a * b).raw);
}

// Avg of Currency: the exact sum over the count, rounded to the ten-thousandth (halves to even).
// The aggregate's memory is aligned for 8 bytes only, so the 128-bit sum is copied in and out.
struct MoneyAverage {
  // Holds the bytes of the 128-bit running sum of raw values, and is touched only through memcpy.
  unsigned char sum[sizeof(__int128)];
  // Count of non-Null values. It starts at zero because SQLite zero-fills new aggregate memory.
  std::int64_t n;
};

__int128 SumOf(const MoneyAverage& s) {
  __int128 sum;
  std::memcpy(&sum, s.sum, sizeof sum);
  return sum;
}

void StepMoneyAverage(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNullArg(argv[0])) return;
  // The first non-Null row allocates and zeroes the state. Null rows return before this call, so
  // an all-Null group never allocates.
  auto* s = static_cast<MoneyAverage*>(sqlite3_aggregate_context(ctx, sizeof(MoneyAverage)));
  if (!s) return sqlite3_result_error_nomem(ctx);
  // The sum is kept in 128 bits, so adding many large raw amounts does not wrap.
  const __int128 sum = SumOf(*s) + sqlite3_value_int64(argv[0]);
  std::memcpy(s->sum, &sum, sizeof sum);
  ++s->n;
}

void FinalMoneyAverage(sqlite3_context* ctx) {
  // Size 0 fetches existing state only. A null result means no non-Null row reached Step, so the
  // average is Null.
  auto* s = static_cast<MoneyAverage*>(sqlite3_aggregate_context(ctx, 0));
  if (!s || s->n == 0) return sqlite3_result_null(ctx);
  const __int128 sum = SumOf(*s);
  // Integer division truncates toward zero, and the remainder decides the rounding. Twice its
  // magnitude above n rounds away from zero, and an exact half goes to the even quotient. Sum 5, n
  // 2 gives q 2, which is even and stays; sum 7, n 2 gives odd q 3, which becomes 4.
  __int128 q = sum / s->n;
  const __int128 r = sum % s->n;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > s->n || (twice == s->n && (q % 2) != 0)) q += sum < 0 ? -1 : 1;
  sqlite3_result_int64(ctx, static_cast<std::int64_t>(q));
}
// CDate and CBool follow the other converters: the value plus its field type in, and the stored
// form (day count, -1 or 0) out.
void FnCDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_double(ctx, vb::CDate(Arg(argv[0], ExtraType(argc, argv, 1))).days); }
void FnCBool(sqlite3_context* ctx, int argc, sqlite3_value** argv) { sqlite3_result_int(ctx, vb::CBool(Arg(argv[0], ExtraType(argc, argv, 1))) ? -1 : 0); }
// Returns the argument unchanged, Null included, because it is registered without the wrapper.
void FnCVar(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[0]); }
// Int and Fix keep the runtime's result type through ResultVariant, rather than forcing a real or
// an integer.
void FnInt(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultVariant(ctx, vb::Int(Arg(argv[0]))); }
void FnFix(sqlite3_context* ctx, int, sqlite3_value** argv) { ResultVariant(ctx, vb::Fix(Arg(argv[0]))); }

void FnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Digits default to 0 when omitted, and negative digits raise invalid procedure call.
  const int digits = argc > 1 && !IsNullArg(argv[1]) ? IntArg(argv[1]) : 0;
  if (digits < 0) vb::Raise(vb::kErrInvalidProcedureCall);
  ResultVariant(ctx, vb::Round(Arg(argv[0]), digits));
}

void FnAbs(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Integers keep integer storage; every other value comes back as a real.
  if (IsIntegral(argv[0])) return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
  sqlite3_result_double(ctx, std::fabs(Number(argv[0])));
}

void FnSgn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const double d = Number(argv[0]);
  // NaN compares false both ways, so it gives 0.
  sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
}

void FnSqr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const double d = Number(argv[0]);
  // Negative input raises instead of letting sqrt return NaN.
  if (d < 0) vb::Raise(vb::kErrInvalidProcedureCall);
  sqlite3_result_double(ctx, std::sqrt(d));
}
// One body serves all the trigonometric functions. The wrappers below give each std overload a
// plain double(double) address the template can take.
template <double (*F)(double)>
void FnMath(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_double(ctx, F(Number(argv[0]))); }
double Atan(double x) { return std::atan(x); }
double Cosine(double x) { return std::cos(x); }
double Sine(double x) { return std::sin(x); }
double Tangent(double x) { return std::tan(x); }

// Hex and Oct of a whole number (a negative one as its 32-bit pattern, as the runtime shows it).
template <int Base>
void FnRadix(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::int64_t v = Whole(argv[0]);
  // Values outside 32 bits overflow. A negative value prints as its unsigned 32-bit pattern, so -1
  // gives FFFFFFFF in hex.
  if (v < INT32_MIN || v > INT32_MAX) vb::Raise(vb::kErrOverflow);
  ResultText(ctx, QString::number(static_cast<quint32>(static_cast<std::int32_t>(v)), Base).toUpper());
}

void FnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // jet_replace checks Nulls itself: a Null in any of the first three arguments raises invalid use
  // of Null instead of giving Null.
  for (int i = 0; i < 3; ++i)
    if (IsNullArg(argv[i])) vb::Raise(vb::kErrInvalidUseOfNull);
  // The optional start defaults to 1, count to -1 for every occurrence, and compare to binary,
  // unlike InStr's text default.
  const int start = argc > 3 ? IntArg(argv[3]) : 1;
  const int count = argc > 4 ? IntArg(argv[4]) : -1;
  const int compare = argc > 5 ? IntArg(argv[5]) : vb::vbBinaryCompare;
  ResultText(ctx, vb::Replace(TextArg(argv[0]), TextArg(argv[1]), TextArg(argv[2]), start, count, compare));
}

void FnInStrRev(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Start defaults to -1 and compare to binary.
  const int start = argc > 2 ? IntArg(argv[2]) : -1;
  const int compare = argc > 3 ? IntArg(argv[3]) : vb::vbBinaryCompare;
  sqlite3_result_int(ctx, vb::InStrRev(TextArg(argv[0]), TextArg(argv[1]), start, compare));
}

void FnStrReverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const QString s = TextArg(argv[0]);
  QString r;
  r.reserve(s.size());
  for (qsizetype i = s.size(); i > 0; --i) r += s.at(i - 1);
  ResultText(ctx, r);
}

// MonthName(month [, abbreviate]) in the regional language.
void FnMonthName(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int m = IntArg(argv[0]);
  // Months outside 1 to 12 raise invalid procedure call.
  if (m < 1 || m > 12) vb::Raise(vb::kErrInvalidProcedureCall);
  const bool shortName = argc > 1 && sqlite3_value_int(argv[1]) != 0;
  // Builds the first day of the month in 2000 as a day count from 30 December 1899. Format's mmm
  // or mmmm pattern then gives the regional name.
  const vb::Date d{static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2000, m, 1)))};
  ResultText(ctx, vb::Format(Variant(d), shortName ? QStringLiteral("mmm") : QStringLiteral("mmmm")));
}

void FnExp(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_double(ctx, std::exp(Number(argv[0]))); }
void FnLog(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const double d = Number(argv[0]);
  // Zero and negative input raise instead of giving -inf or NaN.
  if (d <= 0) vb::Raise(vb::kErrInvalidProcedureCall);
  sqlite3_result_double(ctx, std::log(d));
}

void FnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int(ctx, vb::IsNumeric(Arg(argv[0])) ? -1 : 0);
}
void FnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Null is not a date. Only text is tested with IsDate, so a number or a stored Date real gives
  // 0.
  if (IsNullArg(argv[0])) return sqlite3_result_int(ctx, 0);
  sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && vb::IsDate(Arg(argv[0])) ? -1 : 0);
}

// --- dates ------------------------------------------------------------------------------------

template <int (*Part)(vb::Date)>
void FnDatePartOf(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The optional second argument is the field type, so a Date field's real is read as a day count
  // and text is parsed as a date.
  sqlite3_result_int(ctx, Part(DateArg(argv[0], ExtraType(argc, argv, 1))));
}

void FnWeekday(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The first day of the week defaults to Sunday, also when that argument is Null.
  const int first = argc > 1 && !IsNullArg(argv[1]) ? IntArg(argv[1]) : vb::vbSunday;
  sqlite3_result_int(ctx, vb::Weekday(DateArg(argv[0]), first));
}

// WeekdayName(weekday [, abbreviate [, firstdayofweek]]) in the regional language.
void FnWeekdayName(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const bool abbreviate = argc > 1 && sqlite3_value_int(argv[1]) != 0;
  // The weekday number and the first day are rounded halves to even. First defaults to Sunday.
  const int first = argc > 2 ? static_cast<int>(Whole(argv[2])) : vb::vbSunday;
  ResultText(ctx, vb::WeekdayName(static_cast<int>(Whole(argv[0])), abbreviate, first));
}

// Timer: seconds since midnight, with their fraction, as a Single.
void FnTimer(sqlite3_context* ctx, int, sqlite3_value**) {
  // Milliseconds since midnight divided by 1000, held in a float Variant so that ResultVariant
  // stores it through SingleToStored.
  ResultVariant(ctx, Variant(static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0)));
}

// Rnd([n]): the program's one generator, shared with every other caller of vb::Rnd.
void FnRnd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // With no argument this behaves as Rnd(1). The entry is marked non-deterministic, so SQLite does
  // not treat repeated calls as one value.
  ResultVariant(ctx, Variant(vb::Rnd(argc > 0 ? static_cast<float>(Number(argv[0])) : 1.0f)));
}

// Partition(number, start, stop, interval): the range holding number, "lower:upper", both sides
// padded to the width of stop + 1 (and of start - 1) so that the texts sort as the ranges do.
void FnPartition(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::int64_t n = Whole(argv[0]), start = Whole(argv[1]), stop = Whole(argv[2]), interval = Whole(argv[3]);
  // Requires start of at least 0, stop above start, and interval of at least 1.
  if (start < 0 || stop <= start || interval < 1) vb::Raise(vb::kErrInvalidProcedureCall);
  // Width is the longer digit count of stop+1 and start-1. With start 0 and stop 99, "100" has 3
  // and "-1" has 2, so the width is 3.
  const qsizetype width = std::max(QString::number(stop + 1).size(), QString::number(start - 1).size());
  auto side = [&](std::int64_t v) { return QString::number(v).rightJustified(width, u' '); };
  const QString blank(width, u' ');
  // Below start, the lower side is blank and the upper side is start-1. Above stop, the lower side
  // is stop+1 and the upper side is blank.
  if (n < start) return ResultText(ctx, blank + u':' + side(start - 1));
  if (n > stop) return ResultText(ctx, side(stop + 1) + u':' + blank);
  // The lower bound is start plus whole intervals, and the upper bound is that interval's end
  // clipped to stop. With n 23, start 0, stop 99 and interval 10, lower is 20 and upper 29, giving
  // " 20: 29".
  const std::int64_t lower = interval == 1 ? n : start + (n - start) / interval * interval;
  ResultText(ctx, side(lower) + u':' + side(std::min(lower + interval - 1, stop)));
}

void FnDate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, vb::Today().days); }
void FnNow(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, vb::Now().days); }
// Time is the fractional part of Now's day count, so its date part is 0.
void FnTime(sqlite3_context* ctx, int, sqlite3_value**) {
  const double now = vb::Now().days;
  sqlite3_result_double(ctx, now - std::floor(now));
}

void FnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Year, month and day are each rounded halves to even before DateSerial sees them.
  sqlite3_result_double(ctx, vb::DateSerial(static_cast<int>(Whole(argv[0])), static_cast<int>(Whole(argv[1])),
                                            static_cast<int>(Whole(argv[2])))
                                 .days);
}
void FnTimeSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_double(ctx, vb::TimeSerial(static_cast<int>(Whole(argv[0])), static_cast<int>(Whole(argv[1])),
                                            static_cast<int>(Whole(argv[2])))
                                 .days);
}
// Text is parsed; a number is read as a day count because the type is fixed to dbDate.
void FnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_double(ctx, vb::DateValue(Arg(argv[0], dbDate)).days); }
void FnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_double(ctx, vb::TimeValue(Arg(argv[0], dbDate)).days); }

void FnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The interval text, a count that may have a fraction, and the date go in; the result is stored
  // as a day count.
  sqlite3_result_double(ctx, vb::DateAdd(TextArg(argv[0]), Number(argv[1]), DateArg(argv[2])).days);
}
void FnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The week's first day defaults to Sunday, also when Null. The difference is stored as a 64-bit
  // integer.
  const int first = argc > 3 && !IsNullArg(argv[3]) ? IntArg(argv[3]) : vb::vbSunday;
  sqlite3_result_int64(ctx, vb::DateDiff(TextArg(argv[0]), DateArg(argv[1]), DateArg(argv[2]), first));
}
void FnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int first = argc > 2 && !IsNullArg(argv[2]) ? IntArg(argv[2]) : vb::vbSunday;
  sqlite3_result_int(ctx, vb::DatePart(TextArg(argv[0]), DateArg(argv[1]), first));
}

// --- aggregates -------------------------------------------------------------------------------

struct FirstLast {
  // Owned copy of the kept row's value. Step frees it when a newer row replaces it, and Final
  // frees it at the end.
  sqlite3_value* value;
  // Set after the first row, so First keeps that row's value and ignores the rest.
  bool seen;
};

template <bool Last>
void StepFirstLast(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The state starts zeroed, so value is null and seen is false. Null rows count as rows, so First
  // of a group whose first row is Null gives Null.
  auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
  if (!s) return sqlite3_result_error_nomem(ctx);
  if (s->seen && !Last) return;
  // Last frees the previous copy before keeping the newest row.
  if (s->value) sqlite3_value_free(s->value);
  // sqlite3_value_dup makes a copy that outlives the row, since argv values are valid only during
  // this call.
  s->value = sqlite3_value_dup(argv[0]);
  s->seen = true;
}

void FinalFirstLast(sqlite3_context* ctx) {
  auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
  // No rows, or a copy that failed, gives Null.
  if (!s || !s->value) return sqlite3_result_null(ctx);
  sqlite3_result_value(ctx, s->value);
  // sqlite3_result_value copies the value, so the kept copy can be freed at once. SQLite releases
  // aggregate memory without freeing what it points to.
  sqlite3_value_free(s->value);
  s->value = nullptr;
}

// Running count, mean and sum of squared deviations, updated one row at a time so the variance
// avoids the cancellation of a plain sum of squares.
struct Moments {
  std::int64_t n;
  double mean, m2;  // Welford
};

void StepMoments(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Null rows are skipped and do not count toward n.
  if (IsNullArg(argv[0])) return;
  auto* s = static_cast<Moments*>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
  if (!s) return sqlite3_result_error_nomem(ctx);
  // Text and other storage classes go through SQLite's double conversion.
  const double x = sqlite3_value_double(argv[0]);
  ++s->n;
  const double d = x - s->mean;
  // The mean moves by d/n, and m2 adds d times the distance to the new mean. For 2 then 4: after 2
  // the mean is 2 and m2 is 0; after 4, d is 2, the mean is 3 and m2 is 2×1 = 2.
  s->mean += d / static_cast<double>(s->n);
  s->m2 += d * (x - s->mean);
}

template <bool Population, bool Root>
void FinalMoments(sqlite3_context* ctx) {
  auto* s = static_cast<Moments*>(sqlite3_aggregate_context(ctx, 0));
  // The sample forms need two values and the population forms one; fewer gives Null. With m2 2 and
  // n 2, Var gives 2/1 = 2 and VarP gives 2/2 = 1.
  const std::int64_t min = Population ? 1 : 2;
  if (!s || s->n < min) return sqlite3_result_null(ctx);
  const double var = s->m2 / static_cast<double>(Population ? s->n : s->n - 1);
  sqlite3_result_double(ctx, Root ? std::sqrt(var) : var);
}

// --- text comparison ------------------------------------------------------------------------------

// The connection's NOCASE: the regional text compare (letters by base letter without regard to
// case, then accents) in place of SQLite's, which folds ASCII only. Text columns, comparisons,
// GROUP BY, DISTINCT and indexes all use it.
int CollateText(void*, int aBytes, const void* a, int bBytes, const void* b) {
  // SQLite passes byte counts with no terminator, so both lengths are handed on as they are.
  return vb::CompareTextUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b), bBytes);
}

// Decodes one UTF-8 sequence and advances p past the bytes it used. A stray continuation byte, or
// a sequence cut short by end or by a non-continuation byte, gives U+FFFD.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
  const unsigned char b = *p++;
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // Keeps the lead byte's payload bits: 3 of them for a four-byte sequence, 4 for three bytes, 5
  // for two.
  char32_t v = more == 3 ? (b & 0x07) : more == 2 ? (b & 0x0F) : (b & 0x1F);
  if (more == 0) return 0xFFFD;
  // Reads continuation bytes until the count is met, end is reached, or a byte that does not
  // continue appears; that byte is left for the next call.
  for (; more > 0 && p != end && (*p & 0xC0) == 0x80; --more) v = (v << 6) | (*p++ & 0x3F);
  return more == 0 ? v : 0xFFFD;
}

char32_t FoldCase(char32_t c) {
  // ASCII is folded by hand. Other characters use Qt's simple case folding, so é and É compare
  // equal.
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return QChar::toCaseFolded(c);
}

// SQL LIKE (% and _, an optional escape) without regard to case beyond ASCII.
bool LikeMatch(const unsigned char* p, const unsigned char* pe, const unsigned char* s, const unsigned char* se,
               char32_t escape) {
  while (p != pe) {
    char32_t c = NextCodePoint(p, pe);
    // An unescaped % matches any run of characters. Adjacent % and _ are consumed first, each _
    // using up one text character, so '%_%' needs at least one character.
    if (c == U'%' && c != escape) {
      while (p != pe) {  // runs of % and _
        const unsigned char* q = p;
        const char32_t n = NextCodePoint(q, pe);
        if (n == U'%') {
          p = q;
        } else if (n == U'_') {
          // A _ inside a % run needs a text character, so running out of text fails.
          if (s == se) return false;
          NextCodePoint(s, se);
          p = q;
        } else {
          break;
        }
      }
      // A trailing % matches whatever text is left.
      if (p == pe) return true;
      // Tries the rest of the pattern at each remaining text position, the end included. For 'a%c'
      // against 'abc', it tries 'c' at 'bc', which fails, then at 'c', which matches.
      for (const unsigned char* t = s;;) {
        if (LikeMatch(p, pe, t, se, escape)) return true;
        if (t == se) return false;
        NextCodePoint(t, se);
      }
    }
    // A literal or a _ needs a text character, so running out of text first fails.
    if (s == se) return false;
    const char32_t sc = NextCodePoint(s, se);
    // An unescaped _ matches the character just consumed.
    if (c == U'_' && c != escape) continue;
    // The escape makes the next pattern character literal, and an escape at the very end of the
    // pattern fails.
    if (escape && c == escape) {
      if (p == pe) return false;
      c = NextCodePoint(p, pe);
    }
    if (FoldCase(c) != FoldCase(sc)) return false;
  }
  // The match succeeds only when the text is used up together with the pattern.
  return s == se;
}

// SQL's LIKE operator calls this as like(pattern, text [, escape]). Any Null argument gives Null,
// and the bytes are read from SQLite's UTF-8 form of each value.
void FnSqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // like(pattern, text [, escape])
  if (IsNullArg(argv[0]) || IsNullArg(argv[1]) || (argc > 2 && IsNullArg(argv[2]))) return sqlite3_result_null(ctx);
  const auto* p = sqlite3_value_text(argv[0]);
  const int pn = sqlite3_value_bytes(argv[0]);
  const auto* t = sqlite3_value_text(argv[1]);
  const int tn = sqlite3_value_bytes(argv[1]);
  char32_t escape = 0;
  if (argc > 2) {
    const auto* e = sqlite3_value_text(argv[2]);
    const int en = sqlite3_value_bytes(argv[2]);
    // Only the first character of the escape text counts, and empty escape text means no escape.
    if (en > 0) escape = NextCodePoint(e, e + en);
  }
  sqlite3_result_int(ctx, LikeMatch(p, p + pn, t, t + tn, escape) ? 1 : 0);
}

struct Scalars {
  const char* name;
  int args;  // -1 = any
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  // Entries without this flag (clock and random) are registered without SQLITE_DETERMINISTIC, so
  // SQLite evaluates them on every call.
  bool deterministic;
};

// Functions whose Null argument gives Null unless the function says otherwise.
const Scalars kScalars[] = {
    {"jet_cat", 2, FnCat, true},
    {"jet_cstr", 2, Scalar<FnCStr, true>, true},
    {"jet_add", 2, Scalar<FnAdd, true>, true},
    {"jet_div", 2, Scalar<FnDiv, true>, true},
    {"jet_idiv", 2, Scalar<FnIntDiv, true>, true},
    {"jet_mod", 2, Scalar<FnMod, true>, true},
    {"jet_pow", 2, Scalar<FnPow, true>, true},
    {"jet_xor", 2, Scalar<FnXor, true>, true},
    {"jet_eqv", 2, Scalar<FnEqv, true>, true},
    {"jet_imp", 2, FnImp, true},
    {"jet_like", 2, Scalar<FnLike, true>, true},
    {"jet_assign", 3, FnAssign, true},
    {"jet_assign", 4, FnAssign, true},
    {"jet_left", 2, Scalar<FnLeft, true>, true},
    {"jet_right", 2, Scalar<FnRight, true>, true},
    {"jet_mid", -1, Scalar<FnMid, false>, true},
    {"jet_len", 1, Scalar<FnLen, true>, true},
    {"jet_instr", -1, Scalar<FnInStr, false>, true},
    {"jet_ucase", 1, Scalar<FnUCase, true>, true},
    {"jet_lcase", 1, Scalar<FnLCase, true>, true},
    {"jet_trim", 1, Scalar<FnTrim, true>, true},
    {"jet_ltrim", 1, Scalar<FnLTrim, true>, true},
    {"jet_rtrim", 1, Scalar<FnRTrim, true>, true},
    {"jet_space", 1, Scalar<FnSpace, true>, true},
    {"jet_string", 2, Scalar<FnString, true>, true},
    {"jet_chr", 1, Scalar<FnChr, true>, true},
    {"jet_asc", 1, Scalar<FnAsc, true>, true},
    {"jet_strcomp", -1, Scalar<FnStrComp, true>, true},
    {"jet_val", 1, Scalar<FnVal, true>, true},
    {"jet_str", 2, Scalar<FnStr, true>, true},
    {"jet_format", -1, Scalar<FnFormat, false>, true},
    {"jet_clng", 2, Scalar<FnCLng, true>, true},
    {"jet_cint", 2, Scalar<FnCInt, true>, true},
    {"jet_cbyte", 2, Scalar<FnCByte, true>, true},
    {"jet_cdbl", 2, Scalar<FnCDbl, true>, true},
    {"jet_csng", 2, Scalar<FnCSng, true>, true},
    {"jet_ccur", 2, Scalar<FnCCur, true>, true},
    {"jet_cdate", 2, Scalar<FnCDate, true>, true},
    {"jet_cbool", 2, Scalar<FnCBool, true>, true},
    {"jet_cvar", 1, FnCVar, true},
    {"jet_craw", 1, Scalar<FnMoneyRaw, true>, true},
    {"jet_cmul", 2, Scalar<FnMoneyMultiply, true>, true},
    {"jet_cadd", 2, Scalar<FnMoneyExact<AddOverflows>, true>, true},
    {"jet_csub", 2, Scalar<FnMoneyExact<SubOverflows>, true>, true},
    {"jet_cmulw", 2, Scalar<FnMoneyExact<MulOverflows>, true>, true},
    {"jet_int", 1, Scalar<FnInt, true>, true},
    {"jet_fix", 1, Scalar<FnFix, true>, true},
    {"jet_round", -1, Scalar<FnRound, true>, true},
    {"jet_abs", 1, Scalar<FnAbs, true>, true},
    {"jet_sgn", 1, Scalar<FnSgn, true>, true},
    {"jet_sqr", 1, Scalar<FnSqr, true>, true},
    {"jet_exp", 1, Scalar<FnExp, true>, true},
    {"jet_atn", 1, Scalar<FnMath<Atan>, true>, true},
    {"jet_cos", 1, Scalar<FnMath<Cosine>, true>, true},
    {"jet_sin", 1, Scalar<FnMath<Sine>, true>, true},
    {"jet_tan", 1, Scalar<FnMath<Tangent>, true>, true},
    {"jet_hex", 1, Scalar<FnRadix<16>, true>, true},
    {"jet_oct", 1, Scalar<FnRadix<8>, true>, true},
    {"jet_replace", -1, Scalar<FnReplace, false>, true},
    {"jet_instrrev", -1, Scalar<FnInStrRev, true>, true},
    {"jet_strreverse", 1, Scalar<FnStrReverse, true>, true},
    {"jet_monthname", -1, Scalar<FnMonthName, true>, true},
    {"jet_log", 1, Scalar<FnLog, true>, true},
    {"jet_isnumeric", 1, Scalar<FnIsNumeric, false>, true},
    {"jet_isdate", 1, Scalar<FnIsDate, false>, true},
    {"jet_year", 2, Scalar<FnDatePartOf<vb::Year>, true>, true},
    {"jet_month", 2, Scalar<FnDatePartOf<vb::Month>, true>, true},
    {"jet_day", 2, Scalar<FnDatePartOf<vb::Day>, true>, true},
    {"jet_hour", 2, Scalar<FnDatePartOf<vb::Hour>, true>, true},
    {"jet_minute", 2, Scalar<FnDatePartOf<vb::Minute>, true>, true},
    {"jet_second", 2, Scalar<FnDatePartOf<vb::Second>, true>, true},
    {"jet_weekday", -1, Scalar<FnWeekday, false>, true},
    {"jet_weekdayname", -1, Scalar<FnWeekdayName, true>, true},
    {"jet_timer", 0, Scalar<FnTimer, false>, false},
    {"jet_rnd", -1, Scalar<FnRnd, true>, false},
    {"jet_partition", 4, Scalar<FnPartition, true>, true},
    {"jet_formatnumber", -1, Scalar<FnFormatAmount<vb::FormatNumber>, true>, true},
    {"jet_formatcurrency", -1, Scalar<FnFormatAmount<vb::FormatCurrency>, true>, true},
    {"jet_formatpercent", -1, Scalar<FnFormatAmount<vb::FormatPercent>, true>, true},
    {"jet_formatdatetime", -1, Scalar<FnFormatDateTime, true>, true},
    {"jet_strconv", -1, Scalar<FnStrConv, true>, true},
    {"jet_isempty", 1, Scalar<FnIsEmpty, false>, true},
    {"jet_date", 0, Scalar<FnDate, false>, false},
    {"jet_now", 0, Scalar<FnNow, false>, false},
    {"jet_time", 0, Scalar<FnTime, false>, false},
    {"jet_dateserial", 3, Scalar<FnDateSerial, true>, true},
    {"jet_timeserial", 3, Scalar<FnTimeSerial, true>, true},
    {"jet_datevalue", 1, Scalar<FnDateValue, true>, true},
    {"jet_timevalue", 1, Scalar<FnTimeValue, true>, true},
    {"jet_dateadd", 3, Scalar<FnDateAdd, true>, true},
    {"jet_datediff", -1, Scalar<FnDateDiff, false>, true},
    {"jet_datepart", -1, Scalar<FnDatePart, false>, true},
};

}  // namespace

// Turns an SQL value into a runtime Variant. Null, text and blob map directly whatever type says,
// while numbers are shaped by the DAO field type. For example, integer 200 gives a Byte under
// dbByte, and 70000 under dbInteger gives a Long.
vb::Variant VariantOf(sqlite3_value* v, int type) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Variant::Null();
    case SQLITE_TEXT: return Variant(TextArg(v));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      return Variant(QByteArray(p, sqlite3_value_bytes(v)));
    }
    default: break;
  }
  const bool integral = sqlite3_value_type(v) == SQLITE_INTEGER;
  switch (type) {
    // Any non-zero number is True, so both -1 and 1 become True.
    case dbBoolean: return Variant(sqlite3_value_double(v) != 0);
    case dbByte:
    case dbInteger:
    case dbLong:
      if (integral) {
        const std::int64_t i = sqlite3_value_int64(v);
        // Integers outside 32 bits fall through to Double below.
        if (i >= INT32_MIN && i <= INT32_MAX) {
          if (type == dbByte && i >= 0 && i <= 255) return Variant(static_cast<std::uint8_t>(i));
          if (type == dbInteger && i >= INT16_MIN && i <= INT16_MAX) return Variant(static_cast<std::int16_t>(i));
          return Variant(static_cast<std::int32_t>(i));
        }
      }
      // A real for an integer field type, or an integer beyond 32 bits, becomes a Double.
      return Variant(sqlite3_value_double(v));
    // Money in SQL is ten-thousandths; a real is an amount of the older form.
    case dbCurrency:
      // Integer storage is raw ten-thousandths. A real holds whole units that FromDouble converts.
      return integral ? Variant(vb::Currency::FromRaw(sqlite3_value_int64(v)))
                      : Variant(vb::Currency::FromDouble(sqlite3_value_double(v)));
    // The stored real is narrowed to float for Single fields.
    case dbSingle: return Variant(static_cast<float>(sqlite3_value_double(v)));
    case dbDate: return Variant(vb::Date{sqlite3_value_double(v)});
    default: break;
  }
  // Untyped numbers become Long when they are integers in 32-bit range, and Double otherwise.
  if (integral) {
    const std::int64_t i = sqlite3_value_int64(v);
    if (i >= INT32_MIN && i <= INT32_MAX) return Variant(static_cast<std::int32_t>(i));
  }
  return Variant(sqlite3_value_double(v));
}

// Uses the runtime's Like with text compare always on, so matching ignores case.
bool JetLike(const QString& text, const QString& pattern) { return vb::Like(text, pattern, /*textCompare=*/true); }

void RegisterFunctions(sqlite3* db) {
  for (const Scalars& s : kScalars) {
    // Each function is registered for UTF-8 and marked SQLITE_INNOCUOUS, so it stays usable where
    // the connection restricts functions in schema and views.
    const int flags = SQLITE_UTF8 | (s.deterministic ? SQLITE_DETERMINISTIC : 0) | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, s.name, s.args, flags, nullptr, s.fn, nullptr, nullptr, nullptr);
  }
  // Replaces the built-in NOCASE on this connection, so every column and comparison declared
  // NOCASE goes through CollateText.
  sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, CollateText, nullptr);
  const int likeFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  // Overrides SQLite's own like for both arities, so the LIKE operator uses LikeMatch's folding
  // rules.
  sqlite3_create_function_v2(db, "like", 2, likeFlags, nullptr, FnSqlLike, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "like", 3, likeFlags, nullptr, FnSqlLike, nullptr, nullptr, nullptr);
  const int aggFlags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
  // First and Last lack SQLITE_DETERMINISTIC because their result depends on the order the rows
  // arrive in.
  sqlite3_create_function_v2(db, "jet_first", 1, aggFlags, nullptr, nullptr, StepFirstLast<false>, FinalFirstLast, nullptr);
  sqlite3_create_function_v2(db, "jet_last", 1, aggFlags, nullptr, nullptr, StepFirstLast<true>, FinalFirstLast, nullptr);
  // jet_cavg expects raw ten-thousandths. jet_stdev and jet_var are the sample forms, and the p
  // variants the population forms.
  sqlite3_create_function_v2(db, "jet_cavg", 1, aggFlags | SQLITE_DETERMINISTIC, nullptr, nullptr, StepMoneyAverage, FinalMoneyAverage, nullptr);
  sqlite3_create_function_v2(db, "jet_stdev", 1, aggFlags | SQLITE_DETERMINISTIC, nullptr, nullptr, StepMoments, FinalMoments<false, true>, nullptr);
  sqlite3_create_function_v2(db, "jet_stdevp", 1, aggFlags | SQLITE_DETERMINISTIC, nullptr, nullptr, StepMoments, FinalMoments<true, true>, nullptr);
  sqlite3_create_function_v2(db, "jet_var", 1, aggFlags | SQLITE_DETERMINISTIC, nullptr, nullptr, StepMoments, FinalMoments<false, false>, nullptr);
  sqlite3_create_function_v2(db, "jet_varp", 1, aggFlags | SQLITE_DETERMINISTIC, nullptr, nullptr, StepMoments, FinalMoments<true, false>, nullptr);
}

}  // namespace dao::jet
