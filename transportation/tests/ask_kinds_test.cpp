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

// Two open inputs of one kind that no word tells apart are the writer's to
// place, whatever order the values come in.
TEST(AskKinds, TwoOpenInputsOfOneKindAreNeverGuessed) {
  expect_asked("Moving block line: length L = 140 m, line speed 90 km/h, dwell 35 s, d = 1.3 m/s^2, "
               "x = 1.1 m/s^2, safety margin 60 m. Minimum headway at the station?");
}

}  // namespace
