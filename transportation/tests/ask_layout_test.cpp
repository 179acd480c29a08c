// Facts pasted in machine or form shape, end to end through the question
// reader: key=value lines with the unit in the key, JSON and YAML fields,
// form fields with the unit in brackets, log lines with timestamps and IDs,
// and tables with a header row (CSV, tab or space aligned, markdown, a
// parameter/value/unit table). Each layout comes in several shapes, with
// the capability and values it must give; and the layouts whose reading is
// in doubt, which must never be solved.
#include <gtest/gtest.h>

#include <string>

#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"
#include "model-test-support/read_values.h"

namespace {

using ask_test::member;

struct Solved {
  const char* question;
  const char* key;     // without the "transport_" prefix
  const char* inputs;  // the values it must give, as JSON
};

const Solved kSolved[] = {
    // key=value lines: the unit written at the end of the key, IDs left out
    {"test_id=77 car=QX-12\nspeed_kmh=95 decel_mps2=3.9\n=> braking distance", "braking_distance",
     R"({"v":"95 km/h","a":"3.9 m/s^2"})"},
    {"v_mph=50 a_fps2=11 -> braking distance", "braking_distance", R"({"v":"50 mph","a":"11 ft/s^2"})"},
    {"R_m=320 e_pct=7 f=0.13 -> max safe speed on the curve", "curve_safe_speed", R"({"R":"320 m","e":0.07,"f":0.13})"},
    // pairs in a row whose values carry their units after a space: each key keeps its own value, in any order
    {"m_sprung=380kg m_unsprung=42kg k_susp=22 kN/m k_tire=200 kN/m -> body and wheel hop frequencies", "quarter_car_frequencies",
     R"({"m_s":"380 kg","m_u":"42 kg","k_s":"22 kN/m","k_t":"200 kN/m"})"},
    {"k_susp=25 kN/m k_tire=180 kN/m m_body=400kg m_wheel=45kg -> quarter car frequencies", "quarter_car_frequencies",
     R"({"m_s":"400 kg","m_u":"45 kg","k_s":"25 kN/m","k_t":"180 kN/m"})"},
    // the unit written at the end of a name in a sentence, after "=", ":" or a space;
    // a symbol numbered "v0" is the capability's one speed
    {"Check braking distance for v0_kmh = 88, decel_ms2: 3.1 please", "braking_distance", R"({"v":"88 km/h","a":"3.1 m/s^2"})"},
    {"stopping sight distance with speed_mph=55 t_r_s 1.5 grade_pct=-4 and decel_fps2 11.2", "stopping_sight_distance",
     R"({"v":"55 mph","t_r":"1.5 s","G":-0.04,"a":"11.2 ft/s^2"})"},
    {"M/M/1 queue at the ramp meter, arrival_vph 420 (from the loop) and service_vph: 540", "mm1_queue",
     R"({"lam":"420 1/h","mu":"540 1/h"})"},
    {"sightline offset needed: R_m 300, S_m: 140", "horizontal_sight_offset", R"({"R":"300 m","S":"140 m"})"},
    // a log line: timestamp and sensor ID are context
    {"2025-11-20T16:05:12Z unit=cam-4 R_m=250 e=0.05 v=64km/h -> side friction demand", "side_friction_demand",
     R"({"R":"250 m","e":0.05,"v":"64 km/h"})"},
    // JSON fields
    {R"({"job":"K-881","R_m":520,"S_m":175} -> horizontal sightline offset)", "horizontal_sight_offset",
     R"({"R":"520 m","S":"175 m"})"},
    {R"({"arrival_vph": 380, "service_vph": 450, "desk": "D4"} -> M/M/1 queue length and wait)", "mm1_queue",
     R"({"lam":"380 1/h","mu":"450 1/h"})"},
    // a list inside a JSON object keeps its items apart
    {R"(FIFO replay {"dock": "D2", "arr_s": [0, 14, 22, 45, 51], "svc_s": [16, 12, 20, 9, 15]} mean wait?)",
     "fifo_queue_simulation", R"({"arrivals":[0,14,22,45,51],"service":[16,12,20,9,15]})"},
    // YAML-ish and form fields, the unit in the key or in brackets
    {"curve:\n  radius_m: 410\n  superelevation_pct: 6\n  side_friction: 0.11\nwanted: max safe speed", "curve_safe_speed",
     R"({"R":"410 m","e":0.06,"f":0.11})"},
    {"Given:\nCurve radius (m): 180\nSuperelevation [%]: 5\nSide friction [-]: 0.16\nFind: maximum safe speed",
     "curve_safe_speed", R"({"R":"180 m","e":0.05,"f":0.16})"},
    {"mass_kg 1720\nP_kW 96\nv1_kmh 30\nv2_kmh 90\nCd 0.33\nA_m2 2.3\n-> time to accelerate from v1 to v2 at full power", "acceleration_under_power",
     R"({"m":"1720 kg","P":"96 kW","v1":"30 km/h","v2":"90 km/h","C_D":0.33,"A":"2.3 m^2"})"},
    // CSV with a header row: the comma parts cells, never a decimal comma
    {"R_m,S_m\n610,240\n-> horizontal sightline offset", "horizontal_sight_offset", R"({"R":"610 m","S":"240 m"})"},
    {"site,radius_m,e,f\nK-2,275,0.07,0.15\n-> max safe speed", "curve_safe_speed", R"({"R":"275 m","e":0.07,"f":0.15})"},
    // a column of numbers under one header is one list; row numbers and
    // times of day are context
    {"obs,spd_kmh\n1,61\n2,57\n3,66\n4,72\n5,59\n6,63\n-> time mean and space mean speed", "time_and_space_mean_speed",
     R"({"speeds":[61,57,66,72,59,63]})"},
    {"time,veh,speed_kmh\n08:01:10,t1,52\n08:01:40,t2,47\n08:02:05,t3,58\n08:02:31,t4,44\n-> space mean speed",
     "time_and_space_mean_speed", R"({"speeds":[52,47,58,44]})"},
    // tab- and space-aligned tables with the unit in the header
    {"idx\tk_vpkm\tv_kmh\n0\t18\t88\n1\t35\t71\n2\t57\t49\n3\t80\t30\n-> greenshields fit", "greenshields_fit",
     R"({"densities":[18,35,57,80],"speeds":[88,71,49,30]})"},
    {"row  Density (veh/km)  Speed (km/h)\n1    20   84\n2    44   62\n3    70   41\n4    95   24\nfit greenberg",
     "greenberg_fit", R"({"densities":[20,44,70,95],"speeds":[84,62,41,24]})"},
    // markdown, and a parameter table with a unit column
    {"| R_m | S_m |\n|---|---|\n| 450 | 130 |\nhorizontal sightline offset?", "horizontal_sight_offset",
     R"({"R":"450 m","S":"130 m"})"},
    {"| Parameter | Value | Unit |\n|---|---|---|\n| radius | 230 | m |\n| sight distance | 120 | m |\nsightline offset?",
     "horizontal_sight_offset", R"({"R":"230 m","S":"120 m"})"},
    // a name with its unit in brackets before the value, in a sentence
    {"row 7: speed (km/h) 85, decel (m/s2) 3.4 -> braking distance?", "braking_distance",
     R"({"v":"85 km/h","a":"3.4 m/s^2"})"},
    {"braking distance with speed [mph] = 50 and deceleration [ft/s^2]: 11.2", "braking_distance",
     R"({"v":"50 mph","a":"11.2 ft/s^2"})"},
    {"Curve: radius (m) 300, superelevation (%) 6, side friction (-) 0.14 -> safe speed?", "curve_safe_speed",
     R"({"R":"300 m","e":0.06,"f":0.14})"},
    // config files: a unit written as the line's comment, housekeeping keys
    // (seed, version, file, debug) and section headers are context
    {"M/M/1 booth settings:\nlambda: 18   # veh/min\nmu: 24       # veh/min\nrandom_seed: 7\nversion: 1.4.2\naverage wait in the queue?",
     "mm1_queue", R"({"lam":"18 1/min","mu":"24 1/min"})"},
    {"[run]\nlabel = dry_test\nspeed = 72 ; km/h\ndecel = 3.6 ; m/s2\ndebug = true\n; braking distance?", "braking_distance",
     R"({"v":"72 km/h","a":"3.6 m/s^2"})"},
    {"curve_radius: 260  // m\nsuper_e: 0.06\nf_side: 0.14\nmax_iter: 500\nsafe speed on the curve?", "curve_safe_speed",
     R"({"R":"260 m","e":0.06,"f":0.14})"},
    // YAML block sequences under their keys, the unit in the key or on every item
    {"spot_kmh:\n  - 47\n  - 53\n  - 58\n  - 44\n  - 61\n# 85th percentile speed?", "spot_speed_percentiles",
     R"({"speeds":[47,53,58,44,61]})"},
    {"loop_7:\n  density:\n    - 22 veh/km\n    - 41 veh/km\n    - 63 veh/km\n  speed:\n    - 79 km/h\n    - 60 km/h\n"
     "    - 38 km/h\nfit greenshields", "greenshields_fit", R"({"densities":[22,41,63],"speeds":[79,60,38]})"},
    // a line opened by "#" and a blank is a comment in words, read as prose; "#4" stays a reference
    {"arr = [0, 4, 11, 13, 25]\nsvc = [7, 6, 8, 5, 6]\n# 2 pumps, first come first served -> mean wait?",
     "fifo_queue_simulation", R"({"arrivals":[0,4,11,13,25],"service":[7,6,8,5,6],"c":2})"},
    {"## pump #4 log\narrivals_s = [0, 4, 11, 13, 25]\nservice_s = [7, 6, 8, 5, 6]\n## FIFO replay, mean wait?",
     "fifo_queue_simulation", R"({"arrivals":[0,4,11,13,25],"service":[7,6,8,5,6]})"},
    // command-line flags: a flag's number is its value; files and switches say nothing
    {"sim --speed-kmh 64 --decel=3.2 m/s2 --out runs/wet.csv --verbose braking distance?", "braking_distance",
     R"({"v":"64 km/h","a":"3.2 m/s^2"})"},
    {"./queue --arrival-vph 300 --service-vph 360 --seed 11 -> M/M/1 mean queue length", "mm1_queue",
     R"({"lam":"300 1/h","mu":"360 1/h"})"},
    // code from a notebook or a script: a call's arguments to its closing
    // bracket, a Python map under a name, a subscript kept before the unit
    {"mm1_queue(arrival_vph=380, service_vph=450) -> mean queue length", "mm1_queue", R"({"lam":"380 1/h","mu":"450 1/h"})"},
    {"acc_lane(v_start_kmh=50, v_end_kmh=95, a_mps2=1.3)  # lane length to accelerate", "acceleration_distance",
     R"({"v1":"50 km/h","v2":"95 km/h","a":"1.3 m/s^2"})"},
    {"lateral_transfer(m_kg=1500, a_y_g=0.5, h_cg_m=0.55, track_m=1.6)  # outer and inner wheel loads", "lateral_load_transfer",
     R"({"m":"1500 kg","a_y":"4.903325 m/s^2","h":"0.55 m","t_w":"1.6 m"})"},
    {"bend = {'radius_m': 350, 'e_pct': 6, 'f_side': 0.12}\n# max safe speed on the curve", "curve_safe_speed",
     R"({"R":"350 m","e":0.06,"f":0.12})"},
    {"qcar = {'m_s_kg': 320, 'm_u_kg': 38, 'k_s_N_per_m': 21000, 'k_t_N_per_m': 190000}\n# body and wheel hop frequencies",
     "quarter_car_frequencies", R"({"m_s":"320 kg","m_u":"38 kg","k_s":"21000 N/m","k_t":"190000 N/m"})"},
    {"shock = {'q_up_vph': 1800, 'k_up_vpkm': 25, 'q_down_vph': 700, 'k_down_vpkm': 105}\n# shockwave speed", "shockwave_speed",
     R"({"q1":"1800 1/h","k1":"25 1/km","q2":"700 1/h","k2":"105 1/km"})"},
    // a model's own symbol whose subscript spells a unit ("k_t", not k in
    // tonnes), in TeX with the unit outside the maths
    {"Quarter car: $m_s = 300$ kg, $m_u = 42$ kg, $k_s = 19$ kN/m, $k_t = 175$ kN/m. Body and wheel hop frequencies?",
     "quarter_car_frequencies", R"({"m_s":"300 kg","m_u":"42 kg","k_s":"19 kN/m","k_t":"175 kN/m"})"},
    // the stop of a sentence after a key's number
    {"Signal approach. arrival_vph: 540, sat_flow_vph: 1700, eff_red_s: 38, eff_green_s: 32. Queue and uniform delay per vehicle?",
     "signal_queue_uniform_delay", R"({"lam":"540 1/h","s":"1700 1/h","r":"38 s","g":"32 s"})"},
    {"Greenshields: vf_kmh = 98, kj_vpkm = 125. Capacity per lane?", "greenshields_capacity", R"({"vf":"98 km/h","kj":"125 1/km"})"},
    // the units a comment lists for the arguments, in their order
    {"bike(m=1500, L=2.7, lf=1.2, Cf=80000, Cr=90000)  # kg, m, m, N/rad, N/rad\nundersteer gradient?", "understeer_gradient",
     R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"80000 N/rad","C_r":"90000 N/rad"})"},
    {"understeer(m=1620, wheelbase=2.8, lf=1.25, Cf=88e3, Cr=92e3)   # SI: kg, m, m, N/rad, N/rad", "understeer_gradient",
     R"({"m":"1620 kg","L":"2.8 m","l_f":"1.25 m","C_f":"88000 N/rad","C_r":"92000 N/rad"})"},
    // a field/value table under a title that names a result
    {"Case 7 - speed at the obstacle\n| field | value |\n|---|---|\n| initial_speed | 50 mph |\n| distance_to_obstacle | 150 ft |"
     "\n| PRT | 1.5 s |\n| friction | 0.35 |\nImpact speed?",
     "impact_speed", R"({"v":"50 mph","D":"150 ft","t_r":"1.5 s","f":0.35})"},
    // textbook symbols: v0 the speed braking starts from, C with alpha the
    // cornering stiffness of its axle
    {"Stopping with air drag: m = 1800 kg, v0 = 140 km/h to rest, mu = 0.8, Cd = 0.35, frontal area 2.4 m^2, rho = 1.2 "
     "kg/m^3, brake efficiency 0.85. Distance?",
     "braking_with_air_resistance", R"({"m":"1800 kg","v1":"140 km/h","mu":0.8,"C_D":0.35,"A":"2.4 m^2","rho":"1.2 kg/m^3","eta":0.85,"v2":"0 m/s"})"},
    {"m = 1500 kg, L = 2.7 m, l_f = 1.2 m, Cαf = 70 kN/rad, Cαr = 80 kN/rad. Understeer gradient?", "understeer_gradient",
     R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"70 kN/rad","C_r":"80 kN/rad"})"},
    {"steer for a 150 m radius at 60 km/h: m = 1400 kg, L = 2.6 m, l_f = 1.1 m, C_αf = 65 kN/rad, C_αr = 72 kN/rad",
     "steer_angle_for_radius", R"({"m":"1400 kg","L":"2.6 m","l_f":"1.1 m","C_f":"65 kN/rad","C_r":"72 kN/rad","u":"60 km/h","R":"150 m"})"},
    // lines of the same pairs are the rows of one table
    {"loop=L-4 k=16 v=90\nloop=L-4 k=33 v=74\nloop=L-4 k=52 v=55\nloop=L-4 k=71 v=38\n(k veh/km, v km/h) greenshields fit",
     "greenshields_fit", R"({"densities":[16,33,52,71],"speeds":[90,74,55,38]})"},
};

// Sheets saved as text: a row of units under the names, cells parted by
// semicolons, rows of a name, a number and a unit, and a header that opens
// with a Greek letter or notes what a symbol stands for in brackets.
const Solved kSheets[] = {
    {"m\tL\tb (CG-front)\tCf\tCr\tu\tdelta\nkg\tm\tm\tN/rad\tN/rad\tm/s\tdeg\n1400\t2.6\t1.1\t75000\t85000\t20\t1.5\n"
     "steady-state yaw rate and radius?",
     "steady_state_cornering",
     R"({"m":"1400 kg","L":"2.6 m","l_f":"1.1 m","C_f":"75000 N/rad","C_r":"85000 N/rad","u":"20 m/s","delta":"1.5 deg"})"},
    {"R | S\nm | m\n420 | 160\nhorizontal sightline offset?", "horizontal_sight_offset", R"({"R":"420 m","S":"160 m"})"},
    {"mass;Cd;A_front;f_r;v_start;v_end\n1500 kg;0.31;2.3 m2;0.012;100 km/h;50 km/h\ncoast-down time and distance?",
     "coast_down",
     R"({"m":"1500 kg","C_D":0.31,"A":"2.3 m^2","f_r":0.012,"v1":"100 km/h","v2":"50 km/h"})"},
    {"Headway check for the metro:\nline speed,70,km/h\naccel,1.1,m/s2\nbraking,1.2,m/s2\ntrain length,120,m\ndwell,30,s\n"
     "minimum headway at the stop?",
     "rail_station_headway", R"({"v":"70 km/h","a":"1.1 m/s^2","b":"1.2 m/s^2","L_t":"120 m","t_d":"30 s"})"},
    {"Mass [kg]\tPower [kW]\tCd\tA [m\u00b2]\t\u03b7 drivetrain\n1200\t70\t0.32\t2.0\t0.9\n"
     "time and distance from 40 to 90 km/h at full power, level road?",
     "acceleration_under_power",
     R"({"m":"1200 kg","P":"70 kW","C_D":0.32,"A":"2.0 m^2","eta":0.9,"v1":"40 km/h","v2":"90 km/h","G":0})"},
    {"Param\tValue\tUnit\nSprung mass\t350\tkg\nUnsprung mass\t40\tkg\nSpring rate\t20000\tN/m\nDamper\t1200\tNs/m\n"
     "Tyre rate\t180000\tN/m\nRoad input\t1.5\tHz\nbody transmissibility at that frequency?",
     "quarter_car_transmissibility",
     R"({"m_s":"350 kg","m_u":"40 kg","k_s":"20000 N/m","c_s":"1200 N*s/m","k_t":"180000 N/m","f":"1.5 Hz"})"},
};

TEST(LayoutQuestions, SheetsSavedAsTextAreReadByTheirColumns) {
  for (const Solved& c : kSheets) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

// A work ticket's header of fields parted by bars: the site, the
// controller and the phase are the setting; a phase numbered before its
// value is an item of a list.
TEST(LayoutQuestions, ATicketsFieldsAreTheSetting) {
  const Solved cases[] = {
      {"Ticket# 31-0442 | Site ID: 5120, Main St at Oak | Controller: cab 12, TS2 | Phase: 4 | Status: open\nBus "
       "came through at 40 mph and braked at 9 ft/s2. Braking distance?",
       "braking_distance", R"({"v":"40 mph","a":"9 ft/s^2"})"},
      {"Webster optimum cycle, lost time 10 s\nPhase 1: 0.28\nPhase 2: 0.22\nPhase 3: 0.18", "webster_optimum_cycle",
       R"({"L":"10 s","y":[0.28,0.22,0.18]})"},
      // a heading's number is context; a number with its unit after a heading is the question's
      {"Exercise: 2100 kg estate car, wheelbase 2.9 m, CG 1.4 m aft of the front axle; cornering stiffness 1,700 N/deg "
       "front and 1,600 N/deg rear. Understeer gradient?",
       "understeer_gradient", R"({"m":"2100 kg","L":"2.9 m","l_f":"1.4 m","C_f":"1700 N/deg","C_r":"1600 N/deg"})"},
      {"Problem: 7\nA van at 80 km/h brakes at 5 m/s2. Braking distance?", "braking_distance", R"({"v":"80 km/h","a":"5 m/s^2"})"},
  };
  for (const Solved& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

// A row led by its name with its unit in brackets keeps its numbers, in
// whatever order the rows come; and the words of a one-row table's cell
// ("constant (barrier)") tell the capability as they would in prose.
TEST(LayoutQuestions, NamedRowsAndWordCellsKeepTheirMeaning) {
  const Solved cases[] = {
      {"v [km/h];88;76;61;47;30\nk [veh/km];15;30;48;66;88\nGreenshields fit?", "greenshields_fit",
       R"({"speeds":[88,76,61,47,30],"densities":[15,30,48,66,88]})"},
      {"density (veh/km),15,30,48,66,88\nspeed (km/h),88,76,61,47,30\nfit Greenshields to these", "greenshields_fit",
       R"({"speeds":[88,76,61,47,30],"densities":[15,30,48,66,88]})"},
      {"| arrivals (veh/h) | capacity (veh/h) | service |\n| 500 | 600 | constant (barrier) |\nmean queue at this one gate?",
       "md1_queue", R"({"lam":"500 1/h","mu":"600 1/h"})"},
      {"arrivals\tservice rate\tservice time\n300 veh/h\t400 veh/h\tfixed\nLq for the single lane?", "md1_queue",
       R"({"lam":"300 1/h","mu":"400 1/h"})"},
  };
  for (const Solved& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

TEST(LayoutQuestions, EachLayoutGivesItsCapabilityAndValues) {
  for (const Solved& c : kSolved) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

// Facts pasted as a conversation: speakers' labels and timestamps are
// context, fillers and back-channel turns say nothing, and a value answered
// after a question that names its role takes that role.
const Solved kTurns[] = {
    // a meeting's transcript with timestamps; numbers said in words
    {"[00:03:10] Priya: we need the stopping sight distance on the ramp terminal.\n"
     "[00:03:18] Tom: what design speed are we using?\n"
     "[00:03:21] Priya: um, 90 km/h\n"
     "[00:03:25] Tom: and the reaction time?\n"
     "[00:03:27] Priya: two and a half seconds\n"
     "[00:03:30] Tom: mm-hm. deceleration?\n"
     "[00:03:33] Priya: 3.4 m/s2",
     "stopping_sight_distance", R"({"v":"90 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
    // numbered speakers after a dash; back-channel turns between
    {"SPEAKER 1 \u2014 we want the braking distance for the shuttle bus\n"
     "SPEAKER 2 \u2014 what speed was it doing?\n"
     "SPEAKER 1 \u2014 fifty km/h\n"
     "SPEAKER 2 \u2014 right, okay\n"
     "SPEAKER 2 \u2014 and the decel?\n"
     "SPEAKER 1 \u2014 yeah, about 4 m/s2",
     "braking_distance", R"({"v":"50 km/h","a":"4 m/s^2"})"},
    // a decimal said in words answers a question about a plain number
    {"Ana: the skid marks came to 32 m, level road\n"
     "Ben: and the friction?\n"
     "Ana: point six five\n"
     "Ben: ok so what speed was it going when the skid started?",
     "skid_speed", R"({"d":"32 m","f":0.65,"G":0})"},
    // a chat log: fillers, hedges, and a role's setting after "for"
    {"Lee: ok so, um, braking distance for a delivery van\n"
     "Kim: yeah\n"
     "Lee: what speed do we take for the van?\n"
     "Kim: uh, seventy km/h\n"
     "Lee: mm-hm\n"
     "Lee: deceleration?\n"
     "Kim: call it 5 m/s2\n"
     "Lee: got it",
     "braking_distance", R"({"v":"70 km/h","a":"5 m/s^2"})"},
    // a quoted mail: its heading and its marks are context
    {"> Dan wrote:\n"
     "> what side friction do we assume for the loop ramp?\n"
     "0.14, and superelevation 6%\n"
     "radius is 250 m. what's the max safe speed on the curve?",
     "curve_safe_speed", R"({"R":"250 m","e":0.06,"f":0.14})"},
    // times before the names, and a name the model knows as a word
    {"14:02 Mark: braking distance for the tram please\n"
     "14:03 Ines: speed?\n"
     "14:03 Mark: 40 km/h\n"
     "14:04 Ines: and the deceleration?\n"
     "14:04 Mark: 1.2 m/s2",
     "braking_distance", R"({"v":"40 km/h","a":"1.2 m/s^2"})"},
    // a transcript's "Q." and "A.": an answer that says more than its value
    // is said on from the question that asked it
    {"Q. What speed was the bus doing when the brakes went on?\nA. Thirty-five miles per hour, by the data recorder.\n"
     "Q. And how hard did it slow?\nA. The recorder shows it slowed at 4.2 m/s2.\nQ. So how far did it travel while "
     "braking, with no reaction?",
     "braking_distance", R"({"v":"35 mph","a":"4.2 m/s^2"})"},
    {"Q. The length of the skid, please.\nA. Twenty-nine metres.\nQ. What friction did you use?\nA. For that asphalt "
     "I took 0.62.\nQ. Was there a slope?\nA. No, it is level there.\nQ. What speed does that give at the start of "
     "the skid?",
     "skid_speed", R"({"d":"29 m","f":0.62,"G":0})"},
    // "how many ...?" answered by a count in words; a role taken
    // "measured to ..." is still the role the question names first
    {"Q. How many booths were staffed that evening?\nA. Four.\nQ. And the arrivals?\nA. About 1,200 vehicles an "
     "hour.\nQ. Each booth handles how many?\nA. 350 an hour.\nQ. What was the mean wait in the queue?",
     "mmc_queue", R"({"c":4,"lam":"1200 1/h","mu":"350 1/h"})"},
    {"Q. You had the driver seeing 150 m ahead around the bend?\nA. Yes, 150 m of sight distance.\nQ. And the "
     "radius, measured along the inside lane?\nA. Roughly 320 m.\nQ. What clearance from that lane is needed?",
     "horizontal_sight_offset", R"({"S":"150 m","R":"320 m"})"},
    // an answer that says the question's figure again only confirms it
    {"Q. The road was wet and the friction about 0.4?\nA. 0.4, yes.\nQ. And the skid marks ran 31 metres on the "
     "level?\nA. Yes.\nQ. What speed at the start of the skid?",
     "skid_speed", R"({"d":"31 m","f":0.4,"G":0})"},
    {"Q. The van was braking at 0.6 g?\nA. About 0.6 g.\nQ. From 80 km/h?\nA. 80, yes, by the recorder.\nQ. How far "
     "did it travel while braking?",
     "braking_distance", R"({"v":"80 km/h","a":"5.88399 m/s^2"})"},
    // ... and so does an answer that affirms a figure the other speaker stated
    {"Q. The freight train weighed 900 tonnes and ran at 80 km/h when the brakes were applied.\nA. 80, yes.\nQ. Brake "
     "force 600 kN, Davis A 12 kN, B 200 N*s/m and C 9 N*s^2/m^2, on level track.\nA. Correct.\nQ. How far did it "
     "run before stopping?",
     "train_braking_distance",
     R"({"m":"900 t","v1":"80 km/h","F_b":"600 kN","A":"12 kN","B":"200 N*s/m","C":"9 N*s^2/m^2","G":0})"},
    // a row's or an item's label before a named value is context
    {"Row 9: speed 40 mph, deceleration 11 ft/s^2. Braking distance?", "braking_distance",
     R"({"v":"40 mph","a":"11 ft/s^2"})"},
    {"Item 3 - radius 300 m; item 4 - superelevation 6 %; item 5 - side friction 0.15. Max safe speed on the curve?",
     "curve_safe_speed", R"({"R":"300 m","e":0.06,"f":0.15})"},
    {"case 12) skid marks 30 m, friction 0.6, level road: speed at the start of the skid?", "skid_speed",
     R"({"d":"30 m","f":0.6,"G":0})"},
};

// A mail as pasted: the header's lines, the signature under "--", under
// a sign-off or from a line of a name and a telephone number parted by
// bars, "Sent from my phone", a sign-off after the question and the
// numbers a subject line names things by say nothing; a reply's correction
// stands over the quoted value.
const Solved kMail[] = {
    {"From: Lina Park <lina.park@example.org>\nSent: Thursday, 6 March 2025 09:12\nTo: Design Review\nSubject: sight "
     "distance\n\nHi all, design speed 80 km/h, reaction time 2.5 s, deceleration 3.4 m/s2. What stopping sight distance "
     "do we need?\n\nKind regards,\nLina Park\nSenior Engineer | Roads Division\nT 02 9555 0147 | M 0400 555 318",
     "stopping_sight_distance", R"({"v":"80 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
    {"Could you run the braking distance for the shuttle: 45 km/h, 2.8 m/s2 decel.\nThanks, Omar\nOmar Haddad | Fleet "
     "Ops | +44 20 7946 0321\nSent from my phone",
     "braking_distance", R"({"v":"45 km/h","a":"2.8 m/s^2"})"},
    {"Toll lane sees 150 veh/h and serves 200 veh/h, single server. Mean queue length? Thanks in advance!\n--\nJ. Ortiz, "
     "ext. 4471",
     "mm1_queue", R"({"lam":"150 1/h","mu":"200 1/h"})"},
    {"Ignore my earlier figure: arrivals are actually 260 veh/h.\n> On Tue 11 Mar, Ken Ito wrote:\n> Booth serves "
     "300 veh/h, arrivals 240 veh/h, M/M/1. Average queue length?",
     "mm1_queue", R"({"lam":"260 1/h","mu":"300 1/h"})"},
    {"RE: Culvert 12 crossing - Pump station 3 access\n\nDesign speed 70 km/h on the approach, reaction time 2 s and "
     "deceleration 3.4 m/s2. Stopping sight distance?\n\nPriya Nair | Drainage & Roads | (02) 555 8123",
     "stopping_sight_distance", R"({"v":"70 km/h","t_r":"2 s","a":"3.4 m/s^2"})"},
    {"Subject: RE: Hill 2 brake test\n\nCoach at 60 km/h, decel 3.0 m/s2. Braking distance please?\nDr. Tomas Reyes | "
     "Vehicle Testing Lab | Ofc 555-0172\nCONFIDENTIAL: for the addressee only.",
     "braking_distance", R"({"v":"60 km/h","a":"3.0 m/s^2"})"},
    // a reply's correction takes back the quoted value it names, by "not"
    // or by a word that sets it aside, and the quote's other facts count
    {"Correction before you run it: the bend was re-tested at 0.13 side friction, so ignore the 0.16 below. Radius "
     "and superelevation unchanged. Maximum safe speed?\n\n> On Mon, Sam Ode wrote:\n> radius 220 m, superelevation "
     "6%, side friction 0.16.",
     "curve_safe_speed", R"({"R":"220 m","e":0.06,"f":0.13})"},
    {"Re-measured: the skid is 38 m long, not 33 - wrong tyre mark. Friction 0.65, level road. Speed at the start of "
     "the skid?\n\n> Skid 33 m on dry asphalt.",
     "skid_speed", R"({"d":"38 m","f":0.65,"G":0})"},
    {"Free-flow should be 95 km/h, not 90. Capacity per lane?\n\n> vf = 90 km/h, kj = 140 veh/km", "greenshields_capacity",
     R"({"vf":"95 km/h","kj":"140 1/km"})"},
    // a value in the subject keeps its unit and stays a value
    {"FW: bus at 50 km/h, Depot 4 gate\n\nIt decelerates at 2.5 m/s2 on the ramp. Braking distance?", "braking_distance",
     R"({"v":"50 km/h","a":"2.5 m/s^2"})"},
};

TEST(LayoutQuestions, MailFurnitureSaysNothing) {
  for (const Solved& c : kMail) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
  // A "Thanks" that opens a mail signs nothing off.
  ask_test::expect_read("Thanks!\nSpeed 70 km/h, deceleration 3.1 m/s2. Braking distance?", "braking_distance",
                        R"({"v":"70 km/h","a":"3.1 m/s^2"})", "SOLVED");
  // A quoted value set aside with nothing in its place leaves its input to
  // be asked for.
  const char* set_aside =
      "Ignore the 2.5 s below, I will send the reaction time later. Speed 80 km/h, deceleration 3.4 m/s2. Stopping "
      "sight distance?\n\n> reaction 2.5 s";
  EXPECT_NE(member(ask::ask(set_aside), "outcome"), "SOLVED") << set_aside;
}

TEST(LayoutQuestions, ConversationsAreReadByTheirFacts) {
  for (const Solved& c : kTurns) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

// Where the turns do not settle which quantity a value is, the reader asks.
TEST(LayoutQuestions, AValueAnsweredToNoRoleIsAsked) {
  const char* const kAsked[] = {
      // the question names no quantity
      "Ben: skid marks were 25 m on a level road\nAna: what did you get?\nBen: 0.7\nAna: so the speed at the start of the skid?",
      // it names two, and the answer is bare numbers
      "Tom: curve of radius 220 m, what's the max safe speed?\nPriya: friction and superelevation?\nTom: 0.15 and 0.06",
  };
  for (const char* q : kAsked) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q << "\n  " << json::write(a);
    EXPECT_NE(member(a, "message").find("say which quantity"), std::string::npos) << q << "\n  " << member(a, "message");
  }
}

// A label of a field's words ("Speed:", "Given:") is no speaker's: such
// lines read as they did.
TEST(LayoutQuestions, FieldLabelsAreNoSpeakers) {
  ask_test::expect_read("Speed: 55 mph\nDeceleration: 10 ft/s^2\nBraking distance?", "braking_distance",
                        R"({"v":"55 mph","a":"10 ft/s^2"})", "SOLVED");
  ask_test::expect_read("Given: skid marks 40 m, friction 0.55, level road\nFind: the speed at the start of the skid", "skid_speed",
                        R"({"d":"40 m","f":0.55,"G":0})", "SOLVED");
}

// A column that counts its rows 1, 2, 3 ... under a header that is neither
// a row number's nor a quantity with its unit: it could be either, and the
// reader asks rather than answer.
TEST(LayoutQuestions, AColumnReadTwoWaysIsAsked) {
  const char* const kAsked[] = {
      "veh speed_kmh\n1 62\n2 71\n3 58\n4 66\n-> 85th percentile speed",
      "car,v_kmh\n1,54\n2,61\n3,49\n-> space mean speed",
  };
  for (const char* q : kAsked) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(member(a, "outcome"), "SOLVED") << q;
    EXPECT_NE(member(a, "message").find("counts its rows"), std::string::npos) << q << "\n  " << member(a, "message");
  }
}

// A row of a pasted table gives every cell: a length measured from a point
// whose name is an identifier's word ("TS") is a length, and an option's
// word in its cell is read or asked about, never left to the default.
TEST(LayoutQuestions, EveryCellOfAOneRowTableCounts) {
  ask_test::expect_read("Point | R [m] | Ls [m] | distance from TS [m]\nP4 | 500 | 100 | 60\nx and y of the point?",
                        "clothoid_coordinates", R"({"R":"500 m","L_s":"100 m","s":"60 m"})", "SOLVED");
  const char* const kAsked[] = {
      "mass (kg) | wheelbase (m) | front axle to CG (m) | CG height (m) | friction | driven\n"
      "1600 | 2.8 | 1.2 | 0.55 | 0.8 | front\ntraction-limited force?",
      "mass (kg)\twheelbase (m)\tCG to front axle (m)\tCG height (m)\tmu\taxle driven\n"
      "1450\t2.6\t1.1\t0.5\t0.9\tfront\ntraction-limited acceleration?",
  };
  for (const char* q : kAsked) {
    const json::Value a = ask::ask(q);
    const json::Value* read = a.find("inputs");
    const json::Value* drive = read != nullptr ? read->find("drive") : nullptr;
    if (member(a, "outcome") == "SOLVED") {
      EXPECT_TRUE(drive != nullptr && drive->text() == "front") << q << "\n  " << json::write(a);
    }
  }
}

// A key's unit of another kind than the input's, or a comment's units
// that are too few for the arguments, give no value: the reader asks.
TEST(LayoutQuestions, AKeysUnitOfAnotherKindIsAsked) {
  const char* const kAsked[] = {
      "{'decel_kmh': 3.2, 'speed_kmh': 80} braking distance",
      "brake(v=80, a=3.4)  # km/h\nbraking distance?",
      "ssd = {'speed_kmh': 90, 'prt_m': 2.5, 'decel_mps2': 3.4}\n# stopping sight distance",
  };
  for (const char* q : kAsked) EXPECT_NE(member(ask::ask(q), "outcome"), "SOLVED") << q;
}

// Rows of a sheet: a row's label names its input and writes its unit as a
// suffix ("_kmh", "_veh/mi"), whatever the order of the rows; a label that
// is the input's own symbol places its value; cells parted by bars are
// clauses; a heading names the role of every value in its group; cell
// references say nothing.
const Solved kSheetRows[] = {
    {"occ_vpkm\t15\t32\t50\t74\nspeed_kmh\t90\t72\t55\t33\ngreenshields fit", "greenshields_fit",
     R"({"densities":[15,32,50,74],"speeds":[90,72,55,33]})"},
    {"k_veh/mi | 24 | 48 | 80 | 120\nu_mph | 55 | 46 | 33 | 20\nfit greenberg", "greenberg_fit",
     R"({"densities":[14.912909,29.825817,49.709695,74.564543],"speeds":[88.51392,74.029824,53.108352,32.18688]})"},
    {"spd_mph: 30, 35, 40, 45 -> space mean speed", "time_and_space_mean_speed",
     R"({"speeds":[48.28032,56.32704,64.37376,72.42048]})"},
    {"radar_mph col C (C2:C5) 30, 35, 40, 45\ntime mean and space mean speed", "time_and_space_mean_speed",
     R"({"speeds":[48.28032,56.32704,64.37376,72.42048]})"},
    {"quarter car\nk_t | 190 kN/m\nk_s | 24 kN/m\nm_u | 40 kg\nm_s | 350 kg\nbody and wheel hop frequencies",
     "quarter_car_frequencies", R"({"m_s":"350 kg","m_u":"40 kg","k_s":"24 kN/m","k_t":"190 kN/m"})"},
    {"m_s\t300\tkg\nm_u\t38\tkg\nk_s\t18\tkN/m\nk_t\t210\tkN/m\nquarter car frequencies", "quarter_car_frequencies",
     R"({"m_s":"300 kg","m_u":"38 kg","k_s":"18 kN/m","k_t":"210 kN/m"})"},
    {"queue: k 120 veh/km, q 600 veh/h | arriving: k 25 veh/km, q 1400 veh/h | shockwave speed?", "shockwave_speed",
     R"({"q1":"1400 1/h","k1":"25 1/km","q2":"600 1/h","k2":"120 1/km"})"},
    {"downstream: q 800 vph, k 95 veh/km; upstream: q 1700 vph, k 28 veh/km; shock wave speed", "shockwave_speed",
     R"({"q1":"1700 1/h","k1":"28 1/km","q2":"800 1/h","k2":"95 1/km"})"},
};

// A field whose name writes a unit before its colon ("speeds mph:",
// "dens (veh/mi):") gives it to every number of the field, whether the
// field ends its line, a comma or "and" ends it, or another field follows.
const Solved kFieldUnits[] = {
    {"Greenshields fit\nspeeds mph: 50 42 31 22\ndensity veh/mi: 20 45 80 110", "greenshields_fit",
     R"({"speeds":[80.4672,67.592448,49.889664,35.405568],"densities":[12.427424,27.961704,49.709695,68.350831]})"},
    {"Underwood fit, spd mph: 60 50 40 30, dens veh/mi: 10 20 35 50", "underwood_fit",
     R"({"speeds":[96.56064,80.4672,64.37376,48.28032],"densities":[6.213712,12.427424,21.747992,31.06856]})"},
    {"Underwood fit; speeds (mph): 60 50 40 30 and densities (veh/mi): 10 20 35 50", "underwood_fit",
     R"({"speeds":[96.56064,80.4672,64.37376,48.28032],"densities":[6.213712,12.427424,21.747992,31.06856]})"},
};

// A label's end names the first or the second of a pair ("_in"/"_out",
// "_up"/"_dn", "_from"/"_to"), whatever the order of the rows.
const Solved kPairEnds[] = {
    {"crest curve\ng_out\t-2.0%\ng_in\t+3.5%\nSSD\t160 m\nminimum length?", "crest_curve_length",
     R"({"g1":0.035,"g2":-0.02,"S":"160 m"})"},
    {"k_dn=100 veh/km k_up=30 veh/km vf=90 km/h kj=130 veh/km greenshields shockwave", "greenshields_shockwave",
     R"({"vf":"90 km/h","kj":"130 1/km","k1":"30 1/km","k2":"100 1/km"})"},
    {"accel lane\nv_to | 90 | km/h\nv_from | 40 | km/h\na | 1.2 | m/s^2\nlength to accelerate?", "acceleration_distance",
     R"({"v1":"40 km/h","v2":"90 km/h","a":"1.2 m/s^2"})"},
    {"slowing on the off-ramp\nv_out\t50 km/h\nv_in\t100 km/h\nf\t0.3\ngrade\t0 %\ndistance to slow?",
     "speed_reduction_distance", R"({"v1":"100 km/h","v2":"50 km/h","f":0.3,"G":0})"},
};

// A row number is no value ("bay#", "trial#"), a row that sums the rows
// above is no row of data, and a named row under numbered rows is a line
// of its own.
const Solved kSheetTables[] = {
    {"bay#\tarr_s\tsvc_s\n1\t0\t12\n2\t9\t15\n3\t20\t11\n4\t41\t14\nFIFO mean wait?", "fifo_queue_simulation",
     R"({"arrivals":[0,9,20,41],"service":[12,15,11,14]})"},
    {"obs | spd_kmh\n1 | 52\n2 | 61\n3 | 47\nTOTAL | 160\ntime mean and space mean speed", "time_and_space_mean_speed",
     R"({"speeds":[52,61,47]})"},
    {"trial#\tt_min\n1\t22\n2\t25\n3\t24\n4\t30\n5\t27\nfree-flow time\t18 min\ntravel time reliability indices",
     "travel_time_reliability", R"({"times":[22,25,24,30,27],"t_free":18})"},
};

TEST(LayoutQuestions, AFieldNamesUnitIsEveryNumbersOfIt) {
  for (const Solved& c : kFieldUnits) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

TEST(LayoutQuestions, SheetRowsAreReadByTheirLabels) {
  for (const Solved& c : kSheetTables) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
  for (const Solved& c : kSheetRows) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
  for (const Solved& c : kPairEnds) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
  // A label that writes no unit over a number that writes none: asked,
  // never read in the input's own unit.
  const char* const kAsked[] = {
      "vf=95 km/h  kj=150 veh/km  k_up=40  k_dn=110  -> greenshields shock speed",
      "a | 20 | 35 | 60 | 85\nb | 80 | 66 | 44 | 25\nu | 1 | 2 | 3 | 4\ngreenshields fit",
  };
  for (const char* q : kAsked) EXPECT_NE(member(ask::ask(q), "outcome"), "SOLVED") << q;
}

// A line that opens with its own name and "=" or ":" keeps its words and
// its unit: the value ending the line before takes neither ("eff 0.90" over
// "Cd = 0.30" is no drag coefficient, nor 0.90 candela). A document's part
// numbered after a capitalised word ("Annex B.4", "Fig.3") is no value.
const Solved kLineNames[] = {
    {"Time from 80 to 120 km/h at constant power: m = 1400 kg, P = 90 kW, efficiency 0.88\ndrag coefficient = 0.32, A = 2.2 m^2",
     "acceleration_under_power", R"({"m":"1400 kg","P":"90 kW","v1":"80 km/h","v2":"120 km/h","eta":0.88,"C_D":0.32,"A":"2.2 m^2"})"},
    {"constant power run 50->100 km/h\n  mass = 1250 kg, power = 75 kW, driveline eff 0.92\n  Cd = 0.29, frontal area = 2.0 m^2\nhow long does it take?",
     "acceleration_under_power", R"({"m":"1250 kg","P":"75 kW","v1":"50 km/h","v2":"100 km/h","eta":0.92,"C_D":0.29,"A":"2.0 m^2"})"},
    {"Annex C.3 braking check. Stopping distance with air resistance from 160 km/h for a 1500 kg car, mu 0.8, "
     "drag coefficient 0.3, frontal area 2.1 m2, braking efficiency 0.85.",
     "braking_with_air_resistance", R"({"m":"1500 kg","v1":"160 km/h","mu":0.8,"C_D":0.3,"A":"2.1 m^2","eta":0.85})"},
    {"See Fig.2 and Table A.1.4: braking distance at 90 km/h with 3.4 m/s2 deceleration", "braking_distance",
     R"({"v":"90 km/h","a":"3.4 m/s^2"})"},
};

TEST(LayoutQuestions, ALineNamingItsOwnValueKeepsItsWords) {
  for (const Solved& c : kLineNames) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
}

// A value named bare in code ("R=120", "f=0.13") and said again in words
// with its unit or in percent is one value: the unit is the words', and
// the number said twice is no second value. A bare name's number that the
// words never give a unit, or give another number, is asked.
const Solved kSaidTwice[] = {
    {"def tip_speed(track=1.7, h_cg=0.8, R=120, e=0.05):\n    \"\"\"Truck on a 120 m ramp, 5% superelevation, track width 1.7 m, "
     "CG 0.8 m high. Rollover speed?\"\"\"",
     "rollover_threshold", R"({"t_w":"1.7 m","h":"0.8 m","R":"120 m","e":0.05})"},
    {"super_needed(v_kmh=90, r_m=400, f=0.13)  # a 400 m curve at 90 km/h with side friction 0.13: how much superelevation?",
     "superelevation_required", R"({"v":"90 km/h","R":"400 m","f":0.13})"},
    {"yellow(v_mph=40, prt=1.0, decel=10, grade=0.03)  # 40 mph approach, 1 s reaction, 10 ft/s2 decel, 3% upgrade. Yellow time?",
     "yellow_change_interval", R"({"v":"40 mph","t_r":"1 s","a":"10 ft/s^2","G":0.03})"},
};

TEST(LayoutQuestions, AValueNamedBareAndSaidAgainWithItsUnitIsOneValue) {
  for (const Solved& c : kSaidTwice) ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
  const char* const kAsked[] = {
      "R = 250, v = 80 km/h, e = 0.06. Side friction demand?",
      "def tip_speed(track=1.7, h_cg=0.8, R=120, e=0.05):\n    \"\"\"Truck on a 120 m ramp, 5% superelevation, track width 1.7 m, "
      "CG 0.9 m high. Rollover speed?\"\"\"",
  };
  for (const char* q : kAsked) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "outcome"), "NEEDS_INPUT") << q;
    EXPECT_NE(member(a, "message").find("needs a unit of its kind"), std::string::npos) << q;
  }
}

// Prose with commas, brackets and colons is no table: decimal commas and
// lists written in a sentence read as before.
TEST(LayoutQuestions, ProseIsLeftAsWritten) {
  const json::Value a = ask::ask("Spot speeds (km/h): 44, 51, 38, 47, 55, 42. Time mean and space mean speed?");
  EXPECT_EQ(member(a, "capability"), "transport_time_and_space_mean_speed");
  const json::Value* inputs = a.find("inputs");
  ASSERT_NE(inputs, nullptr);
  json::ParseError err;
  std::string why;
  EXPECT_TRUE(read_values::same_inputs(*inputs, *json::parse(R"({"speeds":[44,51,38,47,55,42]})", &err), &why))
      << why;
}

}  // namespace
