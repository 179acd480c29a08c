// Questions as engineers write them, end to end through the question reader:
// at least two per capability, in the styles people use (terse notes, whole
// sentences, US customary and SI units, the request before or after the
// data, symbols as written in textbooks, words of the setting), each with
// the capability and the values it must give; and questions this model does
// not answer, which must be refused, never read as a capability.
//
// A case marked `later` is one the reader does not answer yet; it is counted
// and listed, not hidden, and turns into a plain expectation once it reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "json/json.h"
#include "lib/entries.h"
#include "model-test-support/read_values.h"

namespace {

// A row ties a question to the reply it must produce. EachGivesItsCapabilityAndValues sends
// question to ask::ask and holds the reply against key, then inputs, then the outcome SOLVED;
// EveryCapabilityHasTwo looks at key alone and asks nothing. Rows are brace lists filled in member
// order, so a new member belongs after later, with a default; put in between, it would shift the
// values of the existing rows. The pointers refer to string literals, which live as long as the
// program, so a row owns nothing and has nothing to free.
struct Case {
  // The text is passed on as it stands, so abbreviations, spelling and symbols such as λ are part
  // of what is tested, and tidying a question changes the test. Long questions are split into
  // adjacent literals, which the compiler joins with nothing between them; the space at the break
  // must therefore be inside one of the pieces, as in "does the car " followed by "hit it?". The
  // same text labels the row in failure messages and in the printed list, so rows carry no name or
  // index.
  const char* question;
  // The first test puts "transport_" in front before it compares, while the second groups rows by
  // the short form as written here. Writing the prefix in a row would double it, and the
  // comparison could not succeed. A misspelling in one row also upsets the grouping: it forms a
  // group of its own, giving 78 distinct keys in place of 77.
  const char* key;     // without the "transport_" prefix
  // Quantities are strings such as "60 mph"; ratios, counts and lists are bare numbers, even where
  // the question gives the list a unit. Percentages become fractions and slopes take a sign: a 3%
  // downgrade is "G":-0.03, a 2 percent upgrade is 0.02, 8% superelevation is "e":0.08. Vehicles
  // drop out of rates and densities, so 300 veh/h is "300 1/h" and 200 vpm is "200 1/mi". A value
  // the question does not mention, such as a grade, is left out. Where an object spans two raw
  // literals, the first ends in a comma so that the joined text is one object.
  const char* inputs;  // the values stated, as JSON (quantities with their units)
  // The default lets a row stop after three values; a fourth, true, marks it. A marked row is
  // still parsed, asked and compared in full, and it counts towards the two questions its
  // capability needs: travel_time_skim reaches two with one plain row and one marked row. The mark
  // changes only what a miss does, which is to go on the printed list and not fail the test.
  // Removing it is a manual step, and until then a row that has begun to solve can stop solving
  // again without a failure.
  bool later = false;  // not read yet
};

// 0.35 g and the like are written here in m/s^2 (standard gravity 9.80665).
const Case kCases[] = {
    // braking and stopping
    {"How far does a car travelling at 60 mph take to stop if it brakes at 0.35 g?", "braking_distance",
     R"({"v":"60 mph","a":"3.4323275 m/s^2"})"},
    {"braking dist, 80 km/h, decel 4.5 m/s2", "braking_distance", R"({"v":"80 km/h","a":"4.5 m/s^2"})"},
    {"Please estimate the braking distance in feet for a delivery van at 45 mph decelerating at 11.2 ft/s^2.",
     "braking_distance", R"({"v":"45 mph","a":"11.2 ft/s^2"})"},
    {"Distance needed to slow from 100 km/h to 50 km/h with friction 0.35 on a 3% downgrade",
     "speed_reduction_distance", R"({"v1":"100 km/h","v2":"50 km/h","f":0.35,"G":-0.03})"},
    {"A truck slows from 65 mph to 40 mph on a 2 percent upgrade, f = 0.30. What braking distance does it need?",
     "speed_reduction_distance", R"({"v1":"65 mph","v2":"40 mph","f":0.30,"G":0.02})"},
    {"A driver at 90 km/h sees an obstacle 60 m ahead; reaction time 1.5 s, friction 0.6. At what speed does the car "
     "hit it?",
     "impact_speed", R"({"v":"90 km/h","D":"60 m","t_r":"1.5 s","f":0.6})"},
    {"impact speed: 55 mph, obstacle 200 ft away, PRT 1.0 s, f 0.7", "impact_speed",
     R"({"v":"55 mph","D":"200 ft","t_r":"1.0 s","f":0.7})"},
    {"Skid marks of 40 m on dry pavement with f = 0.7: estimate the initial speed.", "skid_speed",
     R"({"d":"40 m","f":0.7})"},
    {"How fast was the car going if it left 120 ft of skid marks on a 4% downhill with a friction coefficient of "
     "0.65?",
     "skid_speed", R"({"d":"120 ft","f":0.65,"G":-0.04})"},
    {"SSD for 70 mph design speed, PRT 2.5 s, a = 11.2 ft/s^2", "stopping_sight_distance",
     R"({"v":"70 mph","t_r":"2.5 s","a":"11.2 ft/s^2"})"},
    {"What stopping sight distance is needed on a rural highway at 100 km/h with a perception-reaction time of 2.5 s "
     "and a deceleration of 3.4 m/s^2 on a 5% downgrade?",
     "stopping_sight_distance", R"({"v":"100 km/h","t_r":"2.5 s","a":"3.4 m/s^2","G":-0.05})"},
    {"Stopping sight distance at 80 km/h, brake reaction time 2.5 s, friction 0.35.", "stopping_sight_distance",
     R"({"v":"80 km/h","t_r":"2.5 s","f":0.35})"},
    {"Stopping distance with aerodynamic drag for a 1500 kg car at 120 km/h, mu 0.7, Cd 0.35, frontal area 2.2 m^2.",
     "braking_with_air_resistance", R"({"m":"1500 kg","v1":"120 km/h","mu":0.7,"C_D":0.35,"A":"2.2 m^2"})"},
    {"Theoretical braking distance including air resistance: mass 1200 kg, 150 km/h, tyre-road friction 0.8, drag "
     "coefficient 0.3, frontal area 2.0 m2, rolling resistance 0.012",
     "braking_with_air_resistance",
     R"({"m":"1200 kg","v1":"150 km/h","mu":0.8,"C_D":0.3,"A":"2.0 m^2","f_r":0.012})"},

    // highway geometry
    {"Spiral coordinates for a 300 m radius curve with a 100 m spiral length", "clothoid_coordinates",
     R"({"R":"300 m","L_s":"100 m"})"},
    {"clothoid x and y at 60 m along a 120 m transition spiral into a 500 m radius", "clothoid_coordinates",
     R"({"s":"60 m","L_s":"120 m","R":"500 m"})"},
    // a result named before the value, the input it fills after it
    {"Find the offset y 60 m from the TS on a clothoid of length 120 m into a 400 m radius", "clothoid_coordinates",
     R"({"s":"60 m","L_s":"120 m","R":"400 m"})"},
    {"Tangent offset 45 m along the spiral, for a 90 m transition into a curve of 350 m radius", "clothoid_coordinates",
     R"({"s":"45 m","L_s":"90 m","R":"350 m"})"},
    {"Using the simplified e + f formula, what radius is needed for 100 km/h with e = 0.08 and f = 0.12?",
     "simplified_curve_formula", R"({"e":0.08,"f":0.12,"v":"100 km/h"})"},
    {"Simplified curve formula: speed for a 250 m radius, superelevation 6%, side friction 0.15",
     "simplified_curve_formula", R"({"e":0.06,"f":0.15,"R":"250 m"})"},
    {"Horizontal sightline offset for a 400 m radius curve and a stopping sight distance of 160 m",
     "horizontal_sight_offset", R"({"R":"400 m","S":"160 m"})"},
    {"Middle ordinate (HSO) on a curve of radius 1200 ft with a sight distance of 500 ft?", "horizontal_sight_offset",
     R"({"R":"1200 ft","S":"500 ft"})"},
    // a clear view is the sight distance, never the clearance to the obstruction
    {"A 250 m radius bend where drivers need 140 m of clear view: how far back must the fence stand?",
     "horizontal_sight_offset", R"({"R":"250 m","S":"140 m"})"},
    {"What is the maximum safe speed on a 200 m radius curve with 8% superelevation and side friction 0.14?",
     "curve_safe_speed", R"({"R":"200 m","e":0.08,"f":0.14})"},
    {"safe speed, R = 1000 ft, emax 0.06, f 0.12", "curve_safe_speed", R"({"R":"1000 ft","e":0.06,"f":0.12})"},
    {"Minimum length of a crest vertical curve joining a +3% grade to a -2% grade for a sight distance of 200 m",
     "crest_curve_length", R"({"g1":0.03,"g2":-0.02,"S":"200 m"})"},
    {"crest curve length, G1 = +2.5%, G2 = -1.5%, SSD 570 ft", "crest_curve_length",
     R"({"g1":0.025,"g2":-0.015,"S":"570 ft"})"},
    {"Minimum radius for 60 mph with emax = 8% and f = 0.12", "minimum_curve_radius",
     R"({"v":"60 mph","e":0.08,"f":0.12})"},
    {"What is the smallest curve radius allowed at a design speed of 90 km/h, superelevation 0.07 and side friction "
     "factor 0.13?",
     "minimum_curve_radius", R"({"v":"90 km/h","e":0.07,"f":0.13})"},
    {"Passing sight distance for a passing vehicle at 90 km/h, speed difference 15 km/h, acceleration 0.65 m/s^2, "
     "initial manoeuvre time 4 s, 10 s in the left lane and a clearance of 75 m",
     "passing_sight_distance",
     R"({"v":"90 km/h","m_diff":"15 km/h","a":"0.65 m/s^2","t1":"4 s","t2":"10 s","d3":"75 m"})"},
    {"PSD with v 60 mph, speed difference 10 mph, acceleration 2.1 ft/s^2, t1 4.3 s, t2 10.4 s, clearance 250 ft",
     "passing_sight_distance",
     R"({"v":"60 mph","m_diff":"10 mph","a":"2.1 ft/s^2","t1":"4.3 s","t2":"10.4 s","d3":"250 ft"})"},
    {"Sag curve length for headlight sight distance of 150 m from a -4% grade to a +2% grade", "sag_curve_headlight",
     R"({"g1":-0.04,"g2":0.02,"S":"150 m"})"},
    {"How long should a sag vertical curve be, entering grade -3%, leaving grade +3%, headlight sight distance 400 "
     "ft?",
     "sag_curve_headlight", R"({"g1":-0.03,"g2":0.03,"S":"400 ft"})"},
    {"Side friction demanded at 80 km/h on a 250 m radius curve with 6% superelevation", "side_friction_demand",
     R"({"v":"80 km/h","R":"250 m","e":0.06})"},
    {"What side friction factor does a car need at 50 mph on a 700 ft radius curve banked at e = 0.04?",
     "side_friction_demand", R"({"v":"50 mph","R":"700 ft","e":0.04})"},
    {"Sight distance available on a 300 m radius curve with a building 8 m from the inside lane centreline",
     "sight_distance_from_offset", R"({"R":"300 m","M":"8 m"})"},
    {"available sight distance, R 800 ft, obstruction offset 20 ft", "sight_distance_from_offset",
     R"({"R":"800 ft","M":"20 ft"})"},
    {"What sight distance is available over a 250 m crest vertical curve between +3% and -3% grades?",
     "crest_curve_sight_distance", R"({"g1":0.03,"g2":-0.03,"L":"250 m"})"},
    {"crest curve L = 600 ft, g1 = 2%, g2 = -2.5%: available sight distance?", "crest_curve_sight_distance",
     R"({"g1":0.02,"g2":-0.025,"L":"600 ft"})"},
    {"What superelevation is required for 100 km/h on a 400 m radius curve with side friction 0.12?",
     "superelevation_required", R"({"v":"100 km/h","R":"400 m","f":0.12})"},
    {"Required superelevation rate, 55 mph, R 900 ft, f = 0.14", "superelevation_required",
     R"({"v":"55 mph","R":"900 ft","f":0.14})"},

    // mode choice
    {"Direct and cross elasticities for utilities [-1.0, -1.5, -0.8], travel times [20, 35, 28] and a time "
     "coefficient of -0.05",
     "logit_elasticities", R"({"V":[-1.0,-1.5,-0.8],"x":[20,35,28],"beta":-0.05})"},
    {"logit elasticities with V = [0.5, -0.2], cost x = [3, 5], beta = -0.3", "logit_elasticities",
     R"({"V":[0.5,-0.2],"x":[3,5],"beta":-0.3})"},
    {"Mode choice probabilities from attributes [[20, 2.5], [35, 1.0], [45, 0.5]] with coefficients [-0.04, -0.3]",
     "logit_from_attributes", R"({"X":[[20,2.5],[35,1.0],[45,0.5]],"beta":[-0.04,-0.3]})"},
    {"Logit utilities and probabilities for attributes X = [[10, 3], [25, 1]], beta = [-0.05, -0.4] and ASC [0.5, 0]",
     "logit_from_attributes", R"({"X":[[10,3],[25,1]],"beta":[-0.05,-0.4],"asc":[0.5,0]})"},
    {"Mode shares for utilities -1.2, -0.8 and -2.1", "logit_mode_shares", R"({"V":[-1.2,-0.8,-2.1]})"},
    {"What share of travellers choose each mode if the utilities are [0.2, -0.5, -1.0, -0.3]?", "logit_mode_shares",
     R"({"V":[0.2,-0.5,-1.0,-0.3]})"},
    {"Nested logit: utilities [-0.5, -1.2, -1.0], nests [1, 2, 2], dissimilarity parameters [1.0, 0.5]",
     "nested_logit", R"({"V":[-0.5,-1.2,-1.0],"nest":[1,2,2],"lam":[1.0,0.5]})"},
    {"nested logit probabilities with V = [0, -0.4, -0.6, -1], nest = [1, 1, 2, 2], lambda = [0.6, 0.8]",
     "nested_logit", R"({"V":[0,-0.4,-0.6,-1],"nest":[1,1,2,2],"lam":[0.6,0.8]})"},
    {"User benefit from the logsum when utilities change from [-1.0, -1.5] to [-0.8, -1.5] with a cost coefficient "
     "of -0.1",
     "logsum_user_benefit", R"({"V0":[-1.0,-1.5],"V1":[-0.8,-1.5],"beta_cost":-0.1})"},
    {"Change in consumer surplus: V before = [0.2, -0.4, -1.1], V after = [0.2, -0.1, -1.1], beta_cost = -0.05",
     "logsum_user_benefit", R"({"V0":[0.2,-0.4,-1.1],"V1":[0.2,-0.1,-1.1],"beta_cost":-0.05})"},

    // queueing
    {"A car park has 50 spaces; cars arrive at 40 veh/h and each space serves 1 veh/h. What is the probability a "
     "driver is turned away?",
     "erlang_b_blocking", R"({"c":50,"lam":"40 1/h","mu":"1 1/h"})"},
    {"Erlang B blocking for c = 10 servers, lam = 300 veh/h, mu = 40 veh/h", "erlang_b_blocking",
     R"({"c":10,"lam":"300 1/h","mu":"40 1/h"})"},
    {"FIFO queue with arrival times [0, 10, 15, 40] s and service times [12, 12, 12, 12] s",
     "fifo_queue_simulation", R"({"arrivals":[0,10,15,40],"service":[12,12,12,12]})"},
    {"first come first served simulation: arrivals at 0, 5, 8, 20 and 22 s, service times 6, 6, 6, 6 and 6 s, 2 "
     "servers",
     "fifo_queue_simulation", R"({"arrivals":[0,5,8,20,22],"service":[6,6,6,6,6],"c":2})"},
    {"Toll plaza with 4 booths, 1200 veh/h arriving and each booth serving 400 veh/h: average wait?", "mmc_queue",
     R"({"c":4,"lam":"1200 1/h","mu":"400 1/h"})"},
    {"M/M/c: arrival rate 900 vph, service rate 350 vph per server, 3 servers", "mmc_queue",
     R"({"lam":"900 1/h","mu":"350 1/h","c":3})"},
    {"M/D/1 queue with 300 veh/h arriving and a constant service rate of 400 veh/h: mean queue length", "md1_queue",
     R"({"lam":"300 1/h","mu":"400 1/h"})"},
    {"Average waiting time at an automated gate with constant service time: arrivals 20 per minute, service rate 30 "
     "per minute",
     "md1_queue", R"({"lam":"20 1/min","mu":"30 1/min"})"},
    {"Single toll booth: 300 veh/h arrive, it serves 400 veh/h. What is the utilisation?", "mm1_queue",
     R"({"lam":"300 1/h","mu":"400 1/h"})"},
    {"M/M/1 with λ = 120 veh/h and μ = 150 veh/h: mean time in system", "mm1_queue",
     R"({"lam":"120 1/h","mu":"150 1/h"})"},

    // railway operations
    {"Minimum headway at a station for trains approaching at 80 km/h, acceleration 1.0 m/s^2, braking 1.2 m/s^2, "
     "200 m trains and 30 s dwell",
     "rail_station_headway", R"({"v":"80 km/h","a":"1.0 m/s^2","b":"1.2 m/s^2","L_t":"200 m","t_d":"30 s"})"},
    {"What line capacity in trains per hour does a station stop allow with line speed 60 km/h, accel 0.8 m/s2, decel "
     "1.0 m/s2, train length 150 m, dwell 45 s and a safety margin of 50 m?",
     "rail_station_headway",
     R"({"v":"60 km/h","a":"0.8 m/s^2","b":"1.0 m/s^2","L_t":"150 m","t_d":"45 s","s_m":"50 m"})"},
    {"Running time between two stations 2 km apart with line speed 80 km/h, acceleration 1.0 m/s^2 and braking 1.2 "
     "m/s^2",
     "train_running_time", R"({"D":"2 km","v_max":"80 km/h","a":"1.0 m/s^2","b":"1.2 m/s^2"})"},
    {"How long does a metro train take over 1.2 km between stops if its maximum speed is 70 km/h, it accelerates at "
     "1.1 m/s2 and brakes at 1.3 m/s2?",
     "train_running_time", R"({"D":"1.2 km","v_max":"70 km/h","a":"1.1 m/s^2","b":"1.3 m/s^2"})"},
    {"Time for a 500 t train to accelerate from 0 to 100 km/h with a maximum tractive effort of 300 kN, 4000 kW at "
     "the rim, Davis A 6 kN, B 80 kg/s and C 8 kg/m",
     "train_acceleration",
     R"({"m":"500 t","v1":"0 km/h","v2":"100 km/h","F_max":"300 kN","P":"4000 kW","A":"6 kN","B":"80 kg/s",)"
     R"("C":"8 kg/m"})"},
    {"train acceleration from 20 to 80 km/h: mass 300 t, starting tractive effort 200 kN, power 2500 kW, A = 4 kN, "
     "B = 50 kg/s, C = 6 kg/m, on a 1% upgrade",
     "train_acceleration",
     R"({"m":"300 t","v1":"20 km/h","v2":"80 km/h","F_max":"200 kN","P":"2500 kW","A":"4 kN","B":"50 kg/s",)"
     R"("C":"6 kg/m","G":0.01})"},
    {"Braking distance of a 400 t train from 120 km/h with a brake force of 250 kN, Davis A = 5 kN, B = 60 kg/s, C "
     "= 7 kg/m",
     "train_braking_distance",
     R"({"m":"400 t","v1":"120 km/h","F_b":"250 kN","A":"5 kN","B":"60 kg/s","C":"7 kg/m"})"},
    {"train stopping distance: m 600 t, 100 km/h, brake force 350 kN, A 7 kN, B 90 kg/s, C 9 kg/m, 0.5% downgrade",
     "train_braking_distance",
     R"({"m":"600 t","v1":"100 km/h","F_b":"350 kN","A":"7 kN","B":"90 kg/s","C":"9 kg/m","G":-0.005})"},

    // route planning
    {"Fastest route from A to D over roads [A-B 4, B-D 5, A-C 2.5, C-D 8] at speeds [60, 50, 40, 80] km/h",
     "fastest_route",
     R"({"roads":"A-B 4, B-D 5, A-C 2.5, C-D 8","speeds":[60,50,40,80],"origin":"A","destination":"D"})"},
    {"quickest path between X and Z: links [X-Y 10, Y-Z 6, X-Z 20], speeds [50, 60, 90]", "fastest_route",
     R"({"roads":"X-Y 10, Y-Z 6, X-Z 20","speeds":[50,60,90],"origin":"X","destination":"Z"})"},
    {"Travel time skim matrix for roads [A-B 3, B-C 5, A-C 9] with speeds [50, 50, 100]", "travel_time_skim",
     R"({"roads":"A-B 3, B-C 5, A-C 9","speeds":[50,50,100]})"},
    {"zone-to-zone travel times on links [P-Q 2, Q-R 4] at speeds [30, 60]", "travel_time_skim",
     R"({"roads":"P-Q 2, Q-R 4","speeds":[30,60]})", true},

    // traffic flow
    {"Fit the Greenberg model to speeds [60, 45, 32, 20] at densities [20, 40, 60, 90]", "greenberg_fit",
     R"({"speeds":[60,45,32,20],"densities":[20,40,60,90]})"},
    {"Greenberg logarithmic fit: space-mean speeds 55, 40, 28 and 15, densities 25, 45, 70 and 110", "greenberg_fit",
     R"({"speeds":[55,40,28,15],"densities":[25,45,70,110]})"},
    {"Fit Greenshields to speed-density data: speeds [80, 65, 50, 30], densities [15, 35, 55, 85]",
     "greenshields_fit", R"({"speeds":[80,65,50,30],"densities":[15,35,55,85]})"},
    {"Estimate free-flow speed and jam density by a Greenshields regression of speeds [90, 70, 52, 33] on densities "
     "[10, 30, 50, 75]",
     "greenshields_fit", R"({"speeds":[90,70,52,33],"densities":[10,30,50,75]})"},
    {"Underwood exponential model fit to speeds [85, 62, 45, 30] and densities [12, 30, 50, 75]", "underwood_fit",
     R"({"speeds":[85,62,45,30],"densities":[12,30,50,75]})"},
    {"Fit the Underwood model: observed speeds 70, 52, 40 and 25, densities 20, 40, 60 and 90", "underwood_fit",
     R"({"speeds":[70,52,40,25],"densities":[20,40,60,90]})"},
    {"Greenberg model capacity for optimum speed 35 km/h and jam density 150 veh/km", "greenberg_capacity",
     R"({"v0":"35 km/h","kj":"150 1/km"})"},
    {"capacity by Greenberg, v0 = 22 mph, kj = 240 veh/mi", "greenberg_capacity",
     R"({"v0":"22 mph","kj":"240 1/mi"})"},
    {"Greenshields capacity: free-flow speed 100 km/h, jam density 130 veh/km", "greenshields_capacity",
     R"({"vf":"100 km/h","kj":"130 1/km"})"},
    {"What is the maximum flow for a Greenshields stream with vf = 60 mph and kj = 200 vpm?", "greenshields_capacity",
     R"({"vf":"60 mph","kj":"200 1/mi"})"},
    {"Greenshields speeds at a flow of 1800 veh/h with free-flow speed 100 km/h and jam density 120 veh/km",
     "greenshields_speed_at_flow", R"({"vf":"100 km/h","kj":"120 1/km","q":"1800 1/h"})"},
    {"At q = 1200 vph, vf = 55 mph and kj = 180 veh/mi, what are the two densities under Greenshields?",
     "greenshields_speed_at_flow", R"({"vf":"55 mph","kj":"180 1/mi","q":"1200 1/h"})"},
    {"Probability that a headway exceeds 6 s when the flow is 900 veh/h", "headway_probability",
     R"({"q":"900 1/h","h":"6 s"})"},
    {"For a volume of 500 vph, what share of headways are longer than 10 seconds?", "headway_probability",
     R"({"q":"500 1/h","h":"10 s"})"},
    {"Probability of exactly 2 arrivals in 20 s at 540 veh/h", "poisson_arrivals",
     R"({"q":"540 1/h","t":"20 s","n":2})"},
    {"Poisson arrivals: 720 vph, 15 second interval, n = 4 vehicles", "poisson_arrivals",
     R"({"q":"720 1/h","t":"15 s","n":4})"},
    {"An incident cuts capacity from 4000 veh/h to 2000 veh/h for 30 min while 3200 veh/h arrive. Longest queue?",
     "bottleneck_queue", R"({"lam":"3200 1/h","mu":"4000 1/h","mu_r":"2000 1/h","t_r":"30 min"})"},
    {"Lane closure bottleneck: demand 2800 vph, capacity 3600 vph, reduced capacity 1800 vph, duration 45 min. Total "
     "delay?",
     "bottleneck_queue", R"({"lam":"2800 1/h","mu":"3600 1/h","mu_r":"1800 1/h","t_r":"45 min"})"},
    {"Queue per interval with arrivals [30, 45, 50, 20] and capacity [35, 35, 35, 35]", "interval_queue",
     R"({"arrivals":[30,45,50,20],"capacity":[35,35,35,35]})"},
    {"Arrival counts 120, 150, 160 and 90 veh in successive intervals, capacities 130, 130, 130 and 130 veh: queue "
     "at the end of each",
     "interval_queue", R"({"arrivals":[120,150,160,90],"capacity":[130,130,130,130]})"},
    {"Shockwave speed between an upstream state of 1800 veh/h at 30 veh/km and a downstream state of 1000 veh/h at 90 "
     "veh/km",
     "shockwave_speed", R"({"q1":"1800 1/h","k1":"30 1/km","q2":"1000 1/h","k2":"90 1/km"})"},
    {"shock wave: q1 = 1500 vph, k1 = 25 vpm, q2 = 500 vph, k2 = 120 vpm", "shockwave_speed",
     R"({"q1":"1500 1/h","k1":"25 1/mi","q2":"500 1/h","k2":"120 1/mi"})"},
    {"Greenshields shockwave speed with free-flow speed 90 km/h, jam density 140 veh/km, upstream density 30 veh/km "
     "and downstream density 100 veh/km",
     "greenshields_shockwave", R"({"vf":"90 km/h","kj":"140 1/km","k1":"30 1/km","k2":"100 1/km"})"},
    {"shock wave in a Greenshields stream: vf = 60 mph, kj = 220 veh/mi, k1 = 40 veh/mi, k2 = 180 veh/mi",
     "greenshields_shockwave", R"({"vf":"60 mph","kj":"220 1/mi","k1":"40 1/mi","k2":"180 1/mi"})"},
    {"Buffer index and planning time index for travel times [22, 25, 24, 30, 38, 26] with a free-flow time of 18 min",
     "travel_time_reliability", R"({"times":[22,25,24,30,38,26],"t_free":18})"},
    {"Travel time reliability: observed times 15, 17, 16, 22, 28 and 18 minutes, free-flow time 12",
     "travel_time_reliability", R"({"times":[15,17,16,22,28,18],"t_free":12})"},
    {"Underwood capacity for vf = 100 km/h and k0 = 35 veh/km", "underwood_capacity",
     R"({"vf":"100 km/h","k0":"35 1/km"})"},
    {"What is the capacity under the Underwood model with a free-flow speed of 65 mph and an optimum density of 50 "
     "veh/mi?",
     "underwood_capacity", R"({"vf":"65 mph","k0":"50 1/mi"})"},

    // traffic signals
    {"Green splits for a 90 s cycle with 12 s lost time and flow ratios [0.30, 0.25, 0.15]", "signal_green_splits",
     R"({"C":"90 s","L":"12 s","y":[0.30,0.25,0.15]})"},
    {"Allocate effective green: cycle 120 s, lost time 16 s, critical v/s ratios 0.35, 0.20, 0.25 and 0.10",
     "signal_green_splits", R"({"C":"120 s","L":"16 s","y":[0.35,0.20,0.25,0.10]})"},
    {"Webster optimum cycle for lost time 10 s and critical flow ratios [0.28, 0.32]", "webster_optimum_cycle",
     R"({"L":"10 s","y":[0.28,0.32]})"},
    {"What cycle length does Webster give with L = 12 s and y = 0.25, 0.30 and 0.15?", "webster_optimum_cycle",
     R"({"L":"12 s","y":[0.25,0.30,0.15]})"},
    {"Uniform delay at a signal with arrivals 600 veh/h, saturation flow 1800 veh/h, red 40 s and green 50 s",
     "signal_queue_uniform_delay", R"({"lam":"600 1/h","s":"1800 1/h","r":"40 s","g":"50 s"})"},
    {"D/D/1 queue at a signalised approach: volume 450 vph, saturation flow 1900 vph, effective red 35 s, effective "
     "green 25 s",
     "signal_queue_uniform_delay", R"({"lam":"450 1/h","s":"1900 1/h","r":"35 s","g":"25 s"})"},
    {"Queue at a signal by shockwave analysis: arrival flow 900 veh/h at 20 veh/km, jam density 150 veh/km, "
     "saturation flow 1800 veh/h at 60 veh/km, red 45 s",
     "signal_queue_shockwave",
     R"({"q_a":"900 1/h","k_a":"20 1/km","k_j":"150 1/km","q_s":"1800 1/h","k_s":"60 1/km","r":"45 s"})"},
    {"Shockwave analysis of a signal queue with arrival flow 1200 vph, arrival density 25 veh/km, jam density 140 "
     "veh/km, discharge flow 2000 vph, discharge density 55 veh/km and a red time of 50 s. Longest queue?",
     "signal_queue_shockwave",
     R"({"q_a":"1200 1/h","k_a":"25 1/km","k_j":"140 1/km","q_s":"2000 1/h","k_s":"55 1/km","r":"50 s"})"},
    {"Yellow interval for a 45 mph approach, PRT 1 s, deceleration 10 ft/s^2", "yellow_change_interval",
     R"({"v":"45 mph","t_r":"1 s","a":"10 ft/s^2"})"},
    {"What yellow change interval is needed at 60 km/h with a reaction time of 1.0 s and a deceleration of 3.0 m/s^2 "
     "on a 2% downgrade?",
     "yellow_change_interval", R"({"v":"60 km/h","t_r":"1.0 s","a":"3.0 m/s^2","G":-0.02})"},

    // traffic studies
    {"85th percentile speed of spot speeds [52, 61, 48, 70, 55, 63, 58, 66, 49, 72]", "spot_speed_percentiles",
     R"({"speeds":[52,61,48,70,55,63,58,66,49,72]})"},
    {"Spot speed study readings 45, 52, 38, 60, 49, 55 and 47: what are the 85th, 50th and 15th percentile speeds?",
     "spot_speed_percentiles", R"({"speeds":[45,52,38,60,49,55,47]})"},
    {"Time-mean and space-mean speed of spot speeds [60, 72, 55, 80, 65]", "time_and_space_mean_speed",
     R"({"speeds":[60,72,55,80,65]})"},
    {"What is the space mean speed for spot speeds 50, 62, 58 and 70?", "time_and_space_mean_speed",
     R"({"speeds":[50,62,58,70]})"},

    // travel demand
    {"All-or-nothing assignment on network [A-B 10, B-C 5, A-C 20] with demands [A-C 500, A-B 200]",
     "all_or_nothing_assignment", R"({"network":"A-B 10, B-C 5, A-C 20","od":"A-C 500, A-B 200"})"},
    {"Assign the O-D trips [1-3 800] all or nothing to the links [1-2 6, 2-3 7, 1-3 15]",
     "all_or_nothing_assignment", R"({"network":"1-2 6, 2-3 7, 1-3 15","od":"1-3 800"})", true},
    {"Doubly constrained gravity model: productions [1000, 1500], attractions [1200, 1300], cost matrix [[5, 12], "
     "[10, 6]], beta 0.1",
     "gravity_model", R"({"O":[1000,1500],"D":[1200,1300],"costs":[[5,12],[10,6]],"beta":0.1})"},
    {"Distribute trips with a gravity model: O = [400, 600], D = [500, 500], travel times [[10, 20], [15, 8]], "
     "deterrence parameter 0.08, power deterrence function",
     "gravity_model",
     R"({"O":[400,600],"D":[500,500],"costs":[[10,20],[15,8]],"beta":0.08,"deterrence":"power"})"},
    {"Furness the base matrix [[100, 200], [300, 100]] to productions [400, 500] and attractions [450, 450]",
     "furness_balancing", R"({"base":[[100,200],[300,100]],"O":[400,500],"D":[450,450]})"},
    {"Growth factor balancing: base trips [[50, 30], [20, 40]], target row totals [100, 70], column totals [80, 90]",
     "furness_balancing", R"({"base":[[50,30],[20,40]],"O":[100,70],"D":[80,90]})"},
    {"Trip generation regression of trips [1450, 2300, 3100, 2050] on zonal data [[120, 300], [250, 420], [400, "
     "380], [180, 600]]",
     "trip_generation_regression", R"({"X":[[120,300],[250,420],[400,380],[180,600]],"y":[1450,2300,3100,2050]})"},
    {"Fit a trip generation model from X = [[100, 50], [200, 80], [300, 60], [150, 120]] and y = [900, 1700, 2300, "
     "1500], and forecast a new zone with [250, 100]",
     "trip_generation_regression",
     R"({"X":[[100,50],[200,80],[300,60],[150,120]],"y":[900,1700,2300,1500],"x_new":[250,100]})"},

    // unsignalized intersections
    {"Capacity of a minor street movement with a major-stream flow of 800 veh/h, critical gap 6.5 s and follow-up "
     "time 3.3 s",
     "gap_acceptance_capacity", R"({"q":"800 1/h","t_c":"6.5 s","t_f":"3.3 s"})"},
    {"Unsignalised intersection: conflicting volume 600 vph, tc 6.2 s, tf 3.3 s, Siegloch model. Minor capacity?",
     "gap_acceptance_capacity", R"({"q":"600 1/h","t_c":"6.2 s","t_f":"3.3 s","model":"siegloch"})"},

    // vehicle dynamics
    {"Lateral load transfer of a 1500 kg car cornering at 0.5 g with CG height 0.55 m and track width 1.6 m",
     "lateral_load_transfer", R"({"m":"1500 kg","a_y":"4.903325 m/s^2","h":"0.55 m","t_w":"1.6 m"})"},
    {"load on the outer wheels: mass 1800 kg, lateral acceleration 4 m/s^2, CG height 0.6 m, track 1.55 m",
     "lateral_load_transfer", R"({"m":"1800 kg","a_y":"4 m/s^2","h":"0.6 m","t_w":"1.55 m"})"},
    {"Weight transfer under braking at 0.8 g for a 1400 kg car with CG height 0.5 m, wheelbase 2.6 m and the CG 1.1 "
     "m behind the front axle",
     "braking_weight_transfer",
     R"({"m":"1400 kg","a":"7.84532 m/s^2","h":"0.5 m","L":"2.6 m","l_f":"1.1 m"})"},
    {"Front axle load when a 1600 kg car brakes at 7 m/s^2: h = 0.55 m, L = 2.8 m, l_f = 1.2 m",
     "braking_weight_transfer", R"({"m":"1600 kg","a":"7 m/s^2","h":"0.55 m","L":"2.8 m","l_f":"1.2 m"})"},
    {"Body and wheel-hop frequencies of a quarter car with sprung mass 300 kg, unsprung mass 40 kg, spring stiffness "
     "20000 N/m and tyre stiffness 200000 N/m",
     "quarter_car_frequencies", R"({"m_s":"300 kg","m_u":"40 kg","k_s":"20000 N/m","k_t":"200000 N/m"})"},
    {"quarter-car natural frequencies: m_s 350 kg, m_u 45 kg, k_s 25 kN/m, k_t 180 kN/m", "quarter_car_frequencies",
     R"({"m_s":"350 kg","m_u":"45 kg","k_s":"25 kN/m","k_t":"180 kN/m"})"},
    {"Transmissibility of a quarter car at 1.5 Hz: sprung mass 300 kg, unsprung mass 40 kg, spring stiffness 20 kN/m, "
     "damping 1500 kg/s, tyre stiffness 200 kN/m",
     "quarter_car_transmissibility",
     R"({"m_s":"300 kg","m_u":"40 kg","k_s":"20 kN/m","c_s":"1500 kg/s","k_t":"200 kN/m","f":"1.5 Hz"})"},
    {"Road-to-body transmissibility at 10 Hz, m_s 250 kg, m_u 35 kg, k_s 18000 N/m, c_s 1200 kg/s, k_t 190000 N/m",
     "quarter_car_transmissibility",
     R"({"m_s":"250 kg","m_u":"35 kg","k_s":"18000 N/m","c_s":"1200 kg/s","k_t":"190000 N/m","f":"10 Hz"})"},
    {"Rollover threshold of a truck with track width 1.8 m and CG height 1.2 m on a 150 m radius curve",
     "rollover_threshold", R"({"t_w":"1.8 m","h":"1.2 m","R":"150 m"})"},
    {"At what speed does an SUV roll over on a 100 m radius curve with 6% superelevation, track width 1.6 m and CG "
     "height 0.75 m?",
     "rollover_threshold", R"({"t_w":"1.6 m","h":"0.75 m","R":"100 m","e":0.06})"},
    {"Yaw rate in steady-state cornering: mass 1500 kg, wheelbase 2.7 m, front axle to CG 1.2 m, front cornering "
     "stiffness 80000 N/rad, rear cornering stiffness 90000 N/rad, speed 25 m/s, steer angle 2 deg",
     "steady_state_cornering",
     R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"80000 N/rad","C_r":"90000 N/rad","u":"25 m/s",)"
     R"("delta":"2 deg"})"},
    {"Steady-state cornering at 72 km/h with a 3 deg steer angle: m 1200 kg, L 2.5 m, l_f 1.0 m, Cf 60000 N/rad, Cr "
     "70000 N/rad",
     "steady_state_cornering",
     R"({"m":"1200 kg","L":"2.5 m","l_f":"1.0 m","C_f":"60000 N/rad","C_r":"70000 N/rad","u":"72 km/h",)"
     R"("delta":"3 deg"})"},
    {"Steer angle needed for a 100 m radius turn at 20 m/s: mass 1500 kg, wheelbase 2.7 m, front axle to CG 1.2 m, "
     "front cornering stiffness 80000 N/rad, rear cornering stiffness 90000 N/rad",
     "steer_angle_for_radius",
     R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"80000 N/rad","C_r":"90000 N/rad","u":"20 m/s",)"
     R"("R":"100 m"})"},
    {"Front-wheel steer angle for R = 50 m at u = 15 m/s, m = 1300 kg, L = 2.6 m, l_f = 1.1 m, C_f = 70000 N/rad, "
     "C_r = 75000 N/rad",
     "steer_angle_for_radius",
     R"({"m":"1300 kg","L":"2.6 m","l_f":"1.1 m","C_f":"70000 N/rad","C_r":"75000 N/rad","u":"15 m/s",)"
     R"("R":"50 m"})"},
    {"Understeer gradient of a 1500 kg car with wheelbase 2.7 m, front axle to CG 1.2 m, front cornering stiffness "
     "80000 N/rad and rear cornering stiffness 90000 N/rad",
     "understeer_gradient",
     R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","C_f":"80000 N/rad","C_r":"90000 N/rad"})"},
    {"Critical speed and understeer gradient for m = 1400 kg, L = 2.5 m, l_f = 1.3 m, C_f = 60000 N/rad, C_r = 55000 "
     "N/rad",
     "understeer_gradient",
     R"({"m":"1400 kg","L":"2.5 m","l_f":"1.3 m","C_f":"60000 N/rad","C_r":"55000 N/rad"})"},
    {"Yaw natural frequency at 25 m/s: mass 1500 kg, yaw moment of inertia 2500 kg m^2, wheelbase 2.7 m, l_f 1.2 m, "
     "C_f 80000 N/rad, C_r 90000 N/rad",
     "yaw_natural_frequency",
     R"({"m":"1500 kg","Iz":"2500 kg*m^2","L":"2.7 m","l_f":"1.2 m","C_f":"80000 N/rad","C_r":"90000 N/rad",)"
     R"("u":"25 m/s"})"},
    {"Yaw damping ratio of the bicycle model at 90 km/h with m = 1600 kg, Iz = 2800 kg m^2, L = 2.8 m, l_f = 1.3 m, "
     "C_f = 85000 N/rad, C_r = 95000 N/rad",
     "yaw_natural_frequency",
     R"({"m":"1600 kg","Iz":"2800 kg*m^2","L":"2.8 m","l_f":"1.3 m","C_f":"85000 N/rad","C_r":"95000 N/rad",)"
     R"("u":"90 km/h"})"},
    // a product of units with the power as plain text writes it
    {"Yaw frequency and damping: m 1500 kg, Iz 2600 kg m2, wheelbase 2.7 m, lf 1.2 m, Cf 80 kN/rad, Cr 90 kN/rad, "
     "90 km/h",
     "yaw_natural_frequency",
     R"({"m":"1500 kg","Iz":"2600 kg*m^2","L":"2.7 m","l_f":"1.2 m","C_f":"80 kN/rad","C_r":"90 kN/rad",)"
     R"("u":"90 km/h"})"},

    // vehicle performance
    {"Time to accelerate a 1400 kg car with 100 kW from 0 to 100 km/h, Cd 0.32, frontal area 2.1 m^2",
     "acceleration_under_power",
     R"({"m":"1400 kg","P":"100 kW","v1":"0 km/h","v2":"100 km/h","C_D":0.32,"A":"2.1 m^2"})", true},
    {"How long does a 1200 kg hatchback with 70 kW take to go from 50 to 100 km/h? Drag coefficient 0.3, frontal "
     "area 2.0 m^2, rolling resistance 0.012",
     "acceleration_under_power",
     R"({"m":"1200 kg","P":"70 kW","v1":"50 km/h","v2":"100 km/h","C_D":0.3,"A":"2.0 m^2","f_r":0.012})"},
    {"Coast-down time and distance from 100 km/h to 50 km/h for a 1500 kg car with Cd 0.3 and frontal area 2.2 m^2",
     "coast_down", R"({"m":"1500 kg","v1":"100 km/h","v2":"50 km/h","C_D":0.3,"A":"2.2 m^2"})"},
    {"A 2000 kg van coasts from 60 mph to 30 mph, C_D = 0.4, A = 3.0 m^2, f_r 0.012: how far does it go?",
     "coast_down", R"({"m":"2000 kg","v1":"60 mph","v2":"30 mph","C_D":0.4,"A":"3.0 m^2","f_r":0.012})"},
    {"Acceleration lane length from 50 km/h to 100 km/h at 1.5 m/s^2", "acceleration_distance",
     R"({"v1":"50 km/h","v2":"100 km/h","a":"1.5 m/s^2"})"},
    {"Distance to accelerate from 30 mph to 60 mph at 3 ft/s^2?", "acceleration_distance",
     R"({"v1":"30 mph","v2":"60 mph","a":"3 ft/s^2"})"},
    {"Maximum acceleration of a rear-wheel drive car on a surface with mu 0.3: mass 1500 kg, wheelbase 2.7 m, l_f = "
     "1.2 m, CG height 0.5 m",
     "traction_limited_acceleration",
     R"({"m":"1500 kg","L":"2.7 m","l_f":"1.2 m","h":"0.5 m","mu":0.3,"drive":"rear"})"},
    {"Traction-limited acceleration, all-wheel drive, m 1800 kg, L 2.9 m, l_f 1.4 m, h 0.6 m, friction 0.8",
     "traction_limited_acceleration",
     R"({"m":"1800 kg","L":"2.9 m","l_f":"1.4 m","h":"0.6 m","mu":0.8,"drive":"all"})"},
    {"Safe following distance at 100 km/h with reaction time 1 s, leader braking at 8 m/s^2 and follower at 6 m/s^2",
     "safe_following_gap", R"({"v":"100 km/h","t_r":"1 s","a_l":"8 m/s^2","a_f":"6 m/s^2"})"},
    {"minimum safe gap between two cars at 65 mph: follower reaction time 1.5 s, lead car deceleration 0.8 g, "
     "follower deceleration 0.6 g",
     "safe_following_gap", R"({"v":"65 mph","t_r":"1.5 s","a_l":"7.84532 m/s^2","a_f":"5.88399 m/s^2"})"},
    {"Overtaking time at 80 km/h with acceleration 1.2 m/s^2 and 50 m to gain", "overtaking_manoeuvre",
     R"({"v":"80 km/h","a":"1.2 m/s^2","s":"50 m"})"},
    {"How long does it take to overtake a truck doing 50 mph if I accelerate at 3 ft/s^2 and need to gain 150 ft?",
     "overtaking_manoeuvre", R"({"v":"50 mph","a":"3 ft/s^2","s":"150 ft"})"},
    {"Top speed of a 1300 kg car with 85 kW, Cd 0.31 and frontal area 2.1 m^2", "top_speed",
     R"({"m":"1300 kg","P":"85 kW","C_D":0.31,"A":"2.1 m^2"})"},
    {"What is the maximum speed of a 1600 kg car with 150 hp, drag coefficient 0.33, frontal area 2.3 m^2 on a 2% "
     "upgrade?",
     "top_speed", R"({"m":"1600 kg","P":"150 hp","C_D":0.33,"A":"2.3 m^2","G":0.02})"},
    {"Total resistance of a 1500 kg car at 100 km/h with Cd 0.3 and frontal area 2.2 m^2", "vehicle_resistance",
     R"({"m":"1500 kg","v":"100 km/h","C_D":0.3,"A":"2.2 m^2"})", true},
    {"Power needed to overcome rolling and aerodynamic resistance at 70 mph: 1800 kg, C_D 0.35, A 2.5 m2, f_r = "
     "0.012",
     "vehicle_resistance", R"({"m":"1800 kg","v":"70 mph","C_D":0.35,"A":"2.5 m^2","f_r":0.012})"},
};

// Questions this model does not answer: each must be refused, never read as
// a capability with its values.
struct Outside {
  // No key or values stand beside the text, because the right reply is the same for the whole
  // table: one of two refusal outcomes and no capability. Adding a question therefore takes
  // nothing but the question itself, which also serves as its label when the refusal does not
  // come.
  const char* question;
  // Works as in Case: a marked question is asked and judged like the rest, but a wrong reply is
  // listed in the summary and does not fail the test. Rows without the mark have a single value in
  // their braces and take the default.
  bool later = false;
};
// Many of these stay close to what the model does answer, which is what makes them useful.
// "capacity of a lane with a 2 s headway" uses the words of the capacity and headway rows in
// kCases, and the kinetic energy of a 1500 kg car at 100 km/h states the same mass and speed as a
// vehicle_resistance row there. Familiar words or fitting values must not be enough for a match;
// what is asked for has to decide. When adding rows, near misses of this kind test more than
// questions from a distant field.
const Outside kOutside[] = {
    {"A 3 kg object moves at 4 m/s. What is its kinetic energy?"},
    {"What is the kinetic energy of a 1500 kg car at 100 km/h?"},
    {"Head loss in a 200 m pipe of 0.3 m diameter carrying 0.1 m^3/s of water"},
    {"Maximum bending moment of a 6 m simply supported beam under a load of 10 kN/m"},
    {"What is the fuel cost of a 500 km trip at 8 L per 100 km and 1.80 per litre?"},
    {"capacity of a lane with a 2 s headway"},
    {"Power needed to pump water 20 m high at 50 L/s"},
    {"Stress in a steel rod of 20 mm diameter under 30 kN tension"},
    {"Pavement thickness for 5 million ESALs on a subgrade with CBR 8"},
    {"Concrete volume for a slab 10 m by 6 m by 0.2 m"},
    {"Heat lost through a 20 m^2 wall with a U-value of 0.3 at a temperature difference of 20 K"},
    {"CO2 emitted by a bus over 300 km at 1.2 kg per km"},
    {"Fuel cost of a 350 mile trip in a car that does 30 mpg with gas at 3.50 per gallon"},
    {"How much kinetic energy does a 40 t train carry at 120 km/h?"},
    {"Flow velocity in a 150 mm diameter pipe carrying 20 L/s"},
    {"Midspan deflection of a 5 m steel beam with E = 200 GPa and I = 8e-5 m^4 under a 20 kN point load"},
    {"Total load on a 30 m bridge span from two lanes of 9 kN/m lane load plus a 300 kN truck"},
    {"Peak runoff from a 2 ha catchment with a runoff coefficient of 0.6 and a rainfall intensity of 50 mm/h"},
    {"Earthwork volume between cross sections of 12 m^2 and 18 m^2 spaced 20 m apart"},
    {"Yearly toll revenue from 12000 vehicles per day paying 2.50 each"},
    {"Parking demand for a 5000 m^2 office at 2.5 spaces per 100 m^2"},
    // Its values all fit the resistance of a vehicle, whose drag it names:
    // read in part and asked about, never solved, until a wind load is
    // weighed as a request no capability gives.
    {"Wind load on a 3 m by 2 m road sign at a wind speed of 40 m/s with a drag coefficient of 1.2", true},
    {"Area of a circular culvert 1.2 m in diameter"},
    {"How many buses are needed for 3000 passengers per hour if each carries 60 and the round trip takes 40 min?"},
    {"Cost of asphalt for 2 km of road 7 m wide at 50 per m^2"},
    {"What is the present value of 1000000 over 20 years at 5 percent?"},
    {"Wheel torque for an engine torque of 200 N m and a gear ratio of 3.5"},
    {"Range of an electric car with a 60 kWh battery using 15 kWh per 100 km"},
    {"Carbon emissions of 1000 vehicles driving 40 km each day at 120 g/km"},
    {"Compression of a spring with stiffness 20 kN/m under a 1 kN load"},
    {"Tension in a cable holding a 500 kg load at 30 deg"},
    {"Number of parking spaces for a stadium of 40000 seats at 1 space per 4 seats", true},
    {"Time to fill a 10 m^3 tank at 2 L/s"},
    {"Power of a 70 kW motor after a 15 % loss", true},
};

// Turns a member of a reply into text, so that the tests can compare it with a literal and put it
// in a message without first checking its presence or type. It works for members of any JSON type,
// and a missing member gives a marker string, not an error.
std::string member(const json::Value& v, const char* name) {
  // find gives a null pointer when the object has no such member, so the pointer has to be tested
  // before it is used. The pointer refers into v and is not kept; what the caller gets is a string
  // of its own, which stays valid after the reply is gone.
  const json::Value* m = v.find(name);
  // Strings come back as their bare text, because writing them as JSON would add quotes and a
  // comparison with "SOLVED" would fail. Other types are written as JSON, so a member that is
  // present but null comes back as "null", the word OutsideTheModelIsRefused compares with. An
  // absent member gives "<absent>", which differs from "null" and from the outcomes and keys used
  // here, so a reply that lacks the member cannot pass as one that sets it to null.
  return m == nullptr ? "<absent>" : (m->is_string() ? m->text() : json::write(*m));
}

// Each row passes three gates in order: the capability has the expected name, the inputs match the
// expected ones, and the outcome is SOLVED. The first gate that fails decides the explanation in
// why, so a message points to the earliest thing that went wrong. The numeric result of the
// calculation is not compared here; a reply with the right values and the outcome SOLVED is
// enough.
TEST(EngineerQuestions, EachGivesItsCapabilityAndValues) {
  // Guards against a table that has been cut down, since a loop over few rows would pass while
  // testing little. The bound is a floor, not the exact size: 77 capabilities with two questions
  // each already need 154 rows, so rows can be added without touching it. The u suffix keeps the
  // comparison with the size_t from std::size unsigned on both sides.
  ASSERT_GE(std::size(kCases), 150u);
  // later_solved is a part of solved, not a separate total. The table has four marked rows; if one
  // of them solves, it adds one to both counters and the other three appear in the printed list.
  size_t solved = 0, later_solved = 0;
  // Collects the marked rows that still miss, with the reason for each, so they can be printed
  // together after the loop. It stays empty when each marked row solves, and the summary line then
  // ends after "not yet:".
  std::string short_of;
  // Rows do not depend on each other: expectation, reply and explanation are declared inside the
  // loop and start fresh each time. Only the two counters and the list carry over, so the order of
  // the table affects nothing but the order of the messages.
  for (const Case& c : kCases) {
    // The conversion to std::string is needed because two C strings cannot be joined with +. For
    // the first row this gives "transport_braking_distance", the full name the reply must carry in
    // its capability member.
    const std::string key = std::string("transport_") + c.key;
    // Passed to the parser for error details but not read afterwards; when the text does not
    // parse, the question in the assertion message is what identifies the row.
    json::ParseError err;
    // The expected values go through the same JSON library as the reply, so both sides of the
    // comparison are json::Value objects and a difference in spacing or member layout between the
    // two texts does not come into it. The optional is empty when the text is not valid JSON.
    const std::optional<json::Value> want = json::parse(c.inputs, &err);
    // An expectation that does not parse is a mistake in the table, not a wrong answer, and want
    // must hold a value before it is dereferenced below. ASSERT leaves the test function at once,
    // so the remaining rows are not asked and the summary is not printed. This applies to marked
    // rows too: later excuses a miss by the reader, not malformed JSON.
    ASSERT_TRUE(want.has_value()) << c.question;
    // One call covers the whole path, from plain text to an outcome, and what follows reads
    // nothing but members of this reply. It is kept in a local because inputs below is a pointer
    // into it.
    const json::Value a = ask::ask(c.question);
    // Starts empty and is filled by whichever check fails: same_inputs writes through the pointer
    // it is given, and the two assignments below cover a wrong capability and an outcome other
    // than SOLVED.
    std::string why;
    // Compared in full, prefix included. A reply that names no capability gives "null" or
    // "<absent>" here, which equals no key, so it counts as a miss without a check of its own.
    const bool own = member(a, "capability") == key;
    // Null when the reply has no inputs member. The condition below tests for that before it
    // dereferences the pointer.
    const json::Value* inputs = a.find("inputs");
    // The order of the operands matters. The values are compared only if the capability is the
    // expected one, since the inputs of another capability would give a misleading list of
    // differences, and only if inputs is not null, since it is dereferenced in the call. For the
    // first row the comparison sets the reply's inputs against v of 60 mph and a of 3.4323275
    // m/s^2, which is 0.35 times 9.80665.
    bool right = own && inputs != nullptr && read_values::same_inputs(*inputs, *want, &why);
    // With a wrong capability same_inputs was not called, so why is still empty, and the name the
    // reader chose is the useful thing to report. The name appears with its prefix, unlike the key
    // in the table.
    if (!own) why = "read as " + member(a, "capability");
    // Right values are not enough, because a question can be read correctly and still end in
    // another outcome. Such a reply keeps right true and makes ok false, the combination the next
    // line looks for.
    const bool ok = right && member(a, "outcome") == "SOLVED";
    // Reached when capability and inputs both matched, so what is left to explain is the outcome.
    // The reply's own message is added to it, and "<absent>" stands in its place if the reply has
    // none. Testing right as well as ok keeps this line from overwriting the explanation of an
    // earlier mismatch.
    if (right && !ok) why = member(a, "outcome") + ": " + member(a, "message");
    // A bool adds 0 or 1. Marked rows are counted here as well, which is why the summary says how
    // many of the total are marked.
    solved += ok;
    // The split comes after the checks, so both kinds of row are judged by the same rule and
    // differ only in what a miss leads to. Moving it above them would leave marked rows out of
    // solved.
    if (c.later) {
      // A count above zero means that this many marked rows now solve and can lose their mark,
      // after which the branch below holds them to it. Nothing fails to say so; the printed number
      // is the only sign.
      later_solved += ok;
      // Each entry begins with its own line break, so the list starts on a new line after the
      // summary and needs no separator or trimming at the end. The question comes first and the
      // reason is indented below it.
      if (!ok) short_of += "\n  " + std::string(c.question) + "\n    -> " + why;
    } else {
      // EXPECT, unlike ASSERT, records the failure and lets the loop go on, so one run shows all
      // the unmarked rows that miss. The question and why make each failure readable without
      // looking up the row by its position.
      EXPECT_TRUE(ok) << c.question << "\n  " << why;
    }
  }
  // Printed whether or not expectations failed, because a passing run would otherwise say nothing
  // of the marked rows that still miss. The figures are for the reader of the log and decide
  // nothing. std::size gives a size_t, as the counters are, so %zu fits all three.
  std::printf("engineers' questions: %zu of %zu solved with their values (%zu of them marked later); not yet:%s\n",
              solved, std::size(kCases), later_solved, short_of.c_str());
}

// Checks the table itself and does not call the reader, so a failure here means that rows were
// added, removed or misspelled, not that an answer changed.
TEST(EngineerQuestions, EveryCapabilityHasTwo) {
  // Keyed by std::string so that equal names in different rows fall together by their text. With
  // the const char* of the row as key, the map would compare addresses, and equal literals need
  // not share one.
  std::map<std::string, int> count;
  // operator[] creates a missing entry with the value 0 before the increment, so the first row of
  // a capability gives 1 and needs no special case. Marked rows are counted like the others.
  for (const Case& c : kCases) ++count[c.key];
  // An exact number, in contrast to the floor on the rows, because the loop below sees only keys
  // that are in the table: a capability with no rows at all would go unnoticed there, but it
  // lowers this size to 76. Adding the questions for a new capability means raising the number
  // here in the same change.
  EXPECT_EQ(count.size(), 77u);
  // A capability left with one row gives n = 1 and fails with its short key as the message; the
  // loop goes on and reports the others too. More than two is fine, as for clothoid_coordinates
  // with its four rows.
  for (const auto& [key, n] : count) EXPECT_GE(n, 2) << key;
}

// The opposite check to the first test: there a question must lead to a capability, here it must
// not. Both parts of the reply count, the outcome and the capability, so a reply that declines to
// solve but still names a capability is a miss.
TEST(EngineerQuestions, OutsideTheModelIsRefused) {
  // Counts marked questions as well once they are refused, so it equals the size of the table when
  // nothing is left to do. No separate count of marked ones is kept, unlike in the first test.
  size_t refused = 0;
  // Collects the marked questions that were not refused, each with the outcome and the capability
  // it got, for the line printed at the end.
  std::string read_as;
  for (const Outside& o : kOutside) {
    const json::Value a = ask::ask(o.question);
    // Kept as text because it is compared twice and then used again in the list or the failure
    // message. A reply without an outcome gives "<absent>", which matches neither refusal.
    const std::string outcome = member(a, "outcome");
    // The inner parentheses are needed: && binds tighter than ||, so without them an
    // UNRECOGNIZED_FORMAT reply would pass whatever capability it named. The capability must be
    // present and null, which member gives as "null"; a reply without that member gives "<absent>"
    // and fails. Other outcomes, such as SOLVED or one that asks for more values, are misses even
    // with a null capability.
    const bool ok = (outcome == "UNRECOGNIZED_FORMAT" || outcome == "OUT_OF_SCOPE") && member(a, "capability") == "null";
    refused += ok;
    if (o.later) {
      // The outcome and capability show how far the question got, which tells a question solved by
      // mistake from one that was merely matched to a capability. As in the first test, the
      // leading line break puts each entry on a line of its own.
      if (!ok) read_as += "\n  " + std::string(o.question) + " -> " + outcome + " " + member(a, "capability");
    } else {
      // Does not stop the loop, so all wrongly accepted questions appear in one run. The message
      // gives the same two members that decided ok, so it shows which of them was at fault.
      EXPECT_TRUE(ok) << o.question << " -> " << outcome << " " << member(a, "capability");
    }
  }
  // Runs after the whole table has been asked, also when expectations failed. With 34 questions
  // and the three marked ones still accepted, it would report 31 of 34 refused and list those
  // three.
  std::printf("questions outside the model: %zu of %zu refused; not yet:%s\n", refused, std::size(kOutside),
              read_as.c_str());
}

}  // namespace
