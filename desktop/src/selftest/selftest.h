// The --selftest runner: every capability's worked example computed and its
// figures drawn on worker threads, every worked question read, every formula
// tree typeset with the app's fonts, and the report on standard output.
// Opening windows is not its business: it needs no display.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "json/json.h"

namespace math {
class FontSet;
}

namespace selftest {

// The checks of one built-in model, made by one worker.
struct ModelReport {
  uint64_t index = 0;  // in the built-in models list; the report order
  std::string model_id;
  bool in_index = true;  // false: the models index has no entry for it
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;
  std::vector<std::string> figures_not_drawn;
  double slowest_ms = 0.0;
  std::string slowest;
  uint64_t caps = 0;
  uint64_t solved = 0;
  uint64_t figures = 0;
  uint64_t caps_with_figures = 0;
  uint64_t explained = 0;
  double total_ms = 0.0;
};

struct AskCounts {
  uint64_t example_questions = 0;
  uint64_t read_as_own_capability = 0;
  uint64_t own_in_top6 = 0;
};

struct MathCounts {
  uint64_t formulas = 0;
  uint64_t typeset = 0;
  uint64_t conditions = 0;
  uint64_t conditions_with_typeset_math = 0;
  std::vector<std::string> failures;
};

// Everything the report is made of.
struct RunFacts {
  std::string title;
  uint64_t models = 0;
  std::vector<ModelReport> reports;  // sorted by index
  AskCounts ask;
  MathCounts math;
  double seconds = 0.0;
  unsigned threads = 0;
};

struct Report {
  std::string text;
  bool pass = false;
};

// The report text and its verdict. PASS needs every capability solved,
// nothing crashed, every figure drawn, every formula typeset, and besides:
// every built-in model found in the models index and at least one
// capability checked. The question check never changes the verdict.
Report format_report(const RunFacts& facts);

// Shared by the workers of one run.
struct WorkShared {
  std::atomic<uint64_t> counter{0};
  bool verbose = false;
  std::mutex mutex;
  std::vector<ModelReport> results;
};

// One worker: takes built-in models by the counter until none is left.
void check_model(WorkShared& shared);

struct BoxSize {
  float width = 0.0f;
  float ascent = 0.0f;
  float descent = 0.0f;
};

// The formula check and its layout in display style at `size`; a message
// when either fails or the box is empty or not finite.
std::variant<BoxSize, std::string> check_formula(const math::FontSet& fonts, const json::Value& node, float size);

// Workers for a processor count: at most 8, and 2 when it is unknown (0).
unsigned worker_count(unsigned processors);

// The whole run; 0 on PASS, 1 on FAIL.
int run_selftest();

}  // namespace selftest
