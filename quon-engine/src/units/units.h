// Units of measure: exact dimension exponents, the reading of unit texts
// ('km/h', 'kg*m^2/s', 'm/s²', '°C', 'J/(mol*K)') into a Unit with its scale
// to SI and its offset, and the reading of exponent texts ('2', '-1', '1/2',
// '0.5') that kinds' dimension lists use too. Pure functions, safe on any
// thread (each thread remembers the unit texts it read last, which changes
// no answer). What a quantity of a given unit means for an input (which
// kind it must match, whether the offset applies) belongs to the solver.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "result/result.h"

namespace units {

// An exact rational in lowest terms with a positive denominator (0 is 0/1).
// Every way of making one reduces it, and arithmetic that would leave the
// 64-bit range gives nothing instead of wrapping.
class Exponent {
 public:
  constexpr Exponent() = default;
  constexpr explicit Exponent(int64_t n) : num_(n) {}

  // num/den reduced, the sign moved to the numerator; nothing when den is 0
  // or the reduced fraction does not fit 64-bit integers (1/INT64_MIN).
  static std::optional<Exponent> ratio(int64_t num, int64_t den);

  int64_t num() const { return num_; }
  int64_t den() const { return den_; }
  double value() const { return static_cast<double>(num_) / static_cast<double>(den_); }
  bool is_zero() const { return num_ == 0; }
  // Lowest terms and a positive denominator: true of every Exponent.
  bool is_canonical() const;

  friend bool operator==(const Exponent&, const Exponent&) = default;

 private:
  int64_t num_ = 0;
  int64_t den_ = 1;
};

// Exact sum, difference and product; nothing when the reduced result leaves
// the 64-bit range.
std::optional<Exponent> add(Exponent a, Exponent b);
std::optional<Exponent> sub(Exponent a, Exponent b);
std::optional<Exponent> mul(Exponent a, Exponent b);

// The dimensions, in the order of Unit::dim. Angle is a dimension of its
// own: rad is not dimensionless and rpm is not Hz.
enum Dim : int { Mass, Length, Time, Current, Temperature, Amount, Luminous, Angle };
inline constexpr int kDimCount = 8;
using Dims = std::array<Exponent, kDimCount>;

// Whether two units have the same dimensions. An Exponent is always in
// lowest terms, so equal ones are equal bit for bit.
inline bool same_dims(const Dims& a, const Dims& b) {
  static_assert(sizeof(Exponent) == 2 * sizeof(int64_t), "an Exponent is its two numbers alone");
  return std::memcmp(a.data(), b.data(), sizeof(Dims)) == 0;
}

struct Unit {
  Dims dim{};
  double scale = 1.0;   // SI value of one of this unit
  double offset = 0.0;  // added after scaling: 273.15 for °C, else 0
  friend bool operator==(const Unit&, const Unit&) = default;
};

// A Unit, or the message that says why the text is none.
using UnitResult = result::Result<Unit, std::string>;

// The whole text must be one unit expression. Any text, valid UTF-8 or not,
// gives a Unit or a message; none crashes or runs long. A text read before
// on the same thread is answered from memory.
UnitResult parse_unit(std::string_view text);

// Symbols beyond the reader's own ("lb", "inch"), asked for each symbol of a
// text that the reader does not know itself.
class MoreSymbols {
 public:
  virtual std::optional<Unit> find(std::string_view symbol) const = 0;

 protected:
  ~MoreSymbols() = default;
};

// parse_unit, with the symbols of `more` besides; never answered from memory.
UnitResult parse_unit(std::string_view text, const MoreSymbols& more);

// An integer, a fraction of two integers or a decimal, as an exact Exponent;
// nothing when the text is none of these or does not fit 64-bit integers.
std::optional<Exponent> parse_exponent(std::string_view text);

}  // namespace units
