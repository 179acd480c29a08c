// The result asked for heads every solved answer: the reader picks it from
// the asking clause's words against each result's words, and the answer's
// value, unit and meaning are that result's, never simply the capability's
// first. Where the words name no one result, the first result stays and the
// answer lists the results it gives; a result of another capability with the
// same inputs, asked for, is never answered with this capability's.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ask_answer_text.h"
#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::Asked;
using ask_test::expect_headline;
using ask_test::member;

std::string headline_of(const json::Value& a) {
  const json::Value* answer = a.find("answer");
  return answer != nullptr ? member(*answer, "solved_for") : "";
}

TEST(AskResults, ManyServerQueueHeadsTheAskedResult) {
  const Asked cases[] = {
      {"Passengers arrive at 50 per hour at a ticket hall with 3 windows, each serving 20 per hour. What is the "
       "average wait in the queue?",
       "mmc_queue", "Wq"},
      {"Lorries reach a weigh station at 600 veh/h and 3 servers each process 250 veh/h. Find the mean queue length.",
       "mmc_queue", "Lq"},
      {"What is the mean number waiting when 1100 veh/h arrive at 4 toll booths that each serve 320 veh/h?",
       "mmc_queue", "Lq"},
      {"Five check-in desks serve 24 passengers/h each and 100 passengers/h arrive. What is the probability that a "
       "passenger has to wait?",
       "mmc_queue", "P_wait"},
      {"A car wash has 2 bays, each washing 10 cars/h, and 16 cars/h arrive. How long does a car wait on average?",
       "mmc_queue", "Wq"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskResults, QueueResultsAskedInEveryWording) {
  const Asked cases[] = {
      // a count of those waiting is the queue, whatever waits
      {"M/M/1 pay window: 24 veh/h arrive and it serves 30 veh/h. Average number of vehicles waiting?", "mm1_queue",
       "Lq"},
      {"M/M/1 kiosk: 15 per hour arrive and it serves 20 per hour. How many customers are waiting, on average?",
       "mm1_queue", "Lq"},
      {"M/M/1 toll booth: 250 veh/h arrive and it serves 300 veh/h. What is the average queue?", "mm1_queue", "Lq"},
      // the last noun of the asked phrase is what is asked: a queue's wait
      // or delay is a time, whatever word about the queue comes first
      {"M/M/1 toll booth: 250 veh/h arrive and it serves 300 veh/h. What is the average queue wait?", "mm1_queue", "Wq"},
      {"A gate serves each car in exactly 15 s and 160 cars an hour arrive at random. Mean queueing delay?", "md1_queue",
       "Wq"},
      {"Three kiosks each sell to 40 people an hour, random service, 100 people an hour turn up. How long is the queue "
       "wait?",
       "mmc_queue", "Wq"},
      {"Three kiosks each sell to 40 people an hour, random service, 100 people an hour turn up. Average queue time?",
       "mmc_queue", "Wq"},
      // the chance of having to wait at one server is its utilisation
      {"M/M/1 weighbridge: lorries arrive at 14 per hour and it weighs 20 per hour. What is the chance a lorry has to "
       "wait?",
       "mm1_queue", "rho"},
      {"M/M/1: arrival rate 40 veh/h, service rate 60 veh/h. Probability that an arrival must wait?", "mm1_queue", "rho"},
      {"M/M/1 ticket clerk: 30 per hour arrive and he serves 45 per hour. How busy is he?", "mm1_queue", "rho"},
      // "spends" is said of the time, never a speed
      {"M/M/1 queue, 18 veh/h arriving and 24 veh/h served: what is the average time a vehicle spends in the system?",
       "mm1_queue", "W"},
      {"M/M/1 queue, 18 veh/h arriving and 24 veh/h served: how long does a vehicle spend waiting in the queue?",
       "mm1_queue", "Wq"},
      // two results asked, the first said in one word, heads the answer
      {"M/M/1 queue, 18 veh/h arriving and 24 veh/h served: utilization and average queue?", "mm1_queue", "rho"},
      {"M/M/1 queue, 18 veh/h arriving and 24 veh/h served. Find the utilisation and the mean time in the system.",
       "mm1_queue", "rho"},
      {"M/M/1 queue, 18 veh/h arriving and 24 veh/h served. Find the mean time in the system and the utilisation.",
       "mm1_queue", "W"},
      // the asked result after a heading word of a worked problem or of a translation
      {"Known: M/M/1 gate, 18 veh/h arriving, 24 veh/h served. Seek: mean waiting time in the queue.", "mm1_queue", "Wq"},
      // a later request for the answer's precision only asks nothing
      {"M/M/1 gate, 18 veh/h arriving, 24 veh/h served. What is Lq? Give 3 sig figs.", "mm1_queue", "Lq"},
      {"M/M/1 gate, 18 veh/h arriving, 24 veh/h served: mean time in the system? State it to 2 decimal places.",
       "mm1_queue", "W"},
      {"Given: M/M/1 booth, 18 veh/h arriving, 24 veh/h served. Solve for the average number in the system.", "mm1_queue",
       "L"},
      // several servers: a mean wait is a time, a wait that must be is a chance
      {"Four inspectors each clear 12 trucks an hour; 40 trucks an hour arrive. Mean wait?", "mmc_queue", "Wq"},
      {"M/M/c with 2 servers: 36 veh/h arrive, each serves 24 veh/h. Probability a vehicle must wait?", "mmc_queue",
       "P_wait"},
      {"M/M/c with 2 servers: 36 veh/h arrive, each serves 24 veh/h. Average number of vehicles waiting?", "mmc_queue",
       "Lq"},
      // the time in the queue is the wait, never the time in the system nor a count
      {"M/M/1 car park barrier, 40 cars/h arriving and 50 cars/h served. Mean time in the queue?", "mm1_queue", "Wq"},
      {"Single pump, M/M/1: 22 cars an hour arrive, 30 an hour are served. Average time in line?", "mm1_queue", "Wq"},
      {"Constant-time M/D/1 gate: 300 veh/h arrive, 400 veh/h served. What is the average queueing time?", "md1_queue",
       "Wq"},
      {"Multi-server queue at a gate: three guards each clear 25 per hour and 60 per hour arrive. Mean time in queue?",
       "mmc_queue", "Wq"},
      // a count of any who wait is the queue; how long they wait is the wait
      {"M/M/c queue: travellers arrive at 45 per hour and three screeners each clear 18 per hour. Average number of "
       "travellers waiting?",
       "mmc_queue", "Lq"},
      {"M/M/1 clinic desk: arrivals 40 per hour, service 50 per hour. How long are patients waiting in the queue?",
       "mm1_queue", "Wq"},
      {"M/M/1 clinic desk: arrivals 40 per hour, service 50 per hour. How many patients are waiting?", "mm1_queue",
       "Lq"},
      // a headway or gap bounded below or above is the share on that side
      {"What share of gaps is below 2.5 s when volume is 1000 veh/h?", "headway_probability", "P_lt"},
      {"At 650 veh/h, how likely is a headway shorter than 2 s?", "headway_probability", "P_lt"},
      {"At 650 veh/h, what proportion of headways are above 3 s?", "headway_probability", "P_ge"},
      {"Negative exponential headways at 900 veh/h: chance of a headway over 6 s?", "headway_probability", "P_ge"},
      // a constant service
      {"An automatic barrier with a constant service of 500 veh/h and 380 veh/h arriving at random: mean time spent "
       "waiting?",
       "md1_queue", "Wq"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskResults, CapacityModelsHeadTheAskedResult) {
  const Asked cases[] = {
      {"Under Greenshields, a freeway lane has a free-flow speed of 110 km/h and a jam density of 140 veh/km. What "
       "is the optimum density?",
       "greenshields_capacity", "k_m"},
      {"Greenshields model, free speed 90 km/h, jam density 160 veh/km: find the speed at capacity.",
       "greenshields_capacity", "v_m"},
      {"Greenshields model, free speed 90 km/h, jam density 160 veh/km: what is the capacity?",
       "greenshields_capacity", "q_max"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

// Asking words the model knows from other capabilities, but that name no
// result of any other, are no evidence of another question: the result the
// clause names is this capability's own.
TEST(AskResults, WordsThatNameNoOtherResultLeaveTheAskedOne) {
  const Asked cases[] = {
      {"Radius 95 m, superelevation 3%, buses at 50 km/h. what side friction r they pulling?", "side_friction_demand",
       "f"},
      {"radius 210 m, e 6%, trucks at 80 kph - what side friction r they pulling through there?", "side_friction_demand",
       "f"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

// A result asked by its own symbol, as written or with a superscript power,
// heads the answer in the order asked; a symbol with a value after it is a
// value stated, not a result asked.
TEST(AskResults, ResultsAskedByTheirSymbols) {
  const Asked cases[] = {
      {"Greenshields fit on speeds 78, 61, 39, 22 km/h and densities 18, 44, 72, 93 veh/km. What is R²?",
       "greenshields_fit", "r2"},
      {"Greenshields fit on speeds 78, 61, 39, 22 km/h and densities 18, 44, 72, 93 veh/km: the r2 of the line?",
       "greenshields_fit", "r2"},
      {"Greenshields fit, speeds 78, 61, 39, 22 km/h vs densities 18, 44, 72, 93 veh/km: give vf and capacity.",
       "greenshields_fit", "vf"},
      {"Greenshields fit, speeds 78, 61, 39, 22 km/h vs densities 18, 44, 72, 93 veh/km: what are kj and vf?",
       "greenshields_fit", "kj"},
      {"M/M/1 with arrivals 20 per hour and service 25 per hour. Find Wq and Lq.", "mm1_queue", "Wq"},
      {"M/M/1 with arrivals 20 per hour and service 25 per hour. Find Lq and Wq.", "mm1_queue", "Lq"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

// "Report", "quote", "state" and "give" open a request that names the
// result; a report named as a source asks nothing.
TEST(AskResults, AReportedResultIsTheAskedOne) {
  const Asked cases[] = {
      {"Single booth, M/M/1: 30 cars/h arrive, service rate 45 cars/h. Report Lq.", "mm1_queue", "Lq"},
      {"Single booth, M/M/1: 30 cars/h arrive, service rate 45 cars/h. Report the mean queue length.", "mm1_queue", "Lq"},
      {"Single booth, M/M/1: 30 cars/h arrive, service rate 45 cars/h. State W.", "mm1_queue", "W"},
      {"Single booth, M/M/1: 30 cars/h arrive, service rate 45 cars/h. Quote the average wait in the queue.",
       "mm1_queue", "Wq"},
      {"Single booth, M/M/1: 30 cars/h arrive, service rate 45 cars/h. Give the utilisation.", "mm1_queue", "rho"},
      {"A car brakes from 90 km/h at 5 m/s^2. Report the time to stop.", "braking_distance", "t"},
      {"M/M/1 queue, 30 cars/h arriving and a service rate of 45 cars/h as the site report gives them. Mean wait in "
       "the queue?",
       "mm1_queue", "Wq"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

// Qualifiers listed after a plural noun, and symbols written without their
// underscore, head the answer in the order asked.
TEST(AskResults, TheFirstResultAskedHeadsWhateverItsWording) {
  const Asked cases[] = {
      {"Greenshields road: free-flow 80 km/h, jam density 140 veh/km, flow 1500 veh/h. What are the speeds, congested "
       "and uncongested?",
       "greenshields_speed_at_flow", "v_2"},
      {"Greenshields road: free-flow 80 km/h, jam density 140 veh/km, flow 1500 veh/h. The two speeds, uncongested and "
       "congested?",
       "greenshields_speed_at_flow", "v_1"},
      {"Greenshields road: free-flow 80 km/h, jam density 140 veh/km, flow 1500 veh/h. Give the densities: congested "
       "then uncongested.",
       "greenshields_speed_at_flow", "k_2"},
      {"Greenshields road: free-flow 80 km/h, jam density 140 veh/km, flow 1500 veh/h. What is k2?",
       "greenshields_speed_at_flow", "k_2"},
      {"Greenshields road: free-flow 80 km/h, jam density 140 veh/km, flow 1500 veh/h. What are v2 and k1?",
       "greenshields_speed_at_flow", "v_2"},
      {"Single booth, M/M/1: 30 cars/h arrive, service rate 45 cars/h. What are the mean queue length and the "
       "utilisation (%)?",
       "mm1_queue", "Lq"},
      {"Single booth, M/M/1: 30 cars/h arrive, service rate 45 cars/h. Utilisation (%) and mean queue length?",
       "mm1_queue", "rho"},
      // the time from one place to another over a network is its fastest
      // route's, not the matrix of every pair
      {"Roads P-Q 3 km, Q-S 4 km, P-R 6 km, R-S 2 km, speeds 50, 60, 80 and 40 km/h. What is the travel time from P to "
       "S?",
       "fastest_route", "time"},
      {"Network links [K-L 5, L-M 2, K-M 9] at 30, 50 and 70 km/h: how long does it take to drive from K to M?",
       "fastest_route",
       "time"},
  };
  for (const Asked& c : cases) expect_headline(c);
  const json::Value every =
      ask::ask("Network links [K-L 5, L-M 2, K-M 9] at 30, 50 and 70 km/h: travel times between every pair of places?");
  EXPECT_EQ(member(every, "capability"), "transport_travel_time_skim") << json::write(every);
}

TEST(AskResults, QueueReplayHeadsTheAskedResult) {
  const Asked cases[] = {
      {"Trucks reach one loading dock at times [0, 6, 9, 30] min and each needs 8 min, first come first served. "
       "What is the average wait?",
       "fifo_queue_simulation", "mean_wait"},
      {"Trucks reach one loading dock at times [0, 6, 9, 30] min and each needs 8 min, first come first served. "
       "What is the longest wait?",
       "fifo_queue_simulation", "max_wait"},
      {"Trucks reach one loading dock at times [0, 6, 9, 30] min and each needs 8 min, first come first served. "
       "When does the last truck leave?",
       "fifo_queue_simulation", "last_departure"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

// Each capability with several results, topic by topic: the words an
// engineer asks for one result by make it the headline, whatever word of
// another result the question also holds ("how long is the queue" is a
// count, "no more than 3" a count at most).
struct Headline {
  const char* key;       // without the "transport_" prefix
  const char* question;
  const char* target;
};

void expect_target(const Headline& c) {
  const json::Value a = ask::ask(c.question);
  EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question;
  EXPECT_EQ(member(a, "target"), c.target) << c.question << "\n  " << member(a, "message");
  if (member(a, "outcome") == "SOLVED") {
    EXPECT_EQ(headline_of(a), c.target) << c.question;
  }
}

TEST(AskResults, EveryAskedResultHeadsItsAnswer) {
  const Headline cases[] = {
      // Braking and stopping.
      {"braking_distance", "A car at 80 km/h brakes at 6 m/s^2. How long does it take to stop?", "t"},
      {"braking_distance", "A car at 25 m/s brakes at 7 m/s^2. What length of road does it use to stop?", "d"},
      {"impact_speed",
       "A car at 100 km/h, obstacle 70 m away, reaction time 1.2 s, friction 0.55, level. How fast is it going when "
       "it strikes the obstacle?",
       "v_impact"},
      // Highway geometry.
      {"simplified_curve_formula",
       "A curve of radius 250 m has e = 0.08 and f = 0.12. What speed does the simplified formula give?", "v"},
      {"passing_sight_distance",
       "Passing at 80 km/h, speed difference 15 km/h, acceleration 2.3 km/h/s, t1 = 4 s, t2 = 10 s, clearance 75 m. "
       "How far does the passing car travel in the opposing lane?",
       "d2"},
      {"passing_sight_distance",
       "Passing at 80 km/h, speed difference 15 km/h, acceleration 2.3 km/h/s, t1 = 4 s, t2 = 10 s, clearance 75 m. "
       "How far does the oncoming vehicle travel?",
       "d4"},
      {"crest_curve_sight_distance",
       "A crest curve 300 m long joins grades of +2.5% and -3%. What sight distance does it give?", "S"},
      // the result the interrogative names, though an asking verb follows
      // its subject and the values after it
      {"crest_curve_sight_distance",
       "What sight distance does a crest curve give for a 180 m length, with grades of +3% and -1%?", "S"},
      {"crest_curve_sight_distance",
       "How much sight distance does the crest give over its 250 m length, grades +2.5% and -1.5%?", "S"},
      {"braking_distance", "Which braking time would you estimate for a car braking at 5 m/s^2 from 90 km/h?", "t"},
      // Mode choice.
      {"logsum_user_benefit",
       "Utilities go from [-1.0, -1.5] to [-1.0, -1.1] with a cost coefficient of -0.2. What is the new logsum?",
       "logsum1"},
      {"logit_mode_shares", "With utilities car -0.5, bus -1.1 and train -0.9, what is the logsum?", "logsum"},
      // Queueing.
      {"mm1_queue", "A single toll booth serves 500 veh/h and 400 veh/h arrive. How long is the queue on average?",
       "Lq"},
      {"mm1_queue",
       "A single toll booth serves 500 veh/h and 400 veh/h arrive. What percentage of the time does the booth sit "
       "idle?",
       "P0"},
      {"mm1_queue",
       "A single toll booth serves 500 veh/h and 400 veh/h arrive. What is the probability that there are no cars "
       "at the booth?",
       "P0"},
      {"mm1_queue", "One toll booth serves 600 veh/h and 450 veh/h arrive. What fraction of the time is the booth busy?",
       "rho"},
      {"mm1_queue",
       "A single toll booth serves 500 veh/h and 400 veh/h arrive. How long does a car wait in line on average?",
       "Wq"},
      {"mm1_queue",
       "A single toll booth serves 500 veh/h and 400 veh/h arrive. What is the average time a car spends at the "
       "booth, service included?",
       "W"},
      {"mm1_queue",
       "One toll booth serves 600 veh/h and 450 veh/h arrive. How many cars are at the booth, counting the one "
       "being served?",
       "L"},
      {"mmc_queue", "Three toll booths each serve 400 veh/h and 1000 veh/h arrive. How long is the queue on average?",
       "Lq"},
      {"md1_queue",
       "A machine serves each car in exactly 5 min and 9 cars/h arrive. How long does a car wait in the queue?", "Wq"},
      {"erlang_b_blocking",
       "A car park has 20 spaces, cars arrive at 30 per hour and stay 40 min on average with no waiting room. How "
       "many cars per hour are turned away?",
       "lost_per_h"},
      {"fifo_queue_simulation",
       "Buses reach a single stop bay at times [0, 2, 3, 4, 20] min and each needs 5 min. How many buses are "
       "waiting at most?",
       "max_queue"},
      // Railway operations.
      {"train_running_time",
       "Stations are 2 km apart, the line speed is 100 km/h, acceleration 1.1 m/s^2 and braking 1.3 m/s^2. What is "
       "the highest speed the train reaches between them?",
       "v_peak"},
      // Route planning.
      {"fastest_route",
       "Roads [A-B 10, B-C 12, A-C 30] with speeds [60, 80, 100] km/h. How long does the quickest trip from A to C "
       "take?",
       "time"},
      {"fastest_route",
       "Roads [A-B 10, B-C 12, A-C 30] with speeds [60, 80, 100] km/h. How many km long is the fastest route from A "
       "to C?",
       "distance"},
      // Traffic flow.
      {"greenshields_speed_at_flow",
       "Greenshields stream, free speed 100 km/h, jam density 150 veh/km, flow 2800 veh/h. How fast do cars move in "
       "the congested state?",
       "v_2"},
      {"greenshields_capacity",
       "Greenshields, free speed 100 km/h, jam density 120 veh/km: what speed gives the maximum flow?", "v_m"},
      {"poisson_arrivals", "600 veh/h arrive. What is the probability of no more than 3 arrivals in 30 s?", "P_le"},
      {"poisson_arrivals", "600 veh/h arrive. What is the probability of 3 or more arrivals in 30 s?", "P_ge"},
      {"poisson_arrivals",
       "Flow 360 veh/h. What is the probability that more than 2 cars arrive in a 20 s interval?", "P_ge"},
      {"bottleneck_queue",
       "An incident cuts capacity from 4000 veh/h to 2000 veh/h for 30 min while 3200 veh/h arrive. How long does "
       "the queue get at its worst?",
       "Q_max"},
      {"bottleneck_queue",
       "A crash cuts capacity from 3600 veh/h to 1800 veh/h for 20 min while 2800 veh/h arrive. When does the queue "
       "dissipate?",
       "T"},
      {"interval_queue",
       "Arrivals per 15 min are [500, 600, 700, 400] and capacity is 550 per interval. What is the largest queue?",
       "Q_max"},
      {"shockwave_speed",
       "Upstream flow 1500 veh/h at 25 veh/km meets downstream flow 1000 veh/h at 100 veh/km. In which direction "
       "does the shockwave move?",
       "direction"},
      {"greenshields_shockwave",
       "Greenshields with free speed 90 km/h and jam density 160 veh/km; upstream density 30 veh/km, downstream 120 "
       "veh/km. How fast does the shock move?",
       "u"},
      // Traffic signals.
      {"signal_queue_uniform_delay",
       "Arrivals 600 veh/h, saturation flow 1800 veh/h, red 40 s, green 30 s. How long does a driver wait on "
       "average?",
       "d_uniform"},
      {"signal_queue_shockwave",
       "At a signal, arrivals 1200 veh/h at 20 veh/km, jam density 150 veh/km, discharge 1800 veh/h at 60 veh/km, "
       "red 45 s. When is the queue at its longest?",
       "t_max"},
      {"signal_queue_shockwave",
       "At a signal, arrivals 1200 veh/h at 20 veh/km, jam density 150 veh/km, discharge 1800 veh/h at 60 veh/km, "
       "red 45 s. How fast does the back of the queue move upstream?",
       "w_queue"},
      {"signal_queue_shockwave",
       "Arrivals 1000 veh/h at 18 veh/km, jam density 140 veh/km, discharge 1700 veh/h at 55 veh/km, red 40 s. How "
       "long is the queue at its longest, in metres?",
       "L_max"},
      // Vehicle dynamics and performance.
      {"lateral_load_transfer",
       "A 1500 kg car corners at 0.6 g with its centre of gravity 0.55 m high and a track of 1.5 m. How much load "
       "moves to the outer wheels?",
       "dW"},
      {"overtaking_manoeuvre",
       "A car behind a truck at 70 km/h accelerates at 1.2 m/s^2 and must gain 40 m. How fast is it going when the "
       "overtaking is complete?",
       "v_f"},
      {"vehicle_resistance",
       "A 1400 kg car at 100 km/h with Cd 0.3 and frontal area 2.2 m^2. How much power is needed to overcome the "
       "resistance?",
       "P"},
  };
  for (const Headline& c : cases) expect_target(c);
}

// Of several results asked together, the first asked heads the answer,
// whatever the shape of the request: two nouns after one asking word, two
// requests joined by "and", words that qualify the next request's noun. A
// result in the very unit asked is the one in that unit; a last sentence
// that bounds what it counts asks, though no asking word opens it.
TEST(AskResults, TheFirstOfSeveralAskedResultsHeadsTheAnswer) {
  const Headline cases[] = {
      {"braking_distance", "A van travelling at 70 km/h brakes at 5.5 m/s^2. What distance does it need, and how long?",
       "d"},
      {"braking_distance", "A van travelling at 70 km/h brakes at 5.5 m/s^2. How long, and how far does it go?", "t"},
      {"braking_distance", "A van travelling at 70 km/h brakes at 5.5 m/s^2. What is the time and the distance to stop?",
       "t"},
      {"braking_distance", "A van travelling at 70 km/h brakes at 5.5 m/s^2. How far and how long?", "d"},
      {"acceleration_distance", "A car accelerates from 40 to 100 km/h at 1.2 m/s^2. How long does it take and how far "
       "does it go?", "t"},
      {"acceleration_under_power", "A 1500 kg car with 75 kW accelerates from 20 to 100 km/h, Cd 0.32, frontal area 2.2 "
       "m^2. How long and how far?", "t"},
      {"mm1_queue", "A single toll booth serves 500 veh/h and 400 veh/h arrive. What is the queue length and how long "
       "do cars wait?", "Lq"},
      {"mm1_queue", "A single toll booth serves 500 veh/h and 400 veh/h arrive. Find the mean wait + the number in the "
       "system.", "Wq"},
      {"logit_elasticities", "Utilities [-1.2, -0.8, -2.1], attribute [30, 45, 20] min, coefficient -0.04 in a logit "
       "model. Find the direct and cross elasticities.", "direct"},
      {"time_and_space_mean_speed", "Spot speeds [52, 61, 48, 70, 55, 63] km/h were measured. Space-mean and time-mean "
       "speeds?", "SMS"},
      {"greenshields_capacity", "Greenshields with free-flow speed 100 km/h and jam density 120 veh/km. What are the "
       "optimum speed and density?", "v_m"},
      {"greenshields_speed_at_flow", "Greenshields, free speed 90 km/h, jam density 130 veh/km, flow 1800 veh/h. "
       "Density and speed on the congested branch?", "k_2"},
      {"overtaking_manoeuvre", "A car at 70 km/h overtakes, accelerating at 1.5 m/s^2, and must gain 60 m. Time, "
       "distance and final speed?", "t"},
      {"fifo_queue_simulation", "Trucks arrive at a single weighbridge at [0, 4, 6, 11, 13] min and take [5, 6, 4, "
       "7, 3] min each. Waits per person and the last departure?", "waits"},
      {"rail_station_headway", "Metro: line speed 80 km/h, acceleration 1.0 m/s^2, braking 1.1 m/s^2, 150 m trains, "
       "30 s dwell, 50 m margin: minimum headway, and how many trains an hour?", "h"},
      // a plural names every result it names alike, the first heading
      {"greenshields_speed_at_flow", "Greenshields, free speed 90 km/h, jam density 130 veh/km, flow 1800 veh/h. What "
       "are the two speeds?", "v_1"},
      // a unit asked for a later result is that one's
      {"vehicle_resistance", "A 1500 kg car at 100 km/h, Cd 0.3, frontal area 2.2 m^2. Total resistance and power "
       "needed in kW?", "F_total"},
      {"curve_safe_speed", "Radius 220 m, e = 0.06, side friction 0.14: find the safe speed (a) in m/s and (b) in "
       "km/h.", "v"},
      // the same result in the unit asked
      {"rollover_threshold", "A truck has a track width of 1.8 m and cg height 1.2 m on a curve of radius 100 m. What "
       "is the rollover speed in km/h?", "v_roll_kmh"},
      {"shockwave_speed", "Upstream flow 1800 veh/h at 25 veh/km meets downstream flow 1200 veh/h at 80 veh/km. What "
       "is the shockwave speed in m/s?", "u_ms"},
      {"top_speed", "A 1500 kg car with 100 kW, Cd 0.3 and frontal area 2.2 m^2. What is its top speed in km/h?",
       "v_max_kmh"},
      {"vehicle_resistance", "A 1500 kg car at 100 km/h, Cd 0.3, frontal area 2.2 m^2. How much power is needed in "
       "kW?", "P_kW"},
      {"bottleneck_queue", "An incident cuts capacity from 4000 veh/h to 1800 veh/h for 30 min while 3200 veh/h "
       "arrive. How long does the queue last in minutes?", "T_min"},
      // a bounded last sentence asks
      {"headway_probability", "Traffic flows at 600 veh/h with random arrivals. Probability that a headway is less "
       "than 4 s?", "P_lt"},
      {"poisson_arrivals", "Cars arrive at 360 veh/h at random. Probability of 2 or fewer cars in 30 s?", "P_le"},
      {"poisson_arrivals", "Cars arrive at 360 veh/h at random. Chance of more than 3 cars in a minute?", "P_ge"},
  };
  for (const Headline& c : cases) expect_target(c);
}

// A noun that several results are ("delay": the total per cycle, the
// average per vehicle) asks for one of them, never for the capability's
// first result of another noun (the largest queue), even where the
// capability is named after that noun: the one whose qualifier the question
// says, else the one the noun alone means (whose other words say nothing of
// their own); where the words fit two alike, the reader asks.
TEST(AskResults, ANounSeveralResultsShareHeadsTheOneTheWordsSettle) {
  const Asked settled[] = {
      {"Webster delay: cycle 110 s, effective green 50 s, arrivals 450 veh/h, saturation flow 1600 veh/h.",
       "signal_queue_uniform_delay", "d_uniform"},
      {"What is the delay at a signal with 60 s red, 40 s green, 500 veh/h arriving and a saturation flow of 1750 "
       "veh/h?",
       "signal_queue_uniform_delay", "d_uniform"},
      {"Signal approach, 60 s red and 40 s green, 500 veh/h arriving, saturation flow 1750 veh/h: total delay per "
       "cycle?",
       "signal_queue_uniform_delay", "D_total"},
      // a word after a value's unit labels the value ("a 90 s cycle"), as one
      // before it does, and asks for no result of its own
      {"90 s cycle, 40 s red, 450 veh/h arriving, 1500 veh/h saturation. Delay?", "signal_queue_uniform_delay",
       "d_uniform"},
      {"A 100 s cycle with 55 s of green; 500 veh/h arrive against a saturation flow of 1800 veh/h. What is the "
       "delay?",
       "signal_queue_uniform_delay", "d_uniform"},
      {"90 s cycle, 40 s red, 450 veh/h arriving, 1500 veh/h saturation. Delay per cycle?",
       "signal_queue_uniform_delay", "D_total"},
      {"Logit utilities [-0.7, -1.5, -1.1], travel times [30, 45, 35] min, time coefficient -0.05: elasticity of the "
       "shares to time?",
       "logit_elasticities", "direct"},
      {"Greenshields: free speed 85 km/h, jam density 135 veh/km, flow 1600 veh/h. When the stream is congested, what "
       "is its speed?",
       "greenshields_speed_at_flow", "v_2"},
      // the points of "w.r.t." end no sentence: the request after the data
      // stays whole
      {"Logit utilities [-0.7, -1.5, -1.1], travel times [30, 45, 35] min, time coefficient -0.05. Cross elasticity of "
       "the second share w.r.t. the first time?",
       "logit_elasticities", "cross"},
      // a remark after the question mark, with no value, leaves the question
      // to ask
      {"Fixed-time approach: 45 s red, 35 s green, arrivals 520 veh/h, saturation flow 1650 veh/h. Average delay per "
       "vehicle and largest queue? Uniform arrivals are fine for this.",
       "signal_queue_uniform_delay", "d_uniform"},
  };
  for (const Asked& c : settled) expect_headline(c);
  ask_test::expect_read(
      "Greenshields: free speed 85 km/h, jam density 135 veh/km, flow 1600 veh/h; the stream may be congested or "
      "uncongested. What speed goes with that flow?",
      "greenshields_speed_at_flow", R"({"vf":"85 km/h","kj":"135 1/km","q":"1600 1/h"})", "NEEDS_INPUT",
      "fit several results alike");
}

// A result that a capability with the same inputs gives and this one does
// not, asked for, leaves this capability unsolved: a blocking probability
// is no answer to how long or how many wait.
// A result asked for by its unit alone is the result of that kind: of
// several, the one the words name; one result in two units, the one in the
// unit asked.
TEST(AskResults, AResultAskedByItsUnitHeadsTheAnswer) {
  const Asked cases[] = {
      {"A 1500 kg car, Cd 0.32, frontal area 2.2 m2, rolling resistance 0.012: how many hp does it need to hold 110 "
       "km/h on the level?",
       "vehicle_resistance", "P"},
      {"Car: mass 1400 kg, drag coefficient 0.3, frontal area 2.1 m^2, rolling coefficient 0.015, speed 120 km/h. In "
       "kW?",
       "vehicle_resistance", "P_kW"},
      {"Need kW to keep a 1300 kg hatchback at 130 km/h: Cd 0.29, A 2.0 m^2, rolling resistance coefficient 0.011.",
       "vehicle_resistance", "P_kW"},
      {"M/M/1 booth: 40 cars per hour arrive and it serves 50 per hour. How many minutes in the queue?", "mm1_queue",
       "Wq"},
      {"Braking from 100 km/h at 6 m/s^2: how many seconds?", "braking_distance", "t"},
      {"Braking from 100 km/h at 6 m/s^2: how many metres?", "braking_distance", "d"},
      // "how far" asks a length and "how long does it take" a time, whatever
      // other words of time or length stand beside them
      {"Overtaking a truck at 80 km/h accelerating at 1.2 m/s2, gap 40 m: how far does it take?",
       "overtaking_manoeuvre", "d"},
      {"Overtaking a truck at 80 km/h accelerating at 1.2 m/s2, gap 40 m: how long does it take?",
       "overtaking_manoeuvre", "t"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskResults, ASiblingsResultIsNeverAnsweredWithOwnFirstResult) {
  const char* asked[] = {
      "Three pumps at a fuel station serve 30 cars/h each and 70 cars/h arrive. What is the average number of "
      "customers in the queue?",
      "Three pumps at a fuel station serve 30 cars/h each and 70 cars/h arrive. How many cars are in the system on "
      "average?",
  };
  for (const char* q : asked) {
    const json::Value a = ask::ask(q);
    EXPECT_FALSE(member(a, "outcome") == "SOLVED" && member(a, "capability") == "transport_erlang_b_blocking")
        << q << "\n  " << json::write(a);
  }
  // Nor is a question that asks for what a capability takes answered with
  // what it gives: the headlight sight distance of a sag curve is taken,
  // its length given.
  const std::pair<const char*, const char*> takes[] = {
      {"What sight distance does the sag curve give at night for a 150 m length, grades -3% and +2%?",
       "transport_sag_curve_headlight"},
      {"How much headlight sight distance does a 200 m sag curve from -4% to +2% give?", "transport_sag_curve_headlight"},
      {"What sight distance does a crest curve give for a 150 m length, with grades of +2% and -3%?",
       "transport_crest_curve_length"},
  };
  for (const auto& [q, key] : takes) {
    const json::Value a = ask::ask(q);
    EXPECT_FALSE(member(a, "outcome") == "SOLVED" && member(a, "capability") == key) << q << "\n  " << json::write(a);
  }
}

// A unit read by what it measures: a value in g is a deceleration, never a
// mass; a drag area is no frontal area and is left with a note saying why;
// a braking force is no tractive effort; the flow that arrives is no
// reduced capacity, whatever order the three flows come in.
struct Read {
  const char* question;
  const char* key;      // without the "transport_" prefix
  const char* inputs;   // every value read, as JSON
  const char* outcome;  // "SOLVED", or "NEEDS_INPUT" when the reader must ask
  const char* note;     // a piece of the message, or ""
};

TEST(AskResults, UnitsAreReadByWhatTheyMeasure) {
  const Read cases[] = {
      {"How long is the braking distance of a van at 70 km/h that decelerates at 0.55 g?", "braking_distance",
       R"({"v": "70 km/h", "a": "5.3936575 m/s^2"})", "SOLVED", ""},
      {"From 110 km/h, a car brakes at 0.8 g on dry asphalt. How far does it travel before stopping?",
       "braking_distance", R"({"v": "110 km/h", "a": "7.84532 m/s^2"})", "SOLVED", ""},
      {"A cyclist rides at 40 km/h with CdA 0.32 m² and air density 1.2 kg/m³. What is the aerodynamic drag force?",
       "vehicle_resistance", R"({"v": "40 km/h", "rho": "1.2 kg/m^3"})", "NEEDS_INPUT",
       "0.32 is a drag area, the drag coefficient times the frontal area"},
      {"What is the top speed of a 1200 kg car with 90 kW, a drag area of 0.62 m^2 and rolling coefficient 0.011?",
       "top_speed", R"({"m": "1200 kg", "P": "90 kW", "f_r": 0.011})", "NEEDS_INPUT",
       "0.62 is a drag area, the drag coefficient times the frontal area"},
      {"A 1400 kg car with CdA = 0.7 m^2, f_r 0.013 cruises at 100 km/h; what power does it need?",
       "vehicle_resistance", R"({"m": "1400 kg", "v": "100 km/h", "f_r": 0.013})", "NEEDS_INPUT",
       "0.7 is a drag area"},
      {"What is the top speed of a 1200 kg car with 90 kW, Cd 0.31, frontal area 2.1 m^2 and rolling coefficient "
       "0.011?",
       "top_speed", R"({"m": "1200 kg", "P": "90 kW", "C_D": 0.31, "A": "2.1 m^2", "f_r": 0.011})", "SOLVED", ""},
      {"A 450 t train at 140 km/h brakes with a brake effort of 350 kN, Davis A 6 kN, B 120 N·s/m, C 6 N·s²/m². "
       "What is the stopping distance?",
       "train_braking_distance",
       R"({"m": "450 t", "v1": "140 km/h", "F_b": "350 kN", "A": "6 kN", "B": "120 N*s/m", "C": "6 N*s^2/m^2"})",
       "SOLVED", ""},
      // a deceleration or drag factor in g where only a friction factor is taken
      {"Skid marks 38 m long; test skids on the same road averaged 0.71 g. How fast was the car going?", "skid_speed",
       R"({"d": "38 m", "f": 0.71})", "SOLVED", ""},
      {"A drag sled read 0.64 g; the skid was 95 ft. Initial speed from the skid marks?", "skid_speed",
       R"({"d": "95 ft", "f": 0.64})", "SOLVED", ""},
      {"A lane closure lasting 40 min cuts the capacity from 3800 veh/h to 1600 veh/h while 3100 veh/h arrive. What "
       "is the longest queue?",
       "bottleneck_queue", R"({"lam": "3100 1/h", "mu": "3800 1/h", "mu_r": "1600 1/h", "t_r": "40 min"})",
       "SOLVED", ""},
      {"Arrivals of 2600 veh/h reach a crash site where capacity falls to 1400 veh/h for 25 min from a usual "
       "3500 veh/h. Find the maximum queue.",
       "bottleneck_queue", R"({"lam": "2600 1/h", "mu": "3500 1/h", "mu_r": "1400 1/h", "t_r": "25 min"})",
       "SOLVED", ""},
  };
  for (const Read& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, c.outcome, c.note);
}

TEST(AskResults, AReviewersImperativeAsksForWhatItNames) {
  const Asked cases[] = {
      {"Approach at 55 km/h, driver reaction 1 s, braking at 3 m/s2 on a level road. Verify the yellow change "
       "interval.",
       "yellow_change_interval", "Y"},
      {"Approach at 55 km/h, driver reaction 1 s, braking at 3 m/s2 on a level road. Please confirm the yellow "
       "interval.",
       "yellow_change_interval", "Y"},
      {"One ticket window; 36 customers an hour arrive and it serves 45 an hour. Provide the utilisation and the mean "
       "number waiting.",
       "mm1_queue", "rho"},
      {"Linear speed-density relation, free-flow speed 95 km/h, jam density 125 veh/km. Confirm the capacity and the "
       "density at capacity.",
       "greenshields_capacity", "q_max"},
      {"Two-way links: P-Q 10 km at 60 km/h, Q-R 8 km at 50 km/h, P-R 25 km at 90 km/h. Identify the quickest route "
       "from P to R and its time.",
       "fastest_route", "route"},
      // a verb the words deny asks for nothing
      {"A car at 60 mph sees a stalled van 200 ft ahead, reacts in 1.5 s and brakes on a level road with friction "
       "0.6. Compute the speed at impact; the police file does not identify the grade.",
       "impact_speed", "v_impact"},
  };
  for (const Asked& c : cases) expect_headline(c);
  // checking a claimed value is no request for the result by name
  ask_test::expect_asked(
      "Check whether a 4 s yellow is long enough for an approach at 55 km/h, reaction 1 s, braking 3 m/s2, level "
      "road.");
}

TEST(AskResults, AWordOfPlaceNamesNoOtherCapabilitysResult) {
  const Asked cases[] = {
      {"A wall 6 m off the inner lane centreline of a curve of radius 350 m: sight distance available along the "
       "lane?",
       "sight_distance_from_offset", "S"},
      {"Trees stand 7 m from the centreline of the inside lane on a 280 m radius curve. Find the sight distance "
       "along the curve.",
       "sight_distance_from_offset", "S"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskResults, OfRadiusOrSpeedTheOneNotGivenHeadsTheAnswer) {
  const Asked cases[] = {
      {"Ramp radius 160 m, e 7 %, f 0.16 - simplified e+f formula", "simplified_curve_formula", "v"},
      {"Design speed 70 km/h, e = 6 %, f = 0.15. Simple e + f formula, please.", "simplified_curve_formula", "R"},
      {"Loop ramp, radius 150 m, superelevation 8 %, side friction 0.14: use the simple e + f formula. What does it "
       "give?",
       "simplified_curve_formula", "v"},
      // words that name no result of the capability: the one left open is the only answer
      {"Top speed round a loop ramp: R 180 m, e 6 %, f 0.15, simplified e+f formula", "simplified_curve_formula", "v"},
      {"Simplified e+f check for the slip: 65 km/h, e 7 %, f 0.16. How tight can it be?", "simplified_curve_formula",
       "R"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskResults, AParticipleAfterTheResultAsksForIt) {
  const Asked cases[] = {
      {"A 1400 kg hatchback coasts in neutral from 100 km/h to 60 km/h; Cd 0.32, frontal area 2.1 m2, rolling "
       "resistance 0.012. Distance covered?",
       "coast_down", "d"},
      {"A 1400 kg hatchback coasts in neutral from 100 km/h to 60 km/h; Cd 0.32, frontal area 2.1 m2, rolling "
       "resistance 0.012. What is the coast-down time?",
       "coast_down", "t"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

TEST(AskResults, AnAmountAfterByOfAComparisonIsTheSpeedDifference) {
  const ask_test::Case cases[] = {
      {"Passing sight distance, four components: the passing car averages 88 km/h, which exceeds the passed "
       "vehicle's speed by 15 km/h; acceleration 2.3 km/h/s, initial time 4.3 s, 10.4 s in the left lane, clearance "
       "75 m.",
       "passing_sight_distance",
       R"({"v": "88 km/h", "m_diff": "15 km/h", "a": "2.3 km/h/s", "t1": "4.3 s", "t2": "10.4 s", "d3": "75 m"})"},
      {"PSD: the passing car averages 90 km/h, faster than the truck it passes by 12 km/h; acceleration 2.3 km/h/s, "
       "initial time 4 s, 10 s in the left lane, clearance 80 m.",
       "passing_sight_distance",
       R"({"v": "90 km/h", "m_diff": "12 km/h", "a": "2.3 km/h/s", "t1": "4 s", "t2": "10 s", "d3": "80 m"})"},
      // two speeds, one the passed vehicle's: the difference is derived
      {"PSD: the passed truck does 75 km/h and the passing car does 90 km/h; acceleration 2.3 km/h/s, initial time "
       "4 s, 10 s in the left lane, clearance 80 m.",
       "passing_sight_distance",
       R"({"v": "90 km/h", "m_diff": "15 km/h", "a": "2.3 km/h/s", "t1": "4 s", "t2": "10 s", "d3": "80 m"})"},
  };
  for (const ask_test::Case& c : cases) ask_test::expect_solved(c);
}

TEST(AskResults, ALastLineOrSymbolsWithoutAQuestionMarkAsk) {
  const Asked cases[] = {
      // a request on its own line under pasted data
      {"free-flow speed [km/h],jam density [veh/km],flow [veh/h]\n90,140,1800\n\nboth speeds that carry this flow",
       "greenshields_speed_at_flow", "v_1"},
      {"entry speed [km/h]\texit speed [km/h]\tacceleration [m/s2]\n30\t90\t1.5\n\ndistance needed to reach the exit "
       "speed",
       "acceleration_distance", "d"},
      {"mass [kg]\tlat. accel [g]\tCG height [m]\ttrack width [m]\n1450\t0.4\t0.6\t1.6\n\nload moved onto the outer "
       "wheels",
       "lateral_load_transfer", "dW"},
      // a last sentence of results' symbols alone
      {"M/M/1 gate: 20 veh/h arrive, 25 veh/h served. Lq + Wq", "mm1_queue", "Lq"},
      {"Bicycle model: mass 1500 kg, yaw inertia 2600 kg m2, wheelbase 2.8 m, front axle to CG 1.25 m, front "
       "cornering stiffness 80 kN/rad, rear 90 kN/rad, forward speed 90 km/h. ZETA",
       "yaw_natural_frequency", "zeta"},
      // a remark or a line of conditions after the request asks nothing
      {"Quarter car, sprung 400 kg, unsprung 50 kg, spring 30 kN/m, tyre 220 kN/m. Body and wheel-hop "
       "frequencies?\n> The rear feels soft on the motorway.",
       "quarter_car_frequencies", "f_body"},
      {"Braking distance from 100 km/h at 5 m/s2, no reaction time.\nLevel road, dry surface", "braking_distance", "d"},
      // the fastest a curve can be taken is its safe speed
      {"What is the fastest a bus can take a 120 m radius bend with 5% superelevation and side friction 0.16?",
       "curve_safe_speed", "v"},
  };
  for (const Asked& c : cases) expect_headline(c);
}

// An everyday word in the asking clause that names no result of any
// capability ("road", "run", "riders") asks for nothing else: the question is
// answered with the capability's own result. A word that names another
// capability's result still holds it back (see the tests above).
TEST(AskResults, OrdinaryWordsInTheAskingClauseAskForNothingElse) {
  const Asked cases[] = {
      {"How much road does a coach need to slow from 100 km/h to 60 km/h on a 2% downgrade, friction 0.35?",
       "speed_reduction_distance", "d"},
      {"Webster cycle for a crossing with 14 s lost time and critical ratios 0.28, 0.22 and 0.18 - probably shorter "
       "than what they run today",
       "webster_optimum_cycle", "C0"},
      {"Lost time 9 s and critical flow ratios 0.35 and 0.3: the Webster cycle, to compare with what they run at the "
       "moment?",
       "webster_optimum_cycle", "C0"},
      {"Trip times 40, 44, 52, 41, 47 and 60 min with 35 min free-flow: the buffer index and planning time index for "
       "our transit riders?",
       "travel_time_reliability", "buffer_index"},
  };
  for (const Asked& c : cases) expect_headline(c);
  // Below a clearly better reading, or where the values fit little, such a
  // word still reads nothing: a line fitted through points is no
  // speed-density fit.
  const json::Value a = ask::ask("Draw a straight line through (1, 3), (2, 5), (3, 7.2), (4, 8.9) and give the slope");
  EXPECT_EQ(member(a, "outcome"), "OUT_OF_SCOPE") << json::write(a);
}

}  // namespace

