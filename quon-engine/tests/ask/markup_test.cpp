// Tests of the TeX markup written as plain text before a question is read:
// formulas between dollar signs, unit and number macros, spacing, Greek
// letters, powers of ten and citations; and the money and prose it must
// leave as written.
#include <gtest/gtest.h>

#include <string>

#include "ask/markup.h"

namespace {

// Spaces are not compared: only what the reader would cut into tokens.
std::string squeezed(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == ' ') continue;
    out += c;
  }
  return out;
}

struct Case {
  const char* text;
  const char* plain;
};

void expect_plain(const Case& c) { EXPECT_EQ(squeezed(ask::plain_markup(c.text)), c.plain) << c.text; }

TEST(Markup, WritesFormulasAsPlainText) {
  const Case kCases[] = {
      {"from $v_0 = 31$ m/s at $a = 5.5\\,\\mathrm{m/s^2}$", "fromv_0=31m/sata=5.5m/s^2"},
      {"a grade of $-2.5\\%$ and $e_{max} = 0.06$", "agradeof-2.5%ande_max=0.06"},
      {"$$\\mu_{k} = 0.68$$ on wet asphalt", "mu_k=0.68onwetasphalt"},
      {"deceleration \\SI{4.1}{m/s^2}, reaction \\SI[round-mode=places]{1.8}{\\second}", "deceleration4.1m/s^2,reaction1.8s"},
      {"speed \\qty{72}{\\kilo\\metre\\per\\hour}", "speed72km/h"},
      {"$\\bar{v} = \\num{88}$ km/h, $\\lambda \\approx 0.4$", "v=88km/h,lambda≈0.4"},
      {"($27.8$~m/s)", "(27.8m/s)"},
      {"area $A = 2.1\\,\\text{m}^2$", "areaA=2.1m^2"},
      // a formula states no value: its numbers go, its words stay out too
      {"$L = \\frac{A S^2}{658}$ gives", "gives"},
      {"including the $(1 - ef)$ factor", "includingthefactor"},
      {"from $v = \\sqrt{2g(f+G)d}$, in km/h", "from,inkm/h"},
      {"solve for $R_{min}$ with $S < L$", "solveforR_minwithS<L"},
      {"radius $R \\geq 250$ m", "radiusR>=250m"},
      {"angle $12^\\circ$ and $3^{\\circ}$", "angle12°and3°"},
      // a subscript of several pieces is one symbol, its pieces joined
      {"$C_{\\alpha f} = 7.2\\times 10^4$ N/rad", "C_alpha_f=7.2e4N/rad"},
      {"$C_{\\alpha r}=85\\,000$ N/rad", "C_alpha_r=85000N/rad"},
  };
  for (const Case& c : kCases) expect_plain(c);
}

TEST(Markup, WritesPowersOfTenAsExponents) {
  const Case kCases[] = {
      {"flow $1.8 \\times 10^3$ veh/h", "flow1.8e3veh/h"},
      {"a rate of 2.5 x 10^{-3} per s", "arateof2.5e-3pers"},
      {"mass 1.2\xC3\x97" "10^4 kg", "mass1.2e4kg"},
      {"k = 4 * 10^2", "k=4e2"},
      // an exponent in superscript digits
      {"mass 1.8\xC3\x97" "10\xE2\x81\xB4 kg", "mass1.8e4kg"},
      {"f_r = 1.2\xC3\x97" "10\xE2\x81\xBB\xC2\xB2", "f_r=1.2e-2"},
      // no number before it: no scientific notation; a superscript elsewhere is a unit's
      {"box 10^3", "box10^3"},
      {"area 10 m\xC2\xB2", "area10m\xC2\xB2"},
  };
  for (const Case& c : kCases) expect_plain(c);
}

TEST(Markup, DropsTheUncertaintyOfAMeasuredValue) {
  const Case kCases[] = {
      {"v = 88.4 \xC2\xB1 0.5 km/h", "v=88.4km/h"},
      {"mu 0.71 (\xC2\xB1" "0.03) on the sled", "mu0.71onthesled"},
      {"a = 6.2 m/s^2 (\xC2\xB1 0.1 m/s^2), dry", "a=6.2m/s^2,dry"},
      {"decel 7.1 m/s2 +/- 0.2 m/s2", "decel7.1m/s2"},
      {"100 km/h +- 2 km/h", "100km/h"},
      {"25 m/s \xC2\xB1" "2%", "25m/s"},
      // no value before it: a tolerance keeps its number
      {"tolerance \xC2\xB1" "0.5 m", "tolerance\xC2\xB1" "0.5m"},
      // the last remark of a bracket, after a comma or a semicolon, goes with its separator
      {"R = 180 m (surveyed, \xC2\xB1" "0.5 m), e = 5%", "R=180m(surveyed),e=5%"},
      {"h = 1.1 m (fleet mean; \xC2\xB1 0.04 m); object 0.6 m", "h=1.1m(fleetmean);object0.6m"},
      {"gap 2.2 s (camera, +/- 0.1 s)", "gap2.2s(camera)"},
      // a remark that is no bracket's keeps it
      {"speed 80 km/h, \xC2\xB1" "2 km/h at worst", "speed80km/h,\xC2\xB1" "2km/hatworst"},
  };
  for (const Case& c : kCases) expect_plain(c);
}

TEST(Markup, DropsCitationsAndKeepsLists) {
  const Case kCases[] = {
      {"friction $f = 0.62$ from a sled test [9] on site", "frictionf=0.62fromasledtestonsite"},
      {"after Smith et al. [12], $a = 3.4$ m/s^2", "afterSmithetal.,a=3.4m/s^2"},
      // a text with no markup cites nothing: a bracketed number is a value
      {"capacity [110] per interval", "capacity[110]perinterval"},
      {"speeds [52, 61, 58] km/h", "speeds[52,61,58]km/h"},
      {"servers: [3]", "servers:[3]"},
      {"x=[4]", "x=[4]"},
  };
  for (const Case& c : kCases) expect_plain(c);
}

TEST(Markup, LeavesMoneyAndProseAsWritten) {
  const char* const kProse[] = {
      "A toll of $5 per trip and $3.50 off-peak",
      "The budget is $1.2M; cost coefficient -0.2 per $",
      "-0.5 per $: the train costs $9 and the coach $4",
      "Stopping distance at 80 km/h, f = 0.35, reaction 2.5 s?",
      "about ~80 km/h on a 1 in 20 grade",
      "",
  };
  for (const char* p : kProse) EXPECT_EQ(ask::plain_markup(p), p);
}

}  // namespace
