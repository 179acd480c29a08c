// The result asked for heads every solved answer: the reader picks it from
// the asking clause's words against each result's words, and the answer's
// value, unit and meaning are that result's, never simply the capability's
// first. Where the words name no one result, the first result stays and the
// answer lists the results it gives; a result of another capability with the
// same inputs, asked for, is never answered with this capability's.
#include <gtest/gtest.h>

#include <string>

#include "ask_answer_text.h"
#include "json/json.h"
#include "lib/entries.h"

namespace {

using ask_test::member;

struct Asked {
  const char* question;
  const char* key;       // without the "transport_" prefix
  const char* headline;  // the result that heads the answer
};

std::string headline_of(const json::Value& a) {
  const json::Value* answer = a.find("answer");
  return answer != nullptr ? member(*answer, "solved_for") : "";
}

void expect_headline(const Asked& c) {
  const json::Value a = ask::ask(c.question);
  EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question;
  EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.question << "\n  " << member(a, "message");
  EXPECT_EQ(member(a, "target"), c.headline) << c.question;
  EXPECT_EQ(headline_of(a), c.headline) << c.question << "\n  " << json::write(a);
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

// A result that a capability with the same inputs gives and this one does
// not, asked for, leaves this capability unsolved: a blocking probability
// is no answer to how long or how many wait.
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
}

}  // namespace
