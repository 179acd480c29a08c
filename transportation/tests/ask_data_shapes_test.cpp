// Data written as data, end to end through the question reader: networks as
// links with their lengths and speeds, trips between places, points written
// as pairs, lists with spaces only, rows of a table and matrices in brackets,
// the alternatives of a nested logit put in nests in words, each in several
// wordings with the capability and values it must give; a shape two
// capabilities take decided by the words or left to the user; a shape read
// only in part left incomplete with a note the user can act on;
// and data of other fields written in the same shapes, which stays unread.
#include <gtest/gtest.h>

#include <string>

#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::member;

struct Solved {
  const char* question;
  const char* key;  // without the "transport_" prefix
  const char* inputs;
};

// Links "A-B 3 km" and "1-2 of 3.5 mi" are written in the unit the input
// names (roads in km, links in min), speeds in km/h.
const Solved kSolved[] = {
    // networks with the speeds written per link; a route asked "from" one
    // place to another, not a link named again in passing
    {"Links K-L 2 km at 30 km/h, L-M 3 km at 60 km/h, K-M 6 km at 50 km/h; L to M was resurfaced last year. "
     "Fastest route from K to M?",
     "fastest_route", R"({"roads":"K-L 2, L-M 3, K-M 6","speeds":[30,60,50],"origin":"K","destination":"M"})"},
    {"Fastest route from P to R over the links P-Q 3.5 km at 60 km/h, Q-R 2 km at 40 km/h, P-R 7 km at 90 km/h",
     "fastest_route", R"({"roads":"P-Q 3.5, Q-R 2, P-R 7","speeds":[60,40,90],"origin":"P","destination":"R"})"},
    {"Quickest route between Alton and Bury? Roads: Alton-Bury 10 km @ 50, Alton-Crewe 4 km @ 80, Crewe-Bury 5 km @ "
     "80 km/h",
     "fastest_route",
     R"({"roads":"Alton-Bury 10, Alton-Crewe 4, Crewe-Bury 5","speeds":[50,80,80],"origin":"Alton","destination":"Bury"})"},
    {"Skim of travel times for the network 1-2 2 mi (30 mph), 2-3 3 mi (45 mph), 1-3 6 mi (60 mph)", "travel_time_skim",
     R"({"roads":"1-2 3.218688, 2-3 4.828032, 1-3 9.656064","speeds":[48.28032,72.42048,96.56064]})"},
    // the ends of the route named with words around them, by an arrow, in
    // another case; speeds written "with" or after a comma
    {"Quickest path from the warehouse (W) to the clinic (C)? Roads: W-M 5 km at 40 km/h, M-C 3 km at 30 km/h, W-C 9 "
     "km at 70 km/h",
     "fastest_route", R"({"roads":"W-M 5, M-C 3, W-C 9","speeds":[40,30,70],"origin":"W","destination":"C"})"},
    {"Fastest route Harbour -> Airfield over Harbour-Ridge 7 km with 80 km/h, Ridge-Airfield 4 km with 60 km/h, "
     "Harbour-Airfield 12 km with 90 km/h",
     "fastest_route",
     R"({"roads":"Harbour-Ridge 7, Ridge-Airfield 4, Harbour-Airfield 12","speeds":[80,60,90],"origin":"Harbour","destination":"Airfield"})"},
    {"Fastest route from node P to node S: P-Q 4 km with a speed of 50 km/h; Q-S 6 km, 70 km/h; P-S 11 km, 60 km/h",
     "fastest_route", R"({"roads":"P-Q 4, Q-S 6, P-S 11","speeds":[50,70,60],"origin":"P","destination":"S"})"},
    {"Fastest way from the harbour to the airfield: Harbour-Ridge 7 km @ 80 km/h, Ridge-Airfield 4 km @ 60, "
     "Harbour-Airfield 12 km @ 90",
     "fastest_route",
     R"({"roads":"Harbour-Ridge 7, Ridge-Airfield 4, Harbour-Airfield 12","speeds":[80,60,90],"origin":"Harbour","destination":"Airfield"})"},
    // networks with the speeds in the same order
    {"Travel time skim for links 1-2 3 km, 2-3 4 km, 1-3 6 km with speeds 50, 40, 80 km/h", "travel_time_skim",
     R"({"roads":"1-2 3, 2-3 4, 1-3 6","speeds":[50,40,80]})"},
    {"Zone to zone travel times: links 1-2 of 5 km, 2-3 of 2 km and 1-3 of 9 km; speeds 30 30 90 kph in that order",
     "travel_time_skim", R"({"roads":"1-2 5, 2-3 2, 1-3 9","speeds":[30,30,90]})"},
    // trips between places
    {"All-or-nothing assignment: links A-B 4 min, B-C 3 min, A-C 9 min; trips A-C 600, B-C 200",
     "all_or_nothing_assignment", R"({"network":"A-B 4, B-C 3, A-C 9","od":"A-C 600, B-C 200"})"},
    {"AON loading of one-way links 1-2 6, 2-3 4, 1-3 12 (min) with trips 1-3: 700, 2-3: 150", "all_or_nothing_assignment",
     R"({"network":"1-2 6, 2-3 4, 1-3 12","od":"1-3 700, 2-3 150"})"},
    {"Load all-or-nothing: links P-Q 5 min, Q-R 5 min, P-R 12 min. Demand is 800 trips from P to R and 300 from Q to R.",
     "all_or_nothing_assignment", R"({"network":"P-Q 5, Q-R 5, P-R 12","od":"P-R 800, Q-R 300"})"},
    // links and trips joined by an arrow or "to", the value after a sign or
    // "is", trips with the count's noun after the first value
    {"All-or-nothing loading on one-way links P->Q 6 min, Q->R 4 min, P->R 11 min; trips P->R 500 and Q->R 250",
     "all_or_nothing_assignment", R"({"network":"P-Q 6, Q-R 4, P-R 11","od":"P-R 500, Q-R 250"})"},
    {"AON assignment. Links in min: X>Y 3, Y>Z 5, X>Z 9. Demand: X>Z 700 veh, Y>Z 100 veh", "all_or_nothing_assignment",
     R"({"network":"X-Y 3, Y-Z 5, X-Z 9","od":"X-Z 700, Y-Z 100"})"},
    {"AON: one-way links K\u2192L 5, L\u2192M 6, K\u2192M 13 (min); demand K\u2192M 900 veh, L\u2192M 200 veh",
     "all_or_nothing_assignment", R"({"network":"K-L 5, L-M 6, K-M 13","od":"K-M 900, L-M 200"})"},
    {"Assign all or nothing: links K to L 5 min, L to M 6 min and K to M 13 min; 900 vehicles go from K to M and 200 "
     "from L to M",
     "all_or_nothing_assignment", R"({"network":"K-L 5, L-M 6, K-M 13","od":"K-M 900, L-M 200"})"},
    {"All-or-nothing assignment, link times in min: 1-2 is 4, 2-3 is 3, 1-3 is 9; demand 1 to 3 = 650 veh, 2 to 3 = "
     "120 veh",
     "all_or_nothing_assignment", R"({"network":"1-2 4, 2-3 3, 1-3 9","od":"1-3 650, 2-3 120"})"},
    {"AON with links A-B 5 min, B-C 2 min, A-C 8 min and trips from A to C 400 veh, from B to C 150 veh",
     "all_or_nothing_assignment", R"({"network":"A-B 5, B-C 2, A-C 8","od":"A-C 400, B-C 150"})"},
    {"All-or-nothing: links A-B 3 min, B-C 4 min, A-C 8 min; demand A-C 500 trips, B-C 200, A-B 100",
     "all_or_nothing_assignment", R"({"network":"A-B 3, B-C 4, A-C 8","od":"A-C 500, B-C 200, A-B 100"})"},
    // links and demands in prose: "from node 1 to node 2 takes 5 minutes",
    // the next link's unit left out ("2 to 3 takes 7"), one demand alone
    {"Load all or nothing: the link from node 1 to node 2 takes 5 minutes, 2 to 3 takes 7, and 1 to 3 takes 14. "
     "Demand: 300 trips from node 1 to node 3.",
     "all_or_nothing_assignment", R"({"network":"1-2 5, 2-3 7, 1-3 14","od":"1-3 300"})"},
    {"Assign all-or-nothing: from zone 4 to zone 5 is 8 min, 5 to 6 is 3, 4 to 6 is 12; 250 trips from zone 4 to "
     "zone 6 and 90 from zone 5 to zone 6",
     "all_or_nothing_assignment", R"({"network":"4-5 8, 5-6 3, 4-6 12","od":"4-6 250, 5-6 90"})"},
    {"Quickest route from P to R: P to Q is 14 km, Q to R is 6 km, P to R is 25 km; speeds 70, 50 and 90 km/h",
     "fastest_route", R"({"roads":"P-Q 14, Q-R 6, P-R 25","speeds":[70,50,90],"origin":"P","destination":"R"})"},
    {"Skim of travel times: node 1 to node 2 is 4 km, 2 to 3 is 6 km, 1 to 3 is 9 km; speeds 40 40 70 km/h",
     "travel_time_skim", R"({"roads":"1-2 4, 2-3 6, 1-3 9","speeds":[40,40,70]})"},
    // points written as pairs
    {"Fit Greenberg: 95 km/h @ 10 veh/km, 80 @ 20, 62 @ 35, 41 @ 60", "greenberg_fit",
     R"({"speeds":[95,80,62,41],"densities":[10,20,35,60]})"},
    {"Greenshields fit of (density, speed) observations (10, 102), (25, 85), (40, 66), (60, 45)", "greenshields_fit",
     R"({"speeds":[102,85,66,45],"densities":[10,25,40,60]})"},
    {"Underwood fit, speed vs density: 90/12, 70/25, 52/40, 33/60", "underwood_fit",
     R"({"speeds":[90,70,52,33],"densities":[12,25,40,60]})"},
    {"Greenshields fit to (12 veh/km, 92 km/h) (30, 75) (50, 55) (70, 36)", "greenshields_fit",
     R"({"speeds":[92,75,55,36],"densities":[12,30,50,70]})"},
    // the bracketed names say the order, whatever words of either stand around them
    {"The readings (density in veh/km, speed in km/h) of the aerial survey are (12, 88), (24, 75), (40, 58) and "
     "(55, 46). Fit Greenshields.",
     "greenshields_fit", R"({"speeds":[88,75,58,46],"densities":[12,24,40,55]})"},
    {"Underwood fit. The readings (density, speed): (12, 88), (24, 75), (40, 58), (55, 46)", "underwood_fit",
     R"({"speeds":[88,75,58,46],"densities":[12,24,40,55]})"},
    // each number of a pair with its own unit, the two side by side; a
    // heading's unit that the values carry as well
    {"Greenberg fit, density then speed: 20 veh/km 70 km/h; 35 veh/km 55 km/h; 60 veh/km 38 km/h; 90 veh/km 22 km/h",
     "greenberg_fit", R"({"speeds":[70,55,38,22],"densities":[20,35,60,90]})"},
    {"Underwood fit of 60 km/h 15 veh/km, 48 km/h 30 veh/km, 33 km/h 55 veh/km, 20 km/h 85 veh/km", "underwood_fit",
     R"({"speeds":[60,48,33,20],"densities":[15,30,55,85]})"},
    {"Probe averages (density per mile, speed in mph):\n- 30 veh/mi @ 50 mph\n- 64 veh/mi @ 38 mph\n- 105 veh/mi @ 26 "
     "mph\nGreenshields fit?",
     "greenshields_fit",
     R"({"speeds":[80.4672,61.155072,41.842944],"densities":[18.6411357671,39.7677563032,65.2439751849]})"},
    // lists with spaces only
    {"85th percentile of the spot speeds 45 52 38 61 49 mph", "spot_speed_percentiles",
     R"({"speeds":[72.42048,83.685888,61.155072,98.169984,78.857856]})"},
    {"Time-mean and space-mean speed of 70 82 64 77 km/h", "time_and_space_mean_speed", R"({"speeds":[70,82,64,77]})"},
    {"Greenberg fit with densities 15 30 50 80 veh/km and speeds 70 52 36 20 km/h", "greenberg_fit",
     R"({"speeds":[70,52,36,20],"densities":[15,30,50,80]})"},
    // a value for each alternative, labelled
    {"Logit mode shares for utilities car -0.4, bus -1.2, rail -0.9", "logit_mode_shares", R"({"V":[-0.4,-1.2,-0.9]})"},
    {"Mode shares from utilities -0.7 (car), -1.5 (bus), -1.1 (tram)", "logit_mode_shares", R"({"V":[-0.7,-1.5,-1.1]})"},
    {"MNL shares for utilities -0.3, -1.4, -0.8 (car/bus/rail)", "logit_mode_shares", R"({"V":[-0.3,-1.4,-0.8]})"},
    // "for" written once, before the first label only
    {"Elasticities: utilities of -0.3 for car, -1.1 tram and -0.7 bus; fares of 5.00, 2.10 and 1.60 dollars "
     "respectively; cost coefficient -0.3",
     "logit_elasticities", R"({"V":[-0.3,-1.1,-0.7],"x":[5.0,2.1,1.6],"beta":-0.3})"},
    // rows of a mode each opened by an article
    {"Shares by MNL: the car is 28 min and $5, the bus 41 min and $2, the bike 33 min and $0; coefficients -0.05 per "
     "minute and -0.3 per dollar",
     "logit_from_attributes", R"({"X":[[28,5],[41,2],[33,0]],"beta":[-0.05,-0.3]})"},
    // the value's name beside each label: "car utility is", "the utility of bus ="
    {"Walk utility is -1.3, bike utility -0.6 and car utility 0.1; what share goes by each mode?", "logit_mode_shares",
     R"({"V":[-1.3,-0.6,0.1]})"},
    {"Utility of drive alone = -0.2, utility of carpool = -0.9, utility of transit = -1.4. Logit shares?",
     "logit_mode_shares", R"({"V":[-0.2,-0.9,-1.4]})"},
    {"MNL: the utility for tram is -0.5 and the utility for bus is -1.1, the utility for car is 0.3", "logit_mode_shares",
     R"({"V":[-0.5,-1.1,0.3]})"},
    {"Logsum user benefit: before, car -1.1 and bus -2.3; after, car -1.1 and bus -1.8; cost coefficient -0.2",
     "logsum_user_benefit", R"({"V0":[-1.1,-2.3],"V1":[-1.1,-1.8],"beta_cost":-0.2})"},
    // an alternative written with what joins it ("bus/BRT") keeps its place
    {"Logsum user benefit: before, car -0.7, bus -1.6 and cycle -2.2; after, car -0.7, bus/BRT -1.0 and cycle -2.2; "
     "cost coefficient -0.25",
     "logsum_user_benefit", R"({"V0":[-0.7,-1.6,-2.2],"V1":[-0.7,-1.0,-2.2],"beta_cost":-0.25})"},
    // the list after a change written as the items that change, the others said to stay
    {"Utilities today: car -0.6, bus -1.4, walk -2.1. The busway lifts bus to -1.0 and leaves the others unchanged. "
     "Cost coefficient -0.3 per dollar. Benefit per trip?",
     "logsum_user_benefit", R"({"V0":[-0.6,-1.4,-2.1],"V1":[-0.6,-1.0,-2.1],"beta_cost":-0.3})"},
    {"Base utilities car -0.5, bus -1.2, rail -1.0; with the scheme only rail changes, to -0.7. Cost coefficient "
     "-0.4 per euro. Logsum benefit per trip?",
     "logsum_user_benefit", R"({"V0":[-0.5,-1.2,-1.0],"V1":[-0.5,-1.2,-0.7],"beta_cost":-0.4})"},
    {"Consumer surplus by the logsum: utilities car -0.5, bus -1.2, rail -1.0 now; bus from -1.2 to -0.9 and rail "
     "to -0.8 after the upgrade, car the same. Cost coefficient -0.25 per pound.",
     "logsum_user_benefit", R"({"V0":[-0.5,-1.2,-1.0],"V1":[-0.5,-0.9,-0.8],"beta_cost":-0.25})"},
    // utilities written as symbols that carry their alternative
    {"V_car = -1.0 and V_bus = -1.5; car goes to -0.8, bus unchanged. Cost coefficient -0.05. Change in consumer "
     "surplus?",
     "logsum_user_benefit", R"({"V0":[-1.0,-1.5],"V1":[-0.8,-1.5],"beta_cost":-0.05})"},
    {"U_walk = -2.0, U_bike = -1.2 and U_bus = -0.9; the cycle track takes bike to -0.7, the others unchanged. "
     "Logsum benefit with beta_cost -0.1?",
     "logsum_user_benefit", R"({"V0":[-2.0,-1.2,-0.9],"V1":[-2.0,-0.7,-0.9],"beta_cost":-0.1})"},
    {"With V_rail: -1.1 and V_car: -0.4, rail rises to -0.6 while car stays the same; user benefit at a cost "
     "coefficient of -0.3 per pound?",
     "logsum_user_benefit", R"({"V0":[-1.1,-0.4],"V1":[-0.6,-0.4],"beta_cost":-0.3})"},
    {"Logit from attributes car 25, 4.0; bus 40, 1.8; rail 30, 3.2 with coefficients b_time -0.03, b_cost -0.4 and "
     "ASCs car 0, bus -0.6, rail -0.2",
     "logit_from_attributes", R"({"X":[[25,4.0],[40,1.8],[30,3.2]],"beta":[-0.03,-0.4],"asc":[0,-0.6,-0.2]})"},
    {"Logit elasticities: utilities -0.5, -1.2, -0.9; fares $3.00, $1.50, $2.25; cost coefficient -0.3",
     "logit_elasticities", R"({"V":[-0.5,-1.2,-0.9],"x":[3.0,1.5,2.25],"beta":-0.3})"},
    {"Logit elasticities with utilities -0.6, -1.3 and -1.0 for car, bus and rail, costs £4.50 by car, £1.80 by bus "
     "and £3.20 by rail and a cost coefficient of -0.25",
     "logit_elasticities", R"({"V":[-0.6,-1.3,-1.0],"x":[4.5,1.8,3.2],"beta":-0.25})"},
    {"Logit elasticities: utilities -0.5, -1.2, -0.9; times 25 / 40 / 32 min; time coefficient -0.03",
     "logit_elasticities", R"({"V":[-0.5,-1.2,-0.9],"x":[25,40,32],"beta":-0.03})"},
    {"Mode shares: utilities 0.8 (drive alone), 0.1 (PT) and -0.7 (walk/cycle)", "logit_mode_shares",
     R"({"V":[0.8,0.1,-0.7]})"},
    {"Logit probabilities: car 15 min $5, bus 30 min $2, bike 25 min $0; coefficients time -0.04 cost -0.25; ASC car "
     "0.3 bus 0 bike -1.0",
     "logit_from_attributes", R"({"X":[[15,5],[30,2],[25,0]],"beta":[-0.04,-0.25],"asc":[0.3,0,-1.0]})"},
    {"Logit shares from attributes car: 20 min, $4.00; bus: 32 min, $1.75. Coefficients -0.03 per min and -0.25 per "
     "$, ASCs 0 and -0.7",
     "logit_from_attributes", R"({"X":[[20,4.0],[32,1.75]],"beta":[-0.03,-0.25],"asc":[0,-0.7]})"},
    // rows of a mode as sentences of their own or after "=", coefficients
    // "per minute" and "per dollar" with what they are of
    {"Logit from attributes. Car: in-vehicle 18 min, cost $4.00. Bus: in-vehicle 31 min, $1.50. Bike: 26 min, $0. "
     "Coefficients -0.05 per min and -0.3 per $; ASCs car 0, bus -0.5, bike -1.0.",
     "logit_from_attributes", R"({"X":[[18,4.0],[31,1.5],[26,0]],"beta":[-0.05,-0.3],"asc":[0,-0.5,-1.0]})"},
    {"Mode shares from attributes: car = 18 min, $4.00; bus = 31 min, $1.50; bike = 26 min, $0. Coefficients -0.05 "
     "per minute and -0.3 per dollar, constants car 0, bus -0.5, bike -1.0",
     "logit_from_attributes", R"({"X":[[18,4.0],[31,1.5],[26,0]],"beta":[-0.05,-0.3],"asc":[0,-0.5,-1.0]})"},
    {"Logit: Auto: 18 min IVT, $4.00 cost. Bus: 31 min, $1.50. Coefficients -0.05 per minute of IVT and -0.3 per "
     "dollar, constants 0 for auto and -0.5 for bus",
     "logit_from_attributes", R"({"X":[[18,4.0],[31,1.5]],"beta":[-0.05,-0.3],"asc":[0,-0.5]})"},
    {"Logit from attributes car 20 min and $4.00; bus 32 min and $1.75. Coefficients -0.03 per minute of travel "
     "time and -0.25 per dollar of cost, ASCs 0 and -0.7",
     "logit_from_attributes", R"({"X":[[20,4.0],[32,1.75]],"beta":[-0.03,-0.25],"asc":[0,-0.7]})"},
    // a remark in brackets after the row of a mode; a word that says which
    // between the article and the mode; a constant said in words in a list
    // of figures
    {"Logit from attributes: car: 24 min, $6.00 (tolls included) bus: 38 min, $2.25 tram: 30 min, $3.00. "
     "Coefficients -0.04 per minute and -0.3 per dollar; constants car 0, bus -0.4, tram -0.2.",
     "logit_from_attributes", R"({"X":[[24,6.0],[38,2.25],[30,3.0]],"beta":[-0.04,-0.3],"asc":[0,-0.4,-0.2]})"},
    {"Coefficients -0.03 per minute and -0.2 per dollar. Car takes 26 minutes at $5.50, the night bus 44 minutes "
     "at $2.00 and the tram 31 minutes at $2.80. The constants are zero for car, -0.7 for bus and -0.3 for tram. "
     "Mode shares?",
     "logit_from_attributes", R"({"X":[[26,5.5],[44,2.0],[31,2.8]],"beta":[-0.03,-0.2],"asc":[0,-0.7,-0.3]})"},
    // lists placed by the words right before them, whatever words further
    // back say; amounts with a currency after them; symbols written with
    // their attribute
    {"Own- and cross-fare elasticities of the logit: utilities walk 0.1, tram -0.7, metro -0.5; fares $0, $2.20, "
     "$2.80; cost coefficient -0.4",
     "logit_elasticities", R"({"V":[0.1,-0.7,-0.5],"x":[0,2.2,2.8],"beta":-0.4})"},
    {"Direct and cross elasticities, MNL: V = -0.3 (car), -1.1 (bus), -0.9 (tram); cost per trip 5.20, 1.60, 2.40 EUR; "
     "beta_cost = -0.28",
     "logit_elasticities", R"({"V":[-0.3,-1.1,-0.9],"x":[5.2,1.6,2.4],"beta":-0.28})"},
    {"Logit elasticities: utilities -0.6, -1.4, -1.0; times 18 / 45 / 30 min; beta_time -0.05",
     "logit_elasticities", R"({"V":[-0.6,-1.4,-1.0],"x":[18,45,30],"beta":-0.05})"},
    // the same with the strokes glued: three numbers or more are a list,
    // never a date nor a fraction, and no item of it is dropped
    {"FIFO queue, ticket 7/2: trucks arrive at 0, 15, 20, 41 s and service takes 14/9/22/11 s each; mean wait?",
     "fifo_queue_simulation", R"({"arrivals":[0,15,20,41],"service":[14,9,22,11]})"},
    {"FIFO queue on 03/11/2025: arrivals at 0/12/30/33 s, service times 20/16/25/19 s", "fifo_queue_simulation",
     R"({"arrivals":[0,12,30,33],"service":[20,16,25,19]})"},
    {"Space mean speed of 47/55/62/51/58 km/h", "time_and_space_mean_speed", R"({"speeds":[47,55,62,51,58]})"},
    {"Time mean speed of 31/44/38 m/s", "time_and_space_mean_speed", R"({"speeds":[111.6,158.4,136.8]})"},
    {"Logit elasticities: utilities car -0.5, bus -1.2, tram -0.9; costs 4 pounds, 1.5 pounds and 2 pounds; cost "
     "coefficient -0.3",
     "logit_elasticities", R"({"V":[-0.5,-1.2,-0.9],"x":[4,1.5,2],"beta":-0.3})"},
    {"Logit mode shares with U(walk) = 0.3, U(bike) = -0.1, U(bus) = -0.6", "logit_mode_shares",
     R"({"V":[0.3,-0.1,-0.6]})"},
    {"Logit shares. Tram: V = -0.7; metro: V = -0.4; taxi: V = -1.3.", "logit_mode_shares",
     R"({"V":[-0.7,-0.4,-1.3]})"},
    // the second list names the alternatives in another order: put in the
    // order of the first
    {"Logit elasticities: utilities car -0.4, bus -1.3, rail -0.6; fares bus $1.50, rail $2.75, car $4.00; cost "
     "coefficient -0.2",
     "logit_elasticities", R"({"V":[-0.4,-1.3,-0.6],"x":[4.0,1.5,2.75],"beta":-0.2})"},
    // attributes written per alternative, in prose
    {"Mode choice from attributes: time and cost coefficients -0.05 and -0.3. Car takes 16 min and costs €4.50, "
     "tram 27 min and €1.80, walk 38 min and €0. Constants 0.2 for car, 0 for tram and -1.1 for walk.",
     "logit_from_attributes", R"({"X":[[16,4.5],[27,1.8],[38,0]],"beta":[-0.05,-0.3],"asc":[0.2,0,-1.1]})"},
    {"Logit from attributes with coefficients -0.02 per min and -0.5 per $: train takes 40 min and costs $9, coach "
     "costs $4 and takes 65 min, car needs 50 min and $12; ASCs 0.4 for train, -0.3 for coach and 0 for car",
     "logit_from_attributes", R"({"X":[[40,9],[65,4],[50,12]],"beta":[-0.02,-0.5],"asc":[0.4,-0.3,0]})"},
    {"Logit from attributes: the time and cost coefficients are -0.04 and -0.25; car 24 min and £5, bus 41 min and "
     "£2, bike 30 min and £0; constants -0.6 for bike, 0 for car and -0.2 for bus",
     "logit_from_attributes", R"({"X":[[24,5],[41,2],[30,0]],"beta":[-0.04,-0.25],"asc":[0,-0.2,-0.6]})"},
    // the attributes in the order of the coefficients
    {"Logit from attributes: coefficients -0.3 for fare and -0.05 for time; tram 22 min and $2, car 15 min and $6, "
     "bike 30 min and $0",
     "logit_from_attributes", R"({"X":[[2,22],[6,15],[0,30]],"beta":[-0.3,-0.05]})"},
    {"Logit from attributes: beta_cost -0.2, beta_time -0.06; car 12 min and £5, bus 25 min and £2", "logit_from_attributes",
     R"({"X":[[5,12],[2,25]],"beta":[-0.2,-0.06]})"},
    {"Logit shares from attributes: cost and time coefficients -0.4 and -0.02; train 55 min and €12, coach 80 min and "
     "€6",
     "logit_from_attributes", R"({"X":[[12,55],[6,80]],"beta":[-0.4,-0.02]})"},
    // a cell that ends in a mode's name ("4 min walk") keeps its row: no
    // number follows that name
    {"Logit from attributes, coefficients -0.03, -0.5 and -0.08 for riding time, fare and walk time: the tram "
     "journey is 25 min, $2.20 and 6 min walk; bus 38 min, $1.60 and 3 min; car 17 min, $5.50 and 1 min",
     "logit_from_attributes", R"({"X":[[25,2.2,6],[38,1.6,3],[17,5.5,1]],"beta":[-0.03,-0.5,-0.08]})"},
    {"Logit from attributes with coefficients -0.05, -0.2 and -0.1: rail 30 min, £4 and 8 min walk; car 22 min, £6 "
     "and 2 min walk; bus 40 min, £2 and 5 min",
     "logit_from_attributes", R"({"X":[[30,4,8],[22,6,2],[40,2,5]],"beta":[-0.05,-0.2,-0.1]})"},
    // lists of two, counts of items, intervals and one value for all
    {"Queue at the end of each interval: 15-min arrivals 400, 480, 520, 430, 300 veh, capacity 450 veh per 15 min",
     "interval_queue", R"({"arrivals":[400,480,520,430,300],"capacity":[450]})"},
    {"FIFO queue: arrivals at 0, 10, 18, 25, 40 s, each service takes 12 s", "fifo_queue_simulation",
     R"({"arrivals":[0,10,18,25,40],"service":[12]})"},
    {"Probe travel times over 6 weekdays (min): 21, 24, 22, 30, 26, 35; free-flow travel time 18 min. Buffer index?",
     "travel_time_reliability", R"({"times":[21,24,22,30,26,35],"t_free":18})"},
    {"FIFO: arrivals at 0, 14, 22, 35 s and 18 s of service each. Waits?", "fifo_queue_simulation",
     R"({"arrivals":[0,14,22,35],"service":[18]})"},
    {"First come first served: trucks arrive at 0, 40, 55 and 90 s, each needing 45 s. Mean wait?",
     "fifo_queue_simulation", R"({"arrivals":[0,40,55,90],"service":[45]})"},
    {"FIFO queue with 3 servers: arrivals at 0, 5, 9 s, service times 20, 22, 25 s", "fifo_queue_simulation",
     R"({"arrivals":[0,5,9],"service":[20,22,25],"c":3})"},
    {"Webster optimum cycle for a two-phase signal with flow ratios 0.42 and 0.33 and 10 s lost time",
     "webster_optimum_cycle", R"({"L":"10 s","y":[0.42,0.33]})"},
    {"Green splits for a 100 s cycle, 12 s lost time, critical flow ratios .3, .25 and .2 over 3 phases",
     "signal_green_splits", R"({"C":"100 s","L":"12 s","y":[0.3,0.25,0.2]})"},
    // values labelled by the phase or approach they are of, in the order written
    {"Green splits on a 90 s cycle with 10 s lost time; critical flow ratios EW 0.33, NS 0.24", "signal_green_splits",
     R"({"C":"90 s","L":"10 s","y":[0.33,0.24]})"},
    {"Webster cycle with 12 s of lost time, flow ratios NB 0.21, EB 0.30 and SB 0.18", "webster_optimum_cycle",
     R"({"L":"12 s","y":[0.21,0.3,0.18]})"},
    // ... or by a word that numbers them and a number or a letter, before or
    // after the value
    {"Split the green of a 96 s cycle with 14 s lost over three stages; flow ratios: stage A 0.27, stage B 0.19, "
     "stage C 0.16",
     "signal_green_splits", R"({"C":"96 s","L":"14 s","y":[0.27,0.19,0.16]})"},
    {"Equal-saturation greens, cycle 80 s and lost time 9 s; flow ratios phase A 0.31, phase B 0.24", "signal_green_splits",
     R"({"C":"80 s","L":"9 s","y":[0.31,0.24]})"},
    {"Webster's cycle: 11 s lost per cycle, flow ratio 0.36 for phase 1, 0.22 for phase 2 and 0.12 for phase 3",
     "webster_optimum_cycle", R"({"L":"11 s","y":[0.36,0.22,0.12]})"},
    // ... or by a few words of the writer's own after each value, in brackets
    // or after "for", "on", "in", commas or none between them
    {"Green splits on a 100 s cycle with 14 s lost time; flow ratios 0.28 for the bypass, 0.21 on the old high street "
     "and 0.17 for the school entrance",
     "signal_green_splits", R"({"C":"100 s","L":"14 s","y":[0.28,0.21,0.17]})"},
    {"Webster cycle, 10 s lost per cycle, flow ratios 0.25 (through traffic), 0.20 (turning lorries) and 0.15 (buses)",
     "webster_optimum_cycle", R"({"L":"10 s","y":[0.25,0.2,0.15]})"},
    {"green split for an eighty second cycle with ten seconds lost and flow ratios point two five in the peak "
     "direction point two on the side road and point one for the turners",
     "signal_green_splits", R"({"C":"80 s","L":"10 s","y":[0.25,0.2,0.1]})"},
    {"Reliability indices from 8 runs: 21, 24, 22, 30, 26, 23, 35, 25 min; free-flow time 18 min",
     "travel_time_reliability", R"({"times":[21,24,22,30,26,23,35,25],"t_free":18})"},
    {"Interval queue: arrivals 300, 380, 420, 350, 250 veh per interval, capacity 360 veh per interval",
     "interval_queue", R"({"arrivals":[300,380,420,350,250],"capacity":[360]})"},
    // one value per interval for all, whatever verb says what it is
    {"Queue per interval: 10-min counts 30, 44, 52, 38, 20 cars; the gate clears 40 per interval. Queue at the end "
     "of each?",
     "interval_queue", R"({"arrivals":[30,44,52,38,20],"capacity":[40]})"},
    {"Queue at a works zone: counts in successive 15-min periods 400, 470, 520, 430, 310 vehicles; the single lane "
     "lets 450 through every quarter hour. Queue after each period?",
     "interval_queue", R"({"arrivals":[400,470,520,430,310],"capacity":[450]})"},
    {"Arrivals per 5-minute period 40, 55, 62, 48, 30; signals let through 45 vehicles in every five-minute period. "
     "Queue at the end of each period?",
     "interval_queue", R"({"arrivals":[40,55,62,48,30],"capacity":[45]})"},
    {"15-min counts 380, 420, 470, 400, 300 veh; the meter releases 410 per 15 min. Queue at end of each interval?",
     "interval_queue", R"({"arrivals":[380,420,470,400,300],"capacity":[410]})"},
    // one value per interval with others for some intervals, numbered from 1
    {"Interval queue with 15-min counts 400, 520, 610, 480, 300; capacity 450 per interval and 300 in intervals 2 "
     "to 3",
     "interval_queue", R"({"arrivals":[400,520,610,480,300],"capacity":[450,300,300,450,450]})"},
    {"Queue by interval: arrivals 90, 120, 140, 100, 60, 40; the bottleneck serves 110 per slot, falling to 70 in "
     "slots 3-5. Longest queue?",
     "interval_queue", R"({"arrivals":[90,120,140,100,60,40],"capacity":[110,110,70,70,70,110]})"},
    {"Deterministic queue, counts per period 200, 260, 240, 180: capacity 220 per period, 150 in period 2",
     "interval_queue", R"({"arrivals":[200,260,240,180],"capacity":[220,150,220,220]})"},
    {"Interval queue: arrivals 300, 380, 420, 350 veh; capacity 360 per interval, dropping to 200 in interval 3",
     "interval_queue", R"({"arrivals":[300,380,420,350],"capacity":[360,360,200,360]})"},
    // the interval's length in words before the counts; one value "a"
    // interval; the queue called a line
    {"Ten-minute counts at the ramp were 200, 260, 240, 180 vehicles and the meter lets 220 through a period. Queue at "
     "the end of each period?",
     "interval_queue", R"({"arrivals":[200,260,240,180],"capacity":[220]})"},
    {"The ferry ramp clears 300 cars every ten minutes; ten-minute arrivals were 250, 380, 340, 210. How long does "
     "the line get in each interval?",
     "interval_queue", R"({"arrivals":[250,380,340,210],"capacity":[300]})"},
    {"Twenty-minute arrival counts were 90, 140, 120, 60. The gate processes 100 a slot: queue per interval?",
     "interval_queue", R"({"arrivals":[90,140,120,60],"capacity":[100]})"},
    // a unit written before the list
    {"Radar spot speeds (mph): 40, 44, 47, 43. 85th percentile?", "spot_speed_percentiles",
     R"({"speeds":[64.37376,70.811136,75.639168,69.201792]})"},
    {"Time-mean and space-mean speed of these spot speeds, in mph: 50, 58, 47, 61", "time_and_space_mean_speed",
     R"({"speeds":[80.4672,93.341952,75.639168,98.169984]})"},
    {"Space-mean and time-mean speeds of the radar readings, km/h: 71, 88, 64, 93", "time_and_space_mean_speed",
     R"({"speeds":[71,88,64,93]})"},
    // a count of the places of a network is no value
    {"Travel time skim for 3 zones: links 1-2 5 km, 2-3 8 km, 1-3 10 km; speeds 50, 40, 80 km/h", "travel_time_skim",
     R"({"roads":"1-2 5, 2-3 8, 1-3 10","speeds":[50,40,80]})"},
    // matrices in prose
    {"Doubly constrained gravity model, beta 0.12, productions 300, 500 and 200, attractions 400, 400 and 200, travel "
     "times 3, 9 and 14 from zone 1, 9, 4 and 8 from zone 2, and 14, 8 and 5 from zone 3 (min)",
     "gravity_model", R"({"O":[300,500,200],"D":[400,400,200],"costs":[[3,9,14],[9,4,8],[14,8,5]],"beta":0.12})"},
    {"Gravity model with beta 0.1, productions 400 and 600, attractions 500 and 500; costs 6 min within zone 1, 14 min "
     "from 1 to 2, 13 min from 2 to 1 and 5 min within zone 2",
     "gravity_model", R"({"O":[400,600],"D":[500,500],"costs":[[6,14],[13,5]],"beta":0.1})"},
    {"Gravity model, beta 0.09: productions 350, 650; attractions 600, 400; times row 1: 5, 11; row 2: 10, 6",
     "gravity_model", R"({"O":[350,650],"D":[600,400],"costs":[[5,11],[10,6]],"beta":0.09})"},
    {"Gravity model trip matrix for zones 1, 2 and 3 with productions 500, 300 and 200, attractions 400, 350 and 250, "
     "beta 0.1 and travel times row 1: 5, 12, 20; row 2: 12, 6, 15; row 3: 20, 15, 7",
     "gravity_model", R"({"O":[500,300,200],"D":[400,350,250],"costs":[[5,12,20],[12,6,15],[20,15,7]],"beta":0.1})"},
    // rows of a table and matrices
    {"Trip generation regression on zone data (households, jobs, trips): A 300, 500, 700; B 420, 610, 950; C 150, 380, "
     "400; D 510, 720, 1210. Forecast a new zone with 350 households and 600 jobs.",
     "trip_generation_regression",
     R"({"X":[[300,500],[420,610],[150,380],[510,720]],"y":[700,950,400,1210],"x_new":[350,600]})"},
    {"Regression of trips on households and cars (100, 150), (220, 260), (90, 110), (300, 420); trips 500, 1000, 420, "
     "1500; forecast a zone with 200 households and 250 cars",
     "trip_generation_regression",
     R"({"X":[[100,150],[220,260],[90,110],[300,420]],"y":[500,1000,420,1500],"x_new":[200,250]})"},
    // the trips column told by the words with each number, by a header, or
    // by the words that list the columns in order
    {"Regress trips on households and jobs. Zone A: 420 hh, 150 jobs, 1300 trips; zone B: 260 hh, 500 jobs, 980 "
     "trips; zone C: 700 hh, 90 jobs, 1750 trips; zone D: 380 hh, 310 jobs, 1200 trips",
     "trip_generation_regression", R"({"X":[[420,150],[260,500],[700,90],[380,310]],"y":[1300,980,1750,1200]})"},
    {"Trip generation regression, columns (trips, households, jobs): 500 140 320; 720 210 450; 330 95 260; 910 280 "
     "540",
     "trip_generation_regression", R"({"X":[[140,320],[210,450],[95,260],[280,540]],"y":[500,720,330,910]})"},
    {"Trip generation: trips, households and cars by zone: zone 1: 880, 310, 140; zone 2: 1250, 400, 220; zone 3: "
     "500, 160, 70; zone 4: 1600, 520, 290",
     "trip_generation_regression", R"({"X":[[310,140],[400,220],[160,70],[520,290]],"y":[880,1250,500,1600]})"},
    {"regress trips on households and cars for each zone (hh, cars, trips): 110 140 600; 210 250 1000; 95 105 430; "
     "170 220 880",
     "trip_generation_regression", R"({"X":[[110,140],[210,250],[95,105],[170,220]],"y":[600,1000,430,880]})"},
    // the column the left side of a model written out names; rows in
    // brackets one after another
    {"Per zone (households, cars, vehicles out): Z1 (100, 30, 210), Z2 (200, 50, 390), Z3 (150, 20, 300), Z4 (300, "
     "80, 610). Fit vehicles = b0 + b1*households + b2*cars.",
     "trip_generation_regression",
     R"({"X":[[100,30],[200,50],[150,20],[300,80]],"y":[210,390,300,610]})"},
    {"Depots (boardings, staff, floor area): (420, 12, 900) (610, 18, 1300) (250, 7, 600) (380, 11, 850). Fit "
     "boardings = a + b1 staff + b2 area.",
     "trip_generation_regression",
     R"({"X":[[12,900],[18,1300],[7,600],[11,850]],"y":[420,610,250,380]})"},
    {"zones as (hh, jobs, trips): (120, 40, 510) (300, 90, 1220) (80, 60, 400) (210, 20, 830). regress trips on hh "
     "and jobs",
     "trip_generation_regression",
     R"({"X":[[120,40],[300,90],[80,60],[210,20]],"y":[510,1220,400,830]})"},
    // zone data written a variable at a time: each list named by its
    // variable, the predictors in the order written, the forecast row put in
    // that order by its own words
    {"Productions against households for four zones: households 410, 230, 650, 300; trips 1200, 700, 1900, 880. "
     "Fit the line.",
     "trip_generation_regression", R"({"X":[[410],[230],[650],[300]],"y":[1200,700,1900,880]})"},
    {"Trip rates by regression: pop 5100 2600 7400 3900 4800, jobs 900 2100 600 1500 1100, trips 9800 7300 12100 "
     "8600 9900. Forecast a zone with 1300 jobs and 4000 pop",
     "trip_generation_regression",
     R"({"X":[[5100,900],[2600,2100],[7400,600],[3900,1500],[4800,1100]],"y":[9800,7300,12100,8600,9900],"x_new":[4000,1300]})"},
    {"Observed trips 640, 910, 450, 1300 regressed on emp 210, 400, 120, 580 and cars 150, 190, 110, 260",
     "trip_generation_regression", R"({"X":[[210,150],[400,190],[120,110],[580,260]],"y":[640,910,450,1300]})"},
    {"Furness balancing of the base matrix [40 60 20; 30 10 50; 20 30 40] to row totals 150, 110, 120 and column "
     "totals 120, 130, 130",
     "furness_balancing", R"({"base":[[40,60,20],[30,10,50],[20,30,40]],"O":[150,110,120],"D":[120,130,130]})"},
    {"Furness: base matrix 40 60 20 / 30 10 50 / 20 30 40, row totals 150 110 120, column totals 120 130 130",
     "furness_balancing", R"({"base":[[40,60,20],[30,10,50],[20,30,40]],"O":[150,110,120],"D":[120,130,130]})"},
};

void expect_solved(const Solved& c) { ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED"); }

TEST(AskDataShapes, DataWrittenAsDataIsRead) {
  for (const Solved& c : kSolved) expect_solved(c);
}

// A shape read only in part, or whose words do not say which number is
// which, is never solved; nor is data two capabilities take alike (a
// network and its speeds: a route or a skim; two lists: a queue per
// interval or first come first served) without the words that choose. The
// answer says what to write.
struct Unsure {
  const char* question;
  const char* note;  // a piece of the message
};
const Unsure kUnsure[] = {
    // two pairs of places, neither asked "from" one to the other
    {"Links K-L 2 km at 30 km/h, L-M 3 km at 60 km/h, K-M 6 km at 50 km/h. K to L floods often. Quickest route K to M?",
     "more than one pair of places"},
    // a change of the value per interval outside the intervals counted
    {"Interval queue: arrivals 300, 340, 310, 280 per interval, capacity 320 per interval, 250 in intervals 3-6",
     "not among the 4 intervals"},
    {"Greenshields fit to speed-density pairs (10, 102), (25, 85), (40, 66), (60, 45)", "say which comes first"},
    {"Greenberg fit to the speed-density data (20, 60), (35, 45), (50, 33), (80, 18)", "say which comes first"},
    // a word of one input on both sides of the other's: "readings" is a word of speeds
    {"Underwood fit. The readings of density and speed: (12, 88), (24, 75), (40, 58), (55, 46)", "say which comes first"},
    {"Fastest route from A to C: links A-B 3 km at 50 km/h, B-C 4 km, A-C 8 km at 90 km/h",
     "give one for every link"},
    {"All-or-nothing assignment on links A-B 3 km, B-C 4 km, A-C 8 km with trips A-C 500, B-C 100",
     "not in the unit of network"},
    {"All-or-nothing: A-B 4, B-C 3, A-C 9; A-C 600, B-C 200", "name them"},
    {"All-or-nothing: A to B is 6, B to C is 4, A to C is 11; A to C is 500, B to C is 200", "name them"},
    {"Links 1-2 5 km, 2-3 7 km, 1-3 15 km; speeds 40, 40, 90 kph", "origin"},
    {"Fastest route from a depot to a store: A-B 5 km at 40 km/h, B-C 3 km at 30 km/h, A-C 9 km at 70 km/h", "origin"},

    {"Queue from arrivals 30, 45, 60, 20 and 40, 40, 40, 40", "choose one"},
    // which column holds the trips is said in an order of meaning only
    {"Trip generation: fit trips against households and cars using 130 160 620; 210 270 1010; 85 95 440; 150 240 "
     "870",
     "which column of the table holds the trips"},
    {"Regress trips on population and jobs: 1200 300 2500; 1800 500 3900; 900 200 1800; 1500 450 3300",
     "which column of the table holds the trips"},
    // a zone to forecast with one of its numbers named and the other not
    {"Trip generation, zone data (households, jobs, trips): A 420, 150, 1700; B 610, 90, 2100; C 300, 480, 1500. "
     "Forecast a zone with 200 jobs and 500.",
     "could not be placed"},
    // the items that change, with no word that the others stay
    {"Logsum benefit: utilities car -0.5, bus -1.2, rail -1.0; with the scheme bus goes to -0.8. Cost coefficient "
     "-0.4 per dollar.",
     "utilities after the change"},
    // a value before that is not the list's
    {"Logsum benefit: utilities car -0.5, bus -1.2, rail -1.0; bus from -1.4 to -0.8, the others unchanged. Cost "
     "coefficient -0.4 per dollar.",
     "could not be placed"},
    // an alternative the nests name by other words than its utility's
    {"Nested logit: rail -0.4, coach -0.9, LRT -1.0. Coach and light rail share a road nest (theta 0.5), rail alone.",
     "could not be placed"},
    // lists that name different alternatives
    {"Logit elasticities: utilities car -0.4, bus -1.3, rail -0.6; fares bus $1.50, tram $2.75, car $4.00; cost "
     "coefficient -0.2",
     "do not name the same alternatives"},
    {"Logit shares: car 20 min and £4, train 30 min and £6, bus 45 min and £2; coefficients -0.03 per min and -0.2 "
     "per £; constants 0.3 for train, -0.5 for tram and 0 for car",
     "do not name the same alternatives"},
};

void expect_unsure(const Unsure& c) {
  const json::Value a = ask::ask(c.question);
  EXPECT_NE(member(a, "outcome"), "SOLVED") << c.question;
  EXPECT_NE(member(a, "message").find(c.note), std::string::npos) << c.question << "\n  " << member(a, "message");
}

TEST(AskDataShapes, AShapeReadInPartAsks) {
  for (const Unsure& c : kUnsure) expect_unsure(c);
}

// Links told in sentences as people write them: a speed after a comma once
// the first link gave its unit, a speed after a few words on the road, a
// link opened by a short clause, trips between numbered places told with a
// verb. A link left without its speed, or one such pair of numbers alone, is
// never guessed.
const Solved kLinksInProse[] = {
    {"Shortest drive times between all the depots please. Oxley to Pratt 5 km, 60 km/h. Pratt to Quill 2 km, 30. "
     "Quill to Oxley 7 km, 80.",
     "travel_time_skim", R"({"roads":"Oxley-Pratt 5, Pratt-Quill 2, Quill-Oxley 7","speeds":[60,30,80]})"},
    {"Best way from Vane to Wick? Vane to Tor 4 km at 50, Tor to Wick 6 km over the old bridge at 40, and Vane to "
     "Wick 12 km along the coast road at 70.",
     "fastest_route",
     R"({"roads":"Vane-Tor 4, Tor-Wick 6, Vane-Wick 12","speeds":[50,40,70],"origin":"Vane","destination":"Wick"})"},
    {"Quickest route from Lyle to Mott: Lyle-Nash 3 km at 45, Nash-Mott 5 km at 60, Lyle-Mott 11 km at 90, and then "
     "there's a lane Nash-Orr 2 km at 30.",
     "fastest_route",
     R"({"roads":"Lyle-Nash 3, Nash-Mott 5, Lyle-Mott 11, Nash-Orr 2","speeds":[45,60,90,30],"origin":"Lyle",)"
     R"("destination":"Mott"})"},
    {"All or nothing flows on each link? One-way links, min: 1-2 6, 2-3 3, 1-3 11. Demand: 1 to 3 is 520 veh, 2 to 3 "
     "is 140 veh.",
     "all_or_nothing_assignment", R"({"network":"1-2 6, 2-3 3, 1-3 11","od":"1-3 520, 2-3 140"})"},
};
const Unsure kLinksInProseUnsure[] = {
    {"Fastest route from Pell to Rusk: Pell to Quay 4 km, 50 km/h. Quay to Rusk 3 km, 40. Pell to Rusk 9 km.",
     "give one for every link"},
    {"All or nothing flows on each link? One-way links, min: 1-2 6, 2-3 3, 1-3 11. Demand: 1 to 3 is 520 veh.",
     "could not be placed"},
};

TEST(AskDataShapes, LinksToldInSentencesAreRead) {
  for (const Solved& c : kLinksInProse) expect_solved(c);
  for (const Unsure& c : kLinksInProseUnsure) expect_unsure(c);
}

// Numbers in the shapes of the trade's data, from other fields: never read
// as a capability.
TEST(AskDataShapes, OtherFieldsInTheSameShapesStayUnread) {
  const char* const kOutside[] = {
      "Fit a straight line through the points (1, 2.1), (2, 3.9), (3, 6.2), (4, 8.1) and give its slope",
      "Stress-strain pairs (0.001, 200), (0.002, 400), (0.003, 590) MPa: what is the elastic modulus?",
      "Cash flows 1-2 500, 2-3 700, 3-4 900: net present value at 5 percent?",
      "Resistances 12 15 18 ohm in series: what is the total resistance?",
      "Pipe network: pipes A-B 300 m, B-C 250 m, A-C 400 m of 0.3 m diameter. Head loss at 0.1 m^3/s?",
  };
  for (const char* q : kOutside) {
    const json::Value a = ask::ask(q);
    EXPECT_EQ(member(a, "capability"), "null") << q << " -> " << member(a, "outcome");
  }
}

// Nests numbered as the question numbers them, else in the order of the
// utilities; the parameters in the nests' order.
const Solved kNests[] = {
    // a nest's parameter said as one it has ("with a parameter of"), or
    // after "at"
    {"Nested logit: car -0.3 and taxi -1.4 go in one nest with a parameter of 0.7, bus -1.0 and train -0.9 share a "
     "transit nest at 0.45. Probabilities?",
     "nested_logit", R"({"V":[-0.3,-1.4,-1.0,-0.9],"nest":[1,1,2,2],"lam":[0.7,0.45]})"},
    {"Drive alone (utility -0.4) and carpool (-1.1) share an auto nest at 0.8; bus (-1.5) and rail (-1.2) form a "
     "transit nest whose dissimilarity parameter is 0.5. Nested logit probabilities?",
     "nested_logit", R"({"V":[-0.4,-1.1,-1.5,-1.2],"nest":[1,1,2,2],"lam":[0.8,0.5]})"},
    // a table's number is a label, no alternative
    {"Nested logit (Table 7): van -0.3, coach -1.1, metro -0.6; coach and metro share nest 2 with theta 0.45; van "
     "alone in nest 1",
     "nested_logit", R"({"V":[-0.3,-1.1,-0.6],"nest":[1,2,2],"lam":[1.0,0.45]})"},
    // the utilities where the alternatives are put in nests
    {"Nested logit: taxi -0.7 and car -0.2 in the private nest (theta 0.55); tram -1.2 and metro -0.8 in the public "
     "nest (theta 0.35). Shares?",
     "nested_logit", R"({"V":[-0.7,-0.2,-1.2,-0.8],"nest":[1,1,2,2],"lam":[0.55,0.35]})"},
    {"Nested logit where car passenger (V = -1.0) sits alone in nest 1 and ferry (V = -1.4) and bus (V = -0.6) are "
     "together in a surface nest 2. Dissimilarity parameters: 1.0 for the car nest and 0.4 for the surface "
     "nest.",
     "nested_logit", R"({"V":[-1.0,-1.4,-0.6],"nest":[1,2,2],"lam":[1.0,0.4]})"},
    {"Nested logit: walk on its own (V = 0.2, lambda 1.0), tram V = -0.4 and metro V = -0.3 sharing a rail nest with "
     "lambda = 0.5. Probabilities?",
     "nested_logit", R"({"V":[0.2,-0.4,-0.3],"nest":[1,2,2],"lam":[1.0,0.5]})"},
    {"nested logit: bike U -0.9 alone in nest 1, bus -0.4 and tram -0.6 in pt nest 2, theta 1.0 bike nest / 0.7 pt",
     "nested_logit", R"({"V":[-0.9,-0.4,-0.6],"nest":[1,2,2],"lam":[1.0,0.7]})"},
    // nests numbered out of order keep their numbers
    {"Nested logit: metro -0.2 and tram -0.5 share nest 2 with theta 0.6, and car -0.1 by itself in nest 1",
     "nested_logit", R"({"V":[-0.2,-0.5,-0.1],"nest":[2,2,1],"lam":[1.0,0.6]})"},
    // the alternatives named again to put them in nests
    {"Nested logit with utilities car -0.1, bus -1.3, rail -0.7; car alone, bus and rail in a transit nest with "
     "lambda 0.45",
     "nested_logit", R"({"V":[-0.1,-1.3,-0.7],"nest":[1,2,2],"lam":[1.0,0.45]})"},
    {"Nested logit: car -0.6, bus -1.1, tram -0.8. Car is in nest 1 alone; bus and tram share nest 2 (theta 0.65)",
     "nested_logit", R"({"V":[-0.6,-1.1,-0.8],"nest":[1,2,2],"lam":[1.0,0.65]})"},
    {"Nested logit: car -0.3, bus -1.0, tram -0.9; the car goes alone, and bus and tram in nest 2 (theta 0.7)",
     "nested_logit", R"({"V":[-0.3,-1.0,-0.9],"nest":[1,2,2],"lam":[1.0,0.7]})"},
    {"Nested logit: walk (V=0.1) forms its own nest; tram (V=-0.9) and metro (V=-0.5) are in a rail nest with a "
     "logsum parameter of 0.35.",
     "nested_logit", R"({"V":[0.1,-0.9,-0.5],"nest":[1,2,2],"lam":[1.0,0.35]})"},
    {"Nested logit: utilities taxi -0.6, tram -1.0, metro -0.7; tram and metro share a nest (theta 0.55), taxi is "
     "alone",
     "nested_logit", R"({"V":[-0.6,-1.0,-0.7],"nest":[1,2,2],"lam":[1.0,0.55]})"},
    {"Nested logit: taxi -0.8 alone; tram -1.0 and metro -0.6 are nested together (theta 0.35)", "nested_logit",
     R"({"V":[-0.8,-1.0,-0.6],"nest":[1,2,2],"lam":[1.0,0.35]})"},
    // the nest written before what it holds
    {"Nested logit: the road nest (lambda 0.75) holds car -0.3 and van -0.9; the rail nest (lambda 0.4) holds tram "
     "-1.1 and metro -0.6.",
     "nested_logit", R"({"V":[-0.3,-0.9,-1.1,-0.6],"nest":[1,1,2,2],"lam":[0.75,0.4]})"},
    {"Nested logit. Nest 1: walk 0.2. Nest 2: bus -0.8, tram -0.5 (theta 0.45).", "nested_logit",
     R"({"V":[0.2,-0.8,-0.5],"nest":[1,2,2],"lam":[1.0,0.45]})"},
    {"Nested logit: bike -0.1 and walk 0.4 in nest A, taxi -1.2 and car -0.3 in nest B; theta 0.9 for nest A and "
     "0.6 for nest B",
     "nested_logit", R"({"V":[-0.1,0.4,-1.2,-0.3],"nest":[1,1,2,2],"lam":[0.9,0.6]})"},
    // the lists as lists still read
    {"Nested logit probabilities with utilities -0.3, -1.0, -0.6, nest numbers 1, 2, 2 and nest parameters 1.0 and "
     "0.55",
     "nested_logit", R"({"V":[-0.3,-1.0,-0.6],"nest":[1,2,2],"lam":[1.0,0.55]})"},
    // a number that labels the setting, ended by its own sentence, is no utility
    {"Meeting 7. Nested logit: car -0.2, bus -1.0, tram -0.8; bus and tram in a transit nest with theta 0.5, car alone",
     "nested_logit", R"({"V":[-0.2,-1.0,-0.8],"nest":[1,2,2],"lam":[1.0,0.5]})"},
    // "its own nest" is the nest of the one alternative before it, "alone"
    // or not
    {"Nested logit: walk (V = 0.3) alone in its own nest; tram (-0.7) and metro (-0.2) nested together, theta 0.55. "
     "Share of metro?",
     "nested_logit", R"({"V":[0.3,-0.7,-0.2],"nest":[1,2,2],"lam":[1.0,0.55]})"},
    {"Nested logit: taxi -0.4 in its own nest, bus -1.2 and coach -0.9 in a road nest with lambda 0.6",
     "nested_logit", R"({"V":[-0.4,-1.2,-0.9],"nest":[1,2,2],"lam":[1.0,0.6]})"},
    {"Nested logit: ferry -1.1 and coach -0.8 share a nest (theta 0.3); car 0.1 has its own nest with theta 1.0",
     "nested_logit", R"({"V":[-1.1,-0.8,0.1],"nest":[1,1,2],"lam":[0.3,1.0]})"},
    // the nest in brackets after the alternatives it takes; the parameters
    // each after the name of its nest
    {"Nested logit: car -0.1, taxi -0.6 (private nest), tram -1.0, metro -0.5 (rail nest); nest parameters private "
     "0.8, rail 0.4",
     "nested_logit", R"({"V":[-0.1,-0.6,-1.0,-0.5],"nest":[1,1,2,2],"lam":[0.8,0.4]})"},
    {"Nested logit: bike 0.1 and walk -0.2 (active nest), bus -0.9 and tram -0.6 (transit nest); lambda active = 0.75 "
     "and transit = 0.5",
     "nested_logit", R"({"V":[0.1,-0.2,-0.9,-0.6],"nest":[1,1,2,2],"lam":[0.75,0.5]})"},
    // a parameter in brackets after its nest is no nest that takes alternatives
    {"Nested logit: car -0.3 and taxi -0.7 in nest 1, bus -1.0 and tram -0.6 in nest 2; theta 0.8 (nest 1) and 0.5 "
     "(nest 2)",
     "nested_logit", R"({"V":[-0.3,-0.7,-1.0,-0.6],"nest":[1,1,2,2],"lam":[0.8,0.5]})"},
    // nests that say what they are before the utilities are written, by the
    // words of the alternatives; a nest named by its initials
    {"Nested logit. Nest 1 is private transport (car, taxi); nest 2 is rail (metro, tram). Utilities car -0.2, taxi "
     "-0.9, metro -0.6, tram -1.1; theta 0.65 for the PT nest and 0.45 for the rail nest.",
     "nested_logit", R"({"V":[-0.2,-0.9,-0.6,-1.1],"nest":[1,1,2,2],"lam":[0.65,0.45]})"},
    {"Nested logit: the auto nest is car driver and car passenger; the transit nest is bus and tram. Utilities car "
     "driver -0.3, car passenger -1.2, bus -0.9, tram -0.7; dissimilarity 0.6 for auto and 0.4 for transit.",
     "nested_logit", R"({"V":[-0.3,-1.2,-0.9,-0.7],"nest":[1,1,2,2],"lam":[0.6,0.4]})"},
    // the nests said before the utilities, by the alternatives' names; a
    // parameter after the word that puts one alone is its nest's; a
    // sentence that says nothing of nests names no member
    {"Nested logit: van and taxi share a road nest (lambda 0.6), walk by itself (lambda 1). Utilities walk 0.1, van "
     "-0.7, taxi -0.9.",
     "nested_logit", R"({"V":[0.1,-0.7,-0.9],"nest":[1,2,2],"lam":[1.0,0.6]})"},
    {"Ferry sits alone (theta 1); tram and metro share a 'rail' nest with theta 0.4. V: ferry -0.8, tram -1.1, metro "
     "-0.6. Shares by nest and mode?",
     "nested_logit", R"({"V":[-0.8,-1.1,-0.6],"nest":[1,2,2],"lam":[1.0,0.4]})"},
    {"The depot runs a ferry service. Tram and metro are grouped together in one nest (theta 0.45), ferry alone. "
     "Utilities: ferry -0.5, tram -1.0, metro -0.7",
     "nested_logit", R"({"V":[-0.5,-1.0,-0.7],"nest":[1,2,2],"lam":[1.0,0.45]})"},
    {"Nested logit: bus and tram share a nest at 0.5 since they are alike, car alone. Utilities car -0.2, bus -1.0, "
     "tram -0.8.",
     "nested_logit", R"({"V":[-0.2,-1.0,-0.8],"nest":[1,2,2],"lam":[1.0,0.5]})"},
    // the alternatives that share a word, counted; a nest of its own said
    // again after the nest
    {"Nested logit: car driver -0.3, car passenger -1.2, bus -0.9, tram -0.8. Both car modes go in one nest with a "
     "parameter of 0.65; bus and tram share a transit nest at 0.5.",
     "nested_logit", R"({"V":[-0.3,-1.2,-0.9,-0.8],"nest":[1,1,2,2],"lam":[0.65,0.5]})"},
    {"Nested logit: by bike (utility -0.6), by city bus (-1.1) or by night bus (-1.3). The two buses go together in "
     "one nest with a dissimilarity parameter of 0.35; the bike sits in a nest on its own with parameter 1.",
     "nested_logit", R"({"V":[-0.6,-1.1,-1.3],"nest":[1,2,2],"lam":[1.0,0.35]})"},
    // "own" and "solo" in a mode's name put it in no nest
    {"Nested logit: own car -0.2, taxi -0.8, tram -1.0, metro -0.7. Car and taxi sit in a private nest (lambda 0.6), "
     "tram and metro in a public nest (lambda 0.4). Chance of each mode?",
     "nested_logit", R"({"V":[-0.2,-0.8,-1.0,-0.7],"nest":[1,1,2,2],"lam":[0.6,0.4]})"},
    // a nest that holds what follows it though a word puts things in it
    // ("in the rail nest are ..."), or after marks of emphasis; "two nests:"
    // says how many
    {"Nested logit: the walk is alone (nest 1, theta = 1) and in the rail nest are tram and metro with theta = 0.4. "
     "Utilities: walk 0.2, tram -1.0, metro -0.6. Probability of each?",
     "nested_logit", R"({"V":[0.2,-1.0,-0.6],"nest":[1,2,2],"lam":[1.0,0.4]})"},
    {"Nested logit.\n**Pooled nest** (theta 0.5): pooled taxi V = -0.9, minibus V = -1.1\n**Private nest** (theta "
     "0.7): own car V = -0.3, solo taxi V = -0.6\nProbabilities per nest and per mode?",
     "nested_logit", R"({"V":[-0.9,-1.1,-0.3,-0.6],"nest":[1,1,2,2],"lam":[0.5,0.7]})"},
    {"The modes fall in two nests: taxi and car together (theta 0.6), tram and metro together (theta 0.3). "
     "Utilities taxi -0.4, tram -1.2, metro -0.9, car -0.1. Nested logit probabilities?",
     "nested_logit", R"({"V":[-0.4,-1.2,-0.9,-0.1],"nest":[1,2,2,1],"lam":[0.6,0.3]})"},
    // "together" or "same nest" alone make a nest
    {"Nested logit: taxi -0.5, car -0.2, tram -1.1, metro -0.8; taxi and car together (theta 0.7), tram and metro "
     "together (theta 0.4)",
     "nested_logit", R"({"V":[-0.5,-0.2,-1.1,-0.8],"nest":[1,1,2,2],"lam":[0.7,0.4]})"},
    {"nested logit car -0.3 bus -1.0 metro -0.8 bus and metro same nest lambda 0.5 car on its own", "nested_logit",
     R"({"V":[-0.3,-1.0,-0.8],"nest":[1,2,2],"lam":[1.0,0.5]})"},
};

TEST(AskDataShapes, NestsWrittenInWordsAreRead) {
  for (const Solved& c : kNests) expect_solved(c);
}

// Nests told in any order, clause by clause: before the utilities, by
// words that group alternatives or set each apart, and by a name given
// them earlier; a nest of one alternative without a parameter takes 1.
const Solved kNestsInAnyOrder[] = {
    {"Metro and tram are bundled together at 0.4, while the ferry is in a nest by itself. Utilities: ferry -0.7, "
     "metro -0.5, tram -1.2.",
     "nested_logit", R"({"V":[-0.7,-0.5,-1.2],"nest":[1,2,2],"lam":[1.0,0.4]})"},
    {"Nested logit: van (V = -0.2) and ferry (V = -1.0) each get a degenerate nest, and tram (V = -0.8) and metro "
     "(V = -0.4) are lumped together with theta 0.3.",
     "nested_logit", R"({"V":[-0.2,-1.0,-0.8,-0.4],"nest":[1,2,3,3],"lam":[1.0,1.0,0.3]})"},
    {"Taxi -0.3 and van -0.9 are paired in a road nest; metro -0.6 sits alone. The road nest has a dissimilarity of "
     "0.55. Nested logit shares?",
     "nested_logit", R"({"V":[-0.3,-0.9,-0.6],"nest":[1,1,2],"lam":[0.55,1.0]})"},
    {"Walk, bike and bus have utilities of 0.1, -0.4 and -0.9; bike and bus share a nest with lambda 0.6, while walk "
     "is on its own. Nested logit probabilities?",
     "nested_logit", R"({"V":[0.1,-0.4,-0.9],"nest":[1,2,2],"lam":[1.0,0.6]})"},
};

TEST(AskDataShapes, NestsToldInAnyOrderAreRead) {
  for (const Solved& c : kNestsInAnyOrder) expect_solved(c);
  // Two alternatives the words put in no nest: no nest is guessed.
  expect_unsure({"Nested logit: van -0.2, ferry -1.0, tram -0.8, metro -0.4; tram and metro are grouped together "
                 "with theta 0.3.",
                 "which nest each is in"});
}

// Lists written after the symbol of their axis ("t = 0, 12, 30 s"): the
// symbol is no input of the capability, and the first number is the
// list's, not a value left over.
const Solved kListAxes[] = {
    {"Toll plaza, one booth: cars arrive at t = 0, 12, 30 and 33 s and each is served in 20 s. Mean wait?",
     "fifo_queue_simulation", R"({"arrivals":[0,12,30,33],"service":[20]})"},
    {"2 kiosks; passengers turn up at t = 0 6 11 19 24 s, service 15 s each. Longest wait?", "fifo_queue_simulation",
     R"({"arrivals":[0,6,11,19,24],"service":[15],"c":2})"},
};

TEST(AskDataShapes, ListsAfterTheSymbolOfTheirAxisAreRead) {
  for (const Solved& c : kListAxes) expect_solved(c);
}

// Matrices written row by row with the zone each row is from: the zone
// before the row ("from zone 1: ..."), after it ("6 and 13 min from zone
// 1"), or numbered rows with nothing between them.
const Solved kRowsByZone[] = {
    {"Gravity distribution, exponential deterrence with beta 0.08: origins produce 450, 350 and 200 trips, "
     "destinations attract 300, 400 and 300; costs from zone 1: 3, 9, 14; from zone 2: 9, 4, 8; from zone 3: 14, 8, "
     "5 (min)",
     "gravity_model",
     R"({"O":[450,350,200],"D":[300,400,300],"costs":[[3,9,14],[9,4,8],[14,8,5]],"beta":0.08,"deterrence":"exponential"})"},
    {"Gravity model with beta 0.1 (exponential): productions 800 and 400, attractions 700 and 500, and travel times "
     "of 6 and 13 min from zone 1, 12 and 5 min from zone 2",
     "gravity_model",
     R"({"O":[800,400],"D":[700,500],"costs":[[6,13],[12,5]],"beta":0.1,"deterrence":"exponential"})"},
    {"Fratar growth on the base matrix row 1: 40, 90 row 2: 60, 30 to origin totals 160 and 110 and destination "
     "totals 120 and 150",
     "furness_balancing", R"({"base":[[40,90],[60,30]],"O":[160,110],"D":[120,150]})"},
};

TEST(AskDataShapes, RowsLabelledByTheirZoneAreRead) {
  for (const Solved& c : kRowsByZone) expect_solved(c);
}

// The row of a zone told by a verb, a sign or an arrow, or by nothing but
// its number ("from zone 2 12, 4, 9"); such rows begin at the first zone,
// and the exponent of a power deterrence is its parameter.
const Solved kRowsBySign[] = {
    {"Gravity model, power deterrence, exponent 2: productions 400, 300, 200; attractions 350, 350, 200. Times in min "
     "from zone 1 are 5, 12, 20; from zone 2 12, 4, 9; from zone 3 20, 9, 6.",
     "gravity_model",
     R"({"O":[400,300,200],"D":[350,350,200],"costs":[[5,12,20],[12,4,9],[20,9,6]],"beta":2,"deterrence":"power"})"},
    {"Doubly constrained gravity, exponential deterrence, beta 0.1. Zones produce 600, 500, 400 and attract 700, 450, "
     "350. Drive times (min): zone 1 \u2192 6, 14, 22; zone 2 \u2192 14, 5, 10; zone 3 \u2192 22, 10, 7.",
     "gravity_model",
     R"({"O":[600,500,400],"D":[700,450,350],"costs":[[6,14,22],[14,5,10],[22,10,7]],"beta":0.1,"deterrence":"exponential"})"},
    {"gravity w/ power deterrence; the exponent is 1.5. productions 300, 200; attractions 250, 250. costs zone 1 = 4, "
     "9; zone 2 = 9, 3",
     "gravity_model", R"({"O":[300,200],"D":[250,250],"costs":[[4,9],[9,3]],"beta":1.5,"deterrence":"power"})"},
    {"Gravity model, power deterrence, exponent 2: productions 400, 300, 200; attractions 350, 350, 200. Times in min: "
     "zone 1 -> 5, 12, 20; zone 2 -> 12, 4, 9; zone 3 -> 20, 9, 6.",
     "gravity_model",
     R"({"O":[400,300,200],"D":[350,350,200],"costs":[[5,12,20],[12,4,9],[20,9,6]],"beta":2,"deterrence":"power"})"},
};

// The zones numbered after a word that numbers them, one or many ("by row
// from zone 1, 2 and 3"), are labels, no list of values.
TEST(AskDataShapes, ZonesNumberedInARunAreLabels) {
  expect_solved({"Gravity check: the zones make 1,500, 700 and 400 trips and attract 800, 1,100 and 700. Travel times "
                 "in min, by row from zone 1, 2 and 3: 5, 12, 20 / 12, 4, 9 / 20, 9, 6. Exponential deterrence, beta = "
                 "0.1.",
                 "gravity_model",
                 R"({"O":[1500,700,400],"D":[800,1100,700],"costs":[[5,12,20],[12,4,9],[20,9,6]],"beta":0.1,"deterrence":"exponential"})"});
}

TEST(AskDataShapes, RowsToldBySignsAreRead) {
  for (const Solved& c : kRowsBySign) expect_solved(c);
  // The first zone's row not read: the rest is no matrix.
  expect_unsure({"Gravity model, power deterrence, exponent 2: productions 400, 300, 200; attractions 350, 350, 200. "
                 "Times in min: zone 1 to zones 1, 2, 3 = 5, 12, 20; zone 2 = 12, 4, 9; zone 3 = 20, 9, 6.",
                 "travel cost (time) matrix"});
}

// Tables whose cells are parted by one mark and whose rows are parted by
// another, or by a bracket around each row, or begun by their labels alone;
// the row of the zone to forecast in the order of the columns' names.
const Solved kPartedRows[] = {
    {"Trip generation fit, columns (households, jobs, daily trips): Z1 420 / 150 / 1700; Z2 610 / 90 / 2100; Z3 "
     "300 / 480 / 1500; Z4 750 / 260 / 2800. Forecast a zone of 500 households and 200 jobs.",
     "trip_generation_regression",
     R"({"X":[[420,150],[610,90],[300,480],[750,260]],"y":[1700,2100,1500,2800],"x_new":[500,200]})"},
    {"Regression for trip generation. Households, jobs, trips per zone: 380/120/1450, 520/300/2200, 260/90/1010, "
     "700/410/2950. Forecast zone 5: households 450, jobs 200.",
     "trip_generation_regression",
     R"({"X":[[380,120],[520,300],[260,90],[700,410]],"y":[1450,2200,1010,2950],"x_new":[450,200]})"},
    {"Trip gen with a constant, data as (population, jobs; trips): (3.1, 0.9; 6400), (4.8, 2.2; 10900), (2.5, 0.4; "
     "4700), (6.0, 3.1; 14200). Forecast a new zone with 2.0 jobs and 4.0 population.",
     "trip_generation_regression",
     R"({"X":[[3.1,0.9],[4.8,2.2],[2.5,0.4],[6.0,3.1]],"y":[6400,10900,4700,14200],"x_new":[4.0,2.0]})"},
    {"trip generation, i have households, cars and trips: zone1 210, 190, 980 / zone2 340, 260, 1420 / zone3 150, "
     "170, 760 / zone4 400, 380, 1810. forecast a zone with 300 households and 250 cars",
     "trip_generation_regression",
     R"({"X":[[210,190],[340,260],[150,170],[400,380]],"y":[980,1420,760,1810],"x_new":[300,250]})"},
    {"Furness: base matrix [40, 70, 10], [25, 30, 45], [60, 20, 35]; target row totals 150, 120, 140 and column "
     "totals 160, 140, 110",
     "furness_balancing", R"({"base":[[40,70,10],[25,30,45],[60,20,35]],"O":[150,120,140],"D":[160,140,110]})"},
    {"GRAVITY MODEL. PROD 700 500 350 // ATTR 650 550 350 // COST MIN ROW1 5 14 20 ROW2 13 6 9 ROW3 21 8 4 // "
     "POWER DETERRENCE BETA 1.5",
     "gravity_model",
     R"({"O":[700,500,350],"D":[650,550,350],"costs":[[5,14,20],[13,6,9],[21,8,4]],"beta":1.5,"deterrence":"power"})"},
    {"gravity, 3 zones: productions 400, 300, 200 and attractions 350, 350, 200. times row 1: 3, 10, 15 / row 2: 10, "
     "4, 8 / row 3: 15, 8, 5 (min). exponential deterrence with beta 0.12",
     "gravity_model",
     R"({"O":[400,300,200],"D":[350,350,200],"costs":[[3,10,15],[10,4,8],[15,8,5]],"beta":0.12,"deterrence":"exponential"})"},
    // a mode that costs nothing, and a mode named with a prefix
    {"Logit shares from attributes: car 18 min and $5.00, bus 32 min and $2.00, bike 26 min and free; coefficients "
     "-0.04 per min and -0.3 per $",
     "logit_from_attributes", R"({"X":[[18,5],[32,2],[26,0]],"beta":[-0.04,-0.3]})"},
    {"MNL shares with utilities car -0.5, tram -1.1, e-bike -1.6", "logit_mode_shares", R"({"V":[-0.5,-1.1,-1.6]})"},
};

TEST(AskDataShapes, RowsPartedByMarksAreRead) {
  for (const Solved& c : kPartedRows) expect_solved(c);
}

// Networks and counts as messages and posts write them: links parted by
// slashes, a speed right after the length or among a few words on the link,
// a note in brackets on a link; the length of the intervals counts are per.
const Solved kLinksAndCountsInMessages[] = {
    {"TRAVEL TIME MATRIX PLS. LINKS A-B 1.2KM 30KMH / A-C 2.0KM 40KMH / B-C 0.9KM 20KMH", "travel_time_skim",
     R"({"roads":"A-B 1.2, A-C 2, B-C 0.9","speeds":[30,40,20]})"},
    {"fastest way from Home to Beach? roads: Home-Dunes 20 km (roughly 70 kph), Dunes-Beach 8 km but its a 30 kph "
     "track, Home-Beach 35 km at 80",
     "fastest_route",
     R"({"roads":"Home-Dunes 20, Dunes-Beach 8, Home-Beach 35","speeds":[70,30,80],"origin":"Home","destination":"Beach"})"},
    {"Fastest route from Ashby to Crewe. Links:\nAshby\u2013Bolton: 22 km, 80 km/h\nBolton\u2013Crewe (new road): 48 km, "
     "70 km/h\nAshby\u2013Crewe: 67 km, 60 km/h",
     "fastest_route",
     R"({"roads":"Ashby-Bolton 22, Bolton-Crewe 48, Ashby-Crewe 67","speeds":[80,70,60],"origin":"Ashby","destination":"Crewe"})"},
    {"AON PLS. LINKS ONE-WAY, TIMES MIN: P-Q 6, Q-R 4, P-R 12, R-S 5. DEMAND P-S 900 / Q-S 300 / P-R 200 VEH",
     "all_or_nothing_assignment", R"({"network":"P-Q 6, Q-R 4, P-R 12, R-S 5","od":"P-S 900, Q-S 300, P-R 200"})"},
    {"counted arrivals in 15 min chunks: 300, 380, 420, 290. the signal lets about 340 thru per 15 min. queue after "
     "each chunk?",
     "interval_queue", R"({"arrivals":[300,380,420,290],"capacity":[340]})"},
    {"WORKZONE 10MIN COUNTS: 150 190 210 170 VEH. CAP 180 PER 10MIN. Q AT END OF EACH INTERVAL", "interval_queue",
     R"({"arrivals":[150,190,210,170],"capacity":[180]})"},
};

// Lists of alternatives changed in words, or priced in a currency named
// before them.
const Solved kChangedAndPricedLists[] = {
    {"Logsum benefit per trip: today the utilities are car -0.8, bus -1.9 and rail -1.3. With the new timetable rail "
     "improves to -1.0, car and bus unchanged. Cost coefficient -0.3 per dollar.",
     "logsum_user_benefit", R"({"V0":[-0.8,-1.9,-1.3],"V1":[-0.8,-1.9,-1.0],"beta_cost":-0.3})"},
    {"consumer surplus via logsum. before: car utility -1.2, bus -2.4. after the new lane: car still -1.2 but bus goes "
     "up to -1.8. cost coef -0.25 per dollar",
     "logsum_user_benefit", R"({"V0":[-1.2,-2.4],"V1":[-1.2,-1.8],"beta_cost":-0.25})"},
    {"3 MODES CAR/BUS/TRAM, UTILS -0.3 -1.1 -0.8. FARE ATTR (GBP) 5.0, 1.5, 2.5 RESP. BETA COST -0.3. DIRECT + CROSS "
     "ELASTICITIES WRT FARE",
     "logit_elasticities", R"({"V":[-0.3,-1.1,-0.8],"x":[5.0,1.5,2.5],"beta":-0.3})"},
};

TEST(AskDataShapes, ChangedAndPricedListsAreRead) {
  for (const Solved& c : kChangedAndPricedLists) expect_solved(c);
}

// A change written item by item, with no list before or after it: each
// item that changes goes "from" one value "to" another, each that stays is
// said to stay; the lists follow the order the items are written in. A
// number in those sentences that is no item's, or an item named twice,
// leaves the change unread.
const Solved kChangesItemByItem[] = {
    {"A new tram stop moves the tram utility from -1.7 to -1.25; the car stays at -0.35. Cost coefficient -0.2 per "
     "euro. Logsum benefit per trip?",
     "logsum_user_benefit", R"({"V0":[-1.7,-0.35],"V1":[-1.25,-0.35],"beta_cost":-0.2})"},
    {"With the new path the bike's utility rises from -2.4 up to -1.9, while walk (-2.8) and bus (-1.3) are "
     "unchanged. Cost coefficient -0.15 per dollar: consumer surplus per trip?",
     "logsum_user_benefit", R"({"V0":[-2.4,-2.8,-1.3],"V1":[-1.9,-2.8,-1.3],"beta_cost":-0.15})"},
    {"Ferry utility goes from -1.9 to -1.4 and rail from -1.2 to -1.1, car remains at -0.6. Logsum user benefit "
     "with a cost coefficient of -0.35?",
     "logsum_user_benefit", R"({"V0":[-1.9,-1.2,-0.6],"V1":[-1.4,-1.1,-0.6],"beta_cost":-0.35})"},
    // a count of things after the list is no item of the change
    {"Logsum benefit: today car -0.7 and tram -1.6. Once all 12 crossings get priority the tram goes to -1.2, car "
     "stays at -0.7. Cost coefficient -0.3 per dollar.",
     "logsum_user_benefit", R"({"V0":[-0.7,-1.6],"V1":[-0.7,-1.2],"beta_cost":-0.3})"},
};

// Amounts of money each written right before the mode they are for ("$3
// car"): the sign says the number is the value, the mode after it its
// label; put in the order of the utilities' modes. Amounts for modes the
// utilities do not name are a note, never a list read in another order.
TEST(AskDataShapes, AmountsWrittenBeforeTheirModesAreRead) {
  const Solved cases[] = {
      {"Logit elasticities on price: utilities tram -0.7, car -0.2, bus -1.1; prices €2.40 tram, €6.10 car, €1.90 "
       "bus; cost coefficient -0.28",
       "logit_elasticities", R"({"V":[-0.7,-0.2,-1.1],"x":[2.4,6.1,1.9],"beta":-0.28})"},
      {"Direct and cross elasticities wrt fare. Utilities car 0.1, rail -0.6. The fares are $1.85 rail and $7.20 "
       "car; cost coefficient -0.22 per dollar.",
       "logit_elasticities", R"({"V":[0.1,-0.6],"x":[7.2,1.85],"beta":-0.22})"},
  };
  for (const Solved& c : cases) expect_solved(c);
  expect_unsure({"Cost elasticities: utilities car -0.2, bus -0.9, rail -1.3; fares £5.10 car, £2.30 ferry, £3.60 "
                 "rail; cost coefficient -0.25",
                 "do not name the same alternatives"});
}

// Attributes of each mode written in prose: a mode's name after a word that
// says which ("Harbour ferry:"), a remark after its row, "&" or "free" in a
// row; coefficients named by the attribute or written per its unit, put in
// the order of the table's columns; amounts put on a mode by "on" or "for",
// and signs of money other than the dollar's; "P+R" as one mode. A coefficient named by one
// attribute and written per another is a note, never a guess.
TEST(AskDataShapes, AttributesOfModesInProseAreRead) {
  const Solved cases[] = {
      {"Ferry, tram or car into the harbour district? Car: 32 min, $7 tolls/parking. Harbour ferry: 45 min, $3.20. "
       "Old tram: 38 min, $2.60. Weights are -0.045 per min and -0.22 per dollar; constants: car 0, ferry -0.35, tram "
       "-0.15. Utilities and shares?",
       "logit_from_attributes", R"({"X":[[32,7],[45,3.2],[38,2.6]],"beta":[-0.045,-0.22],"asc":[0,-0.35,-0.15]})"},
      {"MNL utilities and shares: car 18 min & $4, bus 33 min & $1.50, bike 27 min free. Coefficient on time -0.06, "
       "on cost -0.35.",
       "logit_from_attributes", R"({"X":[[18,4],[33,1.5],[27,0]],"beta":[-0.06,-0.35]})"},
      {"Logit utilities and probabilities. Car: 24 min, $5.50; bus: 39 min, $2.00; tram: 31 min, $2.40. betaCost = "
       "-0.28, betaTime = -0.035. ASCs car 0, bus -0.45, tram -0.2.",
       "logit_from_attributes", R"({"X":[[24,5.5],[39,2],[31,2.4]],"beta":[-0.035,-0.28],"asc":[0,-0.45,-0.2]})"},
      {"Direct and cross elasticities: utilities car -0.5, bus -1.4, tram -1.0; fares are $5.40 for the car, $2.10 on "
       "the bus and $2.70 on the tram; cost coefficient -0.3",
       "logit_elasticities", R"({"V":[-0.5,-1.4,-1.0],"x":[5.4,2.1,2.7],"beta":-0.3})"},
      {"Fare elasticities, direct and cross: utilities auto -0.9, metro -0.6, bus -1.3; fares \u20b9120, \u20b940 and "
       "\u20b925; fare coefficient -0.004",
       "logit_elasticities", R"({"V":[-0.9,-0.6,-1.3],"x":[120,40,25],"beta":-0.004})"},
      // a mode named by two short words joined by a sign, in lists whose
      // other labels are known; a word before a list of its own labels none
      {"Cross and direct elasticities to fare: utilities car -0.3, tram -1.0, P+R -1.3; fares $6.00 car, $2.20 tram, "
       "$3.10 P+R; cost coefficient -0.26",
       "logit_elasticities", R"({"V":[-0.3,-1.0,-1.3],"x":[6.0,2.2,3.1],"beta":-0.26})"},
      {"Elasticities, direct and cross, for time: utilities bus -0.9 / car -0.4 / bike+ride -1.5, door-to-door times 40 "
       "/ 22 / 35 min, time coefficient -0.05",
       "logit_elasticities", R"({"V":[-0.9,-0.4,-1.5],"x":[40,22,35],"beta":-0.05})"},
  };
  for (const Solved& c : cases) expect_solved(c);
  expect_unsure({"Logit utilities and shares: car 20 min and $5, bus 34 min and $2. Time coefficient -0.05 per dollar, "
                 "cost -0.3 per minute.",
                 "named by one attribute and written per another"});
}

TEST(AskDataShapes, ChangesWrittenItemByItemAreRead) {
  for (const Solved& c : kChangesItemByItem) expect_solved(c);
  // Another number in the sentence of the change (how often the bus runs)
  // leaves its role unclear: the change is not read.
  const json::Value a = ask::ask(
      "Trams every 8 minutes instead of 15 lift the tram utility from -1.7 to -1.1, car stays at -0.9. Cost "
      "coefficient -0.25. Logsum benefit per trip?");
  EXPECT_NE(member(a, "outcome"), "SOLVED");
}

// Items of a labelled list with more words than a name and a value: a mode
// named with a second name after it, what is said of the value before it,
// a remark in brackets after it; the first item is the list's as much as
// the others.
const Solved kLabelledItemsInWords[] = {
    {"MNL shares from utilities ferry -0.9, shuttle bus -1.3 and car -0.5", "logit_mode_shares",
     R"({"V":[-0.9,-1.3,-0.5]})"},
    {"Logsum benefit: before car -0.6, bus -1.4, rail -1.2; after car unchanged at -0.6, bus -1.1, rail -1.0. Cost "
     "coefficient -0.3 per dollar.",
     "logsum_user_benefit", R"({"V0":[-0.6,-1.4,-1.2],"V1":[-0.6,-1.1,-1.0],"beta_cost":-0.3})"},
    {"Attributes: car 20 min and $5, bus 35 min and $2, rail 30 min and $3; coefficients -0.05 per min and -0.2 per "
     "dollar; constants car 0 (base), bus -0.4, rail -0.2. Shares?",
     "logit_from_attributes", R"({"X":[[20,5],[35,2],[30,3]],"beta":[-0.05,-0.2],"asc":[0,-0.4,-0.2]})"},
    {"Attributes: car 20 min and $5, MRT 35 min and $2; coefficients -0.05 per min and -0.2 per dollar; constants "
     "are 0 for car and -0.4 for MRT. Shares?",
     "logit_from_attributes", R"({"X":[[20,5],[35,2]],"beta":[-0.05,-0.2],"asc":[0,-0.4]})"},
    // a name the field's lists do not know, in a list that names known
    // modes too, first or inside, one word or hyphened
    {"Logit shares: utilities robotaxi -0.3, transit 0.1, drive-alone 0.45, walk -1.6. Mode shares?",
     "logit_mode_shares", R"({"V":[-0.3,0.1,0.45,-1.6]})"},
    {"Logit mode shares with utilities: shuttle bus -0.4; private car 0.2; commuter rail -0.9; walking -2.1.",
     "logit_mode_shares", R"({"V":[-0.4,0.2,-0.9,-2.1]})"},
    {"Utilities: van -0.85, light rail -1.10, coach -2.05 and scooter -2.40. MNL shares?", "logit_mode_shares",
     R"({"V":[-0.85,-1.1,-2.05,-2.4]})"},
    {"Logit elasticities: utilities robotaxi -1.2, bus -0.8, car -0.5; fares robotaxi 9, bus 2.5, car 6 dollars; "
     "cost coefficient -0.15.",
     "logit_elasticities", R"({"V":[-1.2,-0.8,-0.5],"x":[9,2.5,6],"beta":-0.15})"},
    {"Logsum benefit: utilities before car -0.6, transit -1.0, robotaxi -1.4; after car -0.6, transit -1.0, robotaxi "
     "-0.7; cost coefficient -0.25 per dollar.",
     "logsum_user_benefit", R"({"V0":[-0.6,-1.0,-1.4],"V1":[-0.6,-1.0,-0.7],"beta_cost":-0.25})"},
    // the name after "for the", "at" or before the value in brackets; an
    // amount of no money; amounts each named with no comma between
    {"Logit shares with utilities of -0.7 for cycling, -0.2 for car pooling and -1.1 for the tram?",
     "logit_mode_shares", R"({"V":[-0.7,-0.2,-1.1]})"},
    {"The model puts the utility of driving at -0.3, the ferry at -1.0 and walking at -1.8. What are the logit shares?",
     "logit_mode_shares", R"({"V":[-0.3,-1.0,-1.8]})"},
    {"two ways home: drive alone (utility -0.5) and train (-1.3). multinomial logit shares?", "logit_mode_shares",
     R"({"V":[-0.5,-1.3]})"},
    {"Elasticities: utilities car -0.4, bus -1.0, bike -1.5 with fares of $5.00, $2.50 and nothing respectively, cost "
     "coefficient -0.1",
     "logit_elasticities", R"({"V":[-0.4,-1.0,-1.5],"x":[5,2.5,0],"beta":-0.1})"},
    {"logit elasticities with utilities car -0.6, rail -1.1 and coach -1.4, costs 12 dollars 8 dollars and 5 dollars "
     "in that order, cost coefficient -0.05",
     "logit_elasticities", R"({"V":[-0.6,-1.1,-1.4],"x":[12,8,5],"beta":-0.05})"},
    // an item whose name the reader does not know: the list is read whole
    // or not at all, never from the names it knows
    {"Logit shares for utilities of -0.4 for the jitney, -1.1 for the train and -0.9 for the bus?", "logit_mode_shares",
     R"({"V":[-0.4,-1.1,-0.9]})"},
    {"Logit shares: utilities of -0.2 for the gondola -0.9 for the metro and -1.4 for the ferry", "logit_mode_shares",
     R"({"V":[-0.2,-0.9,-1.4]})"},
    {"Logit shares: utilities of -0.2 for driving alone -0.9 for the metro and -1.4 for the ferry", "logit_mode_shares",
     R"({"V":[-0.2,-0.9,-1.4]})"},
};

TEST(AskDataShapes, LabelledItemsInWordsAreRead) {
  for (const Solved& c : kLabelledItemsInWords) expect_solved(c);
  // One item given again later is no item of the list: the reader asks.
  expect_unsure({"Logit shares, utilities car -1.0, coach -1.4, walk -2.3. Sorry, walk is -2.0", "could not be placed"});
  // A word of the model's quantities is no alternative, nor are names in a
  // list that no known name labels.
  expect_unsure({"Logit mode shares: car -0.5, bus -1.1, beta -0.2.", "could not be placed"});
  expect_unsure({"Logit mode shares: morning -0.5, evening -1.1, night -0.2.", "needs"});
  // Known names label most of the list: the unknown one is a name too.
  expect_solved({"MNL shares with the gondola at -0.9, the bus at -1.2 and walking at -1.6", "logit_mode_shares",
                 R"({"V":[-0.9,-1.2,-1.6]})"});
  expect_unsure({"MNL shares with the gondola at -0.9, the funicular at -1.2 and walking at -1.6", "could not be placed"});
}

TEST(AskDataShapes, LinksAndCountsInMessagesAreRead) {
  for (const Solved& c : kLinksAndCountsInMessages) expect_solved(c);
}

// Links one to a sentence or a line, with a comma after the places, a word
// before the speed, a note in brackets after it, or the speeds of later
// links without their unit where the first wrote its unit right after the
// length; the route's ends with a note in brackets.
const Solved kLinksInSentences[] = {
    {"Quickest way from Oakton to Pine? Oakton to Elm is 4 km at 60 km/h. Elm to Pine is 3 km at 50 km/h. Oakton to "
     "Pine is 9 km at 80 km/h.",
     "fastest_route",
     R"({"roads":"Oakton-Elm 4, Elm-Pine 3, Oakton-Pine 9","speeds":[60,50,80],"origin":"Oakton","destination":"Pine"})"},
    {"Travel time matrix, please. Elm to Oak is 6 km at 40 km/h. Oak to Pine is 9 km at 60 km/h. Pine to Elm is 12 km "
     "at 80 km/h.",
     "travel_time_skim", R"({"roads":"Elm-Oak 6, Oak-Pine 9, Pine-Elm 12","speeds":[40,60,80]})"},
    {"Roads, both ways: Ashby to Brill, 6 km, 50 km/h; Brill to Cray, 9 km at 70 km/h; Ashby to Cray, 14 km, avg 90 "
     "km/h; Cray to Dunn, 5 km, though only 40 km/h past the school; Brill to Dunn, 12 km, 60 km/h. Quickest way from "
     "Ashby to Dunn?",
     "fastest_route",
     R"({"roads":"Ashby-Brill 6, Brill-Cray 9, Ashby-Cray 14, Cray-Dunn 5, Brill-Dunn 12","speeds":[50,70,90,40,60],"origin":"Ashby","destination":"Dunn","directed":false})"},
    {"Which is fastest from the Depot to the Quay?\n- Depot to Mill: 4.5 km, avg 25 km/h\n- Depot to Ridge: 2 km, 35 "
     "km/h (new bypass)\n- Mill to Quay: 3 km, 30 km/h\n- Ridge to Quay: 7 km, 60 km/h (toll)",
     "fastest_route",
     R"({"roads":"Depot-Mill 4.5, Depot-Ridge 2, Mill-Quay 3, Ridge-Quay 7","speeds":[25,35,30,60],"origin":"Depot","destination":"Quay"})"},
    {"ROUTES: BASE-ALFA 12 KM, 60 KPH (GRAVEL). ALFA-CAMP 8 KM, 40 KPH. BASE-CAMP 25 KM, 80 KPH. ADVISE QUICKEST "
     "ROUTE FROM BASE TO CAMP.",
     "fastest_route",
     R"({"roads":"BASE-ALFA 12, ALFA-CAMP 8, BASE-CAMP 25","speeds":[60,40,80],"origin":"BASE","destination":"CAMP"})"},
    {"skim: N-S 6.2 km 50 kph; S-E 4.8 km 40; E-N 9.5 km 70", "travel_time_skim",
     R"({"roads":"N-S 6.2, S-E 4.8, E-N 9.5","speeds":[50,40,70]})"},
    {"quickest way p to t roads p-q 5km 50kph q-t 12km 90 p-r 8km 70 r-s 4km 40 s-t 6km 60", "fastest_route",
     R"({"roads":"p-q 5, q-t 12, p-r 8, r-s 4, s-t 6","speeds":[50,90,70,40,60],"origin":"p","destination":"t"})"},
    {"Fastest way from D1 (the depot) to H2 (the clinic)? Links: D1-K 2 km at 40 km/h, K-H2 3 km at 30 km/h, D1-H2 6 "
     "km at 50 km/h",
     "fastest_route", R"({"roads":"D1-K 2, K-H2 3, D1-H2 6","speeds":[40,30,50],"origin":"D1","destination":"H2"})"},
    {"Load all or nothing. Times in min: A to B, 7; B to C, 5; A to C, 14. Trips: A to C, 900 veh; B to C, 300 veh.",
     "all_or_nothing_assignment", R"({"network":"A-B 7, B-C 5, A-C 14","od":"A-C 900, B-C 300"})"},
    // a place named with its article
    {"Fastest route from Quarry to the Harbour: Quarry to Mill is 5 km at 50 km/h; Mill to the Harbour is 4 km at 30 "
     "km/h; Quarry to the Harbour is 12 km at 80 km/h.",
     "fastest_route",
     R"({"roads":"Quarry-Mill 5, Mill-Harbour 4, Quarry-Harbour 12","speeds":[50,30,80],"origin":"Quarry","destination":"Harbour"})"},
};

TEST(AskDataShapes, LinksInSentencesAreRead) {
  for (const Solved& c : kLinksInSentences) expect_solved(c);
  // A later link without its speed is no link with the next one's.
  expect_unsure({"Fastest route from A to C: A-B 3 km 50 km/h, B-C 4 km, A-C 8 km 90", "give one for every link"});
  // Trips written value first: the value after the comma is the next
  // pair's, not this one's.
  expect_unsure({"All or nothing on links A-B 5 min, B-C 4 min, A-C 11 min; demand 300 veh A to C, 120 veh B to C",
                 "could not be placed"});
}

// Numbered rows with nothing between them seen only from the second row on
// (the first row's words end it early): no matrix of the rows that are left.
TEST(AskDataShapes, NumberedRowsReadInPartAsk) {
  expect_unsure({"Fratar growth on the base matrix row 1: 40 trips, 90 trips, 20 trips row 2: 60, 30, 10 row 3: 20, "
                 "50, 40 to origin totals 160, 110, 90 and destination totals 130, 190, 40",
                 "could not be"});
}

const Unsure kNestsOpen[] = {
    // two nests of several alternatives, no parameter
    {"Nested logit shares: car -0.4 and taxi -1.0 in an auto nest, bus -1.2 and rail -0.8 in a transit nest",
     "is not written"},
    // an alternative in no nest
    {"Nested logit: car -0.3, bus -1.0 and tram -0.9, with bus and tram in the transit nest (theta 0.7)",
     "one nest only"},
    // a nest that holds nothing
    {"Nested logit: car -0.3 and bus -1.0 in nest 1 (theta 0.7); nest 2 holds nothing", "no alternative is written"},
    // a parameter whose nest the words do not name
    {"Nested logit: car -0.3 alone in nest 1, bus -1.0 and tram -0.9 in nest 2; theta 0.7 for the ferry nest",
     "which nest the parameter 0.7"},
    // "alone" before any alternative
    {"Nested logit: alone in nest 1 is car -0.3; bus -1.0 and tram -0.9 in nest 2 (theta 0.7)", "not clear"},
    // a nest of its own after two alternatives
    {"Nested logit: bus -0.5 and tram -0.8 in their own nest, car -0.2 in a road nest with theta 0.6", "is not clear"},
    // a parameter after a name that is no nest's
    {"Nested logit: car -0.1, taxi -0.6 (private nest), tram -1.0, metro -0.5 (rail nest); lambda ferry 0.5, rail 0.4",
     "which nest the parameter 0.5"},
    // a word and a number before the alternatives that name no mode and
    // stand in no list of them: no utility, and the user is asked
    {"Scenario 2: nested logit with car -0.2, bus -1.0 and tram -0.8; bus and tram share a nest (lambda 0.5), car alone",
     "no alternative's utility"},
    {"Workshop 12 nested logit: taxi -0.5 and metro -0.9 share nest 2 (theta 0.4), walk 0.1 alone in nest 1",
     "no alternative's utility"},
    {"Nested logit, option 3: car -0.2, bus -1.0, tram -0.8; bus and tram in nest 2 (theta 0.5), car in nest 1",
     "no alternative's utility"},
    // ... and a mode word with a number that labels a line is never solved
    {"Bus 66 corridor, nested logit: car -0.2, bus -1.0, tram -0.8; bus and tram in nest 2 (theta 0.5), car alone in "
     "nest 1",
     "could not be placed"},
};

TEST(AskDataShapes, NestsLeftOpenAsk) {
  for (const Unsure& c : kNestsOpen) expect_unsure(c);
}

}  // namespace

// Brackets between a list and the words that name it say what it spans
// ("(zones 1-3)"): the words before them name the list, never the next
// line's; the numbers in them are asked about.
TEST(AskDataShapes, ListsNamedBeforeTheirBracketsKeepTheirNames) {
  ask_test::expect_read("Gravity model\nProductions (zones 1-3): 500, 300, 200\nAttractions (zones 1-3): 410, 260, 330\n"
                        "Times in minutes: 5 12 20; 12 6 9; 20 9 4\nPower deterrence, exponent 2",
                        "gravity_model",
                        R"({"O":[500,300,200],"D":[410,260,330],"costs":[[5,12,20],[12,6,9],[20,9,4]],"beta":2,)"
                        R"("deterrence":"power"})",
                        "NEEDS_INPUT", "could not be placed");
  ask_test::expect_read("Gravity model\nAttractions (zones 1-3): 410, 260, 330\nProductions (zones 1-3): 500, 300, 200\n"
                        "Times in minutes: 5 12 20; 12 6 9; 20 9 4\nPower deterrence, exponent 2",
                        "gravity_model",
                        R"({"O":[500,300,200],"D":[410,260,330],"costs":[[5,12,20],[12,6,9],[20,9,4]],"beta":2,)"
                        R"("deterrence":"power"})",
                        "NEEDS_INPUT", "could not be placed");
}

// Words in square brackets with no number standing alone are the writer's
// aside, a link's label or a log stamp, never a list left unread; a bracket
// with a number of its own among the words still asks.
TEST(AskDataShapes, BracketedAsidesAndStampsAreNoLists) {
  const Solved asides[] = {
      {"[14:02] Yard: van at 70 km/h, braking at 5 m/s^2, how far to stop? [14:03] Driver: copy that.",
       "braking_distance", R"({"v":"70 km/h","a":"5 m/s^2"})"},
      {"[Depot-4 06:15] how far does the bus need to brake from 50 km/h at 3.5 m/s^2? [Ctrl 06:16] checking",
       "braking_distance", R"({"v":"50 km/h","a":"3.5 m/s^2"})"},
      {"Logit shares for car -0.6, tram -1.1 and bike -1.9 [numbers from the v2 model notebook]", "logit_mode_shares",
       R"({"V":[-0.6,-1.1,-1.9]})"},
      {"## Curve check\nRadius 250 m, e = 0.07, f = 0.15: safe speed? See [design wiki](wiki/geometry/curves) and "
       "[ticket GEO-118]",
       "curve_safe_speed", R"({"R":"250 m","e":0.07,"f":0.15})"},
      {"Webster cycle, lost time 14 s, critical ratios 0.31, 0.24 and 0.12 [hint: add the ratios first]",
       "webster_optimum_cycle", R"({"L":"14 s","y":[0.31,0.24,0.12]})"},
  };
  for (const Solved& c : asides) expect_solved(c);
  ask_test::expect_read("Braking distance from 80 km/h at 4 m/s^2 [for the 3 5 trucks]", "braking_distance",
                        R"({"v":"80 km/h","a":"4 m/s^2"})", "NEEDS_INPUT", "not a list of numbers");
}

// Rows of zone data whose last cell follows an arrow ("4.2, 1.1 -> 9800")
// give that cell as what the row's others give: the observed value, in
// brackets or out, a row to a line or in a run. Elsewhere such rows ask.
TEST(AskDataShapes, RowsGivingTheirLastCellByAnArrowAreRead) {
  const char* regression = "trip_generation_regression";
  const char* rows = R"({"X":[[150,210],[420,380],[260,300],[510,620],[330,250]],"y":[640,1510,990,2140,1120],)"
                     R"("x_new":[400,450]})";
  const Solved arrows[] = {
      {"Fit trips on households and cars, rows (households, cars -> trips): (150, 210 -> 640), (420, 380 -> 1510), "
       "(260, 300 -> 990), (510, 620 -> 2140), (330, 250 -> 1120). Forecast a zone of 400 households and 450 cars.",
       regression, rows},
      {"Regress trips on households and cars over five zones: (150, 210) \u2192 640, (420, 380) \u2192 1510, "
       "(260, 300) \u2192 990, (510, 620) \u2192 2140, (330, 250) \u2192 1120. Forecast 400 households, 450 cars.",
       regression, rows},
      {"Zone regression (households, cars => trips):\n150, 210 -> 640\n420, 380 -> 1510\n260, 300 -> 990\n"
       "510, 620 -> 2140\n330, 250 -> 1120\nForecast a zone with 400 households and 450 cars.",
       regression, rows},
  };
  for (const Solved& c : arrows) expect_solved(c);
  // One row written without its arrow: which cell is observed is not told.
  expect_unsure({"Fit trips on households and cars, rows (households, cars -> trips): (150, 210 -> 640), (420, 380, "
                 "1510), (260, 300 -> 990), (510, 620 -> 2140), (330, 250 -> 1120). Forecast a zone of 400 households "
                 "and 450 cars.",
                 "could not be placed"});
  // A matrix with no list of observed values beside it takes no such row.
  expect_unsure({"Doubly constrained gravity, power deterrence exponent 2, productions 500, 300, 200, attractions 400, "
                 "350, 250, times (5, 12 -> 20), (12, 6 -> 9), (20, 9 -> 4)",
                 "could not be placed"});
}

// Observations written a pair to a clause, the first pair with a unit on
// each number that says which is which ("at 12 veh/km the speed was 85
// km/h"), the later ones in the same order with fewer units or none ("36
// with 57", "at 33 it was 71"). A pair left unread before or after them
// leaves the whole list to the user.
TEST(AskDataShapes, PairsToldByTheFirstPairsUnitsAreRead) {
  const Solved pairs[] = {
      {"Underwood fit: at 12 veh/km the speed was 85 km/h; at 30 veh/km, 66 km/h; at 48 veh/km, 50 km/h; at 70 veh/km, "
       "34 km/h.",
       "underwood_fit", R"({"densities":[12,30,48,70],"speeds":[85,66,50,34]})"},
      {"Greenberg fit to these readings: 18 veh/km with 74 km/h, 36 with 57, 55 with 45 and 80 with 31.",
       "greenberg_fit", R"({"densities":[18,36,55,80],"speeds":[74,57,45,31]})"},
      {"Greenshields fit: at 14 veh/km traffic moved at 88 km/h, at 33 it was 71, at 52 it was 55, at 75 it was 36. "
       "Capacity?",
       "greenshields_fit", R"({"densities":[14,33,52,75],"speeds":[88,71,55,36]})"},
      {"Greenberg fit: 20 veh/mi 55 mph, 42 veh/mi 41, 65 veh/mi 30, 90 veh/mi 21", "greenberg_fit",
       R"({"densities":[12.4274238447,26.097590074,40.3891274954,55.9234073014],)"
       R"("speeds":[88.51392,65.983104,48.28032,33.796224]})"},
  };
  for (const Solved& c : pairs) expect_solved(c);
  expect_unsure({"Greenshields fit: density was 15 veh/km and speed 90 km/h; at 34 veh/km, 74 km/h; at 52 veh/km, 58 "
                 "km/h; at 71 veh/km, 41 km/h.",
                 "could not be placed"});
  expect_unsure({"Underwood fit: at 12 veh/km the speed was 85 km/h; at 30 veh/km, 66 km/h; at 48 veh/km, 50 km/h; at "
                 "70, 34.",
                 "could not be placed"});
}

// Numbers alone in braces are a set of values, read as the list in
// brackets would be; braces with keys stay a map of named values.
TEST(AskDataShapes, NumbersInBracesAreAList) {
  const Solved sets[] = {
      {"Logsum benefit: before V0 = {-0.7, -1.3, -1.9}, after V1 = {-0.7, -1.0, -1.9}; cost coefficient -0.3 per euro",
       "logsum_user_benefit", R"({"V0":[-0.7,-1.3,-1.9],"V1":[-0.7,-1.0,-1.9],"beta_cost":-0.3})"},
      {"Logit shares for V = {0.2, \u22120.4, \u22121.1}", "logit_mode_shares", R"({"V":[0.2,-0.4,-1.1]})"},
      {"Webster cycle with L = 11 s and y = {0.27, 0.21, 0.16}", "webster_optimum_cycle",
       R"({"L":"11 s","y":[0.27,0.21,0.16]})"},
      {"vehicle = {\"v_kmh\": 90}; braking at 5 m/s^2, braking distance?", "braking_distance",
       R"({"v":"90 km/h","a":"5 m/s^2"})"},
  };
  for (const Solved& c : sets) expect_solved(c);
}

// Links in prose as people write them: a note with signs in its brackets
// ("(Bus & Coach depot)"), a speed in brackets among words ("(call it 40
// km/h in the rush)"), a link opened by words ("and the P-R link 20km",
// "and the link between Dunmore and Pinehill"), a place's code after the
// words that say what it is ("H to the old mill M"), and an end named with
// its number and code ("Terminal 3 (T3)").
TEST(AskDataShapes, LinksWrittenInProseAreEveryOneRead) {
  const Solved networks[] = {
      {"The roads: Elmford to Dunmore 12 km at 60 km/h; Dunmore to Castlebay 8 km (call it 40 km/h in the rush); "
       "Elmford to Castlebay 25 km at 80 km/h; and the link between Dunmore and Pinehill, 5 km at 50 km/h; Pinehill to "
       "Castlebay 6 km at 50 km/h. Fastest route from Elmford to Castlebay?",
       "fastest_route",
       R"({"roads":"Elmford-Dunmore 12, Dunmore-Castlebay 8, Elmford-Castlebay 25, Dunmore-Pinehill 5, Pinehill-Castlebay 6",
           "speeds":[60,40,80,50,50],"origin":"Elmford","destination":"Castlebay"})"},
      {"Quickest way from the airport (A) to Terminal 3 (T3)? Links, all two-way: A-B (Bus & Coach depot): 2.5 km, 60 "
       "km/h; A-T3: 6 km, 50 km/h; B-T3: 3 km, 40 km/h.",
       "fastest_route",
       R"({"roads":"A-B 2.5, A-T3 6, B-T3 3","speeds":[60,50,40],"origin":"A","destination":"T3","directed":false})"},
      {"travel time table between P, Q and R pls: P-Q 10km (60km/h), Q-R 14km (70), and the P-R link 20km at 90km/h",
       "travel_time_skim", R"({"roads":"P-Q 10, Q-R 14, P-R 20","speeds":[60,70,90]})"},
      {"Fastest way from home (H) to the office (O)? H to the old mill M is 2 km at 40 km/h; M to O is 3 km at 30 "
       "km/h; H to the ring road R is 4 km at 60 km/h; R to O is 5 km at 70 km/h.",
       "fastest_route",
       R"({"roads":"H-M 2, M-O 3, H-R 4, R-O 5","speeds":[40,30,60,70],"origin":"H","destination":"O"})"},
  };
  for (const Solved& c : networks) expect_solved(c);
}

// An alternative whose name ends in a word of a nest of its own ("drive
// alone"), said again where its nest is told, is in that nest with the
// others named beside it, never alone.
TEST(AskDataShapes, AnAlternativesNameSaidAgainIsNoNestOfItsOwn) {
  const Solved nests[] = {
      {"Nested logit: drive alone (V = 0.3), carpool (V = -0.2), bus (V = -0.5) and tram (V = -0.1). Drive alone and "
       "carpool are in the car nest with lambda 0.6, and bus and tram are in the transit nest with lambda 0.8. "
       "Probabilities?",
       "nested_logit", R"({"V":[0.3,-0.2,-0.5,-0.1],"nest":[1,1,2,2],"lam":[0.6,0.8]})"},
  };
  for (const Solved& c : nests) expect_solved(c);
}

// Zone records of equal width: the observed column is the one the words
// name as what is regressed (a header, an arrow, the words with the first
// row), the zones' own numbers are no predictor, and the zone to forecast
// is read after the data in the predictors' order. Where nothing says which
// column is observed, the rows are left for the user to say.
TEST(AskDataShapes, ZoneRecordsTakeTheirObservedColumnFromTheWords) {
  const Solved read[] = {
      // tuples under a header that names the observed column last
      {"Count survey at five depots (drivers, vans, daily trips): (40, 12, 95), (65, 20, 150), (22, 8, 60), (80, 30, "
       "210), (51, 15, 118). Regress trips on drivers and vans and forecast a depot with 58 drivers and 18 vans.",
       "trip_generation_regression",
       R"({"X":[[40,12],[65,20],[22,8],[80,30],[51,15]],"y":[95,150,60,210,118],"x_new":[58,18]})"},
      // a sentence per zone, the first naming its cells, thousands
      // separators; the new zone asked for with "generate"
      {"Trip rates for the estate study. Zone 1: 310 households, 90 jobs, 1,420 trips. Zone 2: 480, 150, 2,130. "
       "Zone 3: 205, 60, 940. Zone 4: 655, 240, 2,980. Fit trips against households and jobs; what would a zone "
       "with 400 households and 120 jobs generate?",
       "trip_generation_regression",
       R"({"X":[[310,90],[480,150],[205,60],[655,240]],"y":[1420,2130,940,2980],"x_new":[400,120]})"},
      // a pipe table whose first column only numbers the zones
      {"Zone | Homes | Jobs | Trips\n1 | 420 | 130 | 1,870\n2 | 260 | 310 | 1,540\n3 | 610 | 90 | 2,450\n4 | 350 | "
       "220 | 1,810\n5 | 500 | 170 | 2,260\nRegress trips on homes and jobs, then forecast a zone of 450 homes and "
       "200 jobs.",
       "trip_generation_regression",
       R"({"X":[[420,130],[260,310],[610,90],[350,220],[500,170]],"y":[1870,1540,2450,1810,2260],"x_new":[450,200]})"},
      // the predictors in brackets, what they give after them, told once
      // by an arrow in the header
      {"Shop survey, (staff, floor area) -> evening trips: (12, 800) 310; (30, 1500) 640; (8, 450) 190; (22, 1250) "
       "520; (17, 900) 400. Fit trips with a constant and tell me what a store with 20 staff and 1,100 floor area "
       "would draw.",
       "trip_generation_regression",
       R"({"X":[[12,800],[30,1500],[8,450],[22,1250],[17,900]],"y":[310,640,190,520,400],"x_new":[20,1100]})"},
      // a line per zone, labelled "z1", "z2" ...
      {"Trip generation from the survey lines, [homes, jobs] -> peak trips:\nz1 [150, 40] 610\nz2 [320, 75] 1240\nz3 "
       "[90, 160] 700\nz4 [260, 20] 930\nfit trips = b0 + b1*homes + b2*jobs and predict a zone with 200 homes and 60 "
       "jobs",
       "trip_generation_regression",
       R"({"X":[[150,40],[320,75],[90,160],[260,20]],"y":[610,1240,700,930],"x_new":[200,60]})"},
      // rows named by any word under a header in brackets
      {"Yard survey (staff, forklifts, daily truck trips): north 60, 8, 140; quay 95, 14, 230; depot 40, 5, 90; "
       "annex 120, 20, 300. Fit trips against staff and forklifts, then what would a yard with 80 staff and 10 "
       "forklifts make?",
       "trip_generation_regression",
       R"({"X":[[60,8],[95,14],[40,5],[120,20]],"y":[140,230,90,300],"x_new":[80,10]})"},
      // the header names the observed column by its last word only
      {"Warehouse sites (floor area ksf, dock doors, truck trips/day): 210/30/260, 380/55/470, 150/20/190, "
       "540/80/700. Regression with intercept, then forecast a new 300 ksf site with 42 doors.",
       "trip_generation_regression",
       R"({"X":[[210,30],[380,55],[150,20],[540,80]],"y":[260,470,190,700],"x_new":[300,42]})"},
  };
  for (const Solved& c : read) expect_solved(c);
  const Unsure unsure[] = {
      // the observed column named in the middle
      {"Zone records (households, trips, jobs): (300, 1400, 90), (450, 2000, 160), (210, 950, 70), (620, 2800, 230). "
       "Fit the trip generation regression.",
       "observed trips"},
      // only what is regressed on what, no order of the columns
      {"Trip generation: regress trips on jobs and households. Data: 120 300 650; 250 420 1150; 80 210 420; 300 500 "
       "1400.",
       "observed trips"},
  };
  for (const Unsure& c : unsure) expect_unsure(c);
}

// The row of an origin told by a comma after its numbered zone, by an arrow
// after its bare number, or by its place in the order ("from the second",
// "... from the third"): such rows begin at the first zone. Rows that begin
// later, or leave a zone out, say too little of which origin is which and
// are not read.
const Solved kRowsByOrderOrMark[] = {
    {"Distribute with a gravity model, exponential deterrence, beta 0.05. Origins produce 700, 200 and 400; "
     "destinations attract 300, 600 and 400. Times in min from zone 1 are 3, 9 and 14; from zone 2, 9, 4 and 7; from "
     "zone 3, 14, 7 and 2.",
     "gravity_model",
     R"({"O":[700,200,400],"D":[300,600,400],"costs":[[3,9,14],[9,4,7],[14,7,2]],"beta":0.05,"deterrence":"exponential"})"},
    {"gravity, power deterrence exponent 1.6: productions 250, 350, 150, attractions 420, 180, 150. times in min from "
     "1 -> 6, 13, 20; from 2 -> 13, 5, 8; from 3 -> 20, 8, 3",
     "gravity_model",
     R"({"O":[250,350,150],"D":[420,180,150],"costs":[[6,13,20],[13,5,8],[20,8,3]],"beta":1.6,"deterrence":"power"})"},
    {"Doubly constrained gravity model with power deterrence, exponent 2. The three hamlets produce 90, 60 and 50 "
     "trips and attract 80, 70 and 50. Walking times in minutes from the first, 2, 7 and 12; from the second, 7, 3 "
     "and 9; from the third, 12, 9 and 4.",
     "gravity_model",
     R"({"O":[90,60,50],"D":[80,70,50],"costs":[[2,7,12],[7,3,9],[12,9,4]],"beta":2,"deterrence":"power"})"},
    {"Gravity model, exponential deterrence, beta 0.09: productions 410 and 290, attractions 350 and 350. Minutes of "
     "travel are 5 and 16 from the first; 16 and 6 from the second.",
     "gravity_model",
     R"({"O":[410,290],"D":[350,350],"costs":[[5,16],[16,6]],"beta":0.09,"deterrence":"exponential"})"},
    {"Furness it: the base matrix has first row 40, 12, 7; second row 9, 33, 15; third row 6, 10, 28. New row totals "
     "75, 70 and 55, new column totals 65, 70 and 65.",
     "furness_balancing", R"({"base":[[40,12,7],[9,33,15],[6,10,28]],"O":[75,70,55],"D":[65,70,65]})"},
};

TEST(AskDataShapes, RowsToldByOrderOrMarkAreRead) {
  for (const Solved& c : kRowsByOrderOrMark) expect_solved(c);
  // Rows that begin at the second origin: which row is the first's is unsaid.
  expect_unsure({"Gravity model, exponential deterrence, beta 0.1: productions 300, 200 and 100, attractions 250, 200 "
                 "and 150. Times in minutes from the second, 8, 3 and 6; from the third, 11, 6 and 2.",
                 "travel cost (time) matrix"});
  expect_unsure({"Furness it: the base matrix has second row 9, 33, 15; third row 6, 10, 28. New row totals 75, 70 and "
                 "55, new column totals 65, 70 and 65.",
                 "base-year trip matrix"});
}

// A square matrix pasted one row a line, bare, in brackets, under a header
// that numbers its columns or with each row's label before it, is read as
// the matrix the words above it name. Lines of as many numbers that are
// not as many as each line holds are no matrix.
const Solved kMatrixLines[] = {
    {"Furness balancing. Seed matrix (rows are origins):\n[35 0 12]\n[8 41 0]\n[0 16 27]\nTarget row totals 60, 70, "
     "50; target column totals 55, 75, 50.",
     "furness_balancing", R"({"base":[[35,0,12],[8,41,0],[0,16,27]],"O":[60,70,50],"D":[55,75,50]})"},
    {"Doubly constrained gravity model, exponential deterrence, beta 0.07. Productions 520, 380; attractions 450, 450.\n"
     "Travel times (min), rows = origins:\n      1    2\n  1   7   19\n  2  17    9",
     "gravity_model",
     R"({"O":[520,380],"D":[450,450],"costs":[[7,19],[17,9]],"beta":0.07,"deterrence":"exponential"})"},
    {"Base matrix\n      c1   c2   c3\nr1    14   30    9\nr2    22    6   18\nr3     5   11   40\nrow totals 70, 60, "
     "75 and column totals 50, 55, 100. Balance it with Furness.",
     "furness_balancing",
     R"({"base":[[14,30,9],[22,6,18],[5,11,40]],"O":[70,60,75],"D":[50,55,100]})"},
};

TEST(AskDataShapes, MatricesPastedOneRowALineAreRead) {
  for (const Solved& c : kMatrixLines) expect_solved(c);
  // Two rows of three: not square, so which cells are whose is unsaid.
  expect_unsure({"Furness balancing. Seed matrix (rows are origins):\n35 0 12\n8 41 0\nTarget row totals 47, 49; "
                 "target column totals 43, 41, 12.",
                 "base-year trip matrix"});
}
