// Values written in words, end to end and token by token: numbers said in
// words before a unit ("forty-five miles an hour", "half a g"), mixed
// fractions of digits ("1 1/2 s"), rates said with an article ("72
// kilometres an hour", "cars a minute") and twice over ("per second per
// second"); and the words that must stay words because no unit follows
// them ("one of the trucks", "the second car", "a half-full car park").
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ask/number_words.h"
#include "ask/tokens.h"
#include "ask/vocabulary.h"
#include "ask_expect_read.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"

namespace {

using ask_test::Case;
using ask_test::expect_solved;
using ask_test::member;

// The model's number words, with its word forms (the nouns it counts) in
// force as a reading has them, whatever ran before in this process.
const ask::NumberWords& words() {
  static const ask::NumberWords w = [] {
    ask::build_vocabulary(model::builtin_model());
    return ask::build_number_words(model::builtin_model());
  }();
  return w;
}

// The numbers of a text after the words are read: each Number's value.
std::vector<double> numbers_of(const char* text) {
  ask::Tokens t = ask::tokenize(text);
  ask::read_values_in_words(t, words());
  std::vector<double> out;
  for (const ask::QuestionToken& k : t) {
    if (k.kind == ask::TokenKind::Number) out.push_back(k.value);
  }
  return out;
}

TEST(AskNumberWords, UnitsSaidInWordsReadAsTheirSymbols) {
  const Case cases[] = {
      {"How far does a car need to brake from 45 miles an hour at 3.4 m/s^2?", "braking_distance",
       R"({"v":"45 mi/h","a":"3.4 m/s^2"})"},
      {"Braking distance at 72 kilometres an hour, decelerating at 3 m/s^2", "braking_distance",
       R"({"v":"72 km/h","a":"3 m/s^2"})"},
      {"A van doing 20 metres a second brakes at 4 m/s^2: what is its braking distance?", "braking_distance",
       R"({"v":"20 m/s","a":"4 m/s^2"})"},
      {"braking distance from 50 mph with a deceleration of 11 feet per second squared", "braking_distance",
       R"({"v":"50 mph","a":"11 ft/s^2"})"},
      {"braking distance from 90 km/h, slowing at 3.5 metres per second per second", "braking_distance",
       R"({"v":"90 km/h","a":"3.5 m/s^2"})"},
      {"M/M/1 queue where 18 vehicles an hour arrive and 30 cars an hour can be served", "mm1_queue",
       R"({"lam":"18 1/h","mu":"30 1/h"})"},
      {"Single booth M/M/1: 4 cars a minute arrive, it serves 6 cars a minute", "mm1_queue",
       R"({"lam":"4 1/min","mu":"6 1/min"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// "doing a hundred k", "eighty k an hour": a spoken "k" after a number is
// kilometres an hour, and kilometres where the words after it make a
// length; a "k" that labels the next number is the density's symbol.
TEST(AskNumberWords, ASpokenKIsKilometresAnHour) {
  const Case cases[] = {
      {"we were doing a hundred k when he braked at 3.4 m/s^2, how far did it take", "braking_distance",
       R"({"v":"100 km/h","a":"3.4 m/s^2"})"},
      {"braking distance from eighty k an hour at 3 m/s2", "braking_distance", R"({"v":"80 km/h","a":"3 m/s^2"})"},
      {"loaded truck, 36 tonnes, on a 2 percent grade at ninety k, drag coefficient 0.6, frontal area 9 m2, "
       "rolling resistance 0.007: what resistance and power?",
       "vehicle_resistance", R"({"m":"36 t","G":0.02,"v":"90 km/h","C_D":0.6,"A":"9 m^2","f_r":0.007})"},
  };
  for (const Case& c : cases) expect_solved(c);
  // The start and the end are not said: asked, with the lengths in km.
  ask_test::expect_read("fastest route: Ayr-Troon thirty k at 80, Troon-Irvine ten k at seventy", "fastest_route",
                        R"({"roads":"Ayr-Troon 30, Troon-Irvine 10","speeds":[80,70]})", "NEEDS_INPUT");
  ask_test::expect_read("Greenshields fit, speed 50 k 30 veh/km", "greenshields_fit", "{}", "NEEDS_INPUT");
}

TEST(AskNumberWords, NumbersSaidInWordsBeforeAUnit) {
  const Case cases[] = {
      {"Braking distance at forty-five miles an hour with deceleration 3.4 m/s^2", "braking_distance",
       R"({"v":"45 mi/h","a":"3.4 m/s^2"})"},
      {"Braking distance at sixty mph, deceleration 3 m/s^2", "braking_distance", R"({"v":"60 mph","a":"3 m/s^2"})"},
      {"Braking distance from one hundred and ten kilometres per hour at 3.4 m/s^2", "braking_distance",
       R"({"v":"110 km/h","a":"3.4 m/s^2"})"},
      {"Braking distance from seventy two km/h at 3 m/s^2", "braking_distance", R"({"v":"72 km/h","a":"3 m/s^2"})"},
      {"Braking distance from 100 km/h when the car can pull half a g", "braking_distance",
       R"({"v":"100 km/h","a":"4.903325 m/s^2"})"},
      {"Braking distance from 80 km/h at three quarters of a g", "braking_distance",
       R"({"v":"80 km/h","a":"7.3549875 m/s^2"})"},
      {"Stopping sight distance at 60 mph, reaction two and a half seconds, friction 0.35", "stopping_sight_distance",
       R"({"v":"60 mph","t_r":"2.5 s","f":0.35})"},
      {"Stopping sight distance at 60 mph, reaction 1 1/2 s, friction 0.35", "stopping_sight_distance",
       R"({"v":"60 mph","t_r":"1.5 s","f":0.35})"},
      {"Stopping sight distance at 50 mph, reaction 1.5 secs, friction 0.35", "stopping_sight_distance",
       R"({"v":"50 mph","t_r":"1.5 s","f":0.35})"},
      {"Stopping sight distance at 70 km/h if the driver takes a second and a half to react, friction 0.4",
       "stopping_sight_distance", R"({"v":"70 km/h","t_r":"1.5 s","f":0.4})"},
      {"minor-road capacity by gap acceptance: 600 vehicles an hour on the main road, critical gap of 7 seconds and "
       "a follow-up of three and a half",
       "gap_acceptance_capacity", R"({"q":"600 1/h","t_c":"7 s","t_f":"3.5 s"})"},
      {"how far does a bus need to get from nine up to thirty miles an hour at one point five feet per second squared",
       "acceleration_distance", R"({"v1":"9 mi/h","v2":"30 mi/h","a":"1.5 ft/s^2"})"},
      {"Yellow interval for a 40 mph approach with a one-second reaction time and 10 ft/s^2 deceleration",
       "yellow_change_interval", R"({"v":"40 mph","t_r":"1 s","a":"10 ft/s^2"})"},
      // spoken, as a phone writes it down
      {"um braking distance for a van doing sixty five miles an hour that can pull point six five g", "braking_distance",
       R"({"v":"65 mi/h","a":"6.37432 m/s^2"})"},
      {"side friction demand at fifty miles an hour on a radius of six twenty feet with superelevation six percent",
       "side_friction_demand", R"({"v":"50 mi/h","R":"620 ft","e":0.06})"},
      {"length of crest curve from plus two percent to minus three point five percent, sight distance five hundred "
       "feet, eye height three point five feet, object two feet",
       "crest_curve_length", R"({"g1":0.02,"g2":-0.035,"S":"500 ft","h1":"3.5 ft","h2":"2 ft"})"},
      // digits and the scale word after them are one number, in a scalar and
      // in a demand written as text
      {"Chance of 4 arrivals in 15 s when 1.8 thousand vehicles an hour pass?", "poisson_arrivals",
       R"({"q":"1800 1/h","t":"15 s","n":4})"},
      {"All-or-nothing assignment on links in min X-Y 4, X-Z 3, Z-Y 2, Y-W 7, Z-W 8 with demand X to W 2.4 lakh, "
       "X to Y 15,000 and Z to W 0.3 million trips: link flows?",
       "all_or_nothing_assignment",
       R"({"network":"X-Y 4, X-Z 3, Z-Y 2, Y-W 7, Z-W 8","od":"X-W 240000, X-Y 15000, Z-W 300000"})"},
  };
  for (const Case& c : cases) expect_solved(c);
}

// A decimal said with its point, its digits in words, in figures or both
// ("one point 2 five"), is the number it says, and so are digits said one
// by one after a whole ("one oh five"); figures after a point no whole is
// said before ("point 4") may be a place's label, and are asked.
TEST(AskNumberWords, DigitsSaidOneByOneAmongWordsAndFigures) {
  const struct {
    const char* question;
    const char* key;
    const char* inputs;
    const char* outcome;
  } cases[] = {
      {"Braking distance from 80 km/h, deceleration three point 2 m/s^2", "braking_distance",
       R"({"v":"80 km/h","a":"3.2 m/s^2"})", "SOLVED"},
      {"Braking distance from 80 km/h, deceleration 3 point two m/s^2", "braking_distance",
       R"({"v":"80 km/h","a":"3.2 m/s^2"})", "SOLVED"},
      {"Braking distance from 80 km/h, deceleration 4 point 15 m/s^2", "braking_distance",
       R"({"v":"80 km/h","a":"4.15 m/s^2"})", "SOLVED"},
      {"Stopping sight distance at 60 mph, reaction one point 2 five seconds, friction zero point 33",
       "stopping_sight_distance", R"({"v":"60 mph","t_r":"1.25 s","f":0.33})", "SOLVED"},
      {"Braking distance from one oh five km/h, deceleration 3 m/s^2", "braking_distance",
       R"({"v":"105 km/h","a":"3 m/s^2"})", "SOLVED"},
      {"Braking distance from one oh oh km/h, deceleration three point oh 5 m/s^2", "braking_distance",
       R"({"v":"100 km/h","a":"3.05 m/s^2"})", "SOLVED"},
      {"Braking distance from 80 km/h, deceleration point 4 g", "braking_distance", R"({"v":"80 km/h"})",
       "NEEDS_INPUT"},
      {"Stopping sight distance at 60 mph, reaction point 9 s, friction 0.33", "stopping_sight_distance",
       R"({"v":"60 mph","f":0.33})", "NEEDS_INPUT"},
  };
  for (const auto& c : cases) ask_test::expect_read(c.question, c.key, c.inputs, c.outcome);
}

TEST(AskNumberWords, WordsBecomeTheNumbersTheySay) {
  struct Said {
    const char* text;
    std::vector<double> numbers;
  };
  const Said cases[] = {
      {"forty-five miles an hour", {45}},
      {"forty five mph", {45}},
      {"twelve hundred vehicles per hour", {1200}},
      {"two thousand five hundred metres", {2500}},
      {"a hundred metres", {100}},
      {"one hundred and ten km/h", {110}},
      {"two and a half seconds", {2.5}},
      {"one and three quarters miles", {1.75}},
      {"a quarter mile", {0.25}},
      {"half a minute", {0.5}},
      {"half an hour", {0.5}},
      {"a third of a g", {1.0 / 3.0}},
      {"two thirds of a mile", {2.0 / 3.0}},
      {"one half second", {0.5}},
      {"3 3/4 mi", {3.75}},
      {"zero percent", {0}},
      // a number said in words in a list of figures, each for its name
      {"constants zero for car, -0.5 for bus", {0, -0.5}},
      {"zero for walk and 0.3 for bike", {0, 0.3}},
      // one of a unit and a part more, said around the unit
      {"a second and a half", {1.5}},
      {"an hour and a quarter", {1.25}},
      {"a mile and a half", {1.5}},
      // a decimal said digit by digit after its point
      {"eleven point two feet per second squared", {11.2}},
      {"point four g", {0.4}},
      {"zero point three five metres", {0.35}},
      {"one point oh five seconds", {1.05}},
      // a sign said as a word, of words or of digits
      {"minus two and a half percent", {-2.5}},
      {"negative 3 percent", {-3}},
      {"90 minus 40 seconds", {90, 40}},
      // hundreds said as two numbers, and a list said without commas
      {"four fifty feet", {450}},
      {"twelve thirty metres", {1230}},
      {"twenty thirty five fifty and seventy veh/mi", {20, 35, 50, 70}},
      {"sixty, fifty five, forty mph", {60, 55, 40}},
      // hundreds or a list, no one can tell: none is read, the last not alone
      {"two forty three thirty feet", {}},
      // a decimal said with its point is a number with no unit after it
      {"side friction of point one three", {0.13}},
      {"drag factor point seven, level road", {0.7}},
      {"coefficient one point four seven here", {1.47}},
      {"ratios point two eight point two two and point one five", {0.28, 0.22, 0.15}},
      {"values point three, point four, point five", {0.3, 0.4, 0.5}},
      // hundreds said as two numbers in a list parted by commas
      {"three twenty, four ten, four fifty feet", {320, 410, 450}},
      {"spacing of two twenty per mile", {220}},
      {"eighteen hundred vehicles per hour", {1800}},
      // twenty and more is a number with no unit after it too; a list of
      // hundreds is read without one
      {"saturation flow eighteen hundred, free flow sixty", {1800, 60}},
      {"counts were three twenty, four ten and three hundred", {320, 410, 300}},
      // a second number in hundreds after "and" begins a number of its own
      {"seven hundred, three hundred and two hundred trips", {700, 300, 200}},
      {"two hundred and nine hundred vehicles", {200, 900}},
      {"three hundred and six vehicles", {306}},
      {"utilities minus point four, minus one point two", {-0.4, -1.2}},
      // a number glued to its unit by hyphens, as "a 2-second" is
      {"a two-second reaction time", {2}},
      {"a thirty-second interval", {30}},
      {"a forty-five-foot bus", {45}},
      // a whole and a part is a number with no unit after it
      {"the follow-up is three and a half", {3.5}},
      {"one and a quarter, then two and a half", {1.25, 2.5}},
      // the first end of a range takes the unit after the second
      {"from ten up to forty miles an hour", {10, 40}},
      {"between five and 8 seconds", {5, 8}},
      // a count with its rate said with an article
      {"ninety an hour", {90}},
      {"eighty vehicles a mile", {80}},
      {"sixty five cars a minute", {65}},
  };
  for (const Said& c : cases) {
    const std::vector<double> got = numbers_of(c.text);
    ASSERT_EQ(got.size(), c.numbers.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.numbers[i], 1e-12) << c.text;
  }
  // A fraction with no whole before it ("7/2 m/s^2" or "1/2 mile") reads
  // as no number for sure: it is a note, never a value.
  for (const char* text : {"1/2 mile", "5 ft 3/4 in"}) {
    const std::vector<double> got = numbers_of(text);
    ASSERT_FALSE(got.empty()) << text;
    EXPECT_TRUE(std::isnan(got.back())) << text;
  }
}

TEST(AskNumberWords, WordsWithoutAUnitStayWords) {
  const char* cases[] = {
      "one of the trucks brakes hard",
      "the one behind follows closely",
      "one lane is closed",
      "the second car stops",
      "a second car follows at some distance",
      "a half-full car park",
      "a one-way street",
      "first and second ordinals",
      "the third hour of the count",
      "half of the cars turn left",
      "two officers check the lorries",
      "between two and three lanes",
      "job 24/117 on 14/9/22",
      "the point is that one lane closes",
      "ten times this month, one of them twice",
      "half of them, a third of the rest",
      "a point of view",
      "a two-lane road with a three-phase signal",
      "a twenty-something driver",
      "from one end to the other",
      "zero for the whole day, then one for the night",
  };
  for (const char* text : cases) {
    ask::Tokens t = ask::tokenize(text);
    const ask::Tokens before = t;
    ask::read_values_in_words(t, words());
    ASSERT_EQ(t.size(), before.size()) << text;
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i].kind, before[i].kind) << text << " at " << t[i].text;
      EXPECT_EQ(t[i].text, before[i].text) << text;
    }
  }
  // Before a noun the model counts, a number said in words is that count.
  EXPECT_EQ(numbers_of("at this point two trucks wait"), std::vector<double>{2.0});
  // The article of "a second car" stays an article; of "20 m a second" it is "per".
  ask::Tokens ordinal = ask::tokenize("at 20 mph a second car follows");
  ask::read_values_in_words(ordinal, words());
  EXPECT_EQ(ordinal[3].lower, "a");
  // Nor is "in" an inch before "an hour": "3 in an hour" is 3 per hour.
  ask::Tokens phrase = ask::tokenize("3 in an hour");
  ask::read_values_in_words(phrase, words());
  ASSERT_EQ(phrase.size(), 3u);
  EXPECT_EQ(phrase[1].lower, "per");
  EXPECT_EQ(phrase[2].lower, "hour");
  ask::Tokens rate = ask::tokenize("at 20 metres a second");
  ask::read_values_in_words(rate, words());
  EXPECT_EQ(rate[3].lower, "per");
  EXPECT_EQ(rate[3].text, "a");
}

}  // namespace

namespace {

// Hundreds a speaker glues by a hyphen ("fifteen-fifty kilos") are one
// number before a unit (spelled out letter by letter or not: "k-p-h") or in
// a list of hundreds; a measure and a smaller
// one of its kind after it ("1 minute 30 seconds") are one measure; a
// count "to the" or "in every" length, and a speed "every" second, are
// rates. A time of day, a recap of several quantities and a place "to the
// mile marker" stay as written.
TEST(AskNumberWords, SpokenHundredsCompoundMeasuresAndRatesSaidInWords) {
  struct Said {
    const char* text;
    std::vector<double> numbers;
  };
  const Said cases[] = {
      {"fifteen-fifty kilos", {1550}},
      {"jam density one-sixty per kilometre", {160}},
      {"three-twenty metres of radius", {320}},
      {"counts of three-ten, three-sixty, four hundred and five and two-ninety", {310, 360, 405, 290}},
      {"three hundred and ten, three-sixty, three-eighty", {310, 360, 380}},
      {"a dwell of 1 minute 30 seconds", {90}},
      {"an incident lasting 1 h and 15 min", {75}},
      {"twenty-five metres", {25}},
      // a unit spelled letter by letter
      {"ninety k-p-h", {90}},
      {"60 m-p-h", {60}},
      // a time of day, a recap of several quantities, and words alone
      {"at two-thirty pm the queue formed", {}},
      {"ninety, three-twenty, point one three", {90, 0.13}},
      {"the one-sixty was late", {}},
      // no smaller unit after, or a larger one: two measures
      {"cycle 90 s 40 s green", {90, 40}},
      {"30 seconds 2 minutes", {30, 2}},
  };
  for (const Said& c : cases) EXPECT_EQ(numbers_of(c.text), c.numbers) << c.text;

  const Case solved[] = {
      {"Braking distance at 100 km/h, slowing at 3.4 metres a second every second", "braking_distance",
       R"({"v":"100 km/h","a":"3.4 m/s^2"})"},
      {"Braking distance at 100 km/h, slowing at seven metres per second, per second", "braking_distance",
       R"({"v":"100 km/h","a":"7 m/s^2"})"},
      {"Greenberg capacity: optimum speed 40 km/h, jammed at 150 to the kilometre", "greenberg_capacity",
       R"({"v0":"40 km/h","kj":"150 1/km"})"},
      {"Greenberg capacity: optimum speed 40 km/h, jam density 190 vehicles in every mile of lane",
       "greenberg_capacity", R"({"v0":"40 km/h","kj":"190 1/mi"})"},
      {"M/M/1 queue: 45 cars in every hour arrive and the booth serves 60 veh/h. Mean queue?", "mm1_queue",
       R"({"lam":"45 1/h","mu":"60 1/h"})"},
      {"M/M/1 queue: 45 cars in an hour turn up at the booth, which serves 60 veh/h. Mean queue?", "mm1_queue",
       R"({"lam":"45 1/h","mu":"60 1/h"})"},
      {"Acceleration under constant power: a car of fifteen-fifty kilos, 90 kW, from 80 to 120 km/h, Cd 0.3, "
       "frontal area 2.2 m2. How long?",
       "acceleration_under_power", R"({"m":"1550 kg","P":"90 kW","v1":"80 km/h","v2":"120 km/h","C_D":0.3,"A":"2.2 m^2"})"},
      {"Moving block: line speed 80 km/h, trains 140 m, acceleration 1.0 m/s2, braking 1.2 m/s2, dwell 1 minute "
       "30 seconds. Minimum headway?",
       "rail_station_headway", R"({"v":"80 km/h","L_t":"140 m","a":"1.0 m/s^2","b":"1.2 m/s^2","t_d":"90 s"})"},
  };
  for (const Case& c : solved) expect_solved(c);
  // "to the km post" is a place: the density stays unread.
  const json::Value post = ask::ask("Greenberg capacity: optimum speed 40 km/h, jam density 150 to the km post?");
  EXPECT_EQ(member(post, "outcome"), "NEEDS_INPUT") << json::write(post);
}

}  // namespace
