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
const QuestionToken* claim_before(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  const WordSet& claims = s.index.field_words.context.claims;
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
bool claim_without_unit(const ReadingState& s, size_t p) {
  if (claim_before(s, p) == nullptr) return false;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!s.bound.contains(in.symbol)) return false;
  }
  return true;
}

}  // namespace

void read_claimed_results(ReadingState& s) {
  const Tokens& t = s.tokens;
  const model::Procedure& proc = s.procedure;
  for (size_t i = 0; i < s.unplaced.size();) {
    const size_t p = s.unplaced[i];
    const std::optional<StatedUnit> u = t[p].kind == TokenKind::Number ? read_unit_after(t, p) : std::nullopt;
    if (!u && t[p].kind == TokenKind::Number && claim_without_unit(s, p)) {
      s.unplaced.erase(s.unplaced.begin() + static_cast<std::ptrdiff_t>(i));
      --s.reading.unread;
      s.used[p] = true;
      // Beside the first result: the number says not which one it claims.
      const std::string beside = s.procedure.outputs.empty() ? std::string() : s.procedure.outputs.front().symbol;
      s.reading.said.emplace_back(beside, t[p].text + ", a result the question already has, not an input");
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
