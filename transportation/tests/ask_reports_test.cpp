// Questions pasted from technical reports and feasibility studies: the
// furniture around the facts (section numbers heading a paragraph,
// chainages, references to tables and equations, bracketed sources,
// footnote marks, report codes, labels of curves and approaches, a value
// written again in another unit) is no value, hedged wording ("was
// adopted", "is taken as") names its value as plainly as any other, and a
// terse request ("Verify.", "... to be confirmed.") asks for the result it
// names. Where the words do not settle a number's role, the reader asks.
#include <gtest/gtest.h>

#include <string>

#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::expect_asked;
using ask_test::member;

struct Case {
  const char* question;
  const char* key;     // without the "transport_" prefix
  const char* inputs;  // every value read, as JSON
  const char* target;  // the result asked for
};

void expect_solved(const Case& c) {
  ask_test::expect_read(c.question, c.key, c.inputs, "SOLVED");
  const json::Value a = ask::ask(c.question);
  EXPECT_EQ(member(a, "target"), c.target) << c.question;
}


TEST(AskReports, SectionNumbersHeadingAParagraphAreNoValues) {
  const Case cases[] = {
      {"3.2 Design basis. A design speed of 100 km/h was adopted for the widened section, with a deceleration rate "
       "of 3.4 m/s^2 and a perception-reaction time of 2.5 s. Compute the resulting stopping sight distance.",
       "stopping_sight_distance", R"({"v":"100 km/h","a":"3.4 m/s^2","t_r":"2.5 s"})", "SSD"},
      {"4.3.2 Existing conditions. Skid marks of 36 m were measured and a friction coefficient of 0.6 is taken as "
       "representative. Estimate the speed at the start of the skid.",
       "skid_speed", R"({"d":"36 m","f":0.6})", "v"},
      {"\u00a75.1 The realigned bend has a radius of 280 m, a superelevation of 7% and a side friction factor of 0.15. "
       "Determine the maximum safe speed.",
       "curve_safe_speed", R"({"R":"280 m","e":0.07,"f":0.15})", "v"},
      {"6. Determine the braking distance of a coach at 70 km/h decelerating at 3 m/s^2.", "braking_distance",
       R"({"v":"70 km/h","a":"3 m/s^2"})", "d"},
      // a section opening a line: before a title on its own line, before a
      // sentence that opens with an article (not amperes), an appendix's
      // section, and a section inside a title line after a comma
      {"Pavement memo PM-4.\n\n7.2 Approach to Junction J4\nHeavy vehicles were taken to slow from 90 km/h to 50 "
       "km/h by braking alone, with a friction coefficient of 0.35 adopted. Compute the distance needed.",
       "speed_reduction_distance", R"({"v1":"90 km/h","v2":"50 km/h","f":0.35})", "d"},
      {"Braking note, rev 2.\n\n2.6 A coach at 80 km/h was assumed to decelerate at 3.2 m/s^2. Determine the "
       "braking distance.",
       "braking_distance", R"({"v":"80 km/h","a":"3.2 m/s^2"})", "d"},
      {"Annex D of the ramp study.\n\nD.3 The design speed is 100 km/h and a deceleration of 3.4 m/s^2 with a "
       "reaction time of 2.5 s was adopted. Compute the stopping sight distance.",
       "stopping_sight_distance", R"({"v":"100 km/h","a":"3.4 m/s^2","t_r":"2.5 s"})", "SSD"},
      {"Access review for the depot, 3.1 Loading bay exit.\nThe bend has a radius of 45 m, a superelevation of 2% "
       "and a side friction factor of 0.25. Find the maximum safe speed.",
       "curve_safe_speed", R"({"R":"45 m","e":0.02,"f":0.25})", "v"},
      // a counted noun after a section of three parts is its title
      {"6.1.2 Vehicle deceleration. A mean deceleration of 5.8 m/s^2 was measured on the proving ground. The speed "
       "was 65 km/h. Find the braking distance.",
       "braking_distance", R"({"v":"65 km/h","a":"5.8 m/s^2"})", "d"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskReports, ChainagesReferencesAndSourcesAreNoValues) {
  const Case cases[] = {
      // chainages and stations
      {"A design speed of 80 km/h was adopted between Ch 1+250 and Ch 2+900, with a deceleration of 3.4 m/s^2 and "
       "a reaction time of 2.5 s. Compute the stopping sight distance.",
       "stopping_sight_distance", R"({"v":"80 km/h","a":"3.4 m/s^2","t_r":"2.5 s"})", "SSD"},
      {"The sag curve from Sta. 22+40.00 to Sta. 25+10.50 joins grades of -3% and +4%; a headlight sight distance "
       "of 140 m was assumed. Determine the minimum length of the sag vertical curve.",
       "sag_curve_headlight", R"({"g1":-0.03,"g2":0.04,"S":"140 m"})", "L"},
      // references to tables, figures, equations and sections
      {"A friction coefficient of 0.5 (see Table 4-2) and skid marks 30 m long, per Eq. (6) and Fig. 3. Estimate "
       "the initial speed.",
       "skid_speed", R"({"d":"30 m","f":0.5})", "v"},
      {"The bend has a radius of 400 m with e = 5% and f = 0.13 (cf. 3.4). Find the maximum safe speed.",
       "curve_safe_speed", R"({"R":"400 m","e":0.05,"f":0.13})", "v"},
      // bracketed sources, after a value, a word that cites, a source's name or a bracket
      {"A deceleration of 3.4 m/s^2 [4] and a reaction time of 2.5 s were assumed [2, 5] for a design speed of 90 "
       "km/h. Compute the stopping sight distance.",
       "stopping_sight_distance", R"({"v":"90 km/h","a":"3.4 m/s^2","t_r":"2.5 s"})", "SSD"},
      {"The curve (Ch 3+100 to Ch 3+560) [7] has a radius of 320 m, with e = 6% and f = 0.14 after AASHTO [3-5]. "
       "Find the maximum safe speed.",
       "curve_safe_speed", R"({"R":"320 m","e":0.06,"f":0.14})", "v"},
      // footnote marks, report codes and years
      {"The approach is on a 5% downgrade\u00b9 and a speed of 50 mph was measured in 2023 (Report TR-207, Rev B); a "
       "friction coefficient of 0.32* and a reaction time of 2.5 s\u2020 are assumed. Determine the stopping sight "
       "distance.",
       "stopping_sight_distance", R"({"v":"50 mph","G":-0.05,"f":0.32,"t_r":"2.5 s"})", "SSD"},
      {"Arrivals of about 280 veh/h\u00b9 reach the single booth, which serves 400 veh/h. Determine the average "
       "queue length.",
       "mm1_queue", R"({"lam":"280 1/h","mu":"400 1/h"})", "Lq"},
      // a bracket with a unit after it is a list of values, whatever word stands before it
      {"Spot speeds were measured [84, 93, 77, 88] km/h on the approach. Find the time mean speed.",
       "time_and_space_mean_speed", R"({"speeds":[84,93,77,88]})", "TMS"},
      // a source after a bare value closing its sentence; codes of several parts
      {"Skid marks of 36 m were recorded and a friction coefficient of 0.62 [4]. Estimate the initial speed per memo "
       "HWY-DSN-114 rev 7.",
       "skid_speed", R"({"d":"36 m","f":0.62})", "v"},
      {"Ref. TM-OPS-IC2-19 rev B: the bend has a radius of 280 m, e = 7% and f = 0.15. Find the maximum safe speed.",
       "curve_safe_speed", R"({"R":"280 m","e":0.07,"f":0.15})", "v"},
      // a source closing a sentence or a clause after a word of no input
      {"A mean deceleration of 5.8 m/s^2 was measured on the proving ground [3]. The speed was 65 km/h. Find the "
       "braking distance.",
       "braking_distance", R"({"v":"65 km/h","a":"5.8 m/s^2"})", "d"},
      {"A deceleration of 6.1 m/s^2 was recorded on the test lane [2], and the speed is taken as 75 km/h. Braking "
       "distance?",
       "braking_distance", R"({"v":"75 km/h","a":"6.1 m/s^2"})", "d"},
      // labels of curves and approaches
      {"Curve C4. The horizontal curve has a radius of 260 m, with a superelevation of 8% and a side friction factor "
       "of 0.16. Determine the maximum safe speed.",
       "curve_safe_speed", R"({"R":"260 m","e":0.08,"f":0.16})", "v"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskReports, AValueWrittenAgainInAnotherUnitIsOneValue) {
  const Case cases[] = {
      {"Operating speeds of approximately 45 mph (72 km/h) were measured; a deceleration rate of 11.2 ft/s^2 and a "
       "reaction time of 2.5 s are assumed. Compute the stopping sight distance.",
       "stopping_sight_distance", R"({"v":"45 mph","a":"11.2 ft/s^2","t_r":"2.5 s"})", "SSD"},
      {"The bend has a radius of 1,300 ft (approx. 396 m), with e = 6% and f = 0.12 taken as typical. Find the "
       "maximum safe speed.",
       "curve_safe_speed", R"({"R":"1300 ft","e":0.06,"f":0.12})", "v"},
  };
  for (const Case& c : cases) expect_solved(c);
}

TEST(AskReports, HedgedWordingAndTerseRequestsNameTheirValuesAndResults) {
  const Case cases[] = {
      {"A design speed on the order of 110 km/h was adopted, with a superelevation of 8% and a side friction factor "
       "of 0.12 taken as typical. Verify the minimum radius.",
       "minimum_curve_radius", R"({"v":"110 km/h","e":0.08,"f":0.12})", "R_min"},
      {"A superelevation of 6%, a side friction factor of 0.14 and a radius of 350 m were adopted. Maximum safe "
       "speed to be confirmed.",
       "curve_safe_speed", R"({"R":"350 m","e":0.06,"f":0.14})", "v"},
      {"A bus at 60 km/h decelerating at 2.5 m/s^2 was assumed. The braking distance is to be checked.",
       "braking_distance", R"({"v":"60 km/h","a":"2.5 m/s^2"})", "d"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A reviewer's comment on a study: its own number before a dash or a
// bracket, the study's figures it doubts ("the 95 s shown looks short",
// "the resulting 410 veh/h seems high"), and a request to work a result
// again ("recompute", "rework", "redo").
TEST(AskReports, AReviewersNumberingAndTheStudysFiguresAreNoValues) {
  const Case cases[] = {
      {"17 - The study takes a bus decelerating at 2.8 m/s^2 from 65 km/h. Please recompute the braking distance.",
       "braking_distance", R"({"v":"65 km/h","a":"2.8 m/s^2"})", "d"},
      {"5) Skid marks of 28 m were left on a wet road with a friction coefficient of 0.45; the study adopts 70 "
       "km/h as the initial speed. Kindly rework the initial speed.",
       "skid_speed", R"({"d":"28 m","f":0.45})", "v"},
      {"Note 9 - Skid marks of 31 m on a road with a friction coefficient of 0.5, and a speed of 75 km/h is shown "
       "in the study. Kindly rework the initial speed.",
       "skid_speed", R"({"d":"31 m","f":0.5})", "v"},
      {"4.2.7 \u2014 The sag between grades of -3% and +5% is checked for a headlight sight distance of 120 m. The "
       "160 m curve shown on the long section looks generous to us. Please redo the minimum sag curve length.",
       "sag_curve_headlight", R"({"g1":-0.03,"g2":0.05,"S":"120 m"})", "L"},
      {"Remark 6. A minor stream crosses 600 veh/h of major flow with a critical gap of 6.5 s and a follow-up time "
       "of 3.1 s. The resulting 410 veh/h seems high; please recalculate the capacity.",
       "gap_acceptance_capacity", R"({"q":"600 1/h","t_c":"6.5 s","t_f":"3.1 s"})", "c"},
      {"The appraisal cites a cycle of 110 s for critical ratios of 0.28, 0.22 and 0.18 with 12 s of lost time. "
       "Derive Webster's optimum cycle.",
       "webster_optimum_cycle", R"({"L":"12 s","y":[0.28,0.22,0.18]})", "C0"},
      {"Utilities are car -0.5, bus -1.2 and walk -2.0. The consultant's note states a bus share of 30% for these. "
       "Please recompute the logit shares.",
       "logit_mode_shares", R"({"V":[-0.5,-1.2,-2.0]})", "P"},
      // an amount of money before a table's number: no inches
      {"Before the scheme the car, bus and rail utilities are -1.0, -1.5 and -1.3; after it they are -1.0, -1.1 and "
       "-1.3. The cost coefficient is -0.2 per \u00a3. The benefit of \u00a32.40 in Table 6.3 looks high. Please "
       "recompute the change in consumer surplus.",
       "logsum_user_benefit", R"({"V0":[-1.0,-1.5,-1.3],"V1":[-1.0,-1.1,-1.3],"beta_cost":-0.2})", "dCS"},
      // the figure doubted, said again
      {"The study claims a braking distance of 95 m for a van at 80 km/h braking at 4 m/s^2. That 95 m puzzles "
       "us; please recompute the braking distance.",
       "braking_distance", R"({"v":"80 km/h","a":"4 m/s^2"})", "d"},
      {"The weaving lane is 250 m long. Cars join at 50 km/h and reach 100 km/h accelerating at 1.2 m/s^2. Work "
       "out the distance needed and say if 250 m is adequate.",
       "acceleration_distance", R"({"v1":"50 km/h","v2":"100 km/h","a":"1.2 m/s^2"})", "d"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A number whose role the furniture does not settle stays a value the
// reader cannot place, and the reader asks.
TEST(AskReports, NumbersOfUnsettledRoleAreAskedAbout) {
  for (const char* q : {
           // brackets that disagree once converted hold two values
           "A design speed of 60 mph (80 km/h) was adopted with a deceleration of 3.4 m/s^2 and a reaction time of "
           "2.5 s. Compute the stopping sight distance.",
           // a sentence about a value, not a title
           "2.5 Reaction time is assumed. The speed is 90 km/h and the deceleration 3.4 m/s^2. Compute the stopping "
           "sight distance.",
           "Report note.\n\n2.5 Reaction time is assumed. The speed is 90 km/h and the deceleration 3.4 m/s^2. "
           "Compute the stopping sight distance.",
           // a bracket after a quantity's own name holds its value
           "The speed is 90 km/h with a deceleration of 3.4 m/s^2, a reaction time of 2.5 s and a grade [3]. Compute "
           "the stopping sight distance.",
           "Car speeds were measured at the count site [62, 71, 58] and the design speed was assumed as 80 km/h. "
           "Stopping sight distance?",
           // a figure the study shows, of the kind of an input that still
           // wants a value, may be that input's
           "The 150 m curve shown looks short to us for grades of -4% and +2%. Please recompute the minimum sag "
           "curve length for headlight control.",
           // a numbered item whose number runs into a value
           "60 - 80 km/h is the speed range studied. A car decelerates at 6 m/s^2. Recompute the braking distance.",
       }) {
    expect_asked(q);
  }
}

}  // namespace
