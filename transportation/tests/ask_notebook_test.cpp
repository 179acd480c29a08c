// A lab notebook's terse entries: each opens with its day in figures,
// writes values with their uncertainties, names the results it wants by
// their symbols after an arrow or before a "?", and notes the figure a
// simulation or a script gave, to be checked against. The date, the
// uncertainty and the figure to check are no values; the results named by
// symbols are asked for, the first of them heading the answer. A figure to
// check is left out only where every input has its value: otherwise the
// reader asks.
#include <gtest/gtest.h>

#include "ask_expect_read.h"

namespace {

using ask_test::Asked;
using ask_test::Case;
using ask_test::expect_headline;
using ask_test::expect_read;
using ask_test::expect_solved;

TEST(AskNotebook, TheDayAnEntryOpensWithIsNoValue) {
  const Case cases[] = {
      // day and month with a slash, a point, or with the year after them
      {"17/03 braking check on the test rig: car at 80 km/h, decel 7 m/s^2. braking distance?", "braking_distance",
       R"({"v":"80 km/h","a":"7 m/s^2"})"},
      {"9.11 -- bend R = 300 m, e = 0.06, f = 0.13 => max safe speed?", "curve_safe_speed",
       R"({"R":"300 m","e":0.06,"f":0.13})"},
      {"14.02.26 gate queue check. lam = 260 veh/h, mu = 300 veh/h => utilisation and L_q? my spreadsheet returned "
       "rho 0.87",
       "mm1_queue", R"({"lam":"260 1/h","mu":"300 1/h"})"},
      // the entry's number of that day in brackets after the date
      {"04.06.25 (3) booth, one server: lambda = 200 veh/h, mu = 260 veh/h. utilisation?", "mm1_queue",
       R"({"lam":"200 1/h","mu":"260 1/h"})"},
      {"3/11 (2) -- staffed booth: lambda = 150 veh/h, mu = 210 veh/h. rho, L, L_q, W, W_q. DES model printed W_q ~ "
       "41 s",
       "mm1_queue", R"({"lam":"150 1/h","mu":"210 1/h"})"},
      // a value with its unit that opens the question stays a value
      {"8.5 m/s^2 decel from 70 km/h, braking distance?", "braking_distance", R"({"v":"70 km/h","a":"8.5 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskNotebook, AnUncertaintyGoesAndTheWordsAfterItStay) {
  const Case cases[] = {
      // the unit before the mark, a comma and a word with that letter after
      {"reaction t_r = 1.5 s +/- 0.2, speed 90 km/h, f = 0.35, level. stopping sight distance?",
       "stopping_sight_distance", R"({"v":"90 km/h","t_r":"1.5 s","f":0.35})"},
      // a bracket that opens with the uncertainty and says how it was had
      {"v_0 = 70 km/h, decel a = 6.2 m/s^2 (+/- 0.4 over 6 stops), no reaction. braking distance?", "braking_distance",
       R"({"v":"70 km/h","a":"6.2 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskNotebook, AFigureToCheckIsNoValueOnceEveryInputHasOne) {
  const Case cases[] = {
      {"v = 60 km/h, a = 5 m/s^2 -> d_brake & t_brake? my script printed 27.8 m, hand check.", "braking_distance",
       R"({"v":"60 km/h","a":"5 m/s^2"})"},
      {"car 1500 kg, C_D = 0.31, A = 2.2 m^2, f_r = 0.011, 120 -> 60 km/h coasting, level. t_cd & s_cd? track log "
       "settles at ~ 40 s",
       "coast_down", R"({"m":"1500 kg","v1":"120 km/h","v2":"60 km/h","C_D":0.31,"A":"2.2 m^2","f_r":0.011})"},
      {"m = 1400 kg, a_y = 0.5 g, h_cg = 0.5 m, track t_w = 1.5 m. W_out, dW => compare to the rig (outer pair read "
       "~9.6 kN)",
       "lateral_load_transfer", R"({"m":"1400 kg","a_y":"4.903325 m/s^2","h":"0.5 m","t_w":"1.5 m"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A deceleration missing: the printed figure may be any value, and the
  // reader asks.
  const json::Value a = ask::ask("v = 60 km/h -> d_brake? my script printed 27.8 m, hand check.");
  EXPECT_NE(ask_test::member(a, "outcome"), "SOLVED") << json::write(a);
}

TEST(AskNotebook, ResultsNamedByTheirSymbolsAreAskedForInTheirOrder) {
  const Asked cases[] = {
      {"yellow: v_85 = 35 mph, t_r = 1.0 s, a = 10 ft/s^2, level. x_c, Y? current timing reads 3.5 s",
       "yellow_change_interval", "x_c"},
      {"m = 1400 kg, a_y = 0.5 g, h_cg = 0.5 m, track t_w = 1.5 m. dW and W_out => compare to the rig (outer pair "
       "read ~9.6 kN)",
       "lateral_load_transfer", "dW"},
      {"lambda = 180 veh/h, mu = 240 veh/h, one booth. W_q, L_q. the DES run got W_q ~ 45 s, hmm", "mm1_queue", "Wq"},
      {"3/11 (2) -- staffed booth: lambda = 150 veh/h, mu = 210 veh/h. L_q, rho. DES model printed L_q ~ 2.4",
       "mm1_queue", "Lq"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

}  // namespace
