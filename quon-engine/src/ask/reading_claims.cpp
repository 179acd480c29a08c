// Results the writer already has: "I got 113 m", "my sheet came out at
// 140 m, expected about 160 m". A writer who checks an answer states it
// beside the inputs; it is no input, and left unplaced it would hold back a
// reading that has every input it needs.
#include <cmath>

#include "ask/reading_derived.h"
#include "ask/reading_state.h"
#include "model/record.h"

namespace ask {
namespace {

constexpr size_t kClaimReach = 6;  // tokens from the claim word to the number

bool ends_clause(const QuestionToken& t) {
  return t.kind == TokenKind::Symbol && (t.text == "." || t.text == ";" || t.text == "?" || t.text == "!");
}

// The claim word written before the number in its clause, if any.
const QuestionToken* claim_before(const ReadingState& s, size_t p,
                                  const WordSet* words = nullptr) {
  const Tokens& t = s.tokens;
  const WordSet& claims = words != nullptr ? *words : s.index.field_words.context.claims;
  for (size_t back = 1; back <= kClaimReach && back <= p; ++back) {
    const QuestionToken& w = t[p - back];
    if (ends_clause(w) || (w.kind == TokenKind::Number && !s.used[p - back])) return nullptr;
    if (w.kind == TokenKind::Word && claims.contains(w.lower)) return &w;
  }
  return nullptr;
}

// "I keep getting 0.27", "the answer key says 833": a number without a
// unit after a claim word tells nothing of its kind, so it is left out only
// where every input of the capability already has a value of its own: it
// could then be no input, and read as one it would answer wrongly.
bool every_input_bound(const ReadingState& s) {
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!s.bound.contains(in.symbol)) return false;
  }
  return true;
}

bool claim_without_unit(const ReadingState& s, size_t p) { return claim_before(s, p) != nullptr && every_input_bound(s); }

// "check it against the 80 km/h limit", "is it within 0.15", "enough for
// 100 km/h", "(posted 25 mph)": a value the answer is to be held against,
// with a unit or without. It is no input where every input already has a
// value of its own; where one still wants a value, it may be that one's.
bool compared_value(const ReadingState& s, size_t p) {
  const WordSet& words = s.index.field_words.context.comparisons;
  const Tokens& t = s.tokens;
  // The word right after it, or after its unit: "vs the 60 posted".
  const std::optional<StatedUnit> u = read_unit_after(t, p);
  const size_t next = p + 1 + (u ? u->tokens : 0);
  const bool after = next < t.size() && t[next].kind == TokenKind::Word && words.contains(t[next].lower);
  return (after || claim_before(s, p, &words) != nullptr) && every_input_bound(s);
}

}  // namespace

void read_claimed_results(ReadingState& s) {
  const Tokens& t = s.tokens;
  const model::Procedure& proc = s.procedure;
  for (size_t i = 0; i < s.unplaced.size();) {
    const size_t p = s.unplaced[i];
    const std::optional<StatedUnit> u = t[p].kind == TokenKind::Number ? read_unit_after(t, p) : std::nullopt;
    if (t[p].kind == TokenKind::Number && ((!u && claim_without_unit(s, p)) || compared_value(s, p))) {
      s.unplaced.erase(s.unplaced.begin() + static_cast<std::ptrdiff_t>(i));
      --s.reading.unread;
      s.used[p] = true;
      for (size_t k = 1; u && k <= u->tokens && p + k < t.size(); ++k) s.used[p + k] = true;
      // Beside the first result: the number says not which one it claims.
      const std::string beside = s.procedure.outputs.empty() ? std::string() : s.procedure.outputs.front().symbol;
      const std::string written = u ? t[p].text + " " + u->written : t[p].text;
      s.reading.said.emplace_back(beside, written + (compared_value(s, p) ? ", a value to compare with, not an input"
                                                                         : ", a result the question already has, not an input"));
      continue;
    }
    // A unit of no dimension tells a result from an input by nothing.
    if (!u || u->unit.dim == units::Dims{} || claim_before(s, p) == nullptr) {
      ++i;
      continue;
    }
    const auto same = [&](const std::string& kind) {
      const auto k = s.model.kinds.find(kind);
      return k != s.model.kinds.end() && k->second.dim == u->unit.dim;
    };
    const model::OutputSpec* result = nullptr;
    for (const model::OutputSpec& out : proc.outputs) {
      if (result == nullptr && same(out.kind)) result = &out;
    }
    // A value an input still without one could take is the writer's to
    // place.
    bool input_kind = false;
    for (const model::InputSpec& in : proc.inputs) input_kind = input_kind || (same(in.kind) && !s.bound.contains(in.symbol));
    if (result == nullptr || input_kind) {
      ++i;
      continue;
    }
    s.unplaced.erase(s.unplaced.begin() + static_cast<std::ptrdiff_t>(i));
    --s.reading.unread;
    s.used[p] = true;
    for (size_t k = 1; k <= u->tokens && p + k < t.size(); ++k) s.used[p + k] = true;
    s.reading.said.emplace_back(result->symbol, t[p].text + " " + u->written + ", a result the question already has, not an input");
  }
}

}  // namespace ask
