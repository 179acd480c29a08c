// Tests of the layout reading: the statements written for key=value pairs,
// JSON and YAML fields, form fields and tables, with a small table of unit
// abbreviations of its own; and the prose it must leave as written.
#include <gtest/gtest.h>

#include <string>

#include "ask/layout.h"

namespace {

ask::LayoutWords words() {
  ask::LayoutWords w;
  w.units = {{"kmh", "km/h"}, {"kmph", "km/h"}, {"mps2", "m/s^2"}, {"m", "m"},   {"s", "s"},   {"min", "min"},
             {"pct", "%"},    {"N", "N"},   {"km", "km"}, {"veh", "veh"},
             {"kg", "kg"},    {"vph", "veh/h"}};
  w.per_units = {{"kmh", "h/km"}};
  w.index_heads = {"obs", "idx", "row"};
  w.context_heads = {"id", "ts"};
  w.name_heads = {"parameter"};
  w.value_heads = {"value"};
  w.unit_heads = {"unit", "units"};
  return w;
}

TEST(Layout, WritesEachValueWithTheUnitOfItsKeyOrColumn) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      // the unit at the end of a key; IDs, codes and timestamps left out
      {"run_id=12 class=HGV v_kmph=70 decel_mps2=3.1", "v = 70 km/h, decel = 3.1 m/s^2,"},
      {"2025-06-01T09:30:00Z cam=k-3 R_m=200 e=0.05", "R = 200 m, e = 0.05,"},
      {"gradePct=-3 speedKmh=50", "grade = -3 %, speed = 50 km/h,"},
      // units built from the pieces around "per"
      {"B_N_per_kmh=45", "B = 45 N*h/km,"},
      {"k_veh_per_km=30", "k = 30 veh/km,"},
      {"arrivals_per_min=4", "arrivals = 4 1/min,"},
      // a unit written with the value wins over the key's
      {"q_s=1750 vph", "q_s=1750 vph"},
      // JSON, YAML and form fields
      {R"({"case":"A-7","len_m":31.5,"mu":0.6})", "len = 31.5 m, mu = 0.6,"},
      {"curve:\n  radius_m: 410\n  e: 0.06", "curve:\nradius = 410 m,\n  e: 0.06"},
      {"t_r [s]: 2,5\nFriction [-]: 0.3", "t_r = 2,5 s,\nFriction = 0.3,"},
      {"mass_kg 1450\nCd 0.3", "mass = 1450 kg,\nCd = 0.3,"},
      // CSV: the comma parts cells, a column of rows is one list
      {"seg,speed_kmh,grade_pct\nS-1,90,-2", "speed = 90 km/h, grade = -2 %,"},
      {"obs,t_s\n1,4.5\n2,6.0\n3,5.5", "t = [4.5, 6.0, 5.5] s,"},
      {"idx\tdist_km\n0\t2.5\n1\t3.0", "dist = [2.5, 3.0] km,"},
      {"row  k  v\n1  20  80\n2  40  60\nunits: veh/km, km/h", "k = [20, 40] veh/km, v = [80, 60] km/h,"},
      {"| Parameter | Value | Unit |\n|---|---|---|\n| speed | 60 | km/h |\n| friction | 0.4 | - |",
       "speed = 60 km/h, friction = 0.4,"},
      // links between places: the ends joined, the first number kept with each
      {"from,to,len_km\nA,B,2\nB,C,3", "len: A-B 2 km, B-C 3 km,"},
      // lines of the same pairs are one table's rows
      {"det=D-1 k=10 v=90\ndet=D-1 k=20 v=80", "k = [10, 20], v = [90, 80],"},
      // a name, its number and its unit in cells parted by tabs, under a
      // title that is no header of theirs
      {"Bend 7 review\nRadius\t320\tm\nSuperelevation\t0.06\t-\nmass\t1450 kg",
       "Bend 7 review\nRadius = 320 m,\nSuperelevation = 0.06,\nmass = 1450 kg,"},
      // a parameter table: thousands grouped, the unit in the name, a row
      // of names only left out
      {"| Parameter | Value |\n|---|---|\n| Demand (vph) | 2,400 |\n| Checked by | R. Okafor |\n| Lanes | 2 |",
       "Demand = 2400 veh/h, Lanes = 2,"},
      // a unit noted once for the pairs before it, or a line of units in
      // their order under them
      {"len=31 grade=2.5 (both m) v_kmph=40", "len = 31 m, grade = 2.5 m, v = 40 km/h,"},
      {"m=900 L=2.1 u=14\n(SI: kg, m, m/s)", "m = 900 kg, L = 2.1 m, u = 14 m/s,"},
      {"q=1200 k=30\nunits: vph, -", "q = 1200 vph, k = 30,"},
      // a timestamp as a key's value takes no other key's value
      {"ts=2025-06-01T09:30:00Z R_m=200", "R = 200 m,"},
      // cells holding a number and its unit, one row
      {"| flow | gap |\n|---|---|\n| 900 veh/h | 4.5 s |", "flow = 900 veh/h, gap = 4.5 s,"},
      // one row of numbers under a header aligned by runs of spaces
      {"In grade [pct]   Out grade [pct]   Length [m]\n+1.5              -2.5              240",
       "In grade = +1.5 %, Out grade = -2.5 %, Length = 240 m,"},
  };
  for (const Case& c : cases) {
    const ask::Layout l = ask::read_layout(c.text, words());
    EXPECT_EQ(l.text, c.written) << c.text;
    EXPECT_TRUE(l.doubts.empty()) << c.text;
  }
}

// Code as pasted from a notebook or a script: a call's arguments, a Python
// map under a name, a sentence's stop after a number, a symbol with its
// subscript before the unit, and the units a comment lists in order.
TEST(Layout, CodeGivesEachArgumentAndFieldItsUnit) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      // the call's closing bracket is no part of its last argument
      {"mm1(arr_vph=300, svc_vph=360)", "mm1( arr = 300 veh/h, svc = 360 veh/h,),"},
      {"stop(v_kmh=72, decel_mps2=3.2)  # wet", "stop( v = 72 km/h, decel = 3.2 m/s^2,)  # wet,"},
      // a call given a name is no value of that name: its arguments are
      {"run = dict(R_m=250, e_pct=6)", "run = dict( R = 250 m, e = 6 %,),"},
      // a map given a name: keys quoted as Python quotes them; the name
      // heads the pairs
      {"cfg = {'speed_kmh': 72, 'decel_mps2': 3.2}", "cfg. speed = 72 km/h, decel = 3.2 m/s^2,"},
      {"veh: {\"mass_kg\": 1450}", "veh. mass = 1450 kg,"},
      // a stop that ends the sentence stays after the unit
      {"Given lam_vph: 480, mu_vph: 600. Mean wait?", "Given lam = 480 veh/h, mu = 600 veh/h,. Mean wait?"},
      // a letter with a one-letter subscript keeps it before a unit
      {"k_t_N_per_m=150000 m_u_kg=45", "k_t = 150000 N/m, m_u = 45 kg,"},
      // units a comment after the arguments lists, one for each in order
      {"car(m=900, L=2.1)  # kg, m", "car( m = 900 kg, L = 2.1 m,),"},
      {"f(m=900, L=2.1, u=14)   # SI: kg, m, m/s", "f( m = 900 kg, L = 2.1 m, u = 14 m/s,),"},
      // a title over a table ends before its statements
      {"Run 4 - speed at the obstacle\n| parameter | value |\n|---|---|\n| speed | 40 km/h |\n| gap | 30 m |",
       "Run 4 - speed at the obstacle.\nspeed = 40 km/h, gap = 30 m,"},
  };
  for (const Case& c : cases) {
    const ask::Layout l = ask::read_layout(c.text, words());
    EXPECT_EQ(l.text, c.written) << c.text;
    EXPECT_TRUE(l.doubts.empty()) << c.text;
  }
  // A comment that lists fewer units than there are arguments, or words,
  // gives none: each number stays without a unit, as written.
  const char* const kNoUnits[] = {"car(m=900, L=2.1)  # kg", "car(m=900, L=2.1)  # test car, rear",
                                  "car(m=900, L=2.1)  # kg, m, s"};
  for (const char* text : kNoUnits) EXPECT_EQ(ask::read_layout(text, words()).text, text);
}

TEST(Layout, LeavesProseAsWritten) {
  const char* const kProse[] = {
      "Stopping distance at 80 km/h, f = 0.35, reaction 2.5 s?",
      "Clothoid with L_s = 90 m into R = 1,150 ft; x, y at s = 60 m?",
      "Spot speeds (km/h): 44, 51, 38. Mean?",
      "Counts: 0,28 / 0,22 / 0,18\n\nWanted: green splits.",
      "Fit trips on (hh, cars, trips): 120 150 610; 200 260 1020",
      "Spot speeds km/h\n62 58 71\n54 75 69",
      "Two things  were  odd\n3 4 5",
      "",
  };
  for (const char* p : kProse) {
    const ask::Layout l = ask::read_layout(p, words());
    EXPECT_EQ(l.text, p);
    EXPECT_TRUE(l.doubts.empty()) << p;
  }
}

// A column counting its rows under a header that names no row number and
// no unit could be either: it is left out, and the doubt says so.
TEST(Layout, AColumnCountingItsRowsIsADoubt) {
  const ask::Layout l = ask::read_layout("veh,speed_kmh\n1,52\n2,61\n3,47", words());
  EXPECT_EQ(l.text, "speed = [52, 61, 47] km/h,");
  ASSERT_EQ(l.doubts.size(), 1u);
  EXPECT_NE(l.doubts[0].find("'veh'"), std::string::npos);
}

}  // namespace
