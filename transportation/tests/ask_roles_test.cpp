// Every value by its role, end to end through the question reader: a total
// written per item, a value derived from two others, pairs and lists placed
// by the words that name them, counts never left to a default, units read
// by what they measure and text that is no number. Each case names the
// capability, every value it must read (quantities with their units) and
// the outcome: solved, or asked (NEEDS_INPUT) where the words do not settle
// a value's role. An answer that guesses is the fault these tables catch.
#include <gtest/gtest.h>

#include <string>

#include "ask_answer_text.h"
#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

struct Case {
  const char* question;
  const char* key;      // without the "transport_" prefix
  const char* inputs;   // every value read, as JSON
  const char* outcome;  // "SOLVED", or "NEEDS_INPUT" when the reader must ask
};

void expect_read(const Case& c) { ask_test::expect_read(c.question, c.key, c.inputs, c.outcome); }

TEST(AskRoles, TotalsWrittenPerItem) {
  const Case cases[] = {
      // the count stated in figures, in words, joined to its noun
      {"Optimum cycle by Webster for 3 phases losing 5 s each; critical ratios 0.30, 0.25 and 0.20", "webster_optimum_cycle",
       R"({"L":"15 s","y":[0.30,0.25,0.20]})", "SOLVED"},
      {"Webster's cycle length for a three-phase signal with 4.5 s of lost time in each phase, y = 0.22, 0.31, 0.17",
       "webster_optimum_cycle", R"({"L":"13.5 s","y":[0.22,0.31,0.17]})", "SOLVED"},
      {"Split a 110 s cycle into greens: 2-phase signal, lost time 6 s per phase, flow ratios 0.35 and 0.40",
       "signal_green_splits", R"({"C":"110 s","L":"12 s","y":[0.35,0.40]})", "SOLVED"},
      // no count stated: one phase per flow ratio listed
      {"green split for an 95 s cycle, flow ratios 0.2, 0.3, 0.15, 0.1, each phase loses 3 s", "signal_green_splits",
       R"({"C":"95 s","L":"12 s","y":[0.2,0.3,0.15,0.1]})", "SOLVED"},
      // a total written as a total stays as written
      {"Webster optimum cycle, total lost time 14 s, y 0.3 0.25 0.2", "webster_optimum_cycle",
       R"({"L":"14 s","y":[0.3,0.25,0.2]})", "SOLVED"},
      // a value per item headed by its words and a colon
      {"Optimum cycle? Lost time per phase: 3 s. Critical flow ratios: 0.21, 0.19, 0.24.", "webster_optimum_cycle",
       R"({"L":"9 s","y":[0.21,0.19,0.24]})", "SOLVED"},
      // "each" after the item's noun, or before "of" and the item
      {"Webster cycle: three phases, each losing 4 s, critical flow ratios 0.30, 0.25 and 0.20", "webster_optimum_cycle",
       R"({"L":"12 s","y":[0.30,0.25,0.20]})", "SOLVED"},
      {"Each of the four phases loses 3.5 s; y = 0.2, 0.18, 0.25, 0.1. Optimum cycle?", "webster_optimum_cycle",
       R"({"L":"14 s","y":[0.2,0.18,0.25,0.1]})", "SOLVED"},
      {"green splits for a 100 s cycle and 3 phases, each with 4 s lost; y 0.25, 0.3, 0.2", "signal_green_splits",
       R"({"C":"100 s","L":"12 s","y":[0.25,0.3,0.2]})", "SOLVED"},
      // counts that disagree with the ratios: asked, never multiplied
      {"optimum cycle for five phases at 4 s lost per phase, y 0.1, 0.2, 0.15, 0.12", "webster_optimum_cycle",
       R"({"y":[0.1,0.2,0.15,0.12]})", "NEEDS_INPUT"},
      // "for each of the N phases" after the value; the trade's other noun for a phase
      {"Webster cycle with lost time of 5 s for each of the 3 phases; y = 0.3, 0.25, 0.2", "webster_optimum_cycle",
       R"({"L":"15 s","y":[0.3,0.25,0.2]})", "SOLVED"},
      {"Webster cycle: 3 stages, each losing 4.5 s; y = 0.3, 0.25, 0.2", "webster_optimum_cycle",
       R"({"L":"13.5 s","y":[0.3,0.25,0.2]})", "SOLVED"},
      {"effective greens of a two-stage junction on a 75 s cycle, 4 s lost per stage, y 0.36 and 0.28",
       "signal_green_splits", R"({"C":"75 s","L":"8 s","y":[0.36,0.28]})", "SOLVED"},
      // a lost time the words call neither per phase nor the whole: the
      // total only where no phase could lose it alone, else asked
      {"Webster optimum cycle: the signal has 4 phases. Lost time 5 s. Critical flow ratios 0.2, 0.25, 0.15, 0.1",
       "webster_optimum_cycle", R"({"y":[0.2,0.25,0.15,0.1]})", "NEEDS_INPUT"},
      {"Signal at a 4-stage junction; 5 s are lost. y .2 .2 .2 .1. Optimum cycle?", "webster_optimum_cycle",
       R"({"y":[0.2,0.2,0.2,0.1]})", "NEEDS_INPUT"},
      {"optimum cycle, lost time 4 s, flow ratios 0.3, 0.25 and 0.2", "webster_optimum_cycle",
       R"({"y":[0.3,0.25,0.2]})", "NEEDS_INPUT"},
      {"Green times for a 100 s cycle: 2 phases, 6 s lost time, flow ratios 0.4 and 0.3", "signal_green_splits",
       R"({"C":"100 s","y":[0.4,0.3]})", "NEEDS_INPUT"},
      {"Webster cycle, 3 phases. Lost time is 12 s. y = 0.3, 0.25, 0.2", "webster_optimum_cycle",
       R"({"L":"12 s","y":[0.3,0.25,0.2]})", "SOLVED"},
      {"Webster, four phases: lost time 4 s in all, ratios 0.2, 0.25, 0.15, 0.1", "webster_optimum_cycle",
       R"({"L":"4 s","y":[0.2,0.25,0.15,0.1]})", "SOLVED"},
      {"Webster, four phases, L 5 s, ratios 0.2, 0.25, 0.15, 0.1", "webster_optimum_cycle",
       R"({"L":"5 s","y":[0.2,0.25,0.15,0.1]})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskRoles, ValuesDerivedFromTwoOthers) {
  const Case cases[] = {
      // a speed relative to the overtaken car is the difference itself
      {"Passing sight distance, four-component method. Average speed of the passing car 88 km/h; speed of the passing "
       "car relative to the car being overtaken 16 km/h; acceleration 2.3 km/h/s; 4 s to pull out; time in the "
       "left lane 10 s; clearance 70 m.",
       "passing_sight_distance", R"({"v":"88 km/h","m_diff":"16 km/h","a":"2.3 km/h/s","t1":"4 s","t2":"10 s","d3":"70 m"})",
       "SOLVED"},
      // a cycle stated in place of the red or the green
      {"Uniform delay at a signal: 520 veh/h arrive, saturation flow 1,750 veh/h, 75 s cycle with 30 s effective green",
       "signal_queue_uniform_delay", R"({"lam":"520 1/h","s":"1750 1/h","r":"45 s","g":"30 s"})", "SOLVED"},
      {"D/D/1 queue at a light: arrival flow 0.15 veh/s, saturation flow 0.5 veh/s, a cycle of 60 s, red 22 s",
       "signal_queue_uniform_delay", R"({"lam":"0.15 1/s","s":"0.5 1/s","r":"22 s","g":"38 s"})", "SOLVED"},
      {"signal queue and uniform delay; cycle length 1.5 min, effective green 40 s, demand 400 vph, sat. flow 1600 vph",
       "signal_queue_uniform_delay", R"({"lam":"400 1/h","s":"1600 1/h","r":"50 s","g":"40 s"})", "SOLVED"},
      // a cycle alone, or one that is not the sum of its parts: asked
      {"uniform delay at a signal for 480 veh/h arriving against a saturation flow of 1800 veh/h with a 100 s cycle", "signal_queue_uniform_delay",
       R"({"lam":"480 1/h","s":"1800 1/h"})", "NEEDS_INPUT"},
      {"uniform delay: 480 veh/h arriving, saturation flow 1800 veh/h, cycle 80 s, green 30 s, red 40 s",
       "signal_queue_uniform_delay", R"({"lam":"480 1/h","s":"1800 1/h","r":"40 s","g":"30 s"})", "NEEDS_INPUT"},
      // a speed said as a difference is the difference
      {"Passing sight distance: the passing car does 55 mph, the passed truck is 10 mph slower; acceleration 1.5 mph/s, "
       "t1 3.8 s, t2 10 s, clearance 180 ft",
       "passing_sight_distance", R"({"v":"55 mph","m_diff":"10 mph","a":"1.5 mph/s","t1":"3.8 s","t2":"10 s","d3":"180 ft"})",
       "SOLVED"},
      {"PSD with the passer at 100 km/h and the overtaken lorry 15 km/h slower, a = 0.65 m/s^2, t1 = 4 s, t2 = 10.5 s, d3 = 75 m",
       "passing_sight_distance", R"({"v":"100 km/h","m_diff":"15 km/h","a":"0.65 m/s^2","t1":"4 s","t2":"10.5 s","d3":"75 m"})",
       "SOLVED"},
      // the passed vehicle's speed and a difference said faster: their sum is the passing speed
      {"PSD: overtaken lorry 40 mph, overtaking car 12 mph faster, acceleration 1.4 mph/s, t1 3.5 s, t2 9.5 s, "
       "clearance 190 ft",
       "passing_sight_distance", R"({"v":"52 mph","m_diff":"12 mph","a":"1.4 mph/s","t1":"3.5 s","t2":"9.5 s","d3":"190 ft"})",
       "SOLVED"},
      // a comparison beside a value says it is the quicker one's; words that also make it the passed one's are asked about
      {"Forest track, the van has to get past tractors. While passing the van averages 60 km/h, 12 km/h quicker than "
       "the tractor, gains 2 km/h/s over a 3 s initial manoeuvre, 8 s in the opposing lane, clearance 50 m. PSD?",
       "passing_sight_distance", R"({"v":"60 km/h","m_diff":"12 km/h","a":"2 km/h/s","t1":"3 s","t2":"8 s","d3":"50 m"})",
       "NEEDS_INPUT"},
      {"Passing sight distance: when overtaking, the bus does 80 km/h, which is 15 km/h faster than the cart; a 2.1 km/h/s, t1 3.7 s, "
       "t2 9 s, d3 65 m",
       "passing_sight_distance", R"({"v":"80 km/h","m_diff":"15 km/h","a":"2.1 km/h/s","t1":"3.7 s","t2":"9 s","d3":"65 m"})",
       "SOLVED"},
      // a value its words call the difference, beside the passed vehicle's name, is the difference
      {"PSD check. Overtaking car at 95 km/h; difference in speed with the bus being overtaken 20 km/h; a 0.62 m/s^2, "
       "t1 4 s, t2 10 s, d3 70 m",
       "passing_sight_distance", R"({"v":"95 km/h","m_diff":"20 km/h","a":"0.62 m/s^2","t1":"4 s","t2":"10 s","d3":"70 m"})",
       "SOLVED"},
      {"passing sight distance\n- passer 60 mph\n- speed differential to the passed truck 12 mph\n- accel 1.4 mph/s\n"
       "- t1 3.6 s\n- t2 9.8 s\n- clearance 200 ft",
       "passing_sight_distance", R"({"v":"60 mph","m_diff":"12 mph","a":"1.4 mph/s","t1":"3.6 s","t2":"9.8 s","d3":"200 ft"})",
       "SOLVED"},
      // the difference abbreviated, in a bulleted list: still the difference, never a speed to subtract
      {"Find PSD\n- passing veh 88 km/h\n- spd diff to the slower veh 14 km/h\n- accel 2.3 km/h/s\n- t1 = 4.1 s, t2 = 10 s\n"
       "- clearance 65 m",
       "passing_sight_distance", R"({"v":"88 km/h","m_diff":"14 km/h","a":"2.3 km/h/s","t1":"4.1 s","t2":"10 s","d3":"65 m"})",
       "SOLVED"},
      {"passing sight distance, passer 62 mph, speed delta to the truck 11 mph, a 1.5 mph/s, t1 3.9 s, t2 9.9 s, clearance 210 ft",
       "passing_sight_distance", R"({"v":"62 mph","m_diff":"11 mph","a":"1.5 mph/s","t1":"3.9 s","t2":"9.9 s","d3":"210 ft"})",
       "SOLVED"},
      // two speeds, the slower one named: the difference of the two
      {"PSD: passing vehicle 90 km/h, passed vehicle 75 km/h, a 0.6 m/s^2, t1 3.5 s, t2 9 s, d3 60 m", "passing_sight_distance",
       R"({"v":"90 km/h","m_diff":"15 km/h","a":"0.6 m/s^2","t1":"3.5 s","t2":"9 s","d3":"60 m"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskRoles, PairsWrittenInOneBreath) {
  const Case cases[] = {
      {"Understeer gradient of a 1,300 kg car, wheelbase 2.6 m, CG 1.1 m behind the front axle; front and rear cornering "
       "stiffnesses of 55 kN/rad and 75 kN/rad",
       "understeer_gradient", R"({"m":"1300 kg","L":"2.6 m","l_f":"1.1 m","C_f":"55 kN/rad","C_r":"75 kN/rad"})", "SOLVED"},
      // the unit written once, the roles the other way round
      {"understeer gradient: mass 1600 kg, wheelbase 2.8 m, a = 1.3 m, rear and front cornering stiffness 90 and 80 kN/rad",
       "understeer_gradient", R"({"m":"1600 kg","L":"2.8 m","l_f":"1.3 m","C_f":"80 kN/rad","C_r":"90 kN/rad"})", "SOLVED"},
      {"Understeer gradient for m = 1450 kg, L = 2.7 m, l_f = 1.2 m, front/rear cornering stiffness 95 kN/rad and "
       "88 kN/rad respectively",
       "understeer_gradient", R"({"m":"1450 kg","L":"2.7 m","l_f":"1.2 m","C_f":"95 kN/rad","C_r":"88 kN/rad"})", "SOLVED"},
      // the ends of the pair after it, in either order
      {"A lorry slows on a level road, friction 0.35: speeds of 85 and 45 km/h at the start and the end. Distance?",
       "speed_reduction_distance", R"({"v1":"85 km/h","v2":"45 km/h","f":0.35,"G":0})", "SOLVED"},
      {"Slowing distance, friction 0.35, speeds 45 and 85 km/h at the end and the start", "speed_reduction_distance",
       R"({"v1":"85 km/h","v2":"45 km/h","f":0.35})", "SOLVED"},
      {"Merge lane: 50 and 95 km/h at entry and exit, acceleration 1.8 m/s^2. Length needed?", "acceleration_distance",
       R"({"v1":"50 km/h","v2":"95 km/h","a":"1.8 m/s^2"})", "SOLVED"},
      // an article before the second role
      {"understeer gradient: 1400 kg, wheelbase 2.5 m, l_f 1.05 m; the rear and the front axles have cornering "
       "stiffnesses of 84 kN/rad and 71 kN/rad",
       "understeer_gradient", R"({"m":"1400 kg","L":"2.5 m","l_f":"1.05 m","C_f":"71 kN/rad","C_r":"84 kN/rad"})", "SOLVED"},
      // roles listed with a comma, or heading the pair before a colon
      {"Cornering stiffnesses (front, rear) = 110 kN/rad and 105 kN/rad resp.; mass 1400 kg, wheelbase 2.5 m, a = 1.0 m. "
       "Understeer gradient?",
       "understeer_gradient", R"({"m":"1400 kg","L":"2.5 m","l_f":"1.0 m","C_f":"110 kN/rad","C_r":"105 kN/rad"})", "SOLVED"},
      {"Cornering stiffnesses, front and rear: 110 and 105 kN/rad. Mass 1400 kg, wheelbase 2.5 m, a = 1.0 m. Understeer "
       "gradient?",
       "understeer_gradient", R"({"m":"1400 kg","L":"2.5 m","l_f":"1.0 m","C_f":"110 kN/rad","C_r":"105 kN/rad"})", "SOLVED"},
      {"Steer angle at 90 km/h on a 300 m radius: 1500 kg, wheelbase 2.7 m, a = 1.2 m, front and rear cornering "
       "stiffnesses of 60 and 70 kN/rad respectively",
       "steer_angle_for_radius",
       R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"60 kN/rad","C_r":"70 kN/rad","u":"90 km/h","R":"300 m"})",
       "SOLVED"},
      // a length measured from another point is no wheelbase: asked
      {"Front and rear cornering stiffness 80 and 95 kN/rad. Mass 1600 kg, CG 1.1 m behind the front axle and 1.5 m "
       "ahead of the rear axle. Understeer gradient?",
       "understeer_gradient", R"({"m":"1600 kg","l_f":"1.1 m","C_f":"80 kN/rad","C_r":"95 kN/rad"})", "NEEDS_INPUT"},
      // ... while a length from the driver, or from what another length is of, still reads
      {"A driver at 70 km/h sees a fallen tree 45 m in front of him; reaction 1.5 s, friction 0.35, level road. Impact "
       "speed?",
       "impact_speed", R"({"v":"70 km/h","D":"45 m","t_r":"1.5 s","f":0.35,"G":0})", "SOLVED"},
      {"A kiosk stands 5.5 m from the centre of the inside lane on a curve of 350 m radius. Available sight distance?",
       "sight_distance_from_offset", R"({"R":"350 m","M":"5.5 m"})", "SOLVED"},
      // two vehicles' roles named together, the unit written once
      {"minimum safe following gap behind a lorry at 85 km/h, reaction 1.1 s, follower and leader decelerations 4.2 and "
       "6.8 m/s^2 resp. What gap is needed?",
       "safe_following_gap", R"({"v":"85 km/h","t_r":"1.1 s","a_l":"6.8 m/s^2","a_f":"4.2 m/s^2"})", "SOLVED"},
      // two vehicles named by nouns with one head ("the shadow truck trailing
      // the work truck"): the words that tell them apart give the roles
      {"Convoy: a shadow truck trailing the work truck at 50 mph. If the work truck brakes at 0.7 g and the shadow "
       "driver reacts in 1.5 s and brakes at 0.5 g, what minimum gap keeps them apart?",
       "safe_following_gap", R"({"v":"50 mph","t_r":"1.5 s","a_l":"6.864655 m/s^2","a_f":"4.903325 m/s^2"})", "SOLVED"},
      {"A pilot car behind the escort car at 60 km/h: the escort car can stop at 6 m/s^2, the pilot car at 4 m/s^2 "
       "after 1 s. Minimum gap?",
       "safe_following_gap", R"({"v":"60 km/h","t_r":"1 s","a_l":"6 m/s^2","a_f":"4 m/s^2"})", "SOLVED"},
      // grades into and out of a curve, named the other way round
      {"crest curve length: the leaving and the entering grades are -1.5% and +2.5%, sight distance 170 m",
       "crest_curve_length", R"({"g1":0.025,"g2":-0.015,"S":"170 m"})", "SOLVED"},
      // the roles named after the pair, with or without "respectively", in either order
      {"Understeer gradient: 1500 kg, wheelbase 2.7 m, CG 1.2 m behind the front axle, cornering stiffnesses 90 and "
       "80 kN/rad for the rear and front respectively",
       "understeer_gradient", R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"80 kN/rad","C_r":"90 kN/rad"})", "SOLVED"},
      {"Quarter car with stiffnesses of 200 kN/m and 22 kN/m for the tyre and the spring respectively; sprung 400 kg, "
       "unsprung 45 kg. Body bounce frequency?",
       "quarter_car_frequencies", R"({"m_s":"400 kg","m_u":"45 kg","k_s":"22 kN/m","k_t":"200 kN/m"})", "SOLVED"},
      {"Quarter car: stiffnesses 22 kN/m and 200 kN/m for the spring and the tyre, masses 400 kg and 45 kg sprung "
       "and unsprung. Wheel hop frequency?",
       "quarter_car_frequencies", R"({"m_s":"400 kg","m_u":"45 kg","k_s":"22 kN/m","k_t":"200 kN/m"})", "SOLVED"},
      // a unit in words whose pound is a force only for the inputs' kind (read in
      // newtons: 500 and 550 lbf)
      {"Steer angle for a 90 m radius at 40 km/h: 1500 kg, wheelbase 2.7 m, CG 1.2 m behind the front axle, front and "
       "rear cornering stiffness of 500 and 550 pounds per degree",
       "steer_angle_for_radius",
       R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"2224.11080763 N/deg","C_r":"2446.52188839 N/deg","u":"40 km/h","R":"90 m"})",
       "SOLVED"},
      {"Understeer gradient: 1500 kg, wheelbase 2.7 m, CG 1.2 m behind the front axle, cornering stiffnesses 550 and "
       "500 lb/deg for the rear and front respectively",
       "understeer_gradient", R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"2224.11080763 N/deg","C_r":"2446.52188839 N/deg"})",
       "SOLVED"},
      // "respectively" after roles the words do not give: asked
      {"Understeer gradient: 1500 kg, wheelbase 2.7 m, CG 1.2 m behind the front axle, cornering stiffnesses 90 and "
       "80 kN/rad for the two axles respectively",
       "understeer_gradient", R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m"})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// The words right beside a speed say whether it is where a change starts or
// where it ends, wherever the two stand in the sentence; a reader that
// swapped them would refuse the question with a message about the user's
// numbers.
TEST(AskRoles, SpeedsBeforeAndAfterAChange) {
  const Case cases[] = {
      {"What distance does a van need to accelerate to 95 km/h starting at 35 km/h at 1.6 m/s^2?",
       "acceleration_distance", R"({"v1":"35 km/h","v2":"95 km/h","a":"1.6 m/s^2"})", "SOLVED"},
      {"acceleration distance for a car that must get up to 105 km/h; it starts at 55 km/h and accelerates at 1.1 "
       "m/s^2",
       "acceleration_distance", R"({"v1":"55 km/h","v2":"105 km/h","a":"1.1 m/s^2"})", "SOLVED"},
      {"To reach 60 mph, from 25 mph, accelerating at 4 ft/s^2: what distance does it take?", "acceleration_distance",
       R"({"v1":"25 mph","v2":"60 mph","a":"4 ft/s^2"})", "SOLVED"},
      {"what stretch does a bus need to slow to 30 km/h with an initial speed of 85 km/h, friction 0.35?",
       "speed_reduction_distance", R"({"v1":"85 km/h","v2":"30 km/h","f":0.35})", "SOLVED"},
      {"coast-down time to 50 km/h starting at 90 km/h: 1350 kg, drag coefficient 0.31, frontal area 2.1 m^2",
       "coast_down", R"({"m":"1350 kg","v1":"90 km/h","v2":"50 km/h","C_D":0.31,"A":"2.1 m^2"})", "SOLVED"},
      {"time under constant power to reach 110 km/h from 40 km/h: m = 1250 kg, P = 90 kW, Cd = 0.3, A = 2.2 m^2",
       "acceleration_under_power", R"({"m":"1250 kg","P":"90 kW","v1":"40 km/h","v2":"110 km/h","C_D":0.3,"A":"2.2 m^2"})",
       "SOLVED"},
      // roles named together before the pair: the first value is the first role
      {"acceleration distance with initial and final speeds of 30 and 80 km/h at 1.4 m/s^2", "acceleration_distance",
       R"({"v1":"30 km/h","v2":"80 km/h","a":"1.4 m/s^2"})", "SOLVED"},
      // a range keeps its order, however far off an earlier "to" stands
      {"what distance is needed to accelerate a car 45 km/h to 90 km/h at 1.5 m/s^2?", "acceleration_distance",
       R"({"v1":"45 km/h","v2":"90 km/h","a":"1.5 m/s^2"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskRoles, ListsByTheWordsThatNameThem) {
  const Case cases[] = {
      // the arrivals named after their numbers, the capacity before or not at all
      {"Queue interval by interval: the ramp serves 20, 20, 20 and 25 vehicles per interval while 24, 27, 19 and "
       "10 vehicles arrive",
       "interval_queue", R"({"capacity":[20,20,20,25],"arrivals":[24,27,19,10]})", "SOLVED"},
      {"interval queue: capacity 30, 30, 30, 30 veh; 35, 38, 22, 15 veh arrive in the four intervals", "interval_queue",
       R"({"capacity":[30,30,30,30],"arrivals":[35,38,22,15]})", "SOLVED"},
      {"interval queue: arrivals 35, 38, 22 and 15 veh, capacity 30, 30, 30 and 30 veh", "interval_queue",
       R"({"capacity":[30,30,30,30],"arrivals":[35,38,22,15]})", "SOLVED"},
      // two networks in brackets: the trips and the links by their words, in either order
      {"all-or-nothing assignment: the O-D trips [1-3 450, 2-3 80] go onto the links [1-2 5, 2-3 6, 1-3 14]. Link flows?",
       "all_or_nothing_assignment", R"({"network":"1-2 5, 2-3 6, 1-3 14","od":"1-3 450, 2-3 80"})", "SOLVED"},
      {"all-or-nothing assignment. link travel times: [A-B 3, B-C 3, A-C 9]; trips: [A-C 120, A-B 40]. Flows on each link?",
       "all_or_nothing_assignment", R"({"network":"A-B 3, B-C 3, A-C 9","od":"A-C 120, A-B 40"})", "SOLVED"},
      // no words to tell them apart: neither is placed
      {"all-or-nothing assignment of [1-2 100, 2-3 200] on [1-2 6, 2-3 7, 1-3 15]: link flows?",
       "all_or_nothing_assignment", R"({})", "NEEDS_INPUT"},
      // lists told apart by a small word of their inputs ("before", "after")
      {"logsum user benefit: utilities after the change [-0.9, -0.4, -1.1], before [-1.3, -0.7, -1.1], cost coefficient "
       "-0.04",
       "logsum_user_benefit", R"({"V0":[-1.3,-0.7,-1.1],"V1":[-0.9,-0.4,-1.1],"beta_cost":-0.04})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskRoles, CountsAreNeverLeftToADefault) {
  const Case cases[] = {
      // a count answered on its own to "how many", in a witness's words
      {"Q. Now the depot camera, Exhibit 4. How many loading bays were working?\nA. Two.\nQ. And the vans pulled in "
       "when?\nA. Taking the first van as zero, at 0, 12, 18, 40, 66 and 72 seconds.\nQ. And loading took how long?\nA. "
       "In the same order: 55, 40, 48, 35, 50 and 28 seconds.\nQ. Assuming first come first served, what was the "
       "average wait?",
       "fifo_queue_simulation", R"({"c":2,"arrivals":[0,12,18,40,66,72],"service":[55,40,48,35,50,28]})", "SOLVED"},
      {"Three toll booths replay: cars arrive at 0, 10, 20, 25 and 30 s and each needs 30 s. First-come-first-served: "
       "longest wait?",
       "fifo_queue_simulation", R"({"c":3,"arrivals":[0,10,20,25,30],"service":[30]})", "SOLVED"},
      {"Two customs inspectors work a queue of trucks arriving at 0, 20, 30 and 50 s; every inspection takes 45 s. "
       "Simulate first come first served and give the mean wait.",
       "fifo_queue_simulation", R"({"c":2,"arrivals":[0,20,30,50],"service":[45]})", "SOLVED"},
      // a pair, both, each of: counts in words the default must not hide
      {"first come first served with a pair of clerks: arrival times [0, 3, 5, 9] s, service times [6, 6, 6, 6] s. "
       "Mean wait?",
       "fifo_queue_simulation", R"({"c":2,"arrivals":[0,3,5,9],"service":[6,6,6,6]})", "SOLVED"},
      {"FCFS replay: arrival times [0, 3, 5, 9] s and service times [6, 6, 6, 6] s with both kiosks open. Mean wait?",
       "fifo_queue_simulation", R"({"c":2,"arrivals":[0,3,5,9],"service":[6,6,6,6]})", "SOLVED"},
      // servers named by the people who serve: the count of them is the count of servers
      {"Four security guards screen visitors arriving at 70 per hour; one guard clears 20 an hour. Mean time in the "
       "queue?",
       "mmc_queue", R"({"lam":"70 1/h","mu":"20 1/h","c":4})", "SOLVED"},
      {"M/M/c queue: travellers arrive at 45 per hour and three screeners each clear 18 per hour. How many wait on "
       "average?",
       "mmc_queue", R"({"lam":"45 1/h","mu":"18 1/h","c":3})", "SOLVED"},
      // a count of other things is no count of servers: asked, never taken for one
      {"A 6-lane approach feeds one toll booth: 700 veh/h arrive and the booth serves 800 veh/h at random. Mean "
       "queue?",
       "mm1_queue", R"({"lam":"700 1/h","mu":"800 1/h"})", "NEEDS_INPUT"},
      // a count of servers the capability has no input for is never dropped
      {"constant service of 45 veh/h at each of two gates, 35 veh/h arriving: average wait in the queue?", "md1_queue",
       R"({"lam":"35 1/h","mu":"45 1/h"})", "NEEDS_INPUT"},
      // one server said beside a count of several: asked
      {"the plaza has 3 toll booths but only one is open; 280 veh/h arrive and a booth serves 380 veh/h. Mean queue length?",
       "mmc_queue", R"({"lam":"280 1/h","mu":"380 1/h","c":3})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "No car", "zero arrivals": a count said in words is a count of zero, and
// the probability of exactly that count is asked.
TEST(AskRoles, ACountSaidAsNoneIsZero) {
  const Case cases[] = {
      {"600 vehicles an hour, Poisson. Probability that no vehicle arrives during a 10 s interval?", "poisson_arrivals",
       R"({"q":"600 1/h","t":"10 s","n":0})", "SOLVED"},
      {"Random arrivals at 300 veh/h: how likely is it that no cars pass in 15 s?", "poisson_arrivals",
       R"({"q":"300 1/h","t":"15 s","n":0})", "SOLVED"},
      {"A pedestrian needs 12 s to cross a road carrying 500 veh/h at random. Probability that no vehicle arrives while "
       "crossing?",
       "poisson_arrivals", R"({"q":"500 1/h","t":"12 s","n":0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
  const json::Value a = ask::ask(cases[0].question);
  EXPECT_EQ(ask_test::member(a, "target"), "P_n") << json::write(a);
}

// A service rate read from the time each service takes is written where it
// is exact: a queue whose arrivals equal what its servers clear is refused
// as unstable, never solved with a queue of a trillion from a rounded rate.
TEST(AskRoles, RatesFromServiceTimesKeepTheirExactValue) {
  const Case cases[] = {
      {"An M/M/c exit with 3 attendants: cars leave at 150 per hour and each attendant takes 72 s per car. Average "
       "queue?",
       "mmc_queue", R"({"lam":"150 1/h","mu":"50 1/h","c":3})", "INVALID_INPUT"},
      {"M/M/1 booth: 120 veh/h arrive and each service takes 30 seconds. Mean queue?", "mm1_queue",
       R"({"lam":"120 1/h","mu":"120 1/h"})", "INVALID_INPUT"},
      {"M/M/1 weigh station: trucks arrive at 14 per hour and each weighing takes 3 minutes. Utilisation?",
       "mm1_queue", R"({"lam":"14 1/h","mu":"20 1/h"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
  const json::Value a = ask::ask(cases[2].question);
  const json::Value* answer = a.find("answer");
  ASSERT_NE(answer, nullptr) << json::write(a);
  EXPECT_EQ(ask_test::member(*answer, "value"), "0.7") << json::write(a);
}

TEST(AskRoles, RolesSaidByTheWordsBetweenTwoValues) {
  const Case cases[] = {
      // a verb after the earlier value's name says what the next one is
      {"Side friction needed at 90 km/h on a 300 m radius curve banked at 0.06?", "side_friction_demand",
       R"({"v":"90 km/h","R":"300 m","e":0.06})", "SOLVED"},
      {"A 400 ft radius curve superelevated at 8 %: what side friction is demanded at 45 mph?", "side_friction_demand",
       R"({"v":"45 mph","R":"400 ft","e":0.08})", "SOLVED"},
      {"Superelevation needed for 100 km/h on a 500 m radius with side friction limited to 0.12?", "superelevation_required",
       R"({"v":"100 km/h","R":"500 m","f":0.12})", "SOLVED"},
      {"What superelevation does a 250 m radius need at 80 km/h if the side friction is held to 0.14?",
       "superelevation_required", R"({"v":"80 km/h","R":"250 m","f":0.14})", "SOLVED"},
      {"Trains 80 m long accelerate at 1.0 m/s2 and brake at 1.1 m/s2; line speed 70 km/h, dwell 30 s, safety margin 40 m. "
       "Minimum station headway?",
       "rail_station_headway", R"({"v":"70 km/h","a":"1.0 m/s^2","b":"1.1 m/s^2","L_t":"80 m","t_d":"30 s","s_m":"40 m"})",
       "SOLVED"},
      // after "and" a new clause: its words are the next value's
      {"Light rail: cars 30 m long, line speed 50 km/h and they pull away at 1.3 m/s2 and brake at 1.2 m/s2, dwell 20 s, "
       "margin 25 m. Station headway?",
       "rail_station_headway", R"({"v":"50 km/h","a":"1.3 m/s^2","b":"1.2 m/s^2","L_t":"30 m","t_d":"20 s","s_m":"25 m"})",
       "SOLVED"},
      // a name of several words stays the earlier value's
      {"A 2.3 ft centre of gravity height on a 300 ft radius: rollover speed for a 6 ft track?", "rollover_threshold",
       R"({"t_w":"6 ft","h":"2.3 ft","R":"300 ft"})", "SOLVED"},
      // the free-flow time said as the road without traffic
      {"Commute times over six days: 22, 25, 30, 24, 41 and 27 min; on an empty road the trip takes 18 min. Buffer index "
       "and planning time index?",
       "travel_time_reliability", R"({"times":[22,25,30,24,41,27],"t_free":18})", "SOLVED"},
      {"Run times this month were 40, 44, 39, 52, 47 and 61 minutes, and late at night with the road clear it is a 35 "
       "minute run. Buffer index?",
       "travel_time_reliability", R"({"times":[40,44,39,52,47,61],"t_free":35})", "SOLVED"},
      // a coefficient written per unit of its attribute, in the attribute's own unit
      {"Logit with utilities 0.3 for car and -0.4 for bus; the time coefficient is -0.04 per minute and the trips take 30 "
       "min by car and 45 min by bus. Direct and cross elasticities with respect to time?",
       "logit_elasticities", R"({"V":[0.3,-0.4],"x":[30,45],"beta":-0.04})", "SOLVED"},
      // ... and in another unit than the attribute's: asked, never scaled by a guess
      {"Logit with utilities 0.3 for car and -0.4 for bus; the time coefficient is -0.04 per minute and the trips take 0.5 "
       "h by car and 0.75 h by bus. Direct and cross elasticities with respect to time?",
       "logit_elasticities", R"({"V":[0.3,-0.4],"x":[0.5,0.75]})", "NEEDS_INPUT"},
      {"Logit with utilities 0.3 for car and -0.4 for bus; the time coefficient is -2.4 per hour and the trips take 30 "
       "min by car and 45 min by bus. Direct and cross elasticities with respect to time?",
       "logit_elasticities", R"({"V":[0.3,-0.4],"x":[30,45]})", "NEEDS_INPUT"},
      // arrivals said by what the server sees or receives
      {"A single pay booth sees 80 veh/h and can serve 100 veh/h, random arrivals and service. Utilization and mean queue?",
       "mm1_queue", R"({"lam":"80 1/h","mu":"100 1/h"})", "SOLVED"},
      {"An M/M/1 counter receives 30 customers per hour and serves 45 per hour. Mean time in the system?", "mm1_queue",
       R"({"lam":"30 1/h","mu":"45 1/h"})", "SOLVED"},
      // the served rate first, the arriving one after it
      {"One booth: it serves 20 veh/h while 14 veh/h arrive. Mean wait in the queue?", "mm1_queue",
       R"({"lam":"14 1/h","mu":"20 1/h"})", "SOLVED"},
      {"A single clerk handles 30 customers an hour; 24 an hour come in. Utilisation?", "mm1_queue",
       R"({"lam":"24 1/h","mu":"30 1/h"})", "SOLVED"},
      // two rates that no word gives a role are asked for
      {"Single server queue, 15 and 12 per hour. Mean number in the system?", "mm1_queue", R"({})", "NEEDS_INPUT"},
      // speeds of a story with no unit anywhere are asked for, never guessed
      {"Coasting in neutral from 60 to 40, how far does a 1500 kg car go with drag coefficient 0.3, frontal area 2.2 m2, "
       "rolling resistance 0.01?",
       "coast_down", R"({"m":"1500 kg","C_D":0.3,"A":"2.2 m^2","f_r":0.01})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskRoles, AReducedCapacitySaidAsWhatGetsThrough) {
  const Case cases[] = {
      {"A crash shuts a lane for 25 min: 2900 veh/h arrive, the road takes 3700 veh/h normally and with one lane open "
       "about 1700 veh/h get through. Longest queue?",
       "bottleneck_queue", R"({"lam":"2900 1/h","mu":"3700 1/h","mu_r":"1700 1/h","t_r":"25 min"})", "SOLVED"},
      {"A lane closure lasts 35 min; 2600 veh/h arrive and 3500 veh/h is the usual capacity; with a lane open only "
       "1400 through. Maximum queue?",
       "bottleneck_queue", R"({"lam":"2600 1/h","mu":"3500 1/h","mu_r":"1400 1/h","t_r":"35 min"})", "SOLVED"},
      // a heading that names the capability names none of the values after it
      {"Incident: 3100 veh/h arrive, capacity 3600 veh/h normally and 1500 veh/h during the closure, which lasts 30 "
       "min. What is the longest queue?",
       "bottleneck_queue", R"({"lam":"3100 1/h","mu":"3600 1/h","mu_r":"1500 1/h","t_r":"30 min"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskRoles, TextThatIsNoNumberReachesNoInput) {
  const Case cases[] = {
      {"braking distance from 1,,,,000 km/h at 4 m/s^2", "braking_distance", R"({"a":"4 m/s^2"})", "NEEDS_INPUT"},
      {"braking distance at 9.8.1 km/h, deceleration 3.5 m/s^2", "braking_distance", R"({"a":"3.5 m/s^2"})", "NEEDS_INPUT"},
      {"braking distance at 80 km/h, deceleration 3.5,,5 m/s^2", "braking_distance", R"({"v":"80 km/h"})", "NEEDS_INPUT"},
      // a terminal's colour codes pasted with the question show nothing
      {"\x1b[1mhorizontal sight offset\x1b[0m for a 300 m radius and 120 m sight distance", "horizontal_sight_offset",
       R"({"R":"300 m","S":"120 m"})", "SOLVED"},
      {"horizontal sight offset for a 300 m radius \x1b[0m", "horizontal_sight_offset", R"({"R":"300 m"})", "NEEDS_INPUT"},
      // a colour code whose escape was lost or written out
      {"sight distance available on a curve: radius 350 m, offset to the obstruction [0m", "sight_distance_from_offset",
       R"({"R":"350 m"})", "NEEDS_INPUT"},
      {"horizontal sight offset: radius 300 m ^[[1;32m, sight distance 120 m\\e[0m", "horizontal_sight_offset",
       R"({"R":"300 m","S":"120 m"})", "SOLVED"},
      // digits split by a space that read as one number or two, an
      // apostrophe that groups no thousands, and fractions, are no value;
      // an apostrophe before groups of three is a thousands mark
      {"sight distance available on a curve: radius 125 250 m, offset to the obstruction 9 m", "sight_distance_from_offset",
       R"({"M":"9 m"})", "NEEDS_INPUT"},
      {"braking distance at 1'00 km/h, deceleration 4 m/s^2", "braking_distance", R"({"a":"4 m/s^2"})", "NEEDS_INPUT"},
      {"braking distance at 1'000 km/h, deceleration 4 m/s^2", "braking_distance", R"({"v":"1000 km/h","a":"4 m/s^2"})",
       "SOLVED"},
      {"braking distance at 90 km/h, deceleration 7/2 m/s^2", "braking_distance", R"({"v":"90 km/h"})", "NEEDS_INPUT"},
      // a number split by a stray space fills no input: which was meant is asked
      {"braking distance from 80 km/h with a deceleration of 3 5 m/s^2", "braking_distance", R"({"v":"80 km/h"})",
       "NEEDS_INPUT"},
      {"braking distance of a car at 25 m/s that decelerates at 6 2 m/s^2", "braking_distance", R"({"v":"25 m/s"})",
       "NEEDS_INPUT"},
      // numbers as people write them still read, a link's count after its places too
      {"all-or-nothing assignment: links 1-2 4 min, 2-3 5 min, 1-3 11 min; trips 1-3 600, 2-3 250 veh. Link flows?",
       "all_or_nothing_assignment", R"({"network":"1-2 4, 2-3 5, 1-3 11","od":"1-3 600, 2-3 250"})", "SOLVED"},
      {"braking distance at 100.5 km/h, 3.5 m/s^2.", "braking_distance", R"({"v":"100.5 km/h","a":"3.5 m/s^2"})", "SOLVED"},
      {"braking distance of a car at 1,250.5 ft/s... decelerating at 20 ft/s^2", "braking_distance",
       R"({"v":"1250.5 ft/s","a":"20 ft/s^2"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Digits inside a code, a hash or a hexadecimal number ("0x2f", "7c3e1a9",
// "2x3") are text; a colour code's escape written out before it ("\x1b",
// "\033") opens no markup command whose name would leave its digits behind.
// A number with its unit glued on still reads.
TEST(AskRoles, DigitsInsideACodeAreNoValue) {
  const Case cases[] = {
      {"braking distance at 72 km/h, deceleration 4 m/s^2, clip 0x2f", "braking_distance",
       R"({"v":"72 km/h","a":"4 m/s^2"})", "SOLVED"},
      {"braking distance at 0xff km/h, deceleration 4 m/s^2", "braking_distance", R"({"a":"4 m/s^2"})", "NEEDS_INPUT"},
      {"braking distance at 72 km/h after build 7c3e1a9, deceleration 4 m/s^2", "braking_distance",
       R"({"v":"72 km/h","a":"4 m/s^2"})", "SOLVED"},
      {"braking distance for the 2x3 rig at 72 km/h, deceleration 4 m/s^2", "braking_distance",
       R"({"v":"72 km/h","a":"4 m/s^2"})", "SOLVED"},
      {"horizontal sight offset: radius 300 m, sight distance 120 m \\x1b[0m", "horizontal_sight_offset",
       R"({"R":"300 m","S":"120 m"})", "SOLVED"},
      {"horizontal sight offset for a 300 m radius, sight distance \\033[1;31m", "horizontal_sight_offset",
       R"({"R":"300 m"})", "NEEDS_INPUT"},
      {"braking distance at 72kmh with 4.5MS2", "braking_distance", R"({"v":"72 km/h","a":"4.5 m/s^2"})", "SOLVED"},
      {"RESISTANCE AND POWER: CAR 1.6T AT 90KMH, CD 0.31, FRONTAL 2.2M2, FR 0.012, LEVEL ROAD", "vehicle_resistance",
       R"({"m":"1.6 t","v":"90 km/h","C_D":0.31,"A":"2.2 m^2","f_r":0.012,"G":0})", "SOLVED"},
      // a code where an input with a default is named is no default
      {"stopping sight distance at 90 km/h, reaction 2 s, deceleration 3.4 m/s^2, grade 0x1b",
       "stopping_sight_distance", R"({"v":"90 km/h","t_r":"2 s","a":"3.4 m/s^2"})", "NEEDS_INPUT"},
      {"stopping sight distance at 90 km/h, reaction 2 s, deceleration 3.4 m/s^2, grade = 4e1b",
       "stopping_sight_distance", R"({"v":"90 km/h","t_r":"2 s","a":"3.4 m/s^2"})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Arrivals said by the verbs of arriving in casual words ("show up", "roll
// up", "pull in") are the arrival rate; the rate a space turns over is its
// service rate.
TEST(AskRoles, ArrivalsSaidByTheirVerbs) {
  ask_test::expect_read("our lot has 35 spaces and nowhere to wait, cars show up ~45 an hour and each space turns over "
                        "about 1.5 cars/hr. what share gets turned away?",
                        "erlang_b_blocking", R"({"c":35,"lam":"45 1/h","mu":"1.5 1/h"})", "SOLVED");
  ask_test::expect_read("one exit barrier that takes exactly the same time per car, it can do 360 cars an hour, and "
                        "cars roll up at random about 280 per hr. how long is the average wait?",
                        "md1_queue", R"({"lam":"280 1/h","mu":"360 1/h"})", "SOLVED");
  // the service rate said first, the arrivals after it
  ask_test::expect_read("visitor car park, 60 bays, no queueing on the ramp: each bay empties 2 times an hour while "
                        "drivers pour in at 90/h. Fraction turned away?",
                        "erlang_b_blocking", R"({"c":60,"lam":"90 1/h","mu":"2 1/h"})", "SOLVED");
  // a space that "turns over" is served, though cars "turn up" to it
  ask_test::expect_read("garage of 40 spaces, no queueing: cars turn up at 120/h and each space turns over 3 times an "
                        "hour. Share turned away?",
                        "erlang_b_blocking", R"({"c":40,"lam":"120 1/h","mu":"3 1/h"})", "SOLVED");
  ask_test::expect_read("a 25-bay lot where nobody waits: every bay turns over about 2 an hour and drivers roll in at 30 "
                        "an hour. How many are turned away?",
                        "erlang_b_blocking", R"({"c":25,"lam":"30 1/h","mu":"2 1/h"})", "SOLVED");
  ask_test::expect_read("depot with 12 chargers and nowhere to wait: buses roll in at 20 an hour, a charger frees "
                        "up 2 times an hour. Share of buses turned away?",
                        "erlang_b_blocking", R"({"c":12,"lam":"20 1/h","mu":"2 1/h"})", "SOLVED");
}

// What a server can get done is its service rate however it is said ("can
// deal with", "copes with", "a throughput of"); people who "drift in" or
// "drift up" arrive.
TEST(AskRoles, ServiceSaidAsWhatAServerDealsWith) {
  ask_test::expect_read("Visitors walk up at random, some 30 an hour, to the one clerk on the enquiry desk, who can deal with "
                        "about 40 an hour, though service times vary. Average time in the queue?",
                        "mm1_queue", R"({"lam":"30 1/h","mu":"40 1/h"})", "SOLVED");
  ask_test::expect_read("A pay-on-exit machine handles every driver in the same fixed time, so its throughput is 240 "
                        "cars per hour; drivers reach it at random, 180 per hour. Mean queue?",
                        "md1_queue", R"({"lam":"180 1/h","mu":"240 1/h"})", "SOLVED");
  ask_test::expect_read("Walkers drift in at random, about 20 an hour, to the single information kiosk, which copes "
                        "with 25 an hour on average, random service. How long is the average wait?",
                        "mm1_queue", R"({"lam":"20 1/h","mu":"25 1/h"})", "SOLVED");
  ask_test::expect_read("single ticket window: punters drift up at random at 50 per hour and the clerk can handle 65 "
                        "per hour, exponential service. average wait in line?",
                        "mm1_queue", R"({"lam":"50 1/h","mu":"65 1/h"})", "SOLVED");
}

// A density written right after a flow, a few words of its own between,
// is that flow's state (k1 beside q1), though the other state's density
// is missing: the reader asks only for that one.
TEST(AskRoles, ADensityBesideItsFlowWhenTheOtherIsMissing) {
  ask_test::expect_read("Shock wave: approaching traffic flows at 1400 veh/h at 22 veh/km, and in the queue the flow "
                        "is 900 veh/h. How fast does the shock move?",
                        "shockwave_speed", R"({"q1":"1400 1/h","k1":"22 1/km","q2":"900 1/h"})", "NEEDS_INPUT");
  ask_test::expect_read("Upstream the road carries 1,600 veh/h with a density of 30 veh/km; downstream of the works "
                        "it carries 1,000 veh/h. Speed of the back of the queue?",
                        "shockwave_speed", R"({"q1":"1600 1/h","k1":"30 1/km","q2":"1000 1/h"})", "NEEDS_INPUT");
}

// Words that only say how a rate is given ("at random at an average of",
// "at a steady rate of") stand between a value and the verb that gives its
// role; the verb still names it. A subject beyond the verb names nothing,
// and a window of words that name something reaches no further.
TEST(AskRoles, AVerbBeyondWordsOfManner) {
  const Case cases[] = {
      {"One weighbridge at the depot: lorries arrive at random at an average of 20 per hour and the clerk clears "
       "them, also at random, at 26 per hour. Average queue?",
       "mm1_queue", R"({"lam":"20 1/h","mu":"26 1/h"})", "SOLVED"},
      {"A single booth receives cars at random at an average of 3 veh/min and serves them at an average of 4 "
       "veh/min. Mean queue?",
       "mm1_queue", R"({"lam":"3 1/min","mu":"4 1/min"})", "SOLVED"},
      {"A car park with 30 stalls and no waiting room: cars arrive at random at a rate of 25 veh/h and each stall "
       "is emptied at a rate of 1 veh/h. Probability of being turned away?",
       "erlang_b_blocking", R"({"c":30,"lam":"25 1/h","mu":"1 1/h"})", "SOLVED"},
      {"The pay gate processes vehicles at a steady rate of 300 per hour, the same time for each. About 240 "
       "vehicles per hour use it. Average wait?",
       "md1_queue", R"({"lam":"240 1/h","mu":"300 1/h"})", "SOLVED"},
      // servers named in everyday words
      {"A rest area has 12 truck spots with no room to wait; trucks pull in at 18 per hour and each spot serves "
       "1.5 trucks per hour. Probability a truck finds it full?",
       "erlang_b_blocking", R"({"c":12,"lam":"18 1/h","mu":"1.5 1/h"})", "SOLVED"},
      // a verb its particle gives the meaning ("turns over") names no role by its stem
      {"Cars come at 90 an hour. Each stall turns over at a mean rate of 0.5 per hour, and with 200 stalls and no "
       "room to wait, what share is lost?",
       "erlang_b_blocking", R"({"c":200,"lam":"90 1/h","mu":"0.5 1/h"})", "SOLVED"},
      // a window that names something ("the shoulder where the Guard's") reaches no further
      {"Police measured 38 m of skid on the shoulder where the Guard's 5-ton truck locked up; the road climbs 3% "
       "there and friction is 0.55. How fast was it going when the skid began?",
       "skid_speed", R"({"d":"38 m","f":0.55,"G":0.03})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A role named earlier in the value's sentence, with words between that
// only say who gave the value or how, names the value; a second value of
// that role later in the sentence, a bracketed aside, an amount of money or
// two roles of the value's kind named there leave it to the writer.
TEST(AskRoles, ARoleNamedEarlierInItsSentence) {
  const Case cases[] = {
      {"Bend on the bypass. Curve radius 250 m, superelevation 6%. Side friction: the panel settled on 0.13 after some "
       "debate. What is the maximum safe speed?",
       "curve_safe_speed", R"({"R":"250 m","e":0.06,"f":0.13})", "SOLVED"},
      {"Minimum radius of a curve. Design speed 90 km/h, superelevation 6 %. Side friction - after a long talk with the "
       "contractor we went for 0.14.",
       "minimum_curve_radius", R"({"v":"90 km/h","e":0.06,"f":0.14})", "SOLVED"},
      {"Superelevation needed on a curve of radius 300 m at 90 km/h. Side friction: the road authority allows up to 0.14 here.",
       "superelevation_required", R"({"v":"90 km/h","R":"300 m","f":0.14})", "SOLVED"},
      // a later value of the same role in the sentence
      {"Side friction: the first survey gave 0.16, the retest 0.12. Curve radius 300 m, superelevation 5 %. Maximum safe "
       "speed on the curve?",
       "curve_safe_speed", R"({"R":"300 m","e":0.05})", "NEEDS_INPUT"},
      // a value in brackets is an aside
      {"Minimum radius of a curve, design speed 90 km/h, superelevation 6 %. Side friction: still to be measured (the old "
       "report had 0.14 for a dry road).",
       "minimum_curve_radius", R"({"v":"90 km/h","e":0.06})", "NEEDS_INPUT"},
      // an amount of money
      {"Minimum radius of a curve, design speed 90 km/h, superelevation 6 %. Side friction: the contractor priced the "
       "resurfacing at $0.14 per square metre.",
       "minimum_curve_radius", R"({"v":"90 km/h","e":0.06})", "NEEDS_INPUT"},
      // two roles the value could fill
      {"Distance to slow down on a level road with friction 0.35: the initial and final speeds were debated, and the panel "
       "wrote down 90 km/h.",
       "speed_reduction_distance", R"({"f":0.35,"G":0.0})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Initials after "per" say who gave a value, though their letters may read
// as a unit; a rate of no kind in lower-case words stays unread.
TEST(AskRoles, InitialsAfterAValueSayWhoGaveIt) {
  const Case cases[] = {
      {"Braking distance from 100 km/h on a level road, deceleration 3.4 m/s2 per ML.", "braking_distance",
       R"({"v":"100 km/h","a":"3.4 m/s^2"})", "SOLVED"},
      {"Train braking distance: mass 400 t, speed 140 km/h, brake force 280 kN per KL, Davis A 5 kN, B 100 N*s/m, "
       "C 7 N*s^2/m^2, level track.",
       "train_braking_distance", R"({"m":"400 t","v1":"140 km/h","F_b":"280 kN","A":"5 kN","B":"100 N*s/m",)"
       R"("C":"7 N*s^2/m^2","G":0.0})", "SOLVED"},
      {"Braking distance from 100 km/h on a level road, deceleration 3.4 m/s2 per second.", "braking_distance",
       R"({"v":"100 km/h"})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A bare ratio labelled by a word of another quantity is that quantity's,
// however well it would fit the one input left open: the reader asks.
TEST(AskRoles, ABareRatioNamedByAnotherQuantityIsNoOpenInputs) {
  const Case cases[] = {
      {"Skid marks 41 m long at the junction, where the PHF is 0.9. How fast was the car?", "skid_speed",
       R"({"d":"41 m"})", "NEEDS_INPUT"},
      {"Skid marks of 33 m on the slip road; AADT share in the peak hour 0.1. Initial speed?", "skid_speed",
       R"({"d":"33 m"})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A general head ("factor", "ratio", "rate") that another word qualifies
// names that other thing: a load factor or a peak hour factor is no mass
// factor and no friction factor, and the reader asks. Words the input's own
// name shares, or a role said otherwise, still place it.
TEST(AskRoles, AGeneralHeadQualifiedByAnotherWordNamesNoInput) {
  const Case cases[] = {
      {"Coasting trial: 1350 kg hatchback, 95 down to 55 km/h, Cd 0.29, frontal area 2.0 m2; its load factor is 0.65. "
       "How long?",
       "coast_down", R"({"m":"1350 kg","v1":"95 km/h","v2":"55 km/h","C_D":0.29,"A":"2.0 m^2"})", "NEEDS_INPUT"},
      {"Team - coast down on the 1700 kg van from 85 km/h to 45 km/h, Cd = 0.38, A = 2.9 m2, safety factor 1.4. Time "
       "taken?",
       "coast_down", R"({"m":"1700 kg","v1":"85 km/h","v2":"45 km/h","C_D":0.38,"A":"2.9 m^2"})", "NEEDS_INPUT"},
      {"coast down: 1250 kg, 120 to 70 km/h, Cd 0.33, A 2.3 m2, K-factor 0.08; t?", "coast_down",
       R"({"m":"1250 kg","v1":"120 km/h","v2":"70 km/h","C_D":0.33,"A":"2.3 m^2"})", "NEEDS_INPUT"},
      {"A 1100 kg car with 70 kW goes from 30 to 90 km/h; Cd 0.31, A 2.0 m2, power factor 0.85. Time?",
       "acceleration_under_power", R"({"m":"1100 kg","P":"70 kW","v1":"30 km/h","v2":"90 km/h","C_D":0.31,"A":"2.0 m^2"})",
       "NEEDS_INPUT"},
      {"Curve of radius 280 m banked at e = 0.07, peak hour factor 0.88. Safe speed?", "curve_safe_speed",
       R"({"R":"280 m","e":0.07})", "NEEDS_INPUT"},
      // the input's own words beside the head, before or after it
      {"Coasting trial: 1350 kg hatchback, 95 down to 55 km/h, Cd 0.29, frontal area 2.0 m2, rotating mass factor of "
       "1.03. How long?",
       "coast_down", R"({"m":"1350 kg","v1":"95 km/h","v2":"55 km/h","C_D":0.29,"A":"2.0 m^2","gamma":1.03})", "SOLVED"},
      {"Coast-down of a 1250 kg car from 120 to 70 km/h, Cd 0.33, A 2.3 m2, with a factor of 1.06 for the rotating "
       "parts. Time?",
       "coast_down", R"({"m":"1250 kg","v1":"120 km/h","v2":"70 km/h","C_D":0.33,"A":"2.3 m^2","gamma":1.06})", "SOLVED"},
      {"Coast-down of a 1250 kg car from 120 to 70 km/h, drag coeff 0.33, A 2.3 m2, the rolling coefficient is 0.011. "
       "Time?",
       "coast_down", R"({"m":"1250 kg","v1":"120 km/h","v2":"70 km/h","C_D":0.33,"A":"2.3 m^2","f_r":0.011})", "SOLVED"},
      {"Curve of radius 280 m, superelevation 0.07, friction factor 0.13. Safe speed?", "curve_safe_speed",
       R"({"R":"280 m","e":0.07,"f":0.13})", "SOLVED"},
      {"Bottleneck: 3100 veh/h arrive, capacity 3800 veh/h, during the 20 min incident a flow rate of 1700 veh/h gets "
       "through. Longest queue?",
       "bottleneck_queue", R"({"lam":"3100 1/h","mu":"3800 1/h","mu_r":"1700 1/h","t_r":"20 min"})", "SOLVED"},
      // a coefficient named by what it belongs to
      {"Skid marks of 36 m on a dry concrete surface, concrete coefficient 0.7. Speed?", "skid_speed",
       R"({"d":"36 m","f":0.7})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Roles said the way people say them: a minimum headway as the bound
// vehicles never follow closer than, an acceleration and a braking rate as
// "speeds up" and "slows down" or "acc" and "dec", a track as how far apart
// the wheels are, a wheelbase as the distance between the axles, a centre
// of gravity's height as off the ground, a jam density as the standing
// queue's; and freight modes as the alternatives of a logit.
TEST(AskRoles, RolesSaidInEverydayAndShortWords) {
  const Case cases[] = {
      // a bend that leans, as a driver or a French engineer says it
      {"A lorry with a 1.8 m track and its centre of gravity 1.3 m up goes round a 90 m bend that leans in 5 percent. "
       "At what speed does it roll over?",
       "rollover_threshold", R"({"t_w":"1.8 m","h":"1.3 m","R":"90 m","e":0.05})", "SOLVED"},
      {"Minimum radius for 100 km/h with a dévers of 7 % and side friction 0.12?", "minimum_curve_radius",
       R"({"v":"100 km/h","e":0.07,"f":0.12})", "SOLVED"},
      {"Random traffic of 800 veh/h; vehicles never follow closer than 1.2 s. Probability that a gap is 5 s or bigger?",
       "headway_probability", R"({"q":"800 1/h","h":"5 s","tau":"1.2 s"})", "SOLVED"},
      {"Trains run in at 80 km/h, speed up at 1.1 m/s2 and slow down at 1.3 m/s2, 150 m long, 40 s dwell, 60 m safety "
       "margin. Moving block minimum headway?",
       "rail_station_headway", R"({"v":"80 km/h","a":"1.1 m/s^2","b":"1.3 m/s^2","L_t":"150 m","t_d":"40 s","s_m":"60 m"})",
       "SOLVED"},
      {"Running time: stations 3 km apart, vmax 90 km/h, acc 0.8 m/s2, dec 1.0 m/s2?", "train_running_time",
       R"({"D":"3 km","v_max":"90 km/h","a":"0.8 m/s^2","b":"1.0 m/s^2"})", "SOLVED"},
      {"The van's wheels are 1.7 m apart and its centre of mass is 1.2 m above the road; curve radius 60 m, banked 3%. "
       "Rollover speed?",
       "rollover_threshold", R"({"t_w":"1.7 m","h":"1.2 m","R":"60 m","e":0.03})", "SOLVED"},
      {"Shockwaves at a red light: cars arrive at 800 veh/h at 12 veh/km; in the standing queue they pack in at 150 "
       "veh/km; when green they leave at 1900 veh/h at 55 veh/km. Red 40 s. Longest queue?",
       "signal_queue_shockwave",
       R"({"q_a":"800 1/h","k_a":"12 1/km","k_j":"150 1/km","q_s":"1900 1/h","k_s":"55 1/km","r":"40 s"})", "SOLVED"},
      {"Rear-drive car of 1500 kg, 2.7 metres between the axles, CG 1.2 m behind the front axle and 0.55 metres off "
       "the ground, tyre grip 0.9. Traction-limited acceleration?",
       "traction_limited_acceleration", R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","h":"0.55 m","mu":0.9,"drive":"rear"})",
       "SOLVED"},
      // thousands grouped by a space after a comma: "000" goes on no list
      {"Cornering at 50 km/h: mass 1500 kg, wheelbase 2.6 m, CG 1.1 m behind the front axle, stiffness front 70 000 "
       "N/rad and, on the rear, 80 000 N/rad, steer angle 2 deg. Turn radius?",
       "steady_state_cornering",
       R"({"m":"1500 kg","L":"2.6 m","l_f":"1.1 m","C_f":"70000 N/rad","C_r":"80000 N/rad","u":"50 km/h","delta":"2 deg"})",
       "SOLVED"},
      {"Freight utilities: truck -0.3, rail -1.0, barge -1.7. Mode shares?", "logit_mode_shares",
       R"({"V":[-0.3,-1.0,-1.7]})", "SOLVED"},
      {"Logit elasticities with utilities car -0.6, bus -1.0 and rail -2.1, fares of 4.5, 3.0 and 12.0 for car, bus "
       "and rail, and a cost coeff of -0.2. Direct elasticities?",
       "logit_elasticities", R"({"V":[-0.6,-1.0,-2.1],"x":[4.5,3.0,12.0],"beta":-0.2})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

}  // namespace

// A word that opens a sentence, set apart by its comma ("Upstream, ...",
// "Downstream, ..."), names the values of that sentence, whichever state
// is told first.
TEST(AskRoles, ASentenceOpenerNamesItsValues) {
  const Case cases[] = {
      {"Past the lane drop cars crawl at 900 veh/h with 70 veh/km. Upstream, the flow is 1,600 veh/h at 25 veh/km. "
       "How fast does the shockwave move?",
       "shockwave_speed", R"({"q1":"1600 1/h","k1":"25 1/km","q2":"900 1/h","k2":"70 1/km"})", "SOLVED"},
      {"Upstream, traffic runs at 1,500 veh/h and 20 veh/km. Downstream, the queue holds 80 veh/km at 600 veh/h. "
       "Shockwave speed?",
       "shockwave_speed", R"({"q1":"1500 1/h","k1":"20 1/km","q2":"600 1/h","k2":"80 1/km"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "for side friction, 0.14": a value right after a comma, where the clause
// before it names a quantity and states no value, is that quantity's.
TEST(AskRoles, AClauseWithoutAValueNamesTheOneAfterItsComma) {
  const Case cases[] = {
      {"Design speed 110 km/h, 8% superelevation, and for side friction, 0.14. Smallest radius allowed?",
       "minimum_curve_radius", R"({"v":"110 km/h","e":0.08,"f":0.14})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A number whose unit was left off after a verb of going ("doing 60.",
// "cruising at 80.") is a value the writer may have to give, never a label
// like "site 17": with another value of its kind it leaves the question
// open.
TEST(AskRoles, ANumberAfterAVerbOfGoingIsNoLabel) {
  const Case cases[] = {
      {"The van was doing 60. It brakes at 4 m/s2 from 50 km/h. Braking distance?", "braking_distance",
       R"({"v":"50 km/h","a":"4 m/s^2"})", "NEEDS_INPUT"},
      {"Our bus was cruising at 80. Braking distance from 70 km/h at 3 m/s2?", "braking_distance",
       R"({"v":"70 km/h","a":"3 m/s^2"})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// The speed a driver was going at when an obstacle came into view is the
// vehicle's own, an input of the impact speed: a reading that sets it
// aside as a result already had (a speed from skid marks) answers another
// question, however its words of crashes rank it. A speed the writer only
// claims beside skid marks stays a claim.
TEST(AskRoles, AVehiclesOwnSpeedIsNoResultAlreadyHad) {
  const Case cases[] = {
      {"My nephew studies crash reconstruction. Once I came over a hill at about 45 mph and saw a cow in the road "
       "maybe 150 feet ahead; wet road, friction about 0.45. How fast would I have hit the cow?",
       "impact_speed", R"({"v":"45 mph","D":"150 ft","f":0.45})", "NEEDS_INPUT"},
      {"Accident investigators say the van was doing 55 mph when the driver saw the stalled car 200 ft ahead, friction "
       "0.5. How fast was the van going at the collision?",
       "impact_speed", R"({"v":"55 mph","D":"200 ft","f":0.5})", "NEEDS_INPUT"},
      {"Reconstructing a crash: the car was at 70 km/h and a fallen tree lay 45 m ahead on a road with friction 0.5. "
       "What speed did it hit the tree at?",
       "impact_speed", R"({"v":"70 km/h","D":"45 m","f":0.5})", "NEEDS_INPUT"},
      {"For a reconstruction report: travelling at 90 km/h, a driver spots a stopped lorry 70 m ahead, f = 0.55, "
       "reaction 1.5 s. Speed at impact?",
       "impact_speed", R"({"v":"90 km/h","D":"70 m","t_r":"1.5 s","f":0.55})", "SOLVED"},
      {"The driver says he was only doing 30 mph, but the skid marks run 95 ft on asphalt with f = 0.7. How fast was "
       "he going?",
       "skid_speed", R"({"d":"95 ft","f":0.7})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A length its input measures from the front axle is not one the question
// measures from the rear axle, whichever words the two share.
TEST(AskRoles, ALengthMeasuredFromTheOtherEnd) {
  const Case cases[] = {
      {"Wheelbase 2.6 m, CG 1.4 m ahead of the rear axle, CG height 0.5 m, 1500 kg, braking at 0.9 g. Front axle load?",
       "braking_weight_transfer", R"({"m":"1500 kg","a":"8.825985 m/s^2","h":"0.5 m","L":"2.6 m"})", "NEEDS_INPUT"},
      {"A 1500 kg car with wheelbase 2.6 m has its CG 1.4 m in front of the rear axle and 0.5 m high; it brakes at "
       "0.9 g. Weight transfer?",
       "braking_weight_transfer", R"({"m":"1500 kg","a":"8.825985 m/s^2","h":"0.5 m","L":"2.6 m"})", "NEEDS_INPUT"},
      {"A 1600 kg car: wheelbase 2.8 m, rear axle to CG 1.5 m, Cf 70 kN/rad, Cr 80 kN/rad. Understeer gradient?",
       "understeer_gradient", R"({"m":"1600 kg","L":"2.8 m","C_f":"70 kN/rad","C_r":"80 kN/rad"})", "NEEDS_INPUT"},
      // measured from the front, or the wheelbase named as such
      {"A 1400 kg car, wheelbase 2.6 m, CG 1.1 m back from the front axle and 0.5 m up, stops at 7 m/s2. Front axle "
       "load?",
       "braking_weight_transfer", R"({"m":"1400 kg","a":"7 m/s^2","h":"0.5 m","L":"2.6 m","l_f":"1.1 m"})", "SOLVED"},
      {"Understeer gradient: 1600 kg, 2.8 m between axles, 1.2 m from front axle to CG, 70 kN/rad front, 80 kN/rad "
       "rear.",
       "understeer_gradient", R"({"m":"1600 kg","L":"2.8 m","l_f":"1.2 m","C_f":"70 kN/rad","C_r":"80 kN/rad"})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}


// "The radius, measured to the inside lane, is about 210 m": the value is
// what the sentence's subject names, never the other length left open by
// its unit alone; a sight distance is what a driver must see.
TEST(AskRoles, AValueTheSubjectNamesIsNotTheOneLeftOpen) {
  const Case cases[] = {
      {"For a driver to see 100 m around that curve the sightline has to be clear. The radius, measured to the centre "
       "of the inside lane, is about 210 m. How far from that lane's centreline should the hedge be kept clear?",
       "horizontal_sight_offset", R"({"R":"210 m","S":"100 m"})", "SOLVED"},
      {"The driver has to see 130 m along the curve, so the hedge must go. The radius, taken at the inside lane's "
       "centre, was some 400 m. What offset from the lane is needed?",
       "horizontal_sight_offset", R"({"R":"400 m","S":"130 m"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "Slow down by 10 mph", "knock 10 mph off", "sheds 20 km/h": an amount
// the speed changes by is never a speed of the capability; the reader asks
// for the speed it ends at. A change written as a range stays a range.
TEST(AskRoles, AChangeOfSpeedIsNoSpeed) {
  const char* const asked[] = {
      "Knock 10 mph off a 60 mph approach with friction 0.35 on the flat: distance needed?",
      "Slow down by 10 mph from 60 mph with friction 0.35 on the flat: distance needed?",
      "A driver sheds 20 km/h from 90 km/h on a wet road, f = 0.3, level. Distance?",
      "From 90 km/h, cut the speed by 30 km/h, friction 0.4, level ground. How far?",
      "A car at 50 km/h speeds up by 30 km/h at 2 m/s2. Distance?",
  };
  for (const char* q : asked) {
    const json::Value a = ask::ask(q);
    EXPECT_NE(ask_test::member(a, "outcome"), "SOLVED") << q << "\n" << json::write(a);
  }
  const Case solved[] = {
      {"Cut 90 km/h to 60 km/h, friction 0.3, level. Distance?", "speed_reduction_distance",
       R"({"v1":"90 km/h","v2":"60 km/h","f":0.3})", "SOLVED"},
      {"Slow from 100 km/h to 60 km/h with friction 0.35 on the level: distance?", "speed_reduction_distance",
       R"({"v1":"100 km/h","v2":"60 km/h","f":0.35,"G":0})", "SOLVED"},
  };
  for (const Case& c : solved) expect_read(c);
}

// "a 90 second wait", "a 3 minute delay": a value between "a" and a noun
// that names another quantity measures that noun; its unit alone never
// makes it the one input of its kind left open.
TEST(AskRoles, AValueMeasuringANamedNounIsNotLeftToItsUnit) {
  const Case cases[] = {
      {"Webster cycle for flow ratios 0.3 and 0.25; residents complain of a 90 second wait.", "webster_optimum_cycle",
       R"({"y":[0.3,0.25]})", "NEEDS_INPUT"},
      {"Optimum cycle with y = 0.32, 0.27 and 0.18; drivers report a 3 minute delay at peak.", "webster_optimum_cycle",
       R"({"y":[0.32,0.27,0.18]})", "NEEDS_INPUT"},
      // a noun of the input's own words is that input
      {"Optimum cycle with y = 0.32, 0.27 and 0.18 and a 12 s lost time per cycle.", "webster_optimum_cycle",
       R"({"y":[0.32,0.27,0.18],"L":"12 s"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// What a driver must see is a sight distance ("needs to see 120 m ahead",
// "how much clear view"), a height said "tall" of what is seen is the
// object's, and words of this capability's result anywhere in what is asked
// name it, whatever adjective came first.
TEST(AskRoles, WhatADriverSeesIsASightDistance) {
  const Case cases[] = {
      {"Crest curve length: grades +4% then -2%; drivers must see 120 m ahead to a 0.6 m tall object.",
       "crest_curve_length", R"({"g1":0.04,"g2":-0.02,"S":"120 m","h2":"0.6 m"})", "SOLVED"},
      {"A crest from +3% to -3% where a motorist has to see 150 m; the object is a child 1.0 m tall. How long is the curve?",
       "crest_curve_length", R"({"g1":0.03,"g2":-0.03,"S":"150 m","h2":"1.0 m"})", "SOLVED"},
      {"Our junction sits past a blind bend at 60 km/h; with a reaction time of 2 s and braking at 3.4 m/s2, how much "
       "clear view must drivers have?",
       "stopping_sight_distance", R"({"v":"60 km/h","t_r":"2 s","a":"3.4 m/s^2"})", "SOLVED"},
      {"A lorry driver at 80 km/h needs 2.5 s to react and then decelerates at 3 m/s2 on a 4% downgrade. How long a "
       "view ahead is needed to stop in time?",
       "stopping_sight_distance", R"({"v":"80 km/h","t_r":"2.5 s","a":"3 m/s^2","G":-0.04})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "How sensitive are the probabilities of tram riders": what follows "of" after a
// result of the capability says whose result it is, never another result
// asked for; "how sensitive" asks for the elasticity.
TEST(AskRoles, WhoseResultIsNoOtherResult) {
  const Case cases[] = {
      {"Logit utilities -0.2, 0.4, -0.9, times 10, 20, 30 min, time coefficient -0.06: how sensitive are the "
       "probabilities of bus users to time?",
       "logit_elasticities", R"({"V":[-0.2,0.4,-0.9],"x":[10,20,30],"beta":-0.06})", "SOLVED"},
      {"Bike, tram and taxi utilities are 0.1, -0.4 and -1.2, fares 2, 3 and 12 euros, fare coefficient -0.15. How "
       "sensitive are the probabilities of tram riders to the fare?",
       "logit_elasticities", R"({"V":[0.1,-0.4,-1.2],"x":[2,3,12],"beta":-0.15})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
  const json::Value a = ask::ask(cases[1].question);
  EXPECT_EQ(ask_test::member(a, "target"), "direct") << json::write(a);
}

// A grade by what says it: a signed figure alone in brackets after what it
// is the slope of ("the viaduct (+2.5%)"), "1 in 16" beside a word of the
// grade, and a downhill said in the clause before a comma and the figure
// ("runs downhill, 4%").
TEST(AskRoles, AGradeByTheWordsAndSignsThatSayIt) {
  const Case cases[] = {
      {"A 12 t truck climbs onto the viaduct (+2.5%) at 60 km/h; Cd 0.8, frontal area 8 m2, rolling resistance 0.008. "
       "Resistance and power?",
       "vehicle_resistance", R"({"m":"12 t","v":"60 km/h","C_D":0.8,"A":"8 m^2","f_r":0.008,"G":0.025})", "SOLVED"},
      {"Buses slow from 50 km/h to 20 km/h on the tunnel ramp, which climbs at 1 in 16; friction 0.4. Distance?",
       "speed_reduction_distance", R"({"v1":"50 km/h","v2":"20 km/h","f":0.4,"G":0.0625})", "SOLVED"},
      {"Past the school the street runs downhill, 4%. Cars at 30 mph, reaction 1.5 s, deceleration 3.4 m/s2. "
       "Stopping sight distance?",
       "stopping_sight_distance", R"({"v":"30 mph","t_r":"1.5 s","a":"3.4 m/s^2","G":-0.04})", "SOLVED"},
      {"Lorries at 70 km/h must be down to 40 km/h at the toll plaza. The ramp falls steadily there, a 3% slope; "
       "friction 0.4. How much room do they need?",
       "speed_reduction_distance", R"({"v1":"70 km/h","v2":"40 km/h","f":0.4,"G":-0.03})", "SOLVED"},
      // a signed share of something else is no grade
      {"Coach at 80 km/h: 18 t, Cd 0.6, frontal area 9 m2, rolling resistance 0.007, wind -5%. Resistance and power?",
       "vehicle_resistance", R"({"m":"18 t","v":"80 km/h","C_D":0.6,"A":"9 m^2","f_r":0.007})", "NEEDS_INPUT"},
      // a bare label beside two signed grades is neither of them
      {"Bridge 7 underpass on Kent Rd, grades -5% on the way down and +2% on the way up. Sag length for 130 m of "
       "headlight sight distance?",
       "sag_curve_headlight", R"({"g1":-0.05,"g2":0.02,"S":"130 m"})", "SOLVED"},
      {"Rt 5 by the school has a summit curve 250 ft long between grades of +3.5% and -2%. How far can a driver see "
       "across it?",
       "crest_curve_sight_distance", R"({"g1":0.035,"g2":-0.02,"L":"250 ft"})", "SOLVED"},
      // a road that falls away at a grade falls ahead
      {"Leaving the bypass, speed must come down from 60 mph to 30 mph along a ramp that falls away at 4 per cent; "
       "friction 0.3. Distance needed?",
       "speed_reduction_distance", R"({"v1":"60 mph","v2":"30 mph","f":0.3,"G":-0.04})", "SOLVED"},
      // a pair of grades placed by "before" and "after" keeps the sign its words give
      {"Over the brow the lane rises at 5%, then it will fall at 3% after the top; the curve is 180 m long. Eye 1.08 m, "
       "object 0.6 m. Available sight distance?",
       "crest_curve_sight_distance", R"({"g1":0.05,"g2":-0.03,"L":"180 m","h1":"1.08 m","h2":"0.6 m"})", "SOLVED"},
      // a signed slope right after "on", or after the hill or ramp it is of
      {"Tanker, 30 t, cruising at 55 mph on -2%; Cd 0.7, frontal 9.5 m2, rolling 0.006. Resistance and power?",
       "vehicle_resistance", R"({"m":"30 t","v":"55 mph","C_D":0.7,"A":"9.5 m^2","f_r":0.006,"G":-0.02})", "SOLVED"},
      {"Off the motorway at 65 mph; by the roundabout it must be 35 mph. Ramp -5%, friction 0.32. Distance to slow?",
       "speed_reduction_distance", R"({"v1":"65 mph","v2":"35 mph","f":0.32,"G":-0.05})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// Two speeds counted in order, one of them said twice in a row ("a 40
// km/h limit ... down to 40 km/h"): the value said again is one value.
// Said again on both sides of the other, the order is not the writer's to
// have given, and nothing is solved.
TEST(AskRoles, ASpeedSaidTwiceInARowIsOneValueInTheOrder) {
  const Case cases[] = {
      {"A bus at 80 km/h passes a sign: school zone, 40 km/h limit. Friction 0.4, level road. How far must it brake "
       "to be down to 40 km/h?",
       "speed_reduction_distance", R"({"v1":"80 km/h","v2":"40 km/h","f":0.4,"G":0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
  const json::Value a = ask::ask(
      "A 40 km/h zone starts ahead. The bus is at 80 km/h and must slow to 40 km/h; friction 0.4, level. How far?");
  EXPECT_NE(ask_test::member(a, "outcome"), "SOLVED") << json::write(a);
}

// Whose a value is, told by its sentence's subject past a comma ("The van
// in the lead locked up, at 0.7 g"), where the sentence holds no other
// value of the pair and words of one role only.
TEST(AskRoles, ASentencesSubjectTellsWhoseTheValueIs) {
  const Case cases[] = {
      {"Both vans at 70 km/h. The van in the lead locked up, at 0.7 g. Our driver, following, took 1.3 s to respond "
       "and then his van stopped at 0.5 g. What gap avoids contact?",
       "safe_following_gap", R"({"v":"70 km/h","t_r":"1.3 s","a_l":"6.864655 m/s^2","a_f":"4.903325 m/s^2"})",
       "SOLVED"},
      {"Both vans at 70 km/h. Our driver, following, took 1.3 s to respond and then his van stopped at 0.5 g. The "
       "van in the lead locked up, at 0.7 g. What gap avoids contact?",
       "safe_following_gap", R"({"v":"70 km/h","t_r":"1.3 s","a_l":"6.864655 m/s^2","a_f":"4.903325 m/s^2"})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "They need a second to react": "a" before a unit of time and what the
// time is for is one of it. A value whose sentence's subject names the
// result ("the yellow at Elm Street runs 3 seconds") is that result
// as it stands, never the input its unit alone would leave it to.
TEST(AskRoles, ASecondToReactAndTheResultAsItStands) {
  const Case cases[] = {
      {"They need a second to react; cars arrive at 45 km/h and brake at 3 m/s2 on the flat. Amber time?",
       "yellow_change_interval", R"({"v":"45 km/h","t_r":"1 s","a":"3 m/s^2","G":0})", "SOLVED"},
      {"Right now the yellow at Elm Street runs 3 seconds. Cars arrive at 45 km/h on the level, reaction 1 s, "
       "deceleration 3 m/s2. How long should the yellow be?",
       "yellow_change_interval", R"({"v":"45 km/h","t_r":"1 s","a":"3 m/s^2","G":0})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
  // With no reaction time the amber's 3 s is never taken for it.
  const json::Value a = ask::ask(
      "Right now the yellow at Elm Street runs 3 seconds. Cars arrive at 45 km/h on the level and brake at 3 m/s2. "
      "How long should the yellow be?");
  EXPECT_NE(ask_test::member(a, "outcome"), "SOLVED") << json::write(a);
  EXPECT_EQ(json::write(a).find("\"t_r\":\"3"), std::string::npos) << json::write(a);
}

// "40 customers arrive an hour", "400 cars turn up per hour": a count of
// things with a verb of arriving before its rate is that rate; "an hour
// before the gate opens" is a time, never a rate.
TEST(AskRoles, ACountArrivingInATimeIsARate) {
  const Case cases[] = {
      {"One clerk serves 60 customers an hour and 40 customers arrive an hour. Average wait in an M/M/1 queue?",
       "mm1_queue", R"({"lam":"40 1/h","mu":"60 1/h"})", "SOLVED"},
      {"A single booth handles 500 cars per hour and 400 cars turn up per hour. M/M/1 mean queue length?", "mm1_queue",
       R"({"lam":"400 1/h","mu":"500 1/h"})", "SOLVED"},
      {"Some 30 trucks arrive an hour before the gate opens; the gate serves 45 trucks an hour. M/M/1 wait?",
       "mm1_queue", R"({"mu":"45 1/h"})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A flow and a density told in one sentence are one traffic state, however
// far apart their words stand: a word of the other state in that sentence
// ("approaching the queue") may decide which state, never split the pair.
// Either labelling gives the same shockwave; a split one gives another.
TEST(AskRoles, AFlowAndADensityInOneSentenceAreOneState) {
  const char* questions[] = {
      "1) Vehicles approaching the queue flow at 1,650 veh/h where the density is 21 veh/km.\n"
      "2) In the queue, the counts show 480 veh/h with a density of 98 veh/km.\n"
      "At what speed does the tail of the jam travel?",
      "Approaching the stalled queue, the stream carries 1,650 veh/h and is 21 veh/km dense; within it only "
      "480 veh/h pass and the density is 98 veh/km. Shockwave speed?",
  };
  for (const char* q : questions) {
    const json::Value a = ask::ask(q);
    ASSERT_EQ(ask_test::member(a, "outcome"), "SOLVED") << json::write(a);
    const std::string q1 = ask_test::input(a, "q1"), k1 = ask_test::input(a, "k1");
    const std::string q2 = ask_test::input(a, "q2"), k2 = ask_test::input(a, "k2");
    const bool upstream_first = q1 == "1650 1/h" && k1 == "21 1/km" && q2 == "480 1/h" && k2 == "98 1/km";
    const bool upstream_second = q2 == "1650 1/h" && k2 == "21 1/km" && q1 == "480 1/h" && k1 == "98 1/km";
    EXPECT_TRUE(upstream_first || upstream_second) << json::write(a);
  }
}

// "nearer than roughly a second", "at least a second apart": one second
// said with an article is a stated value, never a default left in its place.
TEST(AskRoles, ASecondSaidInWordsIsAValue) {
  const Case cases[] = {
      {"Pedestrians here need about 6 seconds to cross. The 550 veh/h come at random, but drivers never follow "
       "closer than roughly a second to the car ahead. Probability that one gap suffices?",
       "headway_probability", R"({"q":"550 1/h","h":"6 s","tau":"1 s"})", "SOLVED"},
      {"Random traffic of 650 veh/h, and no driver is ever closer than a second to the next one. Which share of "
       "headways exceed 4 s?",
       "headway_probability", R"({"q":"650 1/h","h":"4 s","tau":"1 s"})", "SOLVED"},
      // a part of one minute is that part, never the whole minute
      {"Cars pass at random, 300 an hour, and crossing takes a child half a minute to complete. Chance that at most "
       "one car comes in that time?",
       "poisson_arrivals", R"({"q":"300 1/h","t":"0.5 min","n":1})", "SOLVED"},
      {"Cars pass at random, 300 an hour, and a child needs a quarter of a minute to cross. Chance that at most one "
       "car comes in that time?",
       "poisson_arrivals", R"({"q":"300 1/h","t":"0.25 min","n":1})", "SOLVED"},
      // a second and a part is read whole
      {"Traffic runs at 650 veh/h and no one is ever closer than a second and a quarter to the next. Chance of a gap "
       "longer than 5 s?",
       "headway_probability", R"({"q":"650 1/h","h":"5 s","tau":"1.25 s"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
  // Whose bound "at least a second apart" is, the words leave open: asked.
  const json::Value a = ask::ask("Drivers keep at least a second apart in a random flow, 900 veh/h in all. Share of "
                                 "headways under 3 s?");
  EXPECT_NE(ask_test::member(a, "outcome"), "SOLVED") << json::write(a);
}

// "joining the on-ramp at 30" where the other speed is written "60 mph":
// a bare number after a verb of going is a speed in the one unit the
// question writes for its speeds, when the capability takes a first and a
// second speed. Its role still comes from its words.
TEST(AskRoles, ABareSpeedAfterAVerbOfGoingTakesTheOtherSpeedsUnit) {
  const Case cases[] = {
      {"Entering the on-ramp at 30, you want 60 mph at the merge. Accelerating at 2 m/s2, how long must it be?",
       "acceleration_distance", R"({"v1":"30 mph","v2":"60 mph","a":"2 m/s^2"})", "SOLVED"},
      {"You want 60 mph at the merge but you are entering the on-ramp at 30. Accelerating at 2 m/s2, how long "
       "must it be?",
       "acceleration_distance", R"({"v1":"30 mph","v2":"60 mph","a":"2 m/s^2"})", "SOLVED"},
      {"Your train is running at 50 and has to get to 100 km/h. Tractive effort 200 kN, power 3 MW, mass 400 t, Davis A "
       "5 kN, B 0.1 kN h/km, C 0.005 kN h2/km2. Time?",
       "train_acceleration",
       R"({"m":"400 t","v1":"50 km/h","v2":"100 km/h","F_max":"200 kN","P":"3 MW","A":"5 kN","B":"0.1 kN*h/km",)"
       R"("C":"0.005 kN*h^2/km^2"})",
       "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "the tyre works like a 180 kN/m spring": the noun a value is likened to
// names no role of it; the subject does. "an R350 curve": a symbol written
// glued to its number states that input, whose unit is missing; no other
// length takes its place.
TEST(AskRoles, ALikenedNounAndAGluedSymbolNameNoOtherRole) {
  const Case cases[] = {
      {"Each corner holds 300 kg of body over a 35 kg wheel. Its spring rate is 25 kN/m, and the tyre itself works "
       "like a 180 kN/m spring. Body and wheel frequencies?",
       "quarter_car_frequencies", R"({"m_s":"300 kg","m_u":"35 kg","k_s":"25 kN/m","k_t":"180 kN/m"})", "SOLVED"},
      {"Sprung 300 kg, unsprung 35 kg. The coil is 25 kN/m while the tyre behaves much like a 180 kN/m spring. "
       "Frequencies of bounce and hop?",
       "quarter_car_frequencies", R"({"m_s":"300 kg","m_u":"35 kg","k_s":"25 kN/m","k_t":"180 kN/m"})", "SOLVED"},
      {"[09:30] @kai: spiral onto the R350 curve, transition is 100 m long\n[09:31] @li: where?\n[09:31] @kai: 60 m "
       "in from the TS; want x and y off the tangent plus the angle",
       "clothoid_coordinates", R"({"L_s":"100 m","s":"60 m"})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A value its unit alone would place is only as sure as the value that took
// the other input of its kind: where that one was named by a single word
// after it, the two may be the other way round, and neither is solved.
TEST(AskRoles, AUnitLeavesNoInputBehindAFaintName) {
  ask_test::expect_asked(
      "Bend on a cutting, radio 260 m at the inner lane axis. Visibilidad wanted 125 m round the curve. Lateral "
      "despeje to the slope?");
  // named plainly, the second is still placed by its unit
  expect_read({"Sight distance 140 m on a curve, 380 m, how big an offset is needed?", "horizontal_sight_offset",
               R"({"S":"140 m","R":"380 m"})", "SOLVED"});
}

// The unit of a list said once before it ("at minute 0, 3 and 4"), or
// borrowed from the one other list of its kind with a note; never the
// input's own unit silently, and a measured unit never fills a list of
// utilities.
TEST(AskRoles, TheUnitOfAListSaidBeforeItOrBesideIt) {
  const Case cases[] = {
      {"Three tellers, first come first served. Customers walk in at minute 0, 2, 2, 5 and 8 and need 6, 4, 7, 3 "
       "and 5 min each. Mean wait?",
       "fifo_queue_simulation", R"({"arrivals":[0,120,120,300,480],"service":[360,240,420,180,300],"c":3})",
       "SOLVED"},
      {"One pump, FIFO: cars pull in at minutes 1, 4, 6 and 7 and fill up in 3, 2, 4 and 2 min. Average wait?",
       "fifo_queue_simulation", R"({"arrivals":[60,240,360,420],"service":[180,120,240,120]})",
       "SOLVED"},
      // a bare list beside a list in minutes: read in minutes, and asked
      {"One pump, FIFO. Arrivals 1, 4, 6, 7; service 3, 2, 4, 2 min. Average wait?", "fifo_queue_simulation",
       R"({"arrivals":[60,240,360,420],"service":[180,120,240,120]})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
  // counts keep a span written as their unit, and "in" after counts is a word
  expect_read({"vehicles per 10 min: 210, 240, 260, 200; the work zone passes 230 230 220 230 per interval. Longest queue?",
               "interval_queue", R"({"arrivals":[210,240,260,200],"capacity":[230,230,220,230]})", "SOLVED"});
  expect_read({"Old matrix 12 30 9 / 25 8 14 / 6 11 20. The zones will send 70, 60 and 45 trips out and take 50, 65, 60 "
               "in. Furness it.",
               "furness_balancing", R"({"base":[[12,30,9],[25,8,14],[6,11,20]],"O":[70,60,45],"D":[50,65,60]})", "SOLVED"});
  ask_test::expect_asked("Seis autos pasan a 48,5; 61,0; 55,2; 70,4; 52,8; 66,1 km/h. Which share takes each?");
}

// A value said to be the whole is no value per item, whatever the question
// asks per item later in the clause.
TEST(AskRoles, ATotalSaidAsATotalIsNotMultiplied) {
  const Case cases[] = {
      {"stage | v/s\nNB | 0.26\nEB | 0.24\nSB | 0.15\n\nC = 105 s, lost 11 s total -> green time per stage?", "signal_green_splits",
       R"({"C":"105 s","L":"11 s","y":[0.26,0.24,0.15]})", "SOLVED"},
      {"Three phases with ratios 0.26, 0.24, 0.15; 105 s cycle and 11 s lost altogether, so what green per phase?",
       "signal_green_splits", R"({"C":"105 s","L":"11 s","y":[0.26,0.24,0.15]})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A spreadsheet header's unit glued to its name ("dens_vpm") puts the
// column in that unit.
TEST(AskRoles, AUnitGluedToAColumnName) {
  expect_read({"occ_vpm,spd_mph\n12,61\n28,53\n47,42\n70,31\n95,22\nfit Greenshields, capacity?", "greenshields_fit",
               R"({"densities":[7.456454307,17.398393383,29.204446035,43.495983457,59.030263263],"speeds":[98.169984,85.295232,67.592448,49.889664,35.405568]})",
               "SOLVED"});
}

// The room each stopped vehicle takes in a jam is the jam density's
// reciprocal; a vehicle's length said without a jam is no spacing.
TEST(AskRoles, AJamSpacingIsAJamDensity) {
  const Case cases[] = {
      {"Empty, the lane runs at 80 km/h; at a standstill every car occupies 6.25 m. Greenshields capacity?",
       "greenshields_capacity", R"({"vf":"80 km/h","kj":"160 1/km"})", "SOLVED"},
      {"Free-flow 55 mph; a jammed queue packs vehicles 22 ft apart. Greenshields: what is the capacity?",
       "greenshields_capacity", R"({"vf":"55 mph","kj":"149.129086137 1/km"})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
  ask_test::expect_asked("Empty road speed 100 km/h; each car is 4.5 m long. Greenshields capacity?");
}

// Said aloud without stops, "four hundred cars an hour" is a rate however
// its count is written: the "an" of the rate is never one hour.
TEST(AskRoles, ARateSaidInWordsKeepsItsHour) {
  expect_read({"ferry ramp takes maybe five hundred cars an hour each of the two agents clears about three hundred an "
               "hour whats the average time spent queueing",
               "mmc_queue", R"({"lam":"500 1/h","mu":"300 1/h","c":2})", "SOLVED"});
  ask_test::expect_asked(
      "so the bridge toll sees maybe seven hundred cars an hour and a lane does two hundred fifty an hour whats the "
      "mean time in the queue");
}
