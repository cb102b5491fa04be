#pragma once
// The old runtime's value model: a Variant that can be Empty, Null, a number of one of the
// runtime's types, a Currency, a Date, a String or binary. Null is distinct from "" and from 0.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace vb {

// VarType codes as the runtime numbered them.
enum class VarType : int {
  Empty = 0,
  Null = 1,
  Integer = 2,   // 16-bit
  Long = 3,      // 32-bit
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Boolean = 11,
  Byte = 17,
  Binary = 8209,  // array of bytes
};

// Fixed-point money: a signed 64-bit count of ten-thousandths.
struct Currency {
  std::int64_t raw = 0;  // value × 10,000

  static constexpr std::int64_t kScale = 10000;
  static constexpr Currency FromRaw(std::int64_t r) { return Currency{r}; }
  // Rounds to the nearest ten-thousandth, halves to even; raises 6 out of range.
  static Currency FromDouble(double value);
  double ToDouble() const { return static_cast<double>(raw) / kScale; }

  friend bool operator==(Currency a, Currency b) = default;
  friend auto operator<=>(Currency a, Currency b) = default;
  // Exact; raise 6 on overflow.
  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  friend Currency operator-(Currency a);
  friend Currency operator*(Currency a, Currency b);  // rounded to 4 places, halves to even
  Currency& operator+=(Currency b) { return *this = *this + b; }
  Currency& operator-=(Currency b) { return *this = *this - b; }
};

// A date: days since 30 December 1899, the fraction being the time of day. Day 0 is the
// "no date" value of the suite's tables.
struct Date {
  double days = 0.0;
  friend bool operator==(Date a, Date b) = default;
  friend auto operator<=>(Date a, Date b) = default;
};

struct NullTag {
  friend bool operator==(NullTag, NullTag) = default;
};
struct EmptyTag {
  friend bool operator==(EmptyTag, EmptyTag) = default;
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool v) : value_(v) {}
  Variant(std::uint8_t v) : value_(v) {}
  Variant(std::int16_t v) : value_(v) {}
  Variant(std::int32_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(Currency v) : value_(v) {}
  Variant(Date v) : value_(v) {}
  Variant(const QString& v) : value_(v) {}
  Variant(QString&& v) : value_(std::move(v)) {}
  Variant(const char* v) : value_(QString::fromUtf8(v)) {}
  Variant(const char16_t* v) : value_(QString::fromUtf16(v)) {}
  Variant(const QByteArray& v) : value_(v) {}
  Variant(NullTag) : value_(NullTag{}) {}

  static Variant Null() { return Variant(NullTag{}); }
  static Variant Empty() { return Variant(); }

  VarType Type() const;
  bool IsNull() const { return std::holds_alternative<NullTag>(value_); }
  bool IsEmpty() const { return std::holds_alternative<EmptyTag>(value_); }
  // Holds no value at all: Null or Empty (an unassigned Variant).
  bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }
  bool IsNumeric() const;  // a number type, Boolean, Currency (not Date, not String)
  bool IsString() const { return std::holds_alternative<QString>(value_); }

  // Direct access to the stored alternative (no conversion); throws std::bad_variant_access
  // when the type differs. Conversions with the runtime's rules are the free functions in
  // Conversions.h (CLng, CStr, CCur, ...).
  template <typename T>
  const T& Get() const { return std::get<T>(value_); }
  template <typename T>
  bool Holds() const { return std::holds_alternative<T>(value_); }

  using Storage = std::variant<EmptyTag, NullTag, bool, std::uint8_t, std::int16_t, std::int32_t, float,
                               double, Currency, Date, QString, QByteArray>;
  const Storage& Raw() const { return value_; }

 private:
  Storage value_;
};

}  // namespace vb
