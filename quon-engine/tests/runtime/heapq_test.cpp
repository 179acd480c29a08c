// The heapq functions: results and errors, the tie rules, the work they
// charge, the state a failed comparison leaves, changes seen through every
// handle, and list states compared with python3's heapq on random runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/budget.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

using namespace py;

namespace {

using namespace test_values;

PyResult<Value> call_heapq(std::string_view name, std::vector<Value> args) {
  return heapq(name, std::span<const Value>(args.data(), args.size()));
}

std::string show(const PyResult<Value>& r) { return r.is_error() ? r.error().debug() : repr(r.value()); }

// The items of a list sorted by their repr: equal multisets give equal texts.
std::vector<std::string> item_texts(const Value& list) {
  std::vector<std::string> out;
  for (const Value& v : list.list()) out.push_back(repr(v));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(Heapq, PushThenPopInOrder) {
  const Value heap = L({});
  for (int64_t x : {3, 1, 2}) EXPECT_EQ(show(call_heapq("heappush", {heap, I(x)})), "None");
  EXPECT_EQ(repr(heap), "[1, 3, 2]");
  EXPECT_EQ(show(call_heapq("heappop", {heap})), "1");
  EXPECT_EQ(show(call_heapq("heappop", {heap})), "2");
  EXPECT_EQ(show(call_heapq("heappop", {heap})), "3");
  EXPECT_EQ(show(call_heapq("heappop", {heap})), "Other(\"IndexError: index out of range\")");
  EXPECT_EQ(repr(heap), "[]");
}

TEST(Heapq, NamesAndArgumentCounts) {
  const Value heap = L({I(2), I(1)});
  struct Case {
    std::string name;
    std::vector<Value> args;
    std::string want;
  };
  const Case cases[] = {
      {"nlargest", {heap, I(1)}, "Unsupported(\"heapq.nlargest\")"},
      {"heappush", {heap}, "Unsupported(\"heapq.heappush\")"},
      {"heappush", {heap, I(1), I(2)}, "Unsupported(\"heapq.heappush\")"},
      {"heapify", {heap, heap}, "Unsupported(\"heapq.heapify\")"},
      {"heappop", {heap, I(0)}, "Unsupported(\"heapq.heappop\")"},
      {"HeapPop", {heap}, "Unsupported(\"heapq.HeapPop\")"},
      {"", {heap}, "Unsupported(\"heapq.\")"},
      // The heap argument is tested before the name.
      {"nlargest", {T({I(1)})}, "Type(\"heap argument must be a list\")"},
      {"heappush", {Value::none(), I(1)}, "Type(\"heap argument must be a list\")"},
      {"heapify", {set(L({I(1)})).take()}, "Type(\"heap argument must be a list\")"},
      {"heappop", {}, "Type(\"heap argument must be a list\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(call_heapq(c.name, c.args)), c.want) << c.name;
  EXPECT_EQ(repr(heap), "[2, 1]") << "failed calls leave the list alone";
}

TEST(Heapq, HeapifyAndTies) {
  struct Case {
    std::vector<Value> items;
    std::string want;
  };
  const Case cases[] = {
      {{}, "[]"},
      {{I(5)}, "[5]"},
      {{I(2), I(1)}, "[1, 2]"},
      {{I(3), I(1), I(2)}, "[1, 3, 2]"},
      // Equal children: the right one moves up.
      {{I(1), F(1.0), Value::from_bool(true)}, "[True, 1.0, 1]"},
      {{T({I(1), S("a")}), T({I(0), S("b")}), T({I(1), S("c")}), T({I(0), S("d")})},
       "[(0, 'b'), (0, 'd'), (1, 'c'), (1, 'a')]"},
      {{F(NAN), I(1), I(0)}, "[0, 1, nan]"},
  };
  for (const Case& c : cases) {
    const Value heap = L(c.items);
    EXPECT_EQ(show(call_heapq("heapify", {heap})), "None");
    EXPECT_EQ(repr(heap), c.want);
  }
  // A tie keeps the parent above the pushed item.
  const Value heap = L({I(1)});
  ASSERT_TRUE(call_heapq("heappush", {heap, Value::from_bool(true)}).ok());
  ASSERT_TRUE(call_heapq("heappush", {heap, F(1.0)}).ok());
  EXPECT_EQ(repr(heap), "[1, True, 1.0]");
}

TEST(Heapq, HeappopOfOneItemAndOfTheLast) {
  const Value heap = L({I(7)});
  EXPECT_EQ(show(call_heapq("heappop", {heap})), "7");
  EXPECT_EQ(repr(heap), "[]");
  const Value two = L({I(1), I(5)});
  EXPECT_EQ(show(call_heapq("heappop", {two})), "1");
  EXPECT_EQ(repr(two), "[5]");
}

TEST(Heapq, EachComparisonChargesOneStep) {
  struct Case {
    std::string name;
    std::vector<Value> items;
    std::vector<Value> extra;
    uint64_t comparisons;
  };
  const Case cases[] = {
      {"heappush", {I(1), I(2), I(3)}, {I(0)}, 2},   // up two levels
      {"heappush", {I(1), I(2), I(3)}, {I(9)}, 1},   // stays a leaf
      {"heappush", {}, {I(9)}, 0},
      {"heappop", {I(1)}, {}, 0},
      {"heappop", {I(1), I(2), I(3)}, {}, 1},  // one child pair, then its parent
      {"heapify", {I(3), I(2), I(1)}, {}, 2},
      {"heapify", {}, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Value> args = {L(c.items)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const uint64_t before = WorkBudget::count();
    ASSERT_TRUE(call_heapq(c.name, args).ok());
    EXPECT_EQ(WorkBudget::count() - before, c.comparisons) << c.name << " " << repr(L(c.items));
  }
}

TEST(Heapq, FailedComparisonPassesItsErrorAndKeepsTheItems) {
  const Value pushed = L({I(1), I(2)});
  PyResult<Value> r = call_heapq("heappush", {pushed, S("a")});
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error(), lt(S("a"), I(1)).error());
  EXPECT_EQ(item_texts(pushed), item_texts(L({I(1), I(2), S("a")})));

  const Value mixed = L({I(5), S("b"), I(3), S("a"), I(1)});
  ASSERT_TRUE(call_heapq("heapify", {mixed}).is_error());
  EXPECT_EQ(item_texts(mixed), item_texts(L({I(5), S("b"), I(3), S("a"), I(1)})));

  // heappop loses only the item it took.
  const Value popped = L({I(0), I(1), S("a")});
  ASSERT_TRUE(call_heapq("heappop", {popped}).is_error());
  EXPECT_EQ(item_texts(popped), item_texts(L({I(1), S("a")})));
  EXPECT_EQ(popped.borrow().state, 0) << "the borrow is given back after an error";

  // A work limit reached half-way is a failed comparison too.
  const Value heap = L({I(1), I(2), I(3), I(4)});
  WorkBudget::set_limit(WorkBudget::count() + 1);
  PyResult<Value> limited = call_heapq("heappush", {heap, I(0)});
  WorkBudget::set_limit(WorkBudget::kUnlimited);
  WorkBudget::clear_exhausted();
  ASSERT_TRUE(limited.is_error());
  EXPECT_EQ(limited.error().message, "work limit");
  EXPECT_EQ(item_texts(heap), item_texts(L({I(0), I(1), I(2), I(3), I(4)})));
}

TEST(HeapqAliasing, ChangesAreSeenThroughEveryHandle) {
  const Value heap = L({});
  const Value other = heap;
  const Value holder = T({heap});
  ASSERT_TRUE(call_heapq("heappush", {other, I(4)}).ok());
  ASSERT_TRUE(call_heapq("heappush", {heap, I(2)}).ok());
  EXPECT_EQ(repr(other), "[2, 4]");
  EXPECT_EQ(repr(holder), "([2, 4],)");
  EXPECT_EQ(show(call_heapq("heappop", {holder.tuple()[0]})), "2");
  EXPECT_EQ(repr(heap), "[4]");
}

TEST(HeapqAliasing, ListPushedOntoItself) {
  const Value heap = L({});
  ASSERT_TRUE(call_heapq("heappush", {heap, heap}).ok());
  ASSERT_EQ(heap.list().size(), 1u);
  EXPECT_EQ(heap.list()[0].obj(), heap.obj());
  // 1 < [..] has no order: the error comes back and both items stay.
  PyResult<Value> r = call_heapq("heappush", {heap, I(1)});
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, ErrKind::Type);
  EXPECT_EQ(heap.list().size(), 2u);
  // A list holding itself compared with itself ends with an error, not a crash.
  const Value twice = L({});
  ASSERT_TRUE(call_heapq("heappush", {twice, twice}).ok());
  ASSERT_TRUE(call_heapq("heappush", {twice, twice}).is_error());
  EXPECT_EQ(twice.list().size(), 2u);
  EXPECT_EQ(twice.borrow().state, 0);
  heap.list().clear();  // break the cycles so the lists are freed
  twice.list().clear();
}

TEST(HeapqAliasing, PushedItemThatLivesInTheHeap) {
  // The pushed value is read from the heap's own storage, which grows.
  const Value heap = L({I(5)});
  for (int round = 0; round < 40; ++round) {
    const Value& first = heap.list()[0];
    ASSERT_TRUE(call_heapq("heappush", {heap, first}).ok());
  }
  EXPECT_EQ(heap.list().size(), 41u);
  EXPECT_EQ(repr(heap.list()[40]), "5");
}

TEST(HeapqAliasing, NoChangeWhileBeingRead) {
  const Value heap = L({I(2), I(1)});
  ASSERT_TRUE(heap.borrow().try_read());
  const std::string refused = "Other(\"a list cannot change while it is being read\")";
  EXPECT_EQ(show(call_heapq("heapify", {heap})), refused);
  EXPECT_EQ(show(call_heapq("heappush", {heap, I(0)})), refused);
  EXPECT_EQ(show(call_heapq("heappop", {heap})), refused);
  heap.borrow().end_read();
  EXPECT_EQ(repr(heap), "[2, 1]");
  EXPECT_EQ(show(call_heapq("heapify", {heap})), "None");
  EXPECT_EQ(repr(heap), "[1, 2]");
}

// --- python3 comparison ---------------------------------------------------------------------

namespace {

// Each run is one line of steps: "H" heapify, "P<code>" heappush, "O"
// heappop; a run starts from a list written as "I<code>" steps. Codes:
// i:<int>, f:<hex double>, t:<hex double>,<letter> for a (float, str) pair
// as the shortest-path procedures push them. After every step both sides
// print the list, and a pop its item, by repr.
const char* const kHeapScript = R"PY(
import sys, heapq

def dec(c):
    k, v = c.split(':', 1)
    if k == 'i': return int(v)
    if k == 'f': return float.fromhex(v)
    if k == 't':
        d, s = v.split(',')
        return (float.fromhex(d), s)
    raise RuntimeError(c)

for line in open(sys.argv[1]):
    heap = []
    out = []
    for step in line.split():
        if step[0] == 'I': heap.append(dec(step[1:]))
        elif step[0] == 'H':
            heapq.heapify(heap)
            out.append(repr(heap))
        elif step[0] == 'P':
            heapq.heappush(heap, dec(step[1:]))
            out.append(repr(heap))
        elif step[0] == 'O':
            try: out.append(repr(heapq.heappop(heap)) + ' ' + repr(heap))
            except IndexError: out.append('empty')
    print(' | '.join(out))
)PY";

using testing_oracle::hex_double;
using testing_oracle::run_python;

// Runs of one item family each: small integers (many ties), doubles with
// NaN and signed zeros mixed with integers, or (float, str) pairs.
struct RunGen {
  std::mt19937_64 rng;
  explicit RunGen(uint64_t seed) : rng(seed) {}
  size_t below(size_t n) { return static_cast<size_t>(rng() % n); }

  std::pair<std::string, Value> item(int family) {
    switch (family) {
      case 0: {
        int64_t i = static_cast<int64_t>(below(9)) - 4;
        return {"i:" + std::to_string(i), I(i)};
      }
      case 1: {
        switch (below(6)) {
          case 0: return {"f:nan", F(NAN)};
          case 1: return {"f:" + hex_double(-0.0), F(-0.0)};
          case 2: {
            int64_t i = static_cast<int64_t>(below(7)) - 3;
            return {"i:" + std::to_string(i), I(i)};
          }
          default: {
            double x = static_cast<double>(static_cast<int64_t>(below(13)) - 6) / 4.0;
            return {"f:" + hex_double(x), F(x)};
          }
        }
      }
      default: {
        double d = static_cast<double>(below(6)) * 0.5;
        std::string s(1, static_cast<char>('a' + below(4)));
        return {"t:" + hex_double(d) + "," + s, T({F(d), Value::from_str(s)})};
      }
    }
  }
};

}  // namespace

TEST(HeapqOracle, ListStatesAgreeWithPython) {
  RunGen g(77031);
  std::vector<std::string> lines, got;
  for (int run = 0; run < 600; ++run) {
    const int family = static_cast<int>(g.below(3));
    const Value heap = L({});
    std::string line;
    std::vector<std::string> out;
    const size_t initial = g.below(12);
    for (size_t k = 0; k < initial; ++k) {
      auto [code, v] = g.item(family);
      line += " I" + code;
      heap.list().push_back(v);
    }
    const size_t steps = 1 + g.below(30);
    for (size_t k = 0; k < steps; ++k) {
      const size_t what = g.below(10);
      if (what == 0) {
        line += " H";
        EXPECT_TRUE(call_heapq("heapify", {heap}).ok());
        out.push_back(repr(heap));
      } else if (what < 6) {
        auto [code, v] = g.item(family);
        line += " P" + code;
        EXPECT_TRUE(call_heapq("heappush", {heap, v}).ok());
        out.push_back(repr(heap));
      } else {
        line += " O";
        PyResult<Value> r = call_heapq("heappop", {heap});
        out.push_back(r.ok() ? repr(r.value()) + " " + repr(heap) : "empty");
      }
    }
    std::string joined;
    for (size_t k = 0; k < out.size(); ++k) joined += (k ? " | " : "") + out[k];
    lines.push_back(line);
    got.push_back(joined);
  }
  const std::vector<std::string> want = run_python(kHeapScript, lines);
  ASSERT_EQ(want.size(), lines.size()) << "python3 did not answer every run";
  int reported = 0;
  for (size_t k = 0; k < lines.size() && reported < 20; ++k) {
    if (got[k] != want[k]) {
      ADD_FAILURE() << lines[k] << "\n  got:     " << got[k] << "\n  python3: " << want[k];
      ++reported;
    }
  }
}
