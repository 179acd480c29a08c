// Numbers a question writes about its setting, not its facts: a program's
// version, an instrument's serial number, which run of a series, the number
// of a line in a list of steps, a month and year, the size of a sample,
// the air's temperature, humidity and pressure during a test, the
// uncertainty remarked in a bracket. None is a value, so a reading that
// places every value of the question is solved. A number that a capability
// may take (a count of servers, a count asked about) or a quantity the
// question asks about stays a value the reader asks for.
#include <gtest/gtest.h>

#include <string>

#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::Case;
using ask_test::expect_asked;
using ask_test::expect_solved;
using ask_test::member;

TEST(AskContext, LabelsAndIdentifiersAreNoValues) {
  const Case cases[] = {
      // a program's version, after the word that names it
      {"Regression case BRK-9 (build 5.12.3-beta, staging): a van at 70 km/h decelerates at 5.5 m/s^2 with no "
       "reaction time. Braking distance?",
       "braking_distance", R"({"v":"70 km/h","a":"5.5 m/s^2"})"},
      {"Checked with firmware 2025.2.14 on the logger. The bend has a radius of 300 m, e = 6% and f = 0.13. What is "
       "the maximum safe speed?",
       "curve_safe_speed", R"({"R":"300 m","e":0.06,"f":0.13})"},
      // an instrument's serial number, its label written with a slash
      {"Decelerometer s/n 55120 recorded 6.8 m/s^2 from 90 km/h. Find the braking distance.", "braking_distance",
       R"({"v":"90 km/h","a":"6.8 m/s^2"})"},
      {"Radar S/N 3318: 62 km/h on a 200 m radius with 4% superelevation. What side friction is demanded?",
       "side_friction_demand", R"({"v":"62 km/h","R":"200 m","e":0.04})"},
      // a grid reference, a range of junctions, an order and its part
      {"Spot speeds taken at GR 558213: 52, 61, 48, 57, 66, 59, 50 km/h. 85th percentile?", "spot_speed_percentiles",
       R"({"speeds":[52,61,48,57,66,59,50]})"},
      {"Signal timing for Maple Ave (INTs 2210-2214): critical ratios 0.30, 0.25 and 0.15, lost time 12 s. Webster's "
       "optimum cycle?",
       "webster_optimum_cycle", R"({"L":"12 s","y":[0.3,0.25,0.15]})"},
      {"Per Orders 7/31, vehicles at 80 km/h must brake at 3.5 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"80 km/h","a":"3.5 m/s^2"})"},
      {"Our number 7 tram approaches the depot at 30 km/h and stops at 1.2 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"30 km/h","a":"1.2 m/s^2"})"},
      {"Design speed 100 km/h; reaction 2.5 s and deceleration 3.4 m/s^2, from the minutes, lines 12 through 15. What "
       "stopping sight distance is needed?",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      // which one of a series of runs or tests, named where it opens
      {"Run 22: a hatchback at 100 km/h, mean deceleration 7.9 m/s^2. Braking distance?", "braking_distance",
       R"({"v":"100 km/h","a":"7.9 m/s^2"})"},
      {"Test 4 - sedan at 60 km/h stopping at 6 m/s^2. How far does it travel while braking?", "braking_distance",
       R"({"v":"60 km/h","a":"6 m/s^2"})"},
      {"Wet skid pad, trials 3-7: radius 120 m, superelevation 2%, friction 0.45. Maximum safe speed?",
       "curve_safe_speed", R"({"R":"120 m","e":0.02,"f":0.45})"},
      {"Trace plotted for the record, pass 6. The bus braked from 50 km/h at 3.5 m/s^2. Find the braking distance.",
       "braking_distance", R"({"v":"50 km/h","a":"3.5 m/s^2"})"},
      // the numbers of a list of steps, one to a line, counting on
      {"Procedure:\n1. take the approach speed as 55 mph\n2. take the deceleration as 11 ft/s^2\n3. report the braking "
       "distance",
       "braking_distance", R"({"v":"55 mph","a":"11 ft/s^2"})"},
      {"Inputs\n1: radius 450 m\n2: superelevation 7%\n3: side friction 0.12\nWhat is the maximum safe speed?",
       "curve_safe_speed", R"({"R":"450 m","e":0.07,"f":0.12})"},
      // a month and its year, a year and its month, and a year closing a remark
      {"Grade 3% downhill (levelled 11/2024). Skid marks 28 m, friction 0.6. Estimate the initial speed.",
       "skid_speed", R"({"d":"28 m","f":0.6,"G":-0.03})"},
      {"Drag sled friction 0.55 (sled test, 2024-06), skid marks of 41 m on level ground. Estimate the speed.",
       "skid_speed", R"({"d":"41 m","f":0.55,"G":0})"},
      {"A friction coefficient of 0.58 (trailer survey, 2022) and skid marks of 33 m were recorded. Estimate the "
       "initial speed.",
       "skid_speed", R"({"d":"33 m","f":0.58})"},
      // a day and its month in one figure, as a log dates its entries
      {"19/04 NIGHTS. VAN ON THE YARD RAMP AT 35 KM/H, DECEL 5 M/S2. HOW FAR TO STOP?", "braking_distance",
       R"({"v":"35 km/h","a":"5 m/s^2"})"},
      {"Entry 07/11, early turn: skid marks 24 m on a level road, friction 0.65. What speed?", "skid_speed",
       R"({"d":"24 m","f":0.65,"G":0})"},
      // a radio's channel, and a mail's subject that ends with its sentence
      {"0745 Dispatch on channel 4: the van at 60 kph brakes at 5 m/s2. Braking distance? Copy?", "braking_distance",
       R"({"v":"60 km/h","a":"5 m/s^2"})"},
      {"Re: the ring road counts. Speeds 90, 75, 58, 41 kph at densities 15, 30, 50, 75 veh/km. Greenshields fit: free "
       "flow speed and jam density?",
       "greenshields_fit", R"({"speeds":[90,75,58,41],"densities":[15,30,50,75]})"},
      // a vehicle's fleet number
      {"VEH 3307 BRAKE TEST, SPD 45 KM/H, DECEL 4.8 M/S2. STOPPING DIST ON THE BRAKES?", "braking_distance",
       R"({"v":"45 km/h","a":"4.8 m/s^2"})"},
      {"Coach 12045 left skid marks of 30 m on a level road, friction 0.7. How fast was it going?", "skid_speed",
       R"({"d":"30 m","f":0.7,"G":0})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// "RAD 150 M / BANKED 4%", "60 KM/H - SUPER 6% - SIDE FRIC 0.15": a slash or
// a dash between the items of a log's line parts them as a comma does; a
// unit written with spaces, a formula and an item's number keep theirs.
TEST(AskContext, ASlashOrADashBetweenItemsPartsThem) {
  const Case cases[] = {
      {"BEND ON RTE 9: RAD 220 M / BANKED 5% / SIDE FRICTION 0.13. MAX SAFE SPD?", "curve_safe_speed",
       R"({"R":"220 m","e":0.05,"f":0.13})"},
      {"Loop road - radius 95 m - super 4% - side fric 0.16. What is the maximum safe speed?", "curve_safe_speed",
       R"({"R":"95 m","e":0.04,"f":0.16})"},
      {"Buses at 50 km/h - super 5% - side friction 0.16. What radius, simple e+f formula?", "simplified_curve_formula",
       R"({"v":"50 km/h","e":0.05,"f":0.16})"},
      // a remark or the request set off by a dash stays as written
      {"greenshields: vf 95 km/h, kj 150 veh/km, flow 2,000 veh/h \u2014 both speeds (congested + uncongested)",
       "greenshields_speed_at_flow", R"({"vf":"95 km/h","kj":"150 1/km","q":"2000 1/h"})"},
      {"Passing sight distance by the four-component method: passing speed 85 km/h, speed difference (passing - "
       "passed) 16 km/h, acceleration 2.3 km/h/s, t1 = 4.1 s, t2 = 10.2 s, clearance d3 = 70 m",
       "passing_sight_distance",
       R"({"v":"85 km/h","m_diff":"16 km/h","a":"2.3 km/h/s","t1":"4.1 s","t2":"10.2 s","d3":"70 m"})"},
      // "req" after a name is the name's "required": it opens no request
      {"DEPOT LINK. MIN RADIUS REQ FOR DESIGN SPD 70 KM/H, MAX SUPER 6%, SIDE FRIC 0.14", "minimum_curve_radius",
       R"({"v":"70 km/h","e":0.06,"f":0.14})"},
      {"A bend of 200 m radius with e = 0.06 and f = 0.14. By v = sqrt(gR(e + f)/(1 - ef)), find the highest safe "
       "speed.",
       "curve_safe_speed", R"({"R":"200 m","e":0.06,"f":0.14})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A release glued to its letters ("v3.4.1", "KR3.2"), the paragraphs of a
// message run on in one line ("... 50 KPH. 2. DATA."), and a whole number
// after a name written with a capital inside a sentence ("Stop 7", "Class
// 68"): names, no values.
TEST(AskContext, ReleasesParagraphsAndNamesAreNoValues) {
  const Case cases[] = {
      {"Logged by the dashcam app (build v3.4.1): a sedan at 80 km/h braking at 6.5 m/s^2. Braking distance?",
       "braking_distance", R"({"v":"80 km/h","a":"6.5 m/s^2"})"},
      {"Sim notes, planner v1.2: curve radius 180 m, superelevation 5%, side friction 0.14. Highest safe speed?",
       "curve_safe_speed", R"({"R":"180 m","e":0.05,"f":0.14})"},
      {"Quarterly KR3.2 check: ramp radius 250 m, e = 0.06, cars at 65 km/h. Side friction demanded?",
       "side_friction_demand", R"({"v":"65 km/h","R":"250 m","e":0.06})"},
      {"1. SITUATION. NEW ACCESS TRACK TO THE RANGE. DESIGN SPEED 50 KPH. 2. DATA. REACTION TIME 2 SEC; DECEL 3 "
       "M/S2. 3. REQUEST. ADVISE STOPPING SIGHT DIST.",
       "stopping_sight_distance", R"({"v":"50 km/h","t_r":"2 s","a":"3 m/s^2"})"},
      {"1. Curve on the bypass. 2. Radius 320 m, superelevation 6%. 3. Side friction 0.12. 4. What is the maximum "
       "safe speed?",
       "curve_safe_speed", R"({"R":"320 m","e":0.06,"f":0.12})"},
      {"File RTC-2208-S, unit HT-31: loaded at 60 km/h, the driver braked at 4.5 m/s2. Braking distance?",
       "braking_distance", R"({"v":"60 km/h","a":"4.5 m/s^2"})"},
      {"Ticket SIG-5120-M (intersection IS-77). Critical flow ratios 0.25, 0.3 and 0.18, lost time 12 s. Optimum cycle?",
       "webster_optimum_cycle", R"({"y":[0.25,0.3,0.18],"L":"12 s"})"},
      {"The shuttle between Stop 7 and Stop 8 covers 900 m, cruising at 45 km/h, accelerating at 1.1 m/s2 and braking "
       "at 1.2 m/s2. Running time between stations?",
       "train_running_time", R"({"D":"900 m","v_max":"45 km/h","a":"1.1 m/s^2","b":"1.2 m/s^2"})"},
      {"Our Class 68 locomotive hauls 1500 t; it accelerates from 0 to 80 km/h with 350 kN of tractive effort, 3000 "
       "kW at the rim, Davis A 20 kN, B 0.3 kN*s/m, C 0.01 kN*s^2/m^2. Time to 80 km/h?",
       "train_acceleration",
       R"({"m":"1500 t","v1":"0 km/h","v2":"80 km/h","F_max":"350 kN","P":"3000 kW","A":"20 kN","B":"0.3 kN*s/m","C":"0.01 kN*s^2/m^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // A drawing's numeral in brackets after its noun, and the number of a
  // claim opening the text.
  const Case numerals[] = {
      {"A method of estimating the braking distance of a test vehicle (210), comprising: receiving an initial speed of "
       "70 km/h from a speed sensor (214) and a constant deceleration of 5.5 m/s^2; and computing said braking distance.",
       "braking_distance", R"({"v":"70 km/h","a":"5.5 m/s^2"})"},
      {"7. A method of sizing a superelevation, wherein a curve of radius 350 m is driven at 90 km/h with a side "
       "friction factor of 0.12; the method outputs the superelevation rate.",
       "superelevation_required", R"({"v":"90 km/h","R":"350 m","f":0.12})"},
      {"In one embodiment the queue module (44) receives random arrivals of 300 veh/h at a single server whose service "
       "rate is 360 veh/h, and outputs the mean queue length of the M/M/1 queue.",
       "mm1_queue", R"({"lam":"300 1/h","mu":"360 1/h"})"},
      // the second place of a trip, and its number, are no name
      {"Loads: North to Mill 140, South to Tip 220, North to Tip 60. Roads with times in minutes: North-J 6, South-J 4, "
       "J-Mill 5, J-Tip 7, South-Tip 12, North-Mill 13. All-or-nothing flows on each road?",
       "all_or_nothing_assignment",
       R"({"od":"North-Mill 140, South-Tip 220, North-Tip 60","network":"North-J 6, South-J 4, J-Mill 5, J-Tip 7, South-Tip 12, North-Mill 13"})"},
      // words that name an input keep the number in brackets a value
      {"Erlang B car park: 48 arrivals an hour, mean stay 2 h, spaces (20). Probability it is full?",
       "erlang_b_blocking", R"({"lam":"48 1/h","mu":"0.5 1/h","c":20})"},
  };
  for (const Case& c : numerals) expect_solved(c);
  // A name that goes on to a run of numbers, or heads a row, numbers what the
  // data's shape reads.
  expect_solved({"Gravity model, power deterrence with exponent 2: Zones 1, 2 and 3 produce 500, 300 and 200 trips and "
                 "attract 400, 350 and 250. Travel times in minutes from Zone 1: 5, 10, 15; from Zone 2: 10, 4, 8; from "
                 "Zone 3: 15, 8, 6. Trip table?",
                 "gravity_model",
                 R"({"O":[500,300,200],"D":[400,350,250],"costs":[[5,10,15],[10,4,8],[15,8,6]],"beta":2,"deterrence":"power"})"});
}

TEST(AskContext, TheSizeOfASampleIsNoValue) {
  const Case cases[] = {
      {"A driving-simulator study (n = 36 participants) found a reaction time of 1.8 s. Stopping sight distance at "
       "90 km/h with a deceleration of 3.4 m/s^2?",
       "stopping_sight_distance", R"({"v":"90 km/h","t_r":"1.8 s","a":"3.4 m/s^2"})"},
      {"Critical gap 6.5 s (video survey, n = 140) and follow-up time 3.2 s against a major flow of 700 veh/h. What "
       "is the potential capacity?",
       "gap_acceptance_capacity", R"({"q":"700 1/h","t_c":"6.5 s","t_f":"3.2 s"})"},
      {"Operating speed 71 km/h (mean of 85 vehicles, wet) on a 180 m radius with 5% superelevation. What side "
       "friction does that demand?",
       "side_friction_demand", R"({"v":"71 km/h","R":"180 m","e":0.05})"},
      {"Eye height 1.10 m (average of a 25-vehicle sample), object height 0.6 m, grades +2% and -3%, sight distance "
       "180 m. Minimum crest curve length?",
       "crest_curve_length", R"({"h1":"1.10 m","h2":"0.6 m","g1":0.02,"g2":-0.03,"S":"180 m"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskContext, TheAirOfATestAndRemarkedUncertaintiesAreNoValues) {
  const Case cases[] = {
      {"Stop from 120 km/h at a mean deceleration of 8.1 m/s^2, with no reaction time. Ambient 24 °C, RH 48 %. "
       "Determine the braking distance.",
       "braking_distance", R"({"v":"120 km/h","a":"8.1 m/s^2"})"},
      {"Coast-down check: mass 1600 kg, C_D = 0.31, frontal area 2.2 m^2, rolling resistance 0.010, from 100 km/h "
       "to 50 km/h (12 °C, 65 % RH, 100.9 kPa). Determine the coast-down time.",
       "coast_down", R"({"m":"1600 kg","C_D":0.31,"A":"2.2 m^2","f_r":0.01,"v1":"100 km/h","v2":"50 km/h"})"},
      {"Radius 210 m (survey, ±0.2 m), superelevation 6 %, side friction 0.14; relative humidity of 70 % on the "
       "day. What is the maximum safe speed?",
       "curve_safe_speed", R"({"R":"210 m","e":0.06,"f":0.14})"},
      // the weather's temperature, in any scale
      {"Night shift, -9 C and light snow. The sander is at 50 km/h and brakes at 2.5 m/s^2. Braking distance?",
       "braking_distance", R"({"v":"50 km/h","a":"2.5 m/s^2"})"},
      {"Braking distance for a hatchback at 100 km/h decelerating at 7.5 m/s^2, with the air at 31 °C.",
       "braking_distance", R"({"v":"100 km/h","a":"7.5 m/s^2"})"},
      {"Braking distance for a coach at 90 km/h decelerating at 4 m/s^2, with the air at 95 F.", "braking_distance",
       R"({"v":"90 km/h","a":"4 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// Numbers the setting's rules must not take: the reader places them or asks.
TEST(AskContext, CountsAndAskedQuantitiesStayValues) {
  const Case placed[] = {
      // a count a capability takes, after a word that could label a run
      {"Arrivals at 0, 20, 45 and 60 s; service times 30, 40, 35 and 50 s; we run 2 booths. What is the mean wait?",
       "fifo_queue_simulation", R"({"arrivals":[0,20,45,60],"service":[30,40,35,50],"c":2})"},
      // the count a Poisson probability asks about
      {"Random arrivals at 360 veh/h. What is P(n = 3) in a 20 s interval?", "poisson_arrivals",
       R"({"q":"360 1/h","t":"20 s","n":3})"},
      // a percentage beside no humidity's word
      {"The RH curve has a radius of 320 m, superelevation 5 % and side friction 0.14. Maximum safe speed?",
       "curve_safe_speed", R"({"R":"320 m","e":0.05,"f":0.14})"},
  };
  for (const Case& c : placed) expect_solved(c);
  for (const char* q : {
           // a bracketed n beside a capability that counts its servers
           "Toll plaza (n = 3), arrivals 600 veh/h, each booth serves 250 veh/h. Mean queue length in the M/M/c model?",
           // a temperature the question asks about
           "A tram brakes from 60 km/h at 1.2 m/s^2 in 35 °C heat; what temperature do the brake discs reach?",
           "Curve radius 250 m, superelevation 6 %, side friction 0.15, pavement at 50 °C. What is the maximum safe "
           "speed and the pavement temperature rise?",
           // another field's quantity, no unit of the model
           "A pass-by level of 72 dB(A) was measured 7.5 m from the lane at 50 km/h. What level is expected 30 m away?",
       }) {
    expect_asked(q);
  }
}

// The story around the facts: the number of a named thing, a decade, a
// vote's tally, a count of people or things no capability counts. A
// count that may change the computation (servers, what a value is given
// per, a load aboard) or that the asking clause holds stays a value.
TEST(AskContext, TheSettingOfAStoryIsNoValue) {
  const Case placed[] = {
      {"Skid marks of 27 m at the junction in Precinct 9, friction 0.7 on level ground. What speed was the car doing?",
       "skid_speed", R"({"d":"27 m","f":0.7,"G":0})"},
      {"A 1960s coach brakes from 80 km/h at 4 m/s^2. What is the braking distance?", "braking_distance",
       R"({"v":"80 km/h","a":"4 m/s^2"})"},
      {"Motion to report back carried 7-2. Curve radius 250 m, superelevation 6%, side friction 0.15. What is the "
       "maximum safe speed?",
       "curve_safe_speed", R"({"R":"250 m","e":0.06,"f":0.15})"},
      {"Curve radius 250 m, superelevation 6%, side friction 0.15. What is the maximum safe speed? 2 residents "
       "complained about it.",
       "curve_safe_speed", R"({"R":"250 m","e":0.06,"f":0.15})"},
      {"Our old Class 40 diesel was parked by the road when a van braked from 50 mph at 6 m/s^2. How far did it "
       "take to stop?",
       "braking_distance", R"({"v":"50 mph","a":"6 m/s^2"})"},
      {"Report back before By-law 2025-14 returns (referred to committee, 6-1): a 400 m radius, e = 5%, f = 0.12. "
       "Maximum safe speed?",
       "curve_safe_speed", R"({"R":"400 m","e":0.05,"f":0.12})"},
      // a model year before a make
      {"Insured driver R. Okafor, 2018 Toyota Hilux, left skid marks of 29 m on level asphalt, friction 0.68. "
       "Speed at the start of the skid?",
       "skid_speed", R"({"d":"29 m","f":0.68})"},
      {"Our client's 2021 Kenworth was doing 55 mph when it braked at 0.4 g. How far to stop?", "braking_distance",
       R"({"v":"55 mph","a":"3.92266 m/s^2"})"},
      // how many lanes a road has
      {"PSD for a 2 lane rd: passing speed 95 km/h, the truck 15 km/h slower, acceleration 2.3 km/h/s, t1 4 s, "
       "t2 10 s, clearance 70 m",
       "passing_sight_distance",
       R"({"v":"95 km/h","m_diff":"15 km/h","a":"2.3 km/h/s","t1":"4 s","t2":"10 s","d3":"70 m"})"},
      // a constant of nature written out for the working
      {"Take g = 9.81 m/s^2. A car at 90 km/h brakes at 6 m/s^2: braking distance?", "braking_distance",
       R"({"v":"90 km/h","a":"6 m/s^2"})"},
      {"Braking distance from 60 mph at 14 ft/s^2 (g = 32.2 ft/s^2)?", "braking_distance",
       R"({"v":"60 mph","a":"14 ft/s^2"})"},
      // what a task is worth on a problem sheet, in any bracket
      {"Problem 3(b) [4 marks]. Design speed 100 km/h, reaction time 2.5 s, deceleration 3.4 m/s^2: find the "
       "stopping sight distance. [2 marks]",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      {"(i) Skid marks of 31 m, friction 0.65, level road. Estimate the speed (3 marks). (ii) State one "
       "assumption (1 mark).",
       "skid_speed", R"({"d":"31 m","f":0.65,"G":0})"},
      {"Q7 - 6 marks. A bend of radius 220 m, superelevation 5% and side friction 0.13: maximum safe speed?",
       "curve_safe_speed", R"({"R":"220 m","e":0.05,"f":0.13})"},
      // the measure of a thing no capability of the topic takes a measure of
      {"What is the maximum safe speed for a 1500 kg sedan on a 300 m radius curve with e = 6% and f = 0.14?",
       "curve_safe_speed", R"({"R":"300 m","e":0.06,"f":0.14})"},
      // ... but a capability of its topic that takes it reads the question, not one that leaves it over
      {"How long does a 1300 kg estate car with 85 kW take to go from 60 to 110 km/h? Drag coefficient 0.31, "
       "frontal area 2.1 m^2, rolling resistance 0.011",
       "acceleration_under_power",
       R"({"m":"1300 kg","P":"85 kW","v1":"60 km/h","v2":"110 km/h","C_D":0.31,"A":"2.1 m^2","f_r":0.011})"},
  };
  for (const Case& c : placed) expect_solved(c);
  // The speed a road is signed for beside the speeds the capability
  // takes, and a bare number quoted before it is written with its unit.
  const Case signed_and_quoted[] = {
      {"Radar spot speeds in the 25 mph zone: 24, 31, 28, 35, 27, 22, 30, 33 mph. What is the 85th percentile "
       "speed?",
       "spot_speed_percentiles", R"({"speeds":[38.624256,49.889664,45.061632,56.32704,43.452288,35.405568,48.28032,53.108352]})"},
      {"Observed speeds where the limit is 50 km/h: 47, 55, 61, 52 and 58 km/h. Time-mean and space-mean speed?",
       "time_and_space_mean_speed", R"({"speeds":[47,55,61,52,58]})"},
      {"> no way you take that bend at 80\n\nIt is a 300 m radius with 5 percent superelevation. At 80 km/h what "
       "side friction is needed?",
       "side_friction_demand", R"({"v":"80 km/h","R":"300 m","e":0.05})"},
  };
  for (const Case& c : signed_and_quoted) expect_solved(c);
  for (const char* q : {
           // a posted speed may be the design speed itself
           "Stopping sight distance at a posted 40 mph with drivers doing 50 mph, reaction 2.5 s, deceleration 11.2 "
           "ft/s2?",
           "Arrivals 50 veh/h, service 60 veh/h. What is the mean queue? 3 officers are on duty.",
           "A car of 1450 kg at 130 km/h brakes with friction 0.8, drag coefficient 0.31, frontal area 2.2 m2. How "
           "far does it go? 4 passengers aboard.",
           "How far do 3 trucks need to stop from 90 km/h at 3 m/s^2?",
           // a measure of a kind the capability takes
           "Skid marks 31 m long, friction 0.68, 2% uphill. What speed was the 4 m car doing?",
           "The freeway carries 1800 veh/h per lane; 3 lanes; one lane closed for 30 min leaves 2000 veh/h; demand "
           "4500 veh/h. How long does the queue last?",
       }) {
    expect_asked(q);
  }
}

// A measure of a kind no input of the capability takes, of a result's kind
// or of a quantity the question does not ask about, is of the story or a
// figure to hold the answer against: the slip road's length beside an
// acceleration time, the gap drivers keep beside the safe one, the flow a
// plan assumes beside a capacity, the posted speed beside a skid's. Where
// another capability's reading gives it to an input (a motor's power of a
// train, a frequency of a quarter car, an obstacle's distance), it had a
// role, and the reader asks.
TEST(AskContext, AMeasureNoInputTakesIsOfTheStory) {
  const Case cases[] = {
      {"Joining at 50 km/h and reaching 110 km/h at 2 m/s^2: how long does that take? The slip road is 220 m long.",
       "acceleration_distance", R"({"v1":"50 km/h","v2":"110 km/h","a":"2 m/s^2"})"},
      {"Following gap needed at 90 km/h, reaction 1.2 s, lead car braking at 7 m/s^2, ours at 5.5 m/s^2? Most "
       "drivers sit about 25 m back.",
       "safe_following_gap", R"({"v":"90 km/h","t_r":"1.2 s","a_l":"7 m/s^2","a_f":"5.5 m/s^2"})"},
      {"Greenberg model, optimum speed 40 km/h, jam density 150 veh/km: capacity? The agency's plan assumes 1800 "
       "veh/h.",
       "greenberg_capacity", R"({"v0":"40 km/h","kj":"150 1/km"})"},
      {"Skid of 30 m, friction 0.7: initial speed vs the 50 km/h posted?", "skid_speed", R"({"d":"30 m","f":0.7})"},
  };
  for (const Case& c : cases) expect_solved(c);
  for (const char* q : {
           "A 500 t train at 120 km/h with a braking force of 250 kN, Davis A 6 kN, B 100 N s/m, C 8 N s^2/m^2 and a "
           "3000 kW motor: how long to stop?",
           "Quarter car: sprung 320 kg, unsprung 40 kg, spring 22 kN/m, tyre 190 kN/m, road input at 1.8 Hz. Body and "
           "wheel natural frequencies?",
           "Bus at 60 km/h braking at 4 m/s^2; the stop line is 35 m away. Braking distance?",
       }) {
    expect_asked(q);
  }
}

// A problem sheet, a mark scheme or a worked answer states results beside
// the facts: a result equated with its symbol or with a formula ("Lq =
// 2.25", "... = 21.3 m/s ≈ 77 km/h"), a value a mark is awarded for ("A1
// for 25.0 m", "25.0 m (A1)"), the figures of a formula the text writes
// ("s = u²/2a", "(f + 0.03)"), a value said again without its unit, and
// the number of a problem or of its part ("Problem 4", "3(a)"). None is a
// value. Where an input still wants a value such a number could be, it
// stays the writer's to place and the reader asks.
// "the 47", "a 220", "an 812": a whole number an article sets before a
// word that counts nothing names a type of train, bus or truck, as a
// name would; a value keeps its unit or decimals, and a number another
// goes on from ("a 1 in 40", "the 48 and 52") is no name.
TEST(AskContext, ATypeNamedByItsNumberIsNoValue) {
  const Case cases[] = {
      {"Stuck behind the 47 at the level crossing again. The car in front does 50 km/h and brakes at 4 m/s^2. "
       "Braking distance?",
       "braking_distance", R"({"v":"50 km/h","a":"4 m/s^2"})"},
      {"On the 220 from the coast we braked from 100 mph at a steady 1.0 m/s^2. How far to stop?", "braking_distance",
       R"({"v":"100 mph","a":"1.0 m/s^2"})"},
      {"The 59 on the hill route takes a 150 m radius bend with 4% superelevation and side friction 0.15. Maximum "
       "safe speed?",
       "curve_safe_speed", R"({"R":"150 m","e":0.04,"f":0.15})"},
      {"Our preserved bus, an 812 with the old engine, brakes from 30 mph at 3 m/s^2. Braking distance?",
       "braking_distance", R"({"v":"30 mph","a":"3 m/s^2"})"},
      // a class number opening the question
      {"Class 37 hauling a 600 t test train brakes from 60 mph with 250 kN of brake force, Davis A = 6 kN, B = 0.1 kN "
       "h/km, C = 0.007 kN h^2/km^2. Stopping distance?",
       "train_braking_distance",
       R"({"m":"600 t","v1":"60 mph","F_b":"250 kN","A":"6 kN","B":"0.1 kN*h/km","C":"0.007 kN*h^2/km^2"})"},
      // the class in the plural: its "s" is no second of dwell
      {"It is about 4 miles from one halt to the next. Say one of the Class 158s runs up to 70 mph, pulling away at "
       "0.6 m/s2 and braking at 0.8 m/s2 for the stop. How long from stop to stop?",
       "train_running_time", R"({"D":"4 mi","v_max":"70 mph","a":"0.6 m/s^2","b":"0.8 m/s^2"})"},
      // a route's word that is also a reaction time's initials
      {"van behind a car at 55 mph, van brakes at 0.5 g, car 0.8 g, driver RT 1.2 sec. Safe gap in ft?",
       "safe_following_gap", R"({"v":"55 mph","t_r":"1.2 s","a_l":"7.84532 m/s^2","a_f":"4.903325 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // counted, or a number another goes on from: still a value to place
  expect_asked("Braking distance at the 48 and 52 mph I logged, decelerating at 4 m/s^2?");
}

TEST(AskContext, ResultsAndFormulasOfAWorkedAnswerAreNoValues) {
  const Case placed[] = {
      {"Part 3(a): a van doing 54 km/h stops at a steady 4.5 m/s^2, reaction ignored. How far does it travel? "
       "Scheme: M1 for s = u^2/2a, A1 for 25.0 m, B1 for the time 3.33 s.",
       "braking_distance", R"({"v":"54 km/h","a":"4.5 m/s^2"})"},
      {"Problem 4\nSkid marks of 42 m on a level road, friction 0.55. What was the initial speed? Worked: v = "
       "√(2 · 9.81 · 0.55 · 42) = 21.3 m/s ≈ 77 km/h.",
       "skid_speed", R"({"d":"42 m","f":0.55,"G":0})"},
      {"Exercise 6\nA lone toll booth with random service handles 240 veh/h; 180 veh/h arrive. Find the mean "
       "queue. Answers: rho = 0.75, Lq = 2.25, Wq = 45 s.",
       "mm1_queue", R"({"lam":"180 1/h","mu":"240 1/h"})"},
      {"A lorry brakes from 90 km/h to 50 km/h on a 3% upgrade, braking with a friction coefficient of 0.4. How far "
       "does it travel? The distance is (v1^2 - v2^2)/2g(f + 0.03), and most candidates put in 90 without converting.",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"50 km/h","f":0.4,"G":0.03})"},
      {"Q 2(c) A bend of 180 m radius has e = 0.08 and side friction 0.15. By v = sqrt(gR(e + f)/(1 - ef)), "
       "find the highest safe speed. Expected 21.2 m/s (21.19) (M1 A1).",
       "curve_safe_speed", R"({"R":"180 m","e":0.08,"f":0.15})"},
  };
  for (const Case& c : placed) expect_solved(c);
  for (const char* q : {
           // the arrivals are not given: the results stated stay the writer's
           "A booth with random service handles 300 veh/h. Model answers Lq = 3.2, W = 60 s. Find the queue.",
           // a coefficient that could be the open deceleration
           "A car at 25 m/s stops; the braking distance by d = v^2/(2 x 6.5)?",
       }) {
    expect_asked(q);
  }
}

// An input with a default that the question says it has no value of
// ("grade | TBD", "grade unknown", "grade ??") is asked, never taken as
// its default.
TEST(AskContext, AValueTheWriterDoesNotHaveIsNoDefault) {
  for (const char* q : {
           "skid | 28 m\nfriction | 0.7\ngrade | TBD\ninitial speed?",
           "Skid marks 28 m, friction 0.7, grade unknown. Initial speed?",
           "Skid marks 28 m, friction 0.7, grade ??. Initial speed?",
           "Skid marks 28 m, friction 0.7; the grade is not known yet. Initial speed?",
       }) {
    expect_asked(q);
  }
  // A grade said is no such value.
  expect_solved({"Skid marks 28 m, friction 0.7, grade 2 %. Initial speed?", "skid_speed",
                 R"({"d":"28 m","f":0.7,"G":0.02})"});
}

// A value revised in the same sentence: the one the revision leads to
// stands. A change of speed said with the same "from ... to" is no
// revision: both are values.
TEST(AskContext, ARevisedValueStandsForTheOneItRevises) {
  const Case placed[] = {
      {"Braking distance for the shuttle: 45 km/h, deceleration agreed at 3.1 m/s2 and then revised to 2.6 m/s2.",
       "braking_distance", R"({"v":"45 km/h","a":"2.6 m/s^2"})"},
      {"Braking distance: deceleration 2.8 m/s2; speed 70 km/h (corrected from 75 km/h after the survey).",
       "braking_distance", R"({"v":"70 km/h","a":"2.8 m/s^2"})"},
      {"Braking distance: the design speed was updated from 60 to 50 km/h; deceleration 3.4 m/s2.", "braking_distance",
       R"({"v":"50 km/h","a":"3.4 m/s^2"})"},
      {"Distance to slow a lorry on level road with friction 0.32: its speed is reduced from 90 to 50 km/h.",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"50 km/h","f":0.32,"G":0})"},
  };
  for (const Case& c : placed) expect_solved(c);
  // two earlier values of the kind: which one is revised is the writer's
  expect_asked("Braking distance: approach 60 km/h, exit 40 km/h, later corrected to 50 km/h; deceleration 3 m/s2.");
}

// A bare number right before "not" and a value with its unit ("45, not 50
// km/h") corrects that value: it stands, in the unit of the one it denies.
// Where the unit is parted from both by a comma, no value is read.
TEST(AskContext, ABareNumberCorrectingAValueTakesItsUnit) {
  const Case placed[] = {
      {"Braking distance from 45 not 50 km/h at 3.2 m/s2", "braking_distance", R"({"v":"45 km/h","a":"3.2 m/s^2"})"},
      {"Braking distance from 45 km/h, deceleration 3.2, not 2.9 m/s2", "braking_distance",
       R"({"v":"45 km/h","a":"3.2 m/s^2"})"},
      {"Stopping sight distance at 80 km/h, reaction 1.8 not 2.5 s, friction 0.3", "stopping_sight_distance",
       R"({"v":"80 km/h","t_r":"1.8 s","f":0.3})"},
  };
  for (const Case& c : placed) expect_solved(c);
  expect_asked("Braking distance from 45, not 50, km/h at 3.2 m/s2");
}

// A value set against the one that stands: denied by "rather than" or
// "instead of", marked superseded, proposed by someone and settled against
// by what was agreed, by a bracket's remark or by a word of contrast, or
// said earlier and corrected. The one that stands is read; where the words
// leave both standing, the reader asks.
TEST(AskContext, AValueSetAgainstTheOneThatStandsIsNoValue) {
  const Case placed[] = {
      // "rather than", "instead of", "in place of": a value or a way denied
      {"Stopping sight distance at 80 km/h with a 2.5 s reaction; take a deceleration of 3.2 m/s2 rather than a "
       "friction value, level road.",
       "stopping_sight_distance", R"({"v":"80 km/h","t_r":"2.5 s","a":"3.2 m/s^2","G":0})"},
      {"Crest curve length for grades of +4% and -2% and a sight distance of 160 m, with eye height 1.15 m and "
       "object 0.15 m instead of the standard heights.",
       "crest_curve_length", R"({"g1":0.04,"g2":-0.02,"S":"160 m","h1":"1.15 m","h2":"0.15 m"})"},
      {"Coasting in neutral from 90 to 40 km/h: 1,800 kg van, drag coefficient 0.38, frontal area 3.1 m2, rolling "
       "resistance 0.010 from our own rundown rather than the 0.014 in the handbook. Time and distance?",
       "coast_down", R"({"m":"1800 kg","v1":"90 km/h","v2":"40 km/h","C_D":0.38,"A":"3.1 m^2","f_r":0.01})"},
      {"Braking distance of a bus at 50 km/h; use 3.0 m/s2 in place of the 3.5 m/s2 the operator quotes.",
       "braking_distance", R"({"v":"50 km/h","a":"3.0 m/s^2"})"},
      // superseded, before or after the word
      {"Maximum safe speed: the bend's radius is 240 m (the 210 m shown on the tender drawing is superseded), "
       "superelevation 5%, side friction 0.14.",
       "curve_safe_speed", R"({"R":"240 m","e":0.05,"f":0.14})"},
      // a proposal settled by what was agreed, kept or held to, the
      // standing value said again
      {"Minimum radius for 90 km/h with e = 7% and side friction 0.12 (the contractor wanted 0.14 but the engineer "
       "held to 0.12).",
       "minimum_curve_radius", R"({"v":"90 km/h","e":0.07,"f":0.12})"},
      {"Superelevation needed at 100 km/h on a 500 m radius: the panel agreed side friction 0.11 after VL queried "
       "0.13.",
       "superelevation_required", R"({"v":"100 km/h","R":"500 m","f":0.11})"},
      {"Acceleration lane from 50 km/h up to 100 km/h at 1.3 m/s2 (SK argued for 110 km/h; the group kept 100). "
       "Length and time?",
       "acceleration_distance", R"({"v1":"50 km/h","v2":"100 km/h","a":"1.3 m/s^2"})"},
      {"Min radius: design speed 70 km/h, e 6%, side friction 0.14; JS queried 0.12 but the 0.14 stands.",
       "minimum_curve_radius", R"({"v":"70 km/h","e":0.06,"f":0.14})"},
      // a proposal agreed is the value
      {"Superelevation needed at 100 km/h on a 500 m radius; side friction 0.12, which PL suggested and everyone "
       "accepted.",
       "superelevation_required", R"({"v":"100 km/h","R":"500 m","f":0.12})"},
      // a proposal remarked in a bracket on the value it lost to
      {"Braking distance from 72 km/h at 4.4 m/s2 (the original 4.8 m/s2 was measured on a dry day).",
       "braking_distance", R"({"v":"72 km/h","a":"4.4 m/s^2"})"},
      {"Maximum safe speed on a 260 m bend, e 4%, side friction 0.15 (MO had proposed 0.17).", "curve_safe_speed",
       R"({"R":"260 m","e":0.04,"f":0.15})"},
      // said first, then a word of contrast to the value that stands
      {"Side friction demanded on a 175 m curve with 3% superelevation at 70 km/h. The survey speed was first "
       "quoted as 75 km/h, but the logger now gives 70 km/h.",
       "side_friction_demand", R"({"v":"70 km/h","R":"175 m","e":0.03})"},
      {"Q. What speed did you use?\nA. I said 50 mph earlier; it should be 45 mph.\nQ. And the deceleration?\nA. "
       "6.5 m/s2.\nQ. How far to stop under braking?",
       "braking_distance", R"({"v":"45 mph","a":"6.5 m/s^2"})"},
      // the writer's own earlier figure, taken back in a chat's words
      {"stopping sight distance at 100 km/h, decel 3.4 m/s2, I typed 2 s for reaction but meant 2.5 s",
       "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2"})"},
      {"braking distance: speed 80 km/h, decel is 5 m/s2 oh actually it's 4.5 m/s2", "braking_distance",
       R"({"v":"80 km/h","a":"4.5 m/s^2"})"},
      {"braking distance: speed 60 mph (typo, should be 50 mph), deceleration 12 ft/s2", "braking_distance",
       R"({"v":"50 mph","a":"12 ft/s^2"})"},
      {"Braking distance. Speed 50 mph. Deceleration 14 ft/s2. Earlier I gave 55 mph for the speed but 50 mph is "
       "right.",
       "braking_distance", R"({"v":"50 mph","a":"14 ft/s^2"})"},
      // a revision down from an earlier figure, inside a bracket
      {"Webster optimum cycle: 10 s lost time, flow ratios 0.26, 0.24 and 0.20 (the last revised down from 0.23 "
       "after the recount).",
       "webster_optimum_cycle", R"({"L":"10 s","y":[0.26,0.24,0.2]})"},
      {"Time and distance to overtake: tractor at 35 km/h, car accelerating at 1.4 m/s2, gap to gain 45 m (the "
       "first 35 m revised to 45 m for long trailers).",
       "overtaking_manoeuvre", R"({"v":"35 km/h","a":"1.4 m/s^2","s":"45 m"})"},
  };
  for (const Case& c : placed) expect_solved(c);
  // What the writer would say, taken back by a contrast for a value of its
  // kind: the later value stands.
  const Case said[] = {
      {"skid marks of 32 m on a flat road. we'd say grip is maybe 0.85 but let's call it friction 0.7 for a wet track. "
       "how fast was he going?",
       "skid_speed", R"({"d":"32 m","f":0.7,"G":0})"},
      {"we say 0.5 for the drag factor usually, but take friction 0.45 here; skid 25 m, level. initial speed?",
       "skid_speed", R"({"d":"25 m","f":0.45})"},
  };
  for (const Case& c : said) expect_solved(c);
  for (const char* q : {
           // what the writer would say, with no word that settles which stands
           "skid marks of 32 m on a flat road. we'd say grip is maybe 0.85, and the sheet has friction 0.7. how fast "
           "was he going?",
           // two proposals, neither settled
           "Braking distance at 60 km/h: KL suggested a deceleration of 4.0 m/s2 and MV preferred 3.5 m/s2.",
           // a proposal beside the value, nothing said of which stands
           "Braking distance at 60 km/h: deceleration 4 m/s2, though some wanted 3.5 m/s2.",
           // the one value of its kind denied: none stands
           "Braking distance from 80 km/h: use the deceleration measured on site rather than 4.5 m/s2.",
       }) {
    expect_asked(q);
  }
}

// A ticket written about a program: its versions, with or without the word
// that names them, and what the program gave under "Actual:" beside what it
// should give under "Expected:", are no values. A value mistyped with two
// points and a unit stays one the reader asks for again.
TEST(AskContext, AProgramsVersionsAndOutputsInATicketAreNoValues) {
  const Case cases[] = {
      {"Bug in dispatch-app 3.14.2: a van at 80 km/h braking at 5 m/s^2 with no reaction time. What braking distance "
       "should it show?",
       "braking_distance", R"({"v":"80 km/h","a":"5 m/s^2"})"},
      {"Seen on planner-ui 0.9.12 and again after the fix landed in 1.0.1: radius 350 m, superelevation 6%, side "
       "friction 0.13. Maximum safe speed?",
       "curve_safe_speed", R"({"R":"350 m","e":0.06,"f":0.13})"},
      {"Regression since 2.4.0 (tiles-svc): curve radius 220 m, e = 5%, f = 0.15, what is the safe speed?",
       "curve_safe_speed", R"({"R":"220 m","e":0.05,"f":0.15})"},
      {"GATE-9 queue tile\nOne lane, random arrivals 40 veh/h, random service 55 veh/h.\nExpected: mean queue and "
       "mean wait.\nActual: tile shows 0 and 30 s.",
       "mm1_queue", R"({"lam":"40 1/h","mu":"55 1/h"})"},
      {"SIG-5 amber timing\nApproach 60 km/h, reaction 1 s, deceleration 3 m/s^2, level.\nExpected: yellow "
       "interval\nActual (v3.1): 2.2 s for 80 km/h approaches too",
       "yellow_change_interval", R"({"v":"60 km/h","t_r":"1 s","a":"3 m/s^2"})"},
      // the figures it should give, beside the ones it gave
      {"SSD-12 sight distance tile\nSpeed 90 km/h, reaction 2 s, deceleration 3.4 m/s^2, level.\nExpected: somewhere "
       "about 150 - 170 m\nActual: 96 m",
       "stopping_sight_distance", R"({"v":"90 km/h","t_r":"2 s","a":"3.4 m/s^2"})"},
      // and what it denies of the program on those lines
      {"MM1-7 booth tile\nArrivals 300 veh/h, service 360 veh/h, one booth.\nExpected: a queue, the wait not zero\n"
       "Actual: 0 either way, with or without it\nWhat is the mean queue length?",
       "mm1_queue", R"({"lam":"300 1/h","mu":"360 1/h"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  expect_asked("Grade = 1.2.3 %, skid marks 30 m, friction 0.6. Initial speed?");
  // Without a line of what it gave, "Expected" may head a value.
  expect_asked("Expected: 1200 veh/h arriving at a booth that serves 20 s per car. Mean queue?");
}

// What a program or an old sheet already gives ("the old tool gave 180 m",
// "the hardcoded 120 s") is a result, never an input its unit alone would
// fill: the reader asks for the input the question leaves out.
TEST(AskContext, AResultAProgramGaveIsNoInput) {
  const Case cases[] = {
      {"Loco and wagons 600 t, tractive effort 250 kN, power 3500 kW, Davis terms 5 kN, 80 N·s/m and 7 "
       "N·s²/m², level track. Time to reach 80 km/h from rest, to replace the hardcoded 120 s in the timetable tool?",
       "train_acceleration",
       R"({"m":"600 t","v1":"0 m/s","v2":"80 km/h","F_max":"250 kN","P":"3500 kW","A":"5 kN","B":"80 N*s/m",
           "C":"7 N*s^2/m^2","G":0})"},
      {"Van 1,500 kg, Cd 0.35, frontal area 2.6 m^2, rolling resistance 0.012, flat road. How far does it coast from "
       "100 down to 70 km/h? The app hard-codes 350 m for this.",
       "coast_down", R"({"m":"1500 kg","v1":"100 km/h","v2":"70 km/h","C_D":0.35,"A":"2.6 m^2","f_r":0.012,"G":0})"},
      {"Bend radius 280 m, design speed 95 km/h, side friction 0.12; the present crossfall is just 3%. What "
       "superelevation is required?",
       "superelevation_required", R"({"v":"95 km/h","R":"280 m","f":0.12})"},
      {"Sharp bend, radius 190 m, posted 70 km/h, side friction 0.14, and the existing cross slope is only 2 per "
       "cent. Superelevation needed?",
       "superelevation_required", R"({"v":"70 km/h","R":"190 m","f":0.14})"},
      {"Random arrivals at 36 per hour at the single gate, which clears 48 per hour; service times vary at random. Mean queue "
       "length, and is the holding area of 5 trucks adequate?",
       "mm1_queue", R"({"lam":"36 1/h","mu":"48 1/h"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  for (const char* q : {
           "Night sag from -3% into +2%; last year's sheet got 95 m. Minimum length for headlight sight?",
           "Sag curve from -4% up to +1%, the old tool gave 180 m and the new one crashes. What length for headlight "
           "sight distance?",
       }) {
    expect_asked(q);
  }
}

// A bare number no input of the capability could hold (every input a
// measure with a unit, no input's word beside it) is the story's, unknown
// words around it or not. One that may be a value stays one: a number that
// goes on a measure, a rival near a value placed, a count per time, the
// count a sibling takes besides the same quantities, a value a denied
// "forget" keeps.
TEST(AskContext, ANumberNoInputCouldHoldIsOfTheStory) {
  const Case cases[] = {
      {"Claim 7731 notes. The lorry braked from 80 km/h at 4 m/s². Photos 2 to 6 show the marks. How far did it "
       "travel while braking?",
       "braking_distance", R"({"v":"80 km/h","a":"4 m/s^2"})"},
      {"Two of the three lanes were shut for 40 min; demand 3600 veh/h, capacity 5400 veh/h normally and 1800 veh/h "
       "during the closure. How long is the worst queue?",
       "bottleneck_queue", R"({"lam":"3600 1/h","mu":"5400 1/h","mu_r":"1800 1/h","t_r":"40 min"})"},
      {"Moving block: line speed 80 km/h, trains 140 m long, accel 1.0 m/s², braking 1.2 m/s², dwell 45 s. Don't "
       "forget the 50 m safety margin. Minimum headway?",
       "rail_station_headway", R"({"v":"80 km/h","a":"1.0 m/s^2","b":"1.2 m/s^2","L_t":"140 m","t_d":"45 s","s_m":"50 m"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  for (const char* q : {
           "Stations are 1 mile 40 chains apart, line speed 75 mph, acceleration 0.5 m/s², braking 0.7 m/s². "
           "Running time?",
           "Join at 50 km/h, reach 95 km/h, design acceleration 1.5 m/s². 1.2 for the HGV case though. How long is "
           "the acceleration lane?",
           "Dwell 45 s is what ops quoted; 30 is off-peak. Moving block, 80 km/h line speed, 140 m trains, 1.0 m/s² "
           "accel, 1.2 m/s² braking. Minimum headway?",
           "Toll plaza, 3 of the 8 lanes open, arrivals 900 veh/h, each lane serves 350 veh/h. Mean queue length "
           "at a single booth?",
       }) {
    expect_asked(q);
  }
}

// A formula or hint in square brackets beside a capability that takes no
// list, and a notebook's cell label ("In [7]:"), are no values; brackets
// that hold a measure of an input's kind are still read, or asked about.
TEST(AskContext, AFormulaInBracketsAndACellLabelAreNoValues) {
  const Case cases[] = {
      {"Card 12 - braking only: speed 90 km/h, deceleration 6 m/s² -> distance? [d = v²/2a, so roughly 52]",
       "braking_distance", R"({"v":"90 km/h","a":"6 m/s^2"})"},
      {"Greenberg hint [q = v0*kj/e, e = 2.718]: v0 = 32 km/h, kj = 140 veh/km. capacity?", "greenberg_capacity",
       R"({"v0":"32 km/h","kj":"140 1/km"})"},
      {"In [7]: v = 27.8  # m/s\nIn [8]: decel = 4.2  # m/s^2\nbraking distance from these?", "braking_distance",
       R"({"v":"27.8 m/s","a":"4.2 m/s^2"})"},
      {"Out[3]: spot speeds km/h [61, 58, 66, 72, 55, 63]\ntime-mean and space-mean speed?",
       "time_and_space_mean_speed", R"({"speeds":[61,58,66,72,55,63]})"},
      {"Out[4] radius 250 m, superelevation 6 %, side friction 0.15. Maximum safe speed?", "curve_safe_speed",
       R"({"R":"250 m","e":0.06,"f":0.15})"},
  };
  for (const Case& c : cases) expect_solved(c);
  expect_asked("Braking: [v = 90 km/h], deceleration 6 m/s². Distance?");
}

// A correction said of someone else's words ("he means 35", "no, hang on,
// 35") replaces the value before it; a unit asked that no result of the
// capability has ("how many cars an hour" of a probability) is asked about.
TEST(AskContext, ACorrectionInAnotherVoiceAndAUnitNoResultHas) {
  const Case cases[] = {
      {"Moving block, line speed 80 km/h, braking 1.2 m/s², acceleration 1.0 m/s², trains 120 m long. Dwell 30 s, "
       "he means 35. Safety margin 50 m. Minimum headway?",
       "rail_station_headway", R"({"v":"80 km/h","a":"1.0 m/s^2","b":"1.2 m/s^2","L_t":"120 m","t_d":"35 s","s_m":"50 m"})"},
      {"Moving block, line speed 80 km/h, braking 1.2 m/s², acceleration 1.0 m/s², trains 120 m long. Dwell 30 s, "
       "no, hang on, 35. Safety margin 50 m. Minimum headway?",
       "rail_station_headway", R"({"v":"80 km/h","a":"1.0 m/s^2","b":"1.2 m/s^2","L_t":"120 m","t_d":"35 s","s_m":"50 m"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  expect_asked("The main road has about 700 cars an hour going past. Drivers want a six-second gap before they "
               "pull out. How many cars an hour could get out of our close?");
}

// A number without a unit goes to the one pure-number input left when its
// sentence names that input further back, with nothing between that names
// another value: no other number, no bracket, no money. Another figure
// said after a measure, or a correction that does not reach the value it
// corrects, is asked about, never dropped as a label; so is a result as it
// is set now, which its unit alone does not make an input. A bare number that restates
// a placed measure ("90 kph-ish, 7") is that measure again, and a word and
// a whole number that open a line before a colon ("Minute 140:", "Log
// 140:") label what follows.
TEST(AskContext, AValueNamedFarBackARecapAndAMinuteLabel) {
  const Case cases[] = {
      {"Skid marks 24 m long on a road rising 2 %. Tests show the friction coefficient between the tyres and that "
       "road surface is 0.7. Speed at the start of the skid?",
       "skid_speed", R"({"d":"24 m","f":0.7,"G":0.02})"},
      {"A lorry slows from 90 km/h to 50 km/h on a level road; the friction coefficient between tyres and road we "
       "take as 0.30. Distance needed?",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"50 km/h","f":0.3,"G":0})"},
      {"Truck of 14 t braking from 80 km/h to a stop, tyre-road friction 0.3, drag coefficient 0.8, frontal area 8.5 "
       "m2. The rolling resistance on this packed snow we reckon at about 0.03. Stopping distance with the drag and the "
       "rolling resistance?",
       "braking_with_air_resistance",
       R"({"m":"14 t","v1":"80 km/h","mu":0.3,"C_D":0.8,"A":"8.5 m^2","f_r":0.03,"v2":"0 m/s"})"},
      {"A car is doing 90 km/h and brakes at 7 m/s2. That's the puzzle: 90 kph-ish, 7, distance to a standstill?",
       "braking_distance", R"({"v":"90 km/h","a":"7 m/s^2"})"},
      {"Minute 140: Mill Lane approach to the Station junction. The engineer gave the arrival flow as 600 veh/h "
       "against a saturation flow of 1,800 veh/h, with 40 seconds of effective red and 35 seconds of effective green. "
       "What is the average delay per vehicle?",
       "signal_queue_uniform_delay", R"({"lam":"600 1/h","s":"1800 1/h","r":"40 s","g":"35 s"})"},
      {"Log 140: Mill Lane approach to the Station junction. The engineer gave the arrival flow as 600 veh/h against "
       "a saturation flow of 1,800 veh/h, with 40 seconds of effective red and 35 seconds of effective green. What is "
       "the average delay per vehicle?",
       "signal_queue_uniform_delay", R"({"lam":"600 1/h","s":"1800 1/h","r":"40 s","g":"35 s"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  for (const char* q : {
           "Skid marks 24 m long on a level road. Friction coefficient: still to be measured (the old report had 0.7 "
           "for a dry road). Speed at the start of the skid?",
           "Skid marks 24 m long on a level road. The friction coefficient trial took 3 runs to settle at 0.7. Speed "
           "at the start of the skid?",
           "Skid marks 24 m long on a level road. The friction coefficient survey cost $0.7 a metre. Speed at the "
           "start of the skid?",
           // another figure for a measure, or a correction too far from it
           "Braking distance at 100 km/h, perhaps 110, deceleration 3 m/s2?",
           "Moving block, line speed 80 km/h, braking 1.2 m/s², acceleration 1.0 m/s², trains 120 m long. Dwell 30 "
           "seconds, maybe 35. Safety margin 50 m. Minimum headway?",
           "Moving block, line speed 80 km/h, braking 1.2 m/s², acceleration 1.0 m/s², trains 120 m long. Dwell 30 "
           "seconds, there's a note, he means 35. Safety margin 50 m. Minimum headway?",
           // the amber as it is set now is no reaction time
           "Amber at the Hill Road junction is set at 3 seconds. Approach speed 40 mph, level, comfortable braking "
           "3 m/s². What should the amber be?",
       }) {
    expect_asked(q);
  }
}

// A value in a clause that asks to check a claim ("show that ... about 55
// veh/km"), of a result's kind no open input takes, is the claim; a
// truck's or a fleet's number ("rig 7", "FLEET NO 2210") is a name.
TEST(AskContext, AClaimToCheckAndAFleetNumberAreNoInputs) {
  const Case cases[] = {
      {"Greenberg road: optimum speed 30 km/h, jam density 150 veh/km. Show that the density at capacity is about "
       "55 veh/km.",
       "greenberg_capacity", R"({"v0":"30 km/h","kj":"150 1/km"})"},
      {"A tunnel follows Greenberg's model with an optimum speed of 30 km/h and a jam density of 150 vehicles per "
       "kilometre. Show that the flow is greatest when the density is about 55 veh/km, and calculate that maximum flow.",
       "greenberg_capacity", R"({"v0":"30 km/h","kj":"150 1/km"})"},
      {"rig 7 went round the 300 m curve at 80 km/h with 5% superelevation: side friction demanded?",
       "side_friction_demand", R"({"v":"80 km/h","R":"300 m","e":0.05})"},
      {"FLEET NO 2210 BRAKE TEST: SPEED 40 KM/H, DECEL 5 M/S2. HOW FAR TO STOP?", "braking_distance",
       R"({"v":"40 km/h","a":"5 m/s^2"})"},
      // the last question names no result; the one before does
      {"Greenberg model, optimum speed 45 km/h, jam density 130 veh/km. Which is the capacity? And at what density "
       "it happens?",
       "greenberg_capacity", R"({"v0":"45 km/h","kj":"130 1/km"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// Dates written with the month's abbreviation or an ordinal day, and the
// exhibits, segments and detectors a case file or a data export numbers,
// are of the story; a comparison word before a colon compares none of the
// facts the colon opens.
TEST(AskContext, DatesExhibitsAndDetectorsAreOfTheStory) {
  const Case cases[] = {
      {"On Sept. 14, 2021 the sedan was doing 70 km/h when it braked at 6.5 m/s2. How far did it take to stop?",
       "braking_distance", R"({"v":"70 km/h","a":"6.5 m/s^2"})"},
      {"The hearing of 2nd June 2023 heard the lorry braked at 4.2 m/s2 from 80 km/h. Braking distance?",
       "braking_distance", R"({"v":"80 km/h","a":"4.2 m/s^2"})"},
      {"Incident of November 21st, 2019: a van at 60 mph braked at 5.5 m/s2. How far to stop?", "braking_distance",
       R"({"v":"60 mph","a":"5.5 m/s^2"})"},
      {"Per Exh. 7 the curve radius is 250 m and the design speed 90 km/h with e = 6%. Side friction demanded?",
       "side_friction_demand", R"({"R":"250 m","v":"90 km/h","e":0.06})"},
      {"Loop det 5120 on seg 4 saw a car at 100 km/h brake at 7 m/s2: braking distance?", "braking_distance",
       R"({"v":"100 km/h","a":"7 m/s^2"})"},
      // a sheet's row, a ramp's or a race track's turn number
      {"Exit ramp check (row 12 of the inputs tab): 90 km/h down to 50 km/h, friction 0.3, grade -3%. Distance "
       "needed?",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"50 km/h","f":0.3,"G":-0.03})"},
      {"Accel lane for ramp 7: from 35 mph up to 55 mph at 2.5 ft/s2. Length needed?", "acceleration_distance",
       R"({"v1":"35 mph","v2":"55 mph","a":"2.5 ft/s^2"})"},
      {"Banking for turn 2 of the circuit: radius 350 m, 110 km/h, side friction 0.12. Superelevation needed?",
       "superelevation_required", R"({"R":"350 m","v":"110 km/h","f":0.12})"},
      // a farm-to-market road's number; the length of the curve as built
      // beside the length asked for
      {"Near the FM 2920 underpass the road falls at 4% and rises at 2.5%; headlights should light 140 m. How long "
       "a sag curve?",
       "sag_curve_headlight", R"({"g1":-0.04,"g2":0.025,"S":"140 m"})"},
      {"Crest from +2% to -3%, stopping sight distance 160 m, eye height 1.08 m, object 0.6 m. Minimum curve length? "
       "The as-built curve is 120 m.",
       "crest_curve_length", R"({"g1":0.02,"g2":-0.03,"S":"160 m","h1":"1.08 m","h2":"0.6 m"})"},
      // a works truck's number, a ticket's, a pit's and a controller's
      {"Truck 31 is doing 40 km/h down to pit 3 and brakes at 2 m/s2 (tkt 24-1102, controller 2070). Braking "
       "distance?",
       "braking_distance", R"({"v":"40 km/h","a":"2 m/s^2"})"},
      // "us" is no microsecond
      {"Weekday trip times in minutes: 22, 25, 24, 31, 27, 40; free-flow 18 min. Please give us the buffer index.",
       "travel_time_reliability", R"({"times":[22,25,24,31,27,40],"t_free":18})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // Two speeds for one input: the one after the colon is no value to
  // compare with, so the reader asks which speed it is.
  for (const char* q : {"sanity check vs the handbook: car doing 100 km/h, brakes at 7 m/s2. How far to stop? The "
                        "sim runs at 60 fps.",
                        "checked against the test track: the car was doing 90 km/h and braked at 6 m/s2; the other "
                        "one was moving at 50 km/h. Braking distance?"}) {
    expect_asked(q);
  }
}

// A figure in a short quotation ("is banked at \"four per cent\"") is what
// someone claimed, where every input of its kind has a value of its own; a
// quoted figure an input still wants is that input's.
TEST(AskContext, AQuotedClaimIsNoInput) {
  const Case cases[] = {
      {"The agency says the ramp, a 180 m radius loop signed for 60 km/h, is adequately banked at \"four per cent "
       "crossfall\". If drivers can rely on a side friction of 0.15, how much superelevation does it really need?",
       "superelevation_required", R"({"R":"180 m","v":"60 km/h","f":0.15})"},
      {"Residents were told the hedge is \"already 4 metres back\". The bend has a 300 m radius and drivers need 110 m "
       "of sight distance. How far back from the inside lane must the hedge be?",
       "horizontal_sight_offset", R"({"R":"300 m","S":"110 m"})"},
      // the quoted speed is the one the question is about
      {"The council claims drivers get \"450 feet to stop, plenty at 50 mph\". With 2.5 s to react and 11.2 ft/s2 of "
       "deceleration, what stopping sight distance is needed at that speed?",
       "stopping_sight_distance", R"({"v":"50 mph","t_r":"2.5 s","a":"11.2 ft/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// "trk 27 reporting", "plow 14 came off hwy 7": a whole number right after
// a short word the model does not know names a vehicle or a road; one near
// a value of its size ("clocked 75" beside 60 km/h) may be a rival and is
// asked about.
TEST(AskContext, AThingsNumberAfterAnUnknownWordIsNoValue) {
  const Case cases[] = {
      {"trk 27 reporting: doing 60 km/h on packed snow and braking at 1.5 m/s2, how far to stop?", "braking_distance",
       R"({"v":"60 km/h","a":"1.5 m/s^2"})"},
      {"plow 14 came off hwy 7 at 50 km/h and braked at 2 m/s2. Braking distance?", "braking_distance",
       R"({"v":"50 km/h","a":"2 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  expect_asked("clocked 75 earlier; now doing 60 km/h and braking at 1.5 m/s2, how far to stop?");
}

// A year of the story ("back in '79", "the March 2023 survey", "from 1985 to
// 1991") is no value; four figures that count vehicles, or years listed
// with other numbers, stay values the reader asks about.
TEST(AskContext, AYearOfTheStoryIsNoValue) {
  const Case cases[] = {
      {"Back in '79 my old saloon did 60 mph and I braked at 6 m/s2. How far did it take to stop?", "braking_distance",
       R"({"v":"60 mph","a":"6 m/s^2"})"},
      {"From the March 2023 survey: flow 1,200 veh/h, free-flow speed 90 km/h, jam density 140 veh/km. Greenshields "
       "speeds at that flow?",
       "greenshields_speed_at_flow", R"({"vf":"90 km/h","kj":"140 1/km","q":"1200 1/h"})"},
      {"I drove it from 1985 to 1991. Braking distance from 80 km/h at 5 m/s2?", "braking_distance",
       R"({"v":"80 km/h","a":"5 m/s^2"})"},
  };
  for (const Case& c : cases) expect_solved(c);
  for (const char* q : {"Braking distance from 80 km/h at 5 m/s2 for 2000 vehicles?",
                        "Braking distance at 5 m/s2 from 80 km/h, 2024, 2025"}) {
    expect_asked(q);
  }
}

}  // namespace
