// Values whose word the reader does not know as a name of the input: a
// symbol of the writer's own after words that do name it, units spelled out
// as they are said, and a value whose unit only one open input takes. Each
// class in several wordings, units and orders; and the questions where the
// kind alone cannot tell two inputs apart, which the reader must ask.
#include <gtest/gtest.h>

#include "ask_expect_read.h"

namespace {

using ask_test::Case;
using ask_test::expect_asked;
using ask_test::expect_solved;

TEST(AskKinds, AWritersOwnSymbolAfterTheWordsOfItsInput) {
  const Case cases[] = {
      {"Moving block line: train length L = 140 m, line speed 90 km/h, acceleration a = 1.1 m/s^2, service braking "
       "d = 1.3 m/s^2, dwell 35 s, safety margin 60 m. Minimum headway at the station?",
       "rail_station_headway",
       R"({"v":"90 km/h","a":"1.1 m/s^2","b":"1.3 m/s^2","L_t":"140 m","t_d":"35 s","s_m":"60 m"})"},
      {"Dwell 40 s, margin 45 m, speed 80 km/h, braking rate B = 1.0 m/s^2, accel 0.9 m/s^2 and a train length of "
       "l = 120 m: station headway?",
       "rail_station_headway",
       R"({"v":"80 km/h","a":"0.9 m/s^2","b":"1.0 m/s^2","L_t":"120 m","t_d":"40 s","s_m":"45 m"})"},
      {"Problem 2. Given: m = 1700 kg, wheelbase 2.8 m, b = 1.25 m from the front axle to the CG, cornering stiffness "
       "1,300 N/deg front and 1,250 N/deg rear. Find the understeer gradient.",
       "understeer_gradient", R"({"m":"1700 kg","L":"2.8 m","l_f":"1.25 m","C_f":"1300 N/deg","C_r":"1250 N/deg"})"},
      {"Upstream of the work zone the flow is q_1 = 1400 veh/h with density k_a = 22 veh/km; downstream it is 1700 "
       "veh/h at 45 veh/km. Shockwave speed?",
       "shockwave_speed", R"({"q1":"1400 1/h","k1":"22 1/km","q2":"1700 1/h","k2":"45 1/km"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskKinds, UnitsSaidInWords) {
  const Case cases[] = {
      {"loaded van two thousand eight hundred kilos cornering at four metres per second squared lateral, CG height "
       "eight hundred and fifty millimetres, track one point seven metres, load on the outside wheels",
       "lateral_load_transfer", R"({"m":"2800 kg","a_y":"4 m/s^2","h":"850 mm","t_w":"1.7 m"})"},
      {"hatchback twelve hundred kilos front wheel drive wheelbase two and a half metres CG one metre behind the front "
       "axle and forty five centimetres high friction point eight, max acceleration before wheelspin",
       "traction_limited_acceleration",
       R"({"m":"1200 kg","L":"2.5 m","l_f":"1 m","h":"45 cm","mu":0.8,"drive":"front"})"},
      {"quarter car sprung three hundred kilos unsprung thirty five kilos spring twenty kilonewtons per metre tyre one "
       "ninety kilonewtons per metre damper fourteen hundred newton seconds per metre road input at two hertz body "
       "transmissibility",
       "quarter_car_transmissibility",
       R"({"m_s":"300 kg","m_u":"35 kg","k_s":"20 kN/m","c_s":"1400 N*s/m","k_t":"190 kN/m","f":"2 Hz"})"},
      {"yaw natural frequency and damping at ninety kilometres an hour, mass fifteen hundred kilos, yaw inertia two "
       "thousand four hundred kilogram metres squared, wheelbase two point six metres, CG one point two metres from the "
       "front axle, front cornering stiffness seventy thousand newtons per radian, rear eighty thousand newtons per "
       "radian",
       "yaw_natural_frequency",
       R"({"m":"1500 kg","Iz":"2400 kg*m^2","L":"2.6 m","l_f":"1.2 m","C_f":"70000 N/rad","C_r":"80000 N/rad","u":"90 km/h"})"},
      {"yaw frequency and damping at 90 km/h: mass 1500 kg, yaw inertia 2400 kgm2, wheelbase 2.6 m, CG 1.2 m from the "
       "front axle, cornering stiffness 70000 N/rad front and 80000 N/rad rear",
       "yaw_natural_frequency",
       R"({"m":"1500 kg","Iz":"2400 kg*m^2","L":"2.6 m","l_f":"1.2 m","C_f":"70000 N/rad","C_r":"80000 N/rad","u":"90 km/h"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// The model's symbol written with or without its "_", or with its
// subscript spelled out as a word that begins with it.
TEST(AskKinds, SymbolsWithTheirSubscriptsWrittenOut) {
  const Case cases[] = {
      {"sig = {'q_arr_vph': 900, 'k_arr_vpkm': 18, 'k_jam_vpkm': 140, 'q_sat_vph': 1750, 'k_sat_vpkm': 55, "
       "'red_s': 40}  # shockwave: when does the queue reach its longest?",
       "signal_queue_shockwave",
       R"({"q_a":"900 1/h","k_a":"18 1/km","k_j":"140 1/km","q_s":"1750 1/h","k_s":"55 1/km","r":"40 s"})"},
      {"gap(v_kmh=90, t_r_s=1.0, a_lead_g=0.8, a_follow_g=0.55)  # leader brakes hard; minimum initial gap?",
       "safe_following_gap", R"({"v":"90 km/h","t_r":"1.0 s","a_l":"7.84532 m/s^2","a_f":"5.3936575 m/s^2"})"},
      {"gap(v_kmh=90, t_r_s=1.0, a_follow_g=0.55, a_lead_g=0.8)  # leader brakes hard; minimum initial gap?",
       "safe_following_gap", R"({"v":"90 km/h","t_r":"1.0 s","a_l":"7.84532 m/s^2","a_f":"5.3936575 m/s^2"})"},
      {"Two traffic states: q_1 = 1500 veh/h, k_1 = 24 veh/km upstream; q_2 = 1800 veh/h, k_2 = 60 veh/km "
       "downstream. Shockwave speed?",
       "shockwave_speed", R"({"q1":"1500 1/h","k1":"24 1/km","q2":"1800 1/h","k2":"60 1/km"})"},
      {"Headway at the platform with L_train = 130 m, t_dwell = 30 s, s_margin = 50 m, v = 80 km/h, a = 1.0 m/s^2 "
       "and b = 1.2 m/s^2?",
       "rail_station_headway",
       R"({"v":"80 km/h","a":"1.0 m/s^2","b":"1.2 m/s^2","L_t":"130 m","t_d":"30 s","s_m":"50 m"})"},
      {"quarter car 320 kg sprung 38 kg unsprung spring 21 kN/m tyre 190 kN/m: body bounce and wheel hop frequencies",
       "quarter_car_frequencies", R"({"m_s":"320 kg","m_u":"38 kg","k_s":"21 kN/m","k_t":"190 kN/m"})"},
      {"road input at two hertz, quarter car with three hundred and twenty kilos sprung thirty eight kilos unsprung "
       "spring twenty one kilonewtons per metre damper fourteen hundred newton seconds per metre tyre one ninety "
       "kilonewtons per metre, body transmissibility",
       "quarter_car_transmissibility",
       R"({"m_s":"320 kg","m_u":"38 kg","k_s":"21 kN/m","c_s":"1400 N*s/m","k_t":"190 kN/m","f":"2 Hz"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A value whose unit only one open input takes goes to it even where the
// words beside it are those of an input another value is named as more
// strongly; never where a word of that input stands right beside it.
TEST(AskKinds, TheOneOpenInputOfTheValuesKind) {
  const Case cases[] = {
      {"A signal mast stands 5 m from the inside-lane centreline of a 280 m radius curve. Sight distance available?",
       "sight_distance_from_offset", R"({"R":"280 m","M":"5 m"})"},
      {"On a curve of radius 420 m a hedge grows 7.5 m in from the inside lane centreline: how much sight distance is "
       "left?",
       "sight_distance_from_offset", R"({"R":"420 m","M":"7.5 m"})"},
      {"NEW SIGN GANTRY FOOTING 6.0M OFF INNER LANE CL ON 350M RAD CURVE. AVAIL SIGHT DIST??",
       "sight_distance_from_offset", R"({"R":"350 m","M":"6.0 m"})"},
      // a label that is also a symbol of an input of another kind
      {"Car: 1420 kg, front cornering stiffness 58000 N/rad, rear cornering stiffness 64000 N/rad, wheelbase 2.65 m, "
       "CG 1.15 m behind the front axle. Understeer gradient?",
       "understeer_gradient", R"({"m":"1420 kg","L":"2.65 m","l_f":"1.15 m","C_f":"58000 N/rad","C_r":"64000 N/rad"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  expect_asked("Curve radius 300 m, not the 250 m radius of the old design. Sight distance available?");
}

// Two values of one kind named by their sides or order words, the unit
// written once after the last side word; in either order.
TEST(AskKinds, PairsNamedBySideWordsBeforeTheirUnit) {
  const Case cases[] = {
      {"so a fourteen hundred kilo car wheelbase two point six metres CG one point one metres from the front axle "
       "cornering stiffnesses sixty thousand front seventy thousand rear newtons per radian does it understeer",
       "understeer_gradient", R"({"m":"1400 kg","L":"2.6 m","l_f":"1.1 m","C_f":"60000 N/rad","C_r":"70000 N/rad"})"},
      {"car 1400 kg, wheelbase 2.6 m, CG 1.1 m behind the front axle, cornering stiffness 60000 rear and 70000 front "
       "N/rad: understeer gradient?",
       "understeer_gradient", R"({"m":"1400 kg","L":"2.6 m","l_f":"1.1 m","C_f":"70000 N/rad","C_r":"60000 N/rad"})"},
      {"Bicycle model at steady state: $m = 1500\\,\\text{kg}$, $L = 2.6\\,\\text{m}$, $a = 1.2\\,\\text{m}$ (front "
       "axle to CG), $C_{\\alpha f} = 70{,}000\\,\\text{N/rad}$, $C_{\\alpha r} = 85{,}000\\,\\text{N/rad}$. At "
       "$u = 20\\,\\text{m/s}$ and front steer $\\delta = 1.5^\\circ$, find the yaw rate.",
       "steady_state_cornering",
       R"({"m":"1500 kg","L":"2.6 m","l_f":"1.2 m","C_f":"70000 N/rad","C_r":"85000 N/rad","u":"20 m/s","delta":"1.5 deg"})"},
      {"how much steer to hold a 70 metre radius at forty kilometres an hour, car sixteen hundred kilos, wheelbase two "
       "point seven metres, front axle to CG one point two metres, cornering stiffness sixty five thousand newtons per "
       "radian front seventy five thousand rear",
       "steer_angle_for_radius",
       R"({"m":"1600 kg","L":"2.7 m","l_f":"1.2 m","C_f":"65000 N/rad","C_r":"75000 N/rad","u":"40 km/h","R":"70 m"})"},
      {"yaw natural frequency and damping at ninety kilometres an hour mass fifteen hundred kilos yaw inertia two "
       "thousand five hundred kilogram metres squared wheelbase two point six metres CG one point two metres from the "
       "front front cornering stiffness seventy thousand rear eighty thousand newtons per radian",
       "yaw_natural_frequency",
       R"({"m":"1500 kg","Iz":"2500 kg*m^2","L":"2.6 m","l_f":"1.2 m","C_f":"70000 N/rad","C_r":"80000 N/rad","u":"90 km/h"})"},
      // a coefficient before an area's word keeps no unit of the area after it
      {"Coast down: truck 12000 kg, Cd 0.62 frontal 7.9 m2, rolling 0.007, from 90 to 60 km/h. Distance?", "coast_down",
       R"({"m":"12000 kg","v1":"90 km/h","v2":"60 km/h","C_D":0.62,"A":"7.9 m^2","f_r":0.007})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// Digits, units and marks typed in full width.
TEST(AskKinds, FullWidthDigitsAndUnits) {
  const Case cases[] = {
      {"Speed limit \uff16\uff10\uff4b\uff4d\uff0f\uff48, level road, reaction time 1.0 s, deceleration 3.0 m/s\u00b2. "
       "How long should the yellow be?",
       "yellow_change_interval", R"({"v":"60 km/h","t_r":"1.0 s","a":"3.0 m/s^2","G":0.0})"},
      {"Greenshields\uff1a free flow speed \uff18\uff15\uff4b\uff4d/\uff48\uff52, jam density 130 veh/km. Capacity?",
       "greenshields_capacity", R"({"vf":"85 km/h","kj":"130 1/km"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A start from rest said as railways say it leaves the one speed written as
// the final speed.
TEST(AskKinds, AStartFromAStand) {
  expect_solved({"Loaded ore train, 5,000 t all up. From a stand to 50 km/h on a 0.3% rising grade: max tractive effort "
                 "500 kN, 5 MW at the rail, Davis A = 30 kN, B = 350 N·s/m, C = 14 N·s²/m², default rotating mass "
                 "factor. Time and distance?",
                 "train_acceleration",
                 R"({"m":"5000 t","v1":"0 m/s","v2":"50 km/h","F_max":"500 kN","P":"5 MW","A":"30 kN","B":"350 N*s/m",)"
                 R"("C":"14 N*s^2/m^2","G":0.003})"});
}

// Two open inputs of one kind that no word tells apart are the writer's to
// place, whatever order the values come in.
TEST(AskKinds, TwoOpenInputsOfOneKindAreNeverGuessed) {
  expect_asked("Moving block line: length L = 140 m, line speed 90 km/h, dwell 35 s, d = 1.3 m/s^2, "
               "x = 1.1 m/s^2, safety margin 60 m. Minimum headway at the station?");
}

}  // namespace
