// The self-test's report: the model table, the lists of what went wrong
// (capped), the question and formula lines and the summary with the
// verdict. Running the checks is selftest.cpp's business.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "selftest/selftest.h"

namespace selftest {

namespace {

// The attribute makes the compiler check each call's arguments against its format: the format is
// parameter 2, the values start at parameter 3.
void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints twice: a first pass into no buffer measures the text, a second writes it at the end of
// `out`. The first pass uses up `args`, so the second needs the copy taken before it.
void append(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A negative count is a formatting error and zero is nothing to add; either leaves `out` as it
  // was.
  if (n > 0) {
    size_t at = out.size();
    // vsnprintf also writes a terminating NUL, so the string grows by n + 1 and is then cut by
    // one. Adding "ab" to 5 characters goes to 8, then back to 7.
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
    out.resize(at + static_cast<size_t>(n));
  }
  va_end(again);
}

// %llu takes unsigned long long, while uint64_t is a different type on some platforms.
unsigned long long ull(uint64_t v) { return static_cast<unsigned long long>(v); }

double percent(uint64_t part, uint64_t whole) {
  // An empty whole is divided by 1 instead, so 0 of 0 prints as 0.0% and not as NaN.
  return 100.0 * static_cast<double>(part) / static_cast<double>(whole > 0 ? whole : 1);
}

// Prints "<prefix><entry>" for the entries of one list of every report,
// at most `cap` lines in all (0: no cap); gives how many entries there were.
template <typename Field>
uint64_t list_lines(std::string& out, const std::vector<ModelReport>& reports, Field field, const char* prefix,
                    size_t cap) {
  uint64_t count = 0;
  for (const ModelReport& r : reports) {
    for (const std::string& entry : r.*field) {
      // Only the printing stops at the cap. With 45 entries and a cap of 40, 40 lines appear and
      // 45 is returned for the summary.
      if (cap == 0 || count < cap) append(out, "%s%s\n", prefix, entry.c_str());
      ++count;
    }
  }
  return count;
}

}  // namespace

Report format_report(const RunFacts& facts) {
  Report report;
  std::string& out = report.text;
  append(out, "%s 1.2.0 self-test: %llu models\n", facts.title.c_str(), ull(facts.models));
  append(out, "%-26s %5s %7s %8s %8s %9s\n", "model", "caps", "solved", "figures", "explain", "ms");
  uint64_t caps = 0, solved = 0, figures = 0, with_figures = 0, explained = 0;
  double slowest_ms = 0.0;
  std::string slowest;
  bool all_indexed = true;
  for (const ModelReport& r : facts.reports) {
    append(out, "%-26s %5llu %7llu %8llu %8llu %9.0f\n", r.model_id.c_str(), ull(r.caps), ull(r.solved),
           ull(r.figures), ull(r.explained), r.total_ms);
    caps += r.caps;
    solved += r.solved;
    figures += r.figures;
    with_figures += r.caps_with_figures;
    explained += r.explained;
    // Strictly greater, so the first of two equally slow capabilities keeps the place.
    if (r.slowest_ms > slowest_ms) {
      slowest_ms = r.slowest_ms;
      slowest = r.slowest;
    }
    all_indexed = all_indexed && r.in_index;
  }
  // These two lists stop at 40 lines, crashes are listed in full.
  uint64_t not_answered = list_lines(out, facts.reports, &ModelReport::not_answered, "  not answered: ", 40);
  uint64_t crashed = list_lines(out, facts.reports, &ModelReport::crashed, "  crashed: ", 0);
  uint64_t not_drawn = list_lines(out, facts.reports, &ModelReport::figures_not_drawn, "  figure not drawn: ", 40);
  // A model the index does not list gets no checks at all, so its absence
  // would otherwise pass unnoticed.
  for (const ModelReport& r : facts.reports) {
    if (!r.in_index) append(out, "  not in the models index: %s\n", r.model_id.c_str());
  }
  // With nothing checked, solved == caps holds as 0 == 0; this line explains the FAIL that `caps >
  // 0` brings about below.
  if (caps == 0) append(out, "  no capability was checked\n");

  const AskCounts& ask = facts.ask;
  append(out, "ASK example_questions=%llu read_as_own_capability=%llu (%.1f%%) own_in_top6=%llu (%.1f%%)\n",
         ull(ask.example_questions), ull(ask.read_as_own_capability),
         percent(ask.read_as_own_capability, ask.example_questions), ull(ask.own_in_top6),
         percent(ask.own_in_top6, ask.example_questions));

  const MathCounts& m = facts.math;
  // At most 20 failures are listed; failed= on the MATH line still gives the full number.
  for (size_t i = 0; i < m.failures.size() && i < 20; ++i) {
    append(out, "  formula not typeset: %s\n", m.failures[i].c_str());
  }
  // shown_as_text is an unsigned difference, so `typeset` must not exceed `formulas`.
  append(out,
         "MATH formulas=%llu typeset=%llu (%.2f%%) shown_as_text=%llu conditions=%llu "
         "conditions_with_typeset_math=%llu failed=%llu\n",
         ull(m.formulas), ull(m.typeset), percent(m.typeset, m.formulas), ull(m.formulas - m.typeset),
         ull(m.conditions), ull(m.conditions_with_typeset_math), ull(m.failures.size()));

  // Unanswered capabilities count through solved == caps; the number of explained ones and the ASK
  // figures have no say.
  report.pass = solved == caps && crashed == 0 && not_drawn == 0 && m.failures.empty() && all_indexed && caps > 0;
  append(out,
         "SUMMARY models=%llu capabilities=%llu solved=%llu not_answered=%llu crashed=%llu figures=%llu "
         "(capabilities with figures %llu) figures_not_drawn=%llu explained=%llu slowest=%.0fms (%s) "
         "total=%.1fs threads=%u => %s\n",
         ull(facts.models), ull(caps), ull(solved), ull(not_answered), ull(crashed), ull(figures),
         ull(with_figures), ull(not_drawn), ull(explained), slowest_ms, slowest.c_str(), facts.seconds,
         facts.threads, report.pass ? "PASS" : "FAIL");
  return report;
}

}  // namespace selftest
