// format(value, spec): the grammar, tables of integer, float, fraction,
// complex and text cases, the digit limits, the deliberate differences from
// python3, and random specs compared with python3's format().
#include "runtime/pyfmt.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "num/bigint.h"
#include "num/text.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

namespace {

using namespace test_values;

using py::ErrKind;
using py::PyResult;
using py::Value;
using testing_oracle::hex_bytes;
using testing_oracle::hex_double;
using testing_oracle::run_python;

// The digit limit has two texts for one failure. DigitLimit pins which specs give which: the empty
// spec, "d", "," and ",d" give this one, while a spec with a width, a sign, '_' or 'n' gives the
// long one.
const std::string kShortLimit =
    "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
    "increase the limit";
// Here 26 spaces stand between "use" and the function name where the short text has one, which
// makes 142 characters against 117.
const std::string kLongLimit = "Exceeds the limit (4300 digits) for integer string conversion; use" +
                               std::string(26, ' ') + "sys.set_int_max_str_digits() to increase the limit";

// "ok:<text>" or "<Kind>:<message>", so that a table states both in one column.
std::string show(const PyResult<std::string>& r) {
  if (r.ok()) return "ok:" + r.value();
  if (r.is_error()) return std::string(py::err_kind_name(r.error().kind)) + ":" + r.error().message;
  // A PyResult can be neither a value nor an error. This third text keeps such a result from
  // matching a table row by accident.
  return "not handled";
}
std::string show_format(const Value& v, std::string_view spec) { return show(pyfmt::format(v, spec)); }

// Reads two hex digits per byte, so "c3a9" gives the two bytes of one accented letter. A last
// unpaired digit is dropped, and empty input gives an empty string.
std::string unhex(std::string_view h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}

// Checks structure alone: a lead byte announces a length and the right number of continuation
// bytes must follow. Overlong forms and encoded surrogates are not detected, so a true result
// means well-formed sequences and not necessarily legal code points.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xE2 & 0xF0 is 0xE0, so three bytes. A stray
    // continuation byte such as 0x80 fits no pattern and gets 0, which the next line rejects
    // together with a sequence cut off by the end, before the inner loop reads past it.
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// ---------------------------------------------------------------------------
// python3 oracle: one run over a file of cases, one output line per case.

// Input lines "kind<TAB>value<TAB>hex spec" with kind i (decimal integer),
// b (0 or 1), f (hex double) or s (hex UTF-8 text); output lines
// "OK<TAB>hex text" or "ERR<TAB>exception name<TAB>hex message".
const char* const kFormatOracle = R"PY(
import sys
out = []
with open(sys.argv[1], encoding='utf-8') as f:
    for line in f:
        kind, val, spec = line.rstrip('\n').split('\t')
        spec = bytes.fromhex(spec).decode('utf-8')
        if kind == 'i': v = int(val)
        elif kind == 'b': v = val == '1'
        elif kind == 'f': v = float.fromhex(val)
        else: v = bytes.fromhex(val).decode('utf-8')
        try:
            r = format(v, spec)
            out.append('OK\t' + r.encode('utf-8', 'surrogatepass').hex())
        except Exception as e:
            out.append('ERR\t' + type(e).__name__ + '\t' + str(e).encode('utf-8').hex())
sys.stdout.write('\n'.join(out) + '\n')
)PY";

}  // namespace

// ---------------------------------------------------------------------------
// Grammar

TEST(FormatSpecGrammar, Fields) {
  // One row states the whole parsed result, with 0 or -1 where the parser leaves a field unset. A
  // precision of 0 is therefore distinct from none.
  struct Case {
    const char* spec;
    char32_t fill;
    char align;  // 0: none
    char sign;
    bool alternate, zero;
    uint64_t width;
    char grouping;      // 0: none
    int64_t precision;  // -1: none
    const char* type;
  };
  // Position decides how a character is read. In "<<" the first is a fill because an alignment
  // follows, while a lone "<" is the alignment. In "010.2f" the leading 0 is a flag that brings
  // fill '0' and alignment '=', and 10 is the width. In "10^" the alignment comes too late and is
  // taken as the type. A 'z' is accepted and leaves no trace in the fields.
  const Case cases[] = {
      {"", U' ', 0, '-', false, false, 0, 0, -1, ""},
      {"d", U' ', 0, '-', false, false, 0, 0, -1, "d"},
      {">10", U' ', '>', '-', false, false, 10, 0, -1, ""},
      {"*^+#012_.3f", U'*', '^', '+', true, true, 12, '_', 3, "f"},
      {"010.2f", U'0', '=', '-', false, true, 10, 0, 2, "f"},
      {"<05d", U' ', '<', '-', false, true, 5, 0, -1, "d"},  // a written alignment keeps the space fill
      {"x<05", U'x', '<', '-', false, true, 5, 0, -1, ""},
      {"\xC3\xA9>8", U'\u00E9', '>', '-', false, false, 8, 0, -1, ""},
      {"\xE2\x98\x85=+,", U'\u2605', '=', '+', false, false, 0, ',', -1, ""},
      {"<<", U'<', '<', '-', false, false, 0, 0, -1, ""},
      {"<", U' ', '<', '-', false, false, 0, 0, -1, ""},
      {"0", U'0', '=', '-', false, true, 0, 0, -1, ""},
      {"00", U'0', '=', '-', false, true, 0, 0, -1, ""},
      {" z#x", U' ', 0, ' ', true, false, 0, 0, -1, "x"},
      {"z", U' ', 0, '-', false, false, 0, 0, -1, ""},
      {"-.0e", U' ', 0, '-', false, false, 0, 0, 0, "e"},
      {"1048576", U' ', 0, '-', false, false, 1048576, 0, -1, ""},
      {"10^", U' ', 0, '-', false, false, 10, 0, -1, "^"},
      {"\xC3\xA9", U' ', 0, '-', false, false, 0, 0, -1, "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::optional<pyfmt::FormatSpec> f = pyfmt::parse_spec(c.spec);
    // The checks below dereference the optional, so a spec that fails to parse has to end the test
    // here.
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->fill, c.fill);
    EXPECT_EQ(f->align.value_or(0), c.align);
    EXPECT_EQ(f->sign, c.sign);
    EXPECT_EQ(f->alternate, c.alternate);
    EXPECT_EQ(f->zero, c.zero);
    EXPECT_EQ(f->width, c.width);
    EXPECT_EQ(f->grouping.value_or(0), c.grouping);
    EXPECT_EQ(f->precision_given, c.precision >= 0);
    // With no precision written, the test leaves the precision field unconstrained;
    // precision_given is what callers must consult.
    if (c.precision >= 0) {
      EXPECT_EQ(f->precision, static_cast<uint64_t>(c.precision));
    }
    EXPECT_EQ(f->type, c.type);
  }
}

// The refusals are a width over 1048576, a point without digits, two groupings, two signs, and
// more than one type character. The type is counted in characters and not bytes: one accented
// letter parses in Fields, two are refused here. A precision must fit in uint64_t.
TEST(FormatSpecGrammar, Invalid) {
  const char* const specs[] = {"1048577",
                               "99999999999999999999999",
                               ".",
                               ".f",
                               "..2f",
                               "dd",
                               "5,,d",
                               ",_d",
                               "+-d",
                               "abc",
                               ".+",
                               ".99999999999999999999",
                               "\xC3\xA9\xC3\xA9",
                               ".2.3f",
                               ".18446744073709551616f"};
  for (const char* s : specs) EXPECT_FALSE(pyfmt::parse_spec(s).has_value()) << s;
  // The parser accepts the largest uint64_t as a precision. The much lower limits on decimals are
  // applied later, by the formatting functions.
  EXPECT_EQ(pyfmt::parse_spec(".18446744073709551615f")->precision, UINT64_MAX);
}

// ---------------------------------------------------------------------------
// Tables

struct FormatCase {
  Value v;
  const char* spec;
  std::string expected;  // show() form
};

// The spec is printed in brackets so that leading or trailing spaces in it can be seen in a
// failure. A mismatch does not stop the remaining rows.
void check_table(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    EXPECT_EQ(show_format(c.v, c.spec), c.expected) << "value " << py::repr(c.v) << " spec [" << c.spec << "]";
  }
}

// The empty spec gives the str() form: a text comes without quotes, although the same kind of
// value inside a list is quoted. A Fraction is in lowest terms, so 8/2 prints as 4. This is the
// one spec that texts, None and containers accept.
TEST(Format, EmptySpecGivesPlainText) {
  check_table({
      {B(true), "", "ok:True"},
      {B(false), "", "ok:False"},
      {I(42), "", "ok:42"},
      {I(-7), "", "ok:-7"},
      {I(INT64_MIN), "", "ok:-9223372036854775808"},
      {Big(pow2(64)), "", "ok:18446744073709551616"},
      {F(1.0), "", "ok:1.0"},
      {F(1e16), "", "ok:1e+16"},
      {F(-0.0), "", "ok:-0.0"},
      {C(1, 2), "", "ok:(1+2j)"},
      {C(0, 1), "", "ok:1j"},
      {Q(1, 3), "", "ok:1/3"},
      {Q(8, 2), "", "ok:4"},
      {S("h\xC3\xA9llo"), "", "ok:h\xC3\xA9llo"},
      {Value(), "", "ok:None"},
      {Value::from_list({I(1), S("a")}), "", "ok:[1, 'a']"},
  });
}

// Rounding works on the exact binary value and sends ties to the even digit. 2.675 is stored
// slightly below its decimal and gives 2.67; 0.125 is a true tie and gives 0.12; 0.5 and 2.5 go to
// 0 and 2. The sign survives rounding to zero, so -0.001 gives -0.00.
TEST(Format, Floats) {
  // Width, fill and alignment are applied around the text that the rest of the spec yields. For
  // ">12" that rest is empty and gives the shortest text, 1234567.0, while "," alone formats with
  // 12 significant digits and gives 1,234,567. Fill zeros are not grouped: 1,234.5 padded to ten
  // characters is 0001,234.5. A spec such as "fx", which the grammar refuses, still gives a text
  // here and no error.
  check_table({
      {F(0.1 + 0.2), ".6g", "ok:0.3"},
      {F(0.1 + 0.2), ".12g", "ok:0.3"},
      {F(0.1 + 0.2), ".17g", "ok:0.30000000000000004"},
      {F(1234567.891), ".6g", "ok:1.23457e+06"},
      {F(2.675), ".2f", "ok:2.67"},
      {F(0.5), ".0f", "ok:0"},
      {F(1.5), ".0f", "ok:2"},
      {F(2.5), ".0f", "ok:2"},
      {F(0.125), ".2f", "ok:0.12"},
      {F(1234567.891), ",.2f", "ok:1,234,567.89"},
      {F(-1234567.891), ",.2f", "ok:-1,234,567.89"},
      {F(2.0), "+.1f", "ok:+2.0"},
      {I(2), "+.1f", "ok:+2.0"},
      {F(-0.0), ".2f", "ok:-0.00"},
      {F(-0.001), ".2f", "ok:-0.00"},
      {F(1e23), ".0f", "ok:99999999999999991611392"},
      {F(0.25), "%", "ok:25.000000%"},
      {F(0.25), ".1%", "ok:25.0%"},
      {F(12345.678), ",.1%", "ok:1,234,567.8%"},
      {F(kInf), "%", "ok:inf%"},
      {F(12345.678), ".3e", "ok:1.235e+04"},
      {F(12345.678), ".3E", "ok:1.235e+04"},
      {F(12345.678), ".0e", "ok:1e+04"},
      {F(0.0), "e", "ok:0.000000e+00"},
      {F(-0.0), ".2e", "ok:-0.00e+00"},
      {F(5e-324), ".3e", "ok:4.941e-324"},
      {F(1e300), "e", "ok:1.000000e+300"},
      {F(kInf), "e", "ok:inf"},
      {F(-kInf), "E", "ok:-inf"},
      {F(kNan), "F", "ok:nan"},
      {F(kNan), "+f", "ok:+nan"},
      {F(1e-10), "G", "ok:1e-10"},
      {F(3.14159), ">10.2f", "ok:      3.14"},
      {F(-3.14159), "010.2f", "ok:-000003.14"},
      {F(1.5), "^9", "ok:   1.5   "},
      {F(1.5), "*<8", "ok:1.5*****"},
      {F(-1.5), "*=8", "ok:-****1.5"},
      {F(1.5), " .2f", "ok: 1.50"},
      {F(-1.5), " .2f", "ok:-1.50"},
      {F(1.5), "+10.2f", "ok:     +1.50"},
      {F(kInf), "010f", "ok:0000000inf"},
      {F(1234567.0), ",", "ok:1,234,567"},
      {F(1234567.0), "", "ok:1234567.0"},
      {F(1234567.0), ">12", "ok:   1234567.0"},  // an empty inner spec gives the shortest text
      {F(1.5), "d", "ok:1.5"},
      {F(1.5), "n", "ok:1.5"},
      {F(1.5), "s", "ok:1.5"},
      {F(1.5), "fx", "ok:1.5"},  // more after the type character
      {F(1.0 / 3), ".3", "ok:0.333"},
      {F(1.0 / 3), ".+3f", "ok:0.333"},
      {F(2.0), "+", "ok:+2"},
      {F(-2.0), "+", "ok:-2"},
      {F(123456789.0), ",g", "ok:1.23457e+08"},
      {F(123456.0), ",g", "ok:123,456"},
      {F(12345.0), ",e", "ok:1.234500e+04"},
      {F(1e20), ",.0f", "ok:100,000,000,000,000,000,000"},
      {F(1234.5), "010,.1f", "ok:0001,234.5"},
      {I(5), ".2f", "ok:5.00"},
      {I(5), "e", "ok:5.000000e+00"},
      {I(1234567), "g", "ok:1.23457e+06"},
      {I(1), "%", "ok:100.000000%"},
      {B(true), ".1f", "ok:1.0"},
  });
}

// With '=' the fill goes between the prefix and the digits: -255 under "#010x" has the five
// characters -0xff, so five zeros follow the 0x. '_' groups by four digits in bases 2, 8 and 16
// and by three in decimal, while ',' is refused outside decimal. 'c' takes code points up to
// 0x10FFFF without the surrogates and aligns left by default.
TEST(Format, Integers) {
  check_table({
      {I(42), "5d", "ok:   42"},
      {I(42), "<5", "ok:42   "},
      {I(42), "^6", "ok:  42  "},
      {I(-42), "05d", "ok:-0042"},
      {I(-42), "*=6", "ok:-***42"},
      {I(0), "+d", "ok:+0"},
      {I(7), " d", "ok: 7"},
      {I(-7), " d", "ok:-7"},
      {I(255), "#x", "ok:0xff"},
      {I(255), "#X", "ok:0XFF"},
      {I(255), "#o", "ok:0o377"},
      {I(5), "#b", "ok:0b101"},
      {I(255), "#d", "ok:255"},
      {I(-255), "#010x", "ok:-0x00000ff"},
      {I(10), "_b", "ok:1010"},
      {I(74565), "_x", "ok:1_2345"},
      {I(1234567), ",d", "ok:1,234,567"},
      {I(1234567), "_", "ok:1_234_567"},
      {I(1234567), ",", "ok:1,234,567"},
      {I(1234567), ",n", "ok:1,234,567"},
      {I(1234), "08,d", "ok:0001,234"},
      {I(-1234567), "+,", "ok:-1,234,567"},
      {I(INT64_MIN), "x", "ok:-8000000000000000"},
      {I(INT64_MAX), "_b", "ok:111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111"},
      {I(5), ".2", "Value:Precision not allowed in integer format specifier"},
      {I(5), ".0d", "Value:Precision not allowed in integer format specifier"},
      {I(5), ",x", "Value:Cannot specify ',' with 'x'."},
      {I(5), ",b", "Value:Cannot specify ',' with 'b'."},
      {I(5), ",X", "Value:Cannot specify ',' with 'X'."},
      {I(65), "c", "ok:A"},
      {I(65), "3c", "ok:A  "},
      {I(65), ">3c", "ok:  A"},
      {I(65), "03c", "ok:00A"},
      {I(0x263A), "c", "ok:\xE2\x98\xBA"},
      {I(0x10FFFF), "c", "ok:\xF4\x8F\xBF\xBF"},
      {I(65), "+#,.3c", "ok:A"},  // 'c' ignores precision, grouping, sign and '#'
      {I(-1), "c", "Value:%c arg not in range(0x110000)"},
      {I(1114112), "c", "Value:%c arg not in range(0x110000)"},
      {I(0xD800), "c", "Value:%c arg not in range(0x110000)"},
      {I(0xDFFF), "c", "Value:%c arg not in range(0x110000)"},
      {I(INT64_MIN), "c", "Value:%c arg not in range(0x110000)"},
      {B(true), "d", "ok:1"},
      {B(false), ">3", "ok:  0"},
      {B(true), "#x", "ok:0x1"},
      {I(42), "s", "ok:42.0"},       // not an integer presentation: through the double
      {I(42), "\xC3\xA9", "ok:42"},  // a typeless direct reading: 12 significant digits
      {I(42), "1048577", "ok:42"},   // an invalid width leaves the direct reading
  });
  // This case stands outside the table because an expected text written as a C string literal
  // would end at the zero byte. The result must be one byte long, not empty.
  EXPECT_EQ(pyfmt::format(I(0), "c").value(), std::string(1, '\0'));
}

// Big values follow the same layout rules as 64-bit ones. The float types convert to double first:
// 2^64 is exact there, while 10^400 has no double and gives an Overflow with an empty message,
// hence the bare "Overflow:" in the last rows.
TEST(Format, BigIntegers) {
  const num::BigInt big = pow2(64);
  check_table({
      {Big(big), "d", "ok:18446744073709551616"},
      {Big(big), ",", "ok:18,446,744,073,709,551,616"},
      {Big(big), ",d", "ok:18,446,744,073,709,551,616"},
      {Big(-big), ",", "ok:-18,446,744,073,709,551,616"},
      {Big(-big), "+,d", "ok:-18,446,744,073,709,551,616"},
      {Big(big), "+_d", "ok:+18_446_744_073_709_551_616"},
      {Big(big), "x", "ok:10000000000000000"},
      {Big(big), "#_X", "ok:0X1_0000_0000_0000_0000"},
      {Big(-big), "#b", "ok:-0b1" + std::string(64, '0')},
      {Big(big), ">25", "ok:     18446744073709551616"},
      {Big(big), ".3e", "ok:1.845e+19"},
      {Big(-big), ".1f", "ok:-18446744073709551616.0"},
      {Big(big), "c", "Value:%c arg not in range(0x110000)"},
      {Big(big), ".3", "Value:Precision not allowed in integer format specifier"},
      {Big(big), ",o", "Value:Cannot specify ',' with 'o'."},
      {Big(pow10(400)), ".3e", "Overflow:"},
      {Big(-pow10(400)), "f", "Overflow:"},
  });
}

TEST(Format, DigitLimit) {
  EXPECT_EQ(kLongLimit.size(), 142u);
  const num::BigInt max_ok = pow10(4300) - num::BigInt(1);  // 4300 digits, 14285 bits
  const num::BigInt too_long = pow10(4300);                 // 4301 digits, 14285 bits
  // 10^4300 - 1 and 10^4300 have the same bit length but differ by one decimal digit, so a limit
  // judged by bits alone could not part them. These two assertions make sure that the test really
  // stands on that border.
  ASSERT_EQ(max_ok.bit_length(), 14285u);
  ASSERT_EQ(too_long.bit_length(), 14285u);
  EXPECT_EQ(pyfmt::format(Big(max_ok), "5d").value(), std::string(4300, '9'));
  EXPECT_EQ(pyfmt::format(Big(-max_ok), "").value(), "-" + std::string(4300, '9'));
  // 4300 digits take 4299 / 3 = 1433 commas, which do not count towards the digit limit.
  EXPECT_EQ(pyfmt::format(Big(max_ok), ",").value().size(), 4300u + 1433u);
  // These six specs give the long text; the four in the next loop give the short one. The value
  // and the failure are the same, so just the path chosen by the spec differs.
  for (const char* spec : {"5d", "_d", "+", ">10", "n", "08,d"})
    EXPECT_EQ(show_format(Big(too_long), spec), "Value:" + kLongLimit) << spec;
  for (const char* spec : {"", "d", ",", ",d"})
    EXPECT_EQ(show_format(Big(too_long), spec), "Value:" + kShortLimit) << spec;
  EXPECT_EQ(show_format(Big(-too_long), ""), "Value:" + kShortLimit);
  // Decided from the bit length alone on both sides of the counted range.
  EXPECT_TRUE(pyfmt::format(Big(pow2(14284)), "d").ok());
  EXPECT_EQ(show_format(Big(pow2(14288)), "d"), "Value:" + kShortLimit);
  // Base 16 has no digit limit: 2^14288 is a 1 followed by 14288 / 4 = 3572 zeros, though its
  // decimal form was refused in the line above.
  EXPECT_EQ(show_format(Big(pow2(14288)), "x"), "ok:1" + std::string(3572, '0'));
  EXPECT_EQ(show_format(Big(pow2(100000)), "5d"), "Value:" + kLongLimit);
  // A float type never reaches the digit count, because the conversion to double fails first.
  EXPECT_EQ(show_format(Big(pow2(100000)), "e"), "Overflow:");
}

// ".Nf" and ".+Nf" are computed on the fraction itself, with ties to even: 1/8 gives 0.12, 3/8
// gives 0.38, -13/2 gives -6. A negative value keeps its sign even when it rounds to zero, so
// -1/1000 gives -0.00. Other types, 'F' included, go through the double. A precision too long for
// the parser is still reported as too big.
TEST(Format, Fractions) {
  check_table({
      {Q(1, 8), ".2f", "ok:0.12"},
      {Q(3, 8), ".2f", "ok:0.38"},
      {Q(-2, 3), ".1f", "ok:-0.7"},
      {Q(-1, 1000), ".2f", "ok:-0.00"},
      {Q(0, 1), ".2f", "ok:0.00"},
      {Q(-13, 2), ".0f", "ok:-6"},
      {Q(-33, 5), ".0f", "ok:-7"},
      {Q(5, 2), ".0f", "ok:2"},
      {Q(7, 2), ".0f", "ok:4"},
      {Q(123, 1), ".0f", "ok:123"},
      {Q(1, 3), ".+3f", "ok:0.333"},
      {Q(1, 3), ".30f", "ok:0.333333333333333333333333333333"},
      {Q(22, 7), ".20f", "ok:3.14285714285714285714"},
      {Q(1, 3), ".3g", "ok:0.333"},  // through the double
      {Q(1, 3), ".2F", "ok:0.33"},   // only 'f' is exact
      {Q(1, 3), "10.2f", "ok:      0.33"},
      {Q(1, 3), "+.2f", "ok:+0.33"},
      {Q(1, 3), ",.2f", "ok:0.33"},
      {Q(1, 3), ">5", "ok:0.3333333333333333"},
      {Q(1, 3), "s", "ok:0.3333333333333333"},
      {Q(1, 3), ".70000f", "Value:precision too big"},
      {Q(1, 3), ".99999999999999999999999f", "Value:precision too big"},
  });
  // Exact where the double is not: 2.675 as a fraction rounds up.
  EXPECT_EQ(pyfmt::format(Q(2675, 1000), ".2f").value(), "2.68");
  EXPECT_EQ(pyfmt::format(F(2.675), ".2f").value(), "2.67");
  // A fraction far outside the double range keeps every digit.
  const Value huge = Value::from_fraction(num::Fraction(pow10(400) + num::BigInt(1), num::BigInt(2)));
  // Half of 10^400 is 5 x 10^399 and half of the added 1 is the .5, so a single digit lost
  // anywhere would change this text.
  EXPECT_EQ(pyfmt::format(huge, ".1f").value(), "5" + std::string(399, '0') + ".5");
  // A float presentation needs the double, which it cannot have.
  EXPECT_EQ(pyfmt::format(huge, ".1e").error().debug(), "Overflow");
}

// The two parts are formatted separately with the same spec and joined, which is why a width pads
// both. A '+' is put between them just when the imaginary text brings no sign of its own: "+.1f"
// must not give two. With a spec the parentheses of the plain form are gone.
TEST(Format, Complex) {
  check_table({
      {C(1, 2), ".1f", "ok:1.0+2.0j"},
      {C(1, -2), ".1f", "ok:1.0-2.0j"},
      {C(0, 1), ".2e", "ok:0.00e+00+1.00e+00j"},
      {C(-1.5, 0.25), "g", "ok:-1.5+0.25j"},
      {C(kNan, kInf), "f", "ok:nan+infj"},
      {C(1, 2), ">5.1f", "ok:  1.0+  2.0j"},  // each part filled on its own
      {C(1, 2), "+.1f", "ok:+1.0+2.0j"},      // one sign between the parts
      {C(1, -2), "+.1f", "ok:+1.0-2.0j"},
      {C(1, 2), ".70000f", "Value:precision too big"},
  });
}

// These kinds refuse a non-empty spec whatever it says, even "s" for a text, and the message
// repeats the spec as written. The empty tuple shows that the empty spec still works.
TEST(Format, OtherKindsRefuseASpec) {
  check_table({
      {S("abc"), ">5", "Unsupported:format spec >5 for this value"},
      {S("abc"), "s", "Unsupported:format spec s for this value"},
      {S(""), "{}", "Unsupported:format spec {} for this value"},
      {Value(), "d", "Unsupported:format spec d for this value"},
      {Value::from_list({I(1)}), "^9", "Unsupported:format spec ^9 for this value"},
      {Value::from_tuple({}), "", "ok:()"},
  });
}

// 65535 decimals is the last precision accepted for 'f', and 65536 is refused for 'f', 'e' and '%'
// alike. Integers meet the same limit once a float type is asked for.
TEST(Format, PrecisionLimits) {
  const std::string max = ".65535f";
  const PyResult<std::string> r = pyfmt::format(F(1.0), max);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), "1." + std::string(65535, '0'));
  // The size is the sign, the 309 digits of 10^308, the point and the decimals. For 1/7 below it
  // is "0." and the decimals.
  EXPECT_EQ(pyfmt::format(F(-1e308), max).value().size(), 1u + 309u + 1u + 65535u);
  EXPECT_EQ(pyfmt::format(Q(1, 7), max).value().size(), 2u + 65535u);
  for (const char* spec : {".65536f", ".65536e", ".65536%", ".99999999999999999999999f", "20.70000e", "+.70000F"})
    EXPECT_EQ(show_format(F(1.0), spec), "Value:precision too big") << spec;
  EXPECT_EQ(show_format(I(1), ".65536f"), "Value:precision too big");
  // The significant-digit forms are held to format_sig's own limit.
  EXPECT_EQ(show_format(F(0.5), ".99999999999999999999g"), "ok:0.5");
  EXPECT_EQ(show_format(F(0.5), ".4000000000"), "ok:0.5");
  // The double nearest to 1/3 has a finite decimal expansion of 54 digits. Both precisions lie
  // beyond it, and 'g' drops trailing zeros, so the texts agree.
  EXPECT_EQ(pyfmt::format(F(1.0 / 3), ".70000g").value(), pyfmt::format(F(1.0 / 3), ".800g").value());
  // The smallest subnormal double has 751 significant digits, the longest part of this text; the
  // point and "e-324" add 6 and make 757.
  EXPECT_EQ(pyfmt::format(F(5e-324), ".70000g").value().size(), 757u);
}

// Where this runtime deliberately differs from python3's format(); each
// expected text is this runtime's own (python3's is in the comment).
TEST(Format, DeliberateDifferences) {
  // Several rows have a counterpart in oracle_spec(), which leaves the same difference out of the
  // random comparison or, for E, F and G, asks python3 for the lower-case type. When one of these
  // behaviours changes, the row and the predicate have to change together.
  check_table({
      {F(1234567.0), ",", "ok:1,234,567"},                            // python3: 1,234,567.0
      {F(1.0), "+", "ok:+1"},                                         // python3: +1.0
      {F(1.0), ".3", "ok:1"},                                         // python3: 1.0
      {F(1.5), "d", "ok:1.5"},                                        // python3: ValueError
      {F(1e20), "E", "ok:1.000000e+20"},                              // python3: 1.000000E+20
      {F(kInf), "F", "ok:inf"},                                       // python3: INF
      {F(1e-20), "G", "ok:1e-20"},                                    // python3: 1E-20
      {S("abc"), "<5", "Unsupported:format spec <5 for this value"},  // python3: 'abc  '
      {I(1234), "08,d", "ok:0001,234"},                               // python3: 0,001,234
      {I(42), "<05d", "ok:42   "},                                    // python3: 42000
      {I(5), "z", "ok:5"},                                            // python3: ValueError
      {I(65), "+c", "ok:A"},                                          // python3: ValueError
      {I(1000), ",n", "ok:1,000"},                                    // python3: ValueError
      {F(1.5), "#.2f", "ok:1.500000"},                                // python3: 1.50 ('#' lands in the precision text)
      {F(1.5), "_.2f", "ok:1.500000"},                                // python3: 1.50
      {F(1.5), "z.2f", "ok:1.5"},                                     // python3: 1.50 ('z' reads as the type letter)
  });
  EXPECT_EQ(show_format(Big(pow10(4300)), "5d"), "Value:" + kLongLimit);  // python3: the 117-character message
}

TEST(Format, Helpers) {
  // One spec object is altered step by step through the pad() checks, so their order matters: the
  // fill set here stays in force to the end, and the alignment stays '^' for the last three.
  pyfmt::FormatSpec f;
  f.width = 7;
  f.fill = U'\u2605';
  // With no alignment in the spec, the last argument of pad() decides. The text -0xff has five
  // characters, so two fills go in front to reach 7.
  EXPECT_EQ(pyfmt::pad(f, "-", "0x", "ff", '>'), "\xE2\x98\x85\xE2\x98\x85-0xff");
  f.align = '=';
  EXPECT_EQ(pyfmt::pad(f, "-", "0x", "ff", '>'),
            "-0x\xE2\x98\x85\xE2\x98\x85"
            "ff");
  f.align = '^';
  // Width counts characters, not bytes: the text is three characters in five bytes, so four fills
  // are shared out, two to a side.
  EXPECT_EQ(pyfmt::pad(f, "", "", "\xC3\xA9t\xC3\xA9", '>'),
            "\xE2\x98\x85\xE2\x98\x85\xC3\xA9t\xC3\xA9\xE2\x98\x85\xE2\x98\x85");
  f.width = 2;
  // A width below the length of the text adds nothing and cuts nothing.
  EXPECT_EQ(pyfmt::pad(f, "+", "", "12", '<'), "+12");
  f.width = UINT64_MAX;  // never from the parser; held to the width limit
  // The width is reduced to kMaxWidth. One character is the x itself, and the others are fills of
  // three bytes apiece.
  EXPECT_EQ(pyfmt::pad(f, "", "", "x", '<').size(), 1u + 3u * (pyfmt::kMaxWidth - 1));

  struct G {
    const char* in;
    const char* out;
  };
  // Commas go into the leading run of digits after an optional sign. What follows, be it decimals,
  // an exponent or a percent sign, is copied unchanged, and a text without leading digits such as
  // inf comes back as it was.
  const G groups[] = {{"", ""},
                      {"1", "1"},
                      {"123", "123"},
                      {"1234", "1,234"},
                      {"-1234567", "-1,234,567"},
                      {"1234.5678", "1,234.5678"},
                      {"1.23457e+06", "1.23457e+06"},
                      {"123456%", "123,456%"},
                      {"inf", "inf"},
                      {"-nan", "-nan"}};
  for (const G& g : groups) EXPECT_EQ(pyfmt::group_thousands(g.in), g.out) << g.in;

  EXPECT_EQ(pyfmt::fixed(2.675, 2, false), "2.67");
  EXPECT_EQ(pyfmt::fixed(-0.0, 1, false), "-0.0");
  // The value is an exact tie, and the even neighbour of 1234567 is 1234568, so this checks ties
  // and grouping together.
  EXPECT_EQ(pyfmt::fixed(1234567.5, 0, true), "1,234,568");
  EXPECT_EQ(pyfmt::fixed(-kInf, 3, true), "-inf");
  EXPECT_EQ(pyfmt::fixed(kNan, 3, false), "nan");
  EXPECT_EQ(pyfmt::fixed(0.1, 20, false), "0.10000000000000000555");
  // An oversized count of decimals is cut to kMaxDecimals here and is not an error; the "precision
  // too big" failure belongs to pyfmt::format().
  EXPECT_EQ(pyfmt::fixed(1.0, UINT64_MAX, false).size(), 2u + pyfmt::kMaxDecimals);

  // An empty optional means that format_int() does not handle the spec, which differs from a
  // failure. Here the reasons are a float type and a spec that does not parse.
  EXPECT_FALSE(pyfmt::format_int(false, uint64_t{5}, "f").has_value());
  EXPECT_FALSE(pyfmt::format_int(false, uint64_t{5}, "..").has_value());
  EXPECT_EQ(pyfmt::format_int(true, uint64_t{5}, "03")->value(), "-05");
  // 70 = 3 x 23 + 1, so 2^70 in octal is a 2 followed by 23 zeros: 24 digits in six groups of
  // four.
  EXPECT_EQ(pyfmt::format_int(false, pow2(70), "_o")->value(), "2000_0000_0000_0000_0000_0000");
  // The exact route handles ".Nf" and ".+Nf" with the digits present. Another type, a leading flag
  // or a missing count makes it step aside with an empty optional, even where the text before the
  // type looks close.
  EXPECT_FALSE(pyfmt::format_fraction(num::Fraction::from_i64(1, 3), ".2g").has_value());
  EXPECT_FALSE(pyfmt::format_fraction(num::Fraction::from_i64(1, 3), "0.2f").has_value());
  EXPECT_FALSE(pyfmt::format_fraction(num::Fraction::from_i64(1, 3), ".f").has_value());
  EXPECT_FALSE(pyfmt::format_fraction(num::Fraction::from_i64(1, 3), ".+f").has_value());
  EXPECT_EQ(pyfmt::format_float(0.5, "").value(), "0.5");
}

// Any bytes as a spec: no crash, a text in valid UTF-8 or one of the
// failures the format function has.
TEST(Format, ArbitrarySpecsNeverFail) {
  std::mt19937_64 rng(7);
  // The last four bytes are one accented letter and two bytes that are not valid text on their
  // own. Since bytes are picked singly, the letter is often split and many specs are not UTF-8 at
  // all.
  const std::string alphabet = "<>=^+- z#0123456789,_.%bcdeEfFgGnoxXs\xC3\xA9\x80\xFF";
  // The values include one past the digit limit, -10^5000, and a fraction too large for a double,
  // 10^500 / 3, so that the failure paths are reached as well as the ordinary ones.
  const Value values[] = {I(0),
                          I(-42),
                          I(INT64_MIN),
                          B(true),
                          Big(pow2(80)),
                          Big(-pow10(5000)),
                          F(-0.0),
                          F(kNan),
                          F(1e300),
                          F(-2.5e-300),
                          C(1, -kInf),
                          Q(-2, 3),
                          Value::from_fraction(num::Fraction(pow10(500), num::BigInt(3))),
                          S("x"),
                          Value()};
  for (int i = 0; i < 20000; ++i) {
    std::string spec;
    const size_t len = rng() % 9;
    for (size_t k = 0; k < len; ++k) spec.push_back(alphabet[rng() % alphabet.size()]);
    // One spec in ten gets a number below 2000000 at its end. As a width this falls on both sides
    // of the limit of 1048576.
    if (rng() % 10 == 0) spec += std::to_string(rng() % 2000000);
    for (const Value& v : values) {
      const PyResult<std::string> r = pyfmt::format(v, spec);
      if (r.ok()) {
        // A fill is taken from the spec, so bad bytes in the spec may appear in the text. The
        // result is held to UTF-8 just when the spec was.
        if (valid_utf8(spec)) {
          EXPECT_TRUE(valid_utf8(r.value())) << hex_bytes(spec);
        }
        continue;
      }
      // A result that is neither a text nor an error ends the test here, before error() is called
      // on it.
      ASSERT_TRUE(r.is_error()) << hex_bytes(spec);
      const ErrKind k = r.error().kind;
      EXPECT_TRUE(k == ErrKind::Value || k == ErrKind::Overflow || k == ErrKind::Unsupported) << hex_bytes(spec);
    }
  }
}

// ---------------------------------------------------------------------------
// Exact fraction rounding against python3's Fraction arithmetic: round() of
// v * 10^N rounds half to even, and the text is laid out from it.

TEST(FormatOracle, FractionFixed) {
  std::mt19937_64 rng(11);
  struct Case {
    num::Fraction v;
    uint64_t n;
  };
  std::vector<Case> cases;
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    num::BigInt num(static_cast<int64_t>(rng() % 2000001) - 1000000);
    num::BigInt den(static_cast<int64_t>(rng() % 1000) + 1);
    // A denominator of the form 2^a x 5^b gives a decimal that ends, so a remainder of exactly one
    // half can occur: 1/8 at two decimals is such a tie. Random denominators would seldom test the
    // rule for ties.
    if (i % 5 == 0) den = num::BigInt(2).pow(rng() % 12) * num::BigInt(5).pow(rng() % 4);  // exact ties
    // Numerators up to 39 digits longer make sure that the rounding does not depend on 64-bit
    // arithmetic.
    if (i % 7 == 0) num = num * pow10(rng() % 40);
    const uint64_t n = rng() % 12;
    Case c{num::Fraction(num, den), n};
    // The line is written from the stored fraction, after reduction, and before the case is moved
    // into the vector; afterwards c.v could no longer be relied on.
    input += c.v.num().to_decimal() + " " + c.v.den().to_decimal() + " " + std::to_string(n) + "\n";
    cases.push_back(std::move(c));
  }
  // The script pads the rounded integer to n + 1 digits so that one remains before the point: 5
  // with n = 2 becomes 005 and then 0.05. The minus comes from v and not from the rounded number,
  // so a small negative value gives -0.00, as this runtime does.
  const char* script = R"PY(
import sys
from fractions import Fraction
out = []
for line in open(sys.argv[1]):
    a, b, n = line.split()
    v = Fraction(int(a), int(b)); n = int(n)
    s = str(abs(round(v * 10**n))).rjust(n + 1, '0')
    out.append(('-' if v < 0 else '') + s[:len(s) - n] + ('.' + s[len(s) - n:] if n else ''))
print('\n'.join(out))
)PY";
  const std::vector<std::string> expected = run_python(script, input);
  ASSERT_EQ(expected.size(), cases.size()) << "python3 oracle did not run";
  int bad = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    // One case in three uses the ".+" form, which has to give the same text without a plus sign;
    // python3 is given just the count of decimals.
    const std::string spec = (i % 3 == 0 ? ".+" : ".") + std::to_string(cases[i].n) + "f";
    // The exact function is called directly. Going through pyfmt::format() could hide a spec that
    // was not handled and fell back to the double.
    const std::optional<PyResult<std::string>> handled = pyfmt::format_fraction(cases[i].v, spec);
    ASSERT_TRUE(handled && handled->ok());
    const PyResult<std::string>& r = *handled;
    // The counter rises on a mismatch alone, since && stops early on a match. Twenty are printed,
    // and the check after the loop still fails for any number of them.
    if (r.value() != expected[i] && ++bad <= 20)
      ADD_FAILURE() << cases[i].v.to_string() << " " << spec << ": " << r.value() << " expected " << expected[i];
  }
  EXPECT_EQ(bad, 0);
}

// ---------------------------------------------------------------------------
// Random specs against python3's format() (3.11).

namespace {

// A spec built from its parts, so that the predicates below can see what
// was written.
struct GenSpec {
  std::string fill;  // empty: none
  char align = 0;
  char sign = 0;
  bool z = false, alt = false, zero = false;
  int width = 0;  // 0: none (a written width is never 0, which would read as the zero flag)
  char grouping = 0;
  int precision = -1;
  std::string type;

  // Writes the parts in the order the grammar reads them. A fill makes sense just in front of an
  // alignment, and random_spec() keeps to that; a fill alone would be read as something else.
  std::string text() const {
    std::string s = fill;
    if (align) s.push_back(align);
    if (sign) s.push_back(sign);
    if (z) s.push_back('z');
    if (alt) s.push_back('#');
    if (zero) s.push_back('0');
    if (width > 0) s += std::to_string(width);
    if (grouping) s.push_back(grouping);
    if (precision >= 0) s += "." + std::to_string(precision);
    return s + type;
  }
  // The fill and alignment in force after the zero flag.
  bool zero_fill_equals() const { return (zero && !align) || (fill == "0" && align == '='); }
  // True when something is laid around the number and the rest forms an inner spec of its own.
  // This matters for typeless floats: ">12" leaves an empty inner spec and gives the shortest
  // text, while "," alone does not.
  bool two_stage() const { return width > 0 || align || zero || sign == ' '; }
  std::string with_type(std::string t) const {
    GenSpec g = *this;
    g.type = std::move(t);
    return g.text();
  }
};

// Draws the parts independently from the shared generator. The sequence is fixed by the caller's
// seed, so adding or removing a draw here changes the cases that follow it.
GenSpec random_spec(std::mt19937_64& rng, const std::vector<const char*>& types) {
  static const char* const kFills[] = {" ",
                                       "*",
                                       "0",
                                       "x",
                                       "<",
                                       ">",
                                       "=",
                                       "^",
                                       ",",
                                       "_",
                                       ".",
                                       "#",
                                       "+",
                                       "-",
                                       "1",
                                       "\xC3\xA9",
                                       "\xE2\x98\x85",
                                       "\xC2\xA0",
                                       "\xE6\x97\xA5",
                                       "%"};
  static const char kAligns[] = {'<', '>', '=', '^'};
  static const char kSigns[] = {'+', '-', ' '};
  GenSpec g;
  const unsigned r = rng() % 100;
  // One draw settles both parts: 35 in 100 specs get an alignment, and 20 of those 35 a fill too,
  // so a fill is not produced without an alignment.
  if (r < 35) {
    g.align = kAligns[rng() % 4];
    if (r < 20) g.fill = kFills[rng() % (sizeof kFills / sizeof *kFills)];
  }
  if (rng() % 3 == 0) g.sign = kSigns[rng() % 3];
  // Kept rare because oracle_spec() drops specs with 'z', which would cost comparable cases.
  g.z = rng() % 40 == 0;
  g.alt = rng() % 6 == 0;
  g.zero = rng() % 5 == 0;
  if (rng() % 2 == 0) g.width = 1 + static_cast<int>(rng() % 30);
  const unsigned gr = rng() % 10;
  g.grouping = gr < 3 ? ',' : gr < 5 ? '_' : 0;
  // Half the specs have a precision. It is usually below 12, and in a quarter of the draws the
  // bound is 40, beyond the 17 digits that identify a double.
  if (rng() % 2 == 0) g.precision = static_cast<int>(rng() % (rng() % 4 == 0 ? 40 : 12));
  g.type = types[rng() % types.size()];
  return g;
}

bool is_float_type(const std::string& t) {
  return t == "e" || t == "E" || t == "f" || t == "F" || t == "g" || t == "G" || t == "%";
}
// The empty type counts as an integer type here but is absent from is_float_type(); oracle_spec()
// therefore treats typeless floats as a case of their own.
bool is_int_type(const std::string& t) {
  return t.empty() || t == "d" || t == "n" || t == "b" || t == "o" || t == "x" || t == "X" || t == "c";
}

// The spec to give python3 for a case, or nothing when the case falls under
// one of this runtime's deliberate differences (each with its reason).
std::optional<std::string> oracle_spec(const GenSpec& g, bool integer_value, int64_t char_code) {
  // python3 3.11 fills with '0' under a written alignment too; here the
  // zero flag supplies the fill only when no alignment is written.
  if (g.zero && g.align && g.fill.empty()) return std::nullopt;
  // python3 groups the fill zeros; here fill characters are never grouped.
  if (g.grouping && g.zero_fill_equals()) return std::nullopt;
  // 'z' has no effect here (python3 refuses it for integers and turns
  // negative zero into zero for floats).
  if (g.z) return std::nullopt;
  // An integer with a float type, such as 5 with ".2f", passes over this block and is judged by
  // the float rules below, since it is formatted through the double.
  if (integer_value && is_int_type(g.type)) {
    if (g.type == "c") {
      // 'c' ignores sign, '#', grouping and precision (python3 refuses
      // them), and refuses surrogates (python3 makes a lone surrogate).
      if (g.sign || g.alt || g.grouping || g.precision >= 0) return std::nullopt;
      // A character is left-aligned by default (python3 right-aligns it).
      if (g.width > 0 && !g.align && !g.zero) return std::nullopt;
      if (char_code >= 0xD800 && char_code <= 0xDFFF) return std::nullopt;
    }
    if (g.type == "n" && g.grouping) return std::nullopt;  // 'n' is plain decimal here
    // A precision is refused before a ',' with another base (python3
    // reports the ',' first).
    const bool other_base = g.type == "b" || g.type == "o" || g.type == "x" || g.type == "X";
    if (g.precision >= 0 && g.grouping == ',' && other_base) return std::nullopt;
    return g.text();
  }
  // Float formatting.
  if (!g.type.empty() && !is_float_type(g.type)) return std::nullopt;  // 'd', 'n' ...: the shortest text
  if (g.alt) return std::nullopt;                                      // '#': no alternate form for floats
  if (g.grouping == '_') return std::nullopt;                          // '_': not a float grouping here
  if (g.sign == '-' && !g.two_stage()) return std::nullopt;            // lands in the precision text
  if (g.type.empty()) {
    // Without a type, 12 significant digits unless the inner spec is empty.
    const bool inner_empty = g.sign != '+' && !g.grouping && g.precision < 0;
    // Both sides give the shortest text when an empty inner spec is merely padded, as with ">12".
    // With a sign, grouping or precision and no type, the results may differ: 1234567.0 under ","
    // is 1,234,567 here and 1,234,567.0 in python3.
    if (!(g.two_stage() && inner_empty)) return std::nullopt;
    return g.text();
  }
  // E, F and G give exactly the lower-case results.
  if (g.type == "E" || g.type == "F" || g.type == "G")
    return g.with_type(std::string(1, static_cast<char>(g.type[0] - 'A' + 'a')));
  return g.text();
}

// Keeps both specs, because this runtime gets the one generated and python3 the one from
// oracle_spec(). They differ for the types E, F and G.
struct RandomCase {
  Value v;
  std::string spec;
  std::string code;    // the oracle's value code: "i\t5", "f\t0x1p+0", "s\t<hex>"
  std::string oracle;  // the spec python3 formats with
};

// Bool has its own code so that python3 formats a real bool, whose empty spec gives True and not
// 1. Floats travel as hex doubles to arrive bit for bit. The default branch calls str(), so the
// function must be given texts or the four number kinds above it.
std::string value_code(const Value& v) {
  switch (v.tag()) {
    case py::Tag::Bool:
      return std::string("b\t") + (v.as_bool() ? "1" : "0");
    case py::Tag::Int:
      return "i\t" + std::to_string(v.as_int());
    case py::Tag::BigInt:
      return "i\t" + v.bigint().to_decimal();
    case py::Tag::Float:
      return "f\t" + hex_double(v.as_float());
    default:
      return "s\t" + hex_bytes(v.str());
  }
}

Value random_int(std::mt19937_64& rng) {
  switch (rng() % 6) {
    case 0:
      return I(static_cast<int64_t>(rng() % 2001) - 1000);
    case 1:
      // The random shift by 0 to 63 bits lets short and long numbers both turn up; unshifted draws
      // would nearly all be 18 digits or more.
      return I(static_cast<int64_t>(rng() >> (rng() % 64)) * (rng() % 2 ? 1 : -1));
    case 2: {
      const int64_t e[] = {0, 1, -1, INT64_MAX, INT64_MIN, INT64_MIN + 1, 1000, 999999, 1234567};
      return I(e[rng() % 9]);
    }
    case 3:
      return B(rng() % 2 == 0);
    default: {
      // Starts with 63 random bits and appends one to six further groups of 63, so at most 441
      // bits. That is far below both the digit limit and the largest double, which leaves those
      // failures to the tables.
      num::BigInt b(static_cast<int64_t>(rng() >> 1));
      const int words = 1 + static_cast<int>(rng() % 6);
      for (int k = 0; k < words; ++k) b = b * pow2(63) + num::BigInt(static_cast<int64_t>(rng() >> 1));
      return Big(rng() % 2 ? b : -b);
    }
  }
}

Value random_float(std::mt19937_64& rng) {
  static const double kSpecial[] = {0.0,         -0.0,
                                    kInf,        -kInf,
                                    kNan,        0.5,
                                    1.5,         2.5,
                                    -2.5,        0.125,
                                    2.675,       1e22,
                                    1e23,        1e300,
                                    -1e300,      5e-324,
                                    1e-7,        123456.0,
                                    1234567.891, 0.1,
                                    1.0 / 3,     1e16,
                                    9999999.5,   0.00001,
                                    99.995,      1.7976931348623157e308};
  switch (rng() % 5) {
    case 0:
      return F(kSpecial[rng() % (sizeof kSpecial / sizeof *kSpecial)]);
    // Uniform bit patterns spread over the whole range of exponents. Infinities and nan are drawn
    // again, as the special list already supplies them.
    case 1: {  // any finite bit pattern
      double x;
      do {
        const uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);
      } while (!std::isfinite(x));
      return F(x);
    }
    case 2: {  // short decimals
      const double m = static_cast<double>(static_cast<int64_t>(rng() % 2000000) - 1000000);
      return F(m / std::pow(10.0, static_cast<double>(rng() % 10)));
    }
    // A whole number divided by up to 2^11 has a short exact binary form, so half-way cases such
    // as 0.125 at two decimals really occur.
    case 3: {  // dyadic ties at a few decimals
      return F(
          std::ldexp(static_cast<double>(static_cast<int64_t>(rng() % 100000) - 50000), -static_cast<int>(rng() % 12)));
    }
    default:
      // 64 - 11 = 53 bits fit a double exactly, and the scale runs from 2^-100 to 2^99.
      return F(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 100));
  }
}

Value random_text(std::mt19937_64& rng) {
  // Pieces are whole characters, so the text stays valid UTF-8. The tab is harmless to the
  // tab-separated input because value_code() sends texts as hex.
  static const char* const kPieces[] = {
      "a", "Z", " ", "0", "\xC3\xA9", "\xE2\x98\x85", "{}", "%", "\t", "\xF0\x9F\x98\x80"};
  std::string s;
  const size_t n = rng() % 8;
  for (size_t k = 0; k < n; ++k) s += kPieces[rng() % 10];
  return Value::from_str(std::move(s));
}

}  // namespace

TEST(FormatOracle, RandomSpecsAgainstPython) {
  std::mt19937_64 rng(2024);
  // Repeated entries raise the odds of a type: the empty one is drawn twice as often as "d".
  const std::vector<const char*> int_types = {"",  "",  "d", "n", "b", "o", "x", "X",
                                              "c", "e", "E", "f", "F", "g", "G", "%"};
  const std::vector<const char*> float_types = {"", "", "e", "E", "f", "f", "F", "g", "g", "G", "%", "d", "n"};
  std::vector<RandomCase> cases;
  int skipped = 0, texts = 0;
  for (int i = 0; i < 24000; ++i) {
    const int kind = i % 14;  // 0-5: integers, 6-12: floats, 13: texts
    if (kind == 13) {
      const Value v = random_text(rng);
      const std::string spec = rng() % 4 == 0 ? "" : random_spec(rng, float_types).text();
      // random_spec() can also return an empty spec, so the test is on the text and not on the
      // draw. Empty specs go on to the comparison, where both sides must return the text itself.
      if (!spec.empty()) {
        // A text refuses every spec (python3 pads and truncates it).
        EXPECT_EQ(show_format(v, spec), "Unsupported:format spec " + spec + " for this value");
        ++texts;
        continue;
      }
      cases.push_back({v, spec, value_code(v), spec});
      continue;
    }
    const bool integer = kind < 6;
    const GenSpec g = random_spec(rng, integer ? int_types : float_types);
    Value v;
    // -1 marks cases without a character code; oracle_spec() looks at the code for type 'c' alone.
    int64_t code = -1;
    if (integer && g.type == "c") {
      const int64_t codes[] = {65, 0, 0x263A, 0x10FFFF, 0x110000, -1, 0xD800, 0x1F600};
      // Half the codes lie below 0x30000, a range that contains the surrogates. The others come
      // from the list of edges, where 0x110000 is the first value past the last code point.
      code = rng() % 2 ? static_cast<int64_t>(rng() % 0x30000) : codes[rng() % 8];
      v = I(code);
    } else {
      v = integer ? random_int(rng) : random_float(rng);
    }
    const std::string spec = g.text();
    // The generated spec reads back as written.
    const std::optional<pyfmt::FormatSpec> f = pyfmt::parse_spec(spec);
    ASSERT_TRUE(f.has_value()) << spec;
    EXPECT_EQ(f->type, g.type) << spec;
    // The generator has 0 for no width, which is also what the parser reports then, so one
    // comparison covers both cases.
    EXPECT_EQ(f->width, static_cast<uint64_t>(g.width)) << spec;
    EXPECT_EQ(f->precision_given, g.precision >= 0) << spec;

    const std::optional<std::string> oracle = oracle_spec(g, integer, code);
    if (!oracle) {
      // Not comparable, but it must still give a text or a clean failure.
      const PyResult<std::string> r = pyfmt::format(v, spec);
      EXPECT_TRUE(r.ok() || r.is_error()) << spec;
      ++skipped;
      continue;
    }
    cases.push_back({v, spec, value_code(v), *oracle});
  }

  std::string input;
  // Specs are sent as hex because a fill may be a space or a character outside ASCII, and the
  // oracle reads one case per line.
  for (const RandomCase& c : cases) input += c.code + "\t" + hex_bytes(c.oracle) + "\n";
  const std::vector<std::string> lines = run_python(kFormatOracle, input);
  // The loop below pairs lines with cases by index, so a short answer from python3 has to stop the
  // test before that.
  ASSERT_EQ(lines.size(), cases.size()) << "python3 oracle did not run";

  int bad = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const RandomCase& c = cases[i];
    const PyResult<std::string> ours = pyfmt::format(c.v, c.spec);
    std::istringstream fields(lines[i]);
    std::string status, a, b;
    std::getline(fields, status, '\t');
    std::getline(fields, a, '\t');
    // An "OK" line has two fields. This third read then fails and leaves b empty, which is not
    // used on that path.
    std::getline(fields, b, '\t');
    bool same = false;
    std::string theirs;
    if (status == "OK") {
      theirs = unhex(a);
      same = ours.ok() && ours.value() == theirs;
    } else {
      theirs = a + ": " + unhex(b);
      // A Value error must match python3's message exactly. Overflow messages are empty here, so
      // for them the exception name is compared instead. If this runtime returned a text where
      // python3 raised, same stays false.
      if (ours.is_error() && ours.error().kind == ErrKind::Value) same = ours.error().message == unhex(b);
      if (ours.is_error() && ours.error().kind == ErrKind::Overflow) same = a == "OverflowError";
    }
    if (!same && ++bad <= 30)
      ADD_FAILURE() << "value " << c.code << " spec [" << c.spec << "] (python3 spec [" << c.oracle << "]): ours "
                    << show(ours) << ", python3 " << theirs;
  }
  EXPECT_EQ(bad, 0);
  // The predicates must leave most of the random cases to compare.
  EXPECT_GT(cases.size(), 12000u) << "skipped " << skipped;
  // One case in 14 is a text, 1714 of 24000, and about three quarters of them carry a spec. The
  // bound leaves room below the expected 1285 or so and fails if the branch stops being reached.
  EXPECT_GT(texts, 1000);
}
