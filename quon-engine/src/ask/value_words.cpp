// Reading the table of values said in words from the model's reader data.
#include "ask/value_words.h"

#include <algorithm>

#include "ask/tokens.h"
#include "ask/vocabulary.h"
#include "ask/words.h"
#include "model/record.h"
#include "text/unicode.h"

namespace ask {
namespace {

// The words of a phrase as the question's tokens write them: lower case,
// apostrophes dropped, hyphenated words kept whole.
std::vector<std::string> token_words(std::string_view phrase) {
  std::vector<std::string> out;
  // Only word tokens are kept, so numbers and symbols in a phrase fall away, and a phrase made of
  // nothing else gives an empty list.
  for (const QuestionToken& t : tokenize(phrase)) {
    if (t.kind == TokenKind::Word) out.push_back(without_apostrophes(t.lower));
  }
  return out;
}

// Reads the "of" and "kinds" keys that the said, reciprocal, ends and totals rules share. The
// phrases go through phrase_words, as the input's meaning does in names(), so both sides of that
// comparison are split the same way.
QuantityPhrase quantity_phrase(const json::Value& rule) {
  QuantityPhrase q;
  for (const std::string& p : texts(rule.find("of"))) q.of.push_back(phrase_words(p));
  q.kinds = texts(rule.find("kinds"));
  return q;
}

// "level … {ground}": a word, a gap of up to two words, a word of the
// rule's list "ground".
SaidPhrase said_phrase(const std::string& text, const json::Value& rule) {
  SaidPhrase out{text, {}};
  size_t from = 0;
  // Cuts the text at spaces: "level … {ground}" gives the word "level", a gap, and one piece
  // holding the words listed under "ground" in the same rule.
  while (from < text.size()) {
    size_t to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    const std::string_view piece = std::string_view(text).substr(from, to - from);
    // Steps past the space; after the last piece this lies beyond the end of the text and stops
    // the loop. Two spaces in a row give an empty piece, which the next line skips.
    from = to + 1;
    if (piece.empty()) continue;
    PhrasePiece p;
    if (one_of(piece, {"…", "..."})) {
      p.gap = true;
    } else if (piece.size() > 2 && piece.front() == '{' && piece.back() == '}') {
      // The words of the whole list go into one set as alternatives for a single place, so an
      // entry of two words offers either of them, not the two in sequence.
      for (const std::string& w : texts(rule.find(piece.substr(1, piece.size() - 2)))) {
        for (std::string& x : token_words(w)) p.words.insert(std::move(x));
      }
    } else {
      for (std::string& x : token_words(piece)) p.words.insert(std::move(x));
    }
    // Keeps the rule that a stored piece is either a gap or has at least one word.
    if (p.gap || !p.words.empty()) out.pieces.push_back(std::move(p));
  }
  return out;
}

}  // namespace

// A rule without kinds accepts an input of whatever kind, but a rule without phrases names no
// input, since any_of over an empty list is false.
bool QuantityPhrase::names(const model::InputSpec& input) const {
  if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), input.kind) == kinds.end()) return false;
  const std::vector<std::string> meaning = phrase_words(input.meaning);
  return std::any_of(of.begin(), of.end(), [&](const std::vector<std::string>& run) { return run_in(meaning, run); });
}

// Each key of the table is read by its own loop. An entry without the shape its loop needs is
// skipped and the rest still load, so bad data costs single rules rather than the whole table.
ValueWords build_value_words(const model::Model& model) {
  ValueWords out;
  const json::Value* table = model.terms.is_object() ? model.terms.find("values") : nullptr;
  if (table == nullptr || !table->is_object()) return out;
  for (const json::Value& rule : items_of(table->find("said"))) {
    const json::Value* value = rule.is_object() ? rule.find("value") : nullptr;
    // A bare number or a text such as "0 m/s" will do; a list, a boolean or a null drops the rule.
    if (value == nullptr || !(value->is_number() || value->is_string())) continue;
    SaidValue v{quantity_phrase(rule), *value, {}, {}};
    // The whole rule is passed along because a phrase may name one of its lists in braces.
    for (const std::string& s : texts(rule.find("says"))) v.says.push_back(said_phrase(s, rule));
    for (const std::string& w : texts(rule.find("unless"))) {
      for (std::string& x : token_words(w)) v.unless.insert(std::move(x));
    }
    out.said.push_back(std::move(v));
  }
  for (const json::Value& rule : items_of(table->find("roles"))) {
    const json::Value* of = rule.is_object() ? rule.find("of") : nullptr;
    // Exactly two entries are needed, because both are read by index below.
    if (of == nullptr || !of->is_array() || of->items().size() != 2) continue;
    RoleRule r;
    for (const std::string& p : texts(&of->items()[0])) r.first.of.push_back(phrase_words(p));
    for (const std::string& p : texts(&of->items()[1])) r.second.of.push_back(phrase_words(p));
    // Role words are stored whole, just as texts() returns them, while the verbs below are split
    // into words and may be phrases.
    for (const std::string& w : texts(rule.find("first"))) r.first_words.insert(w);
    for (const std::string& w : texts(rule.find("second"))) r.second_words.insert(w);
    for (const std::string& w : texts(rule.find("first_verbs"))) r.first_verbs.push_back(token_words(w));
    for (const std::string& w : texts(rule.find("second_verbs"))) r.second_verbs.push_back(token_words(w));
    const json::Value* d = rule.find("difference");
    // Only a JSON true sets the flag; a missing key or the string "true" leaves it false.
    r.difference = d != nullptr && d->is_bool() && d->as_bool();
    const json::Value* c = rule.find("change");
    r.change = c != nullptr && c->is_bool() && c->as_bool();
    for (const std::string& w : texts(rule.find("differs"))) r.differs.insert(w);
    for (const std::string& w : texts(rule.find("names_difference"))) r.names_difference.insert(w);
    out.roles.push_back(std::move(r));
  }
  for (const json::Value& rule : items_of(table->find("reciprocal"))) {
    if (!rule.is_object()) continue;
    ReciprocalRule r{quantity_phrase(rule), {}, {}, {}, {}};
    if (const json::Value* as = rule.find("as"); as != nullptr && as->is_string()) r.as = as->text();
    for (const std::string& w : texts(rule.find("words"))) r.words.push_back(token_words(w));
    for (const std::string& w : texts(rule.find("needs"))) r.needs.push_back(token_words(w));
    // Unlike "words" and "needs", which stay phrases, these are flattened into single words.
    for (const std::string& w : texts(rule.find("fixed"))) {
      for (std::string& x : token_words(w)) r.fixed.insert(std::move(x));
    }
    out.reciprocal.push_back(std::move(r));
  }
  for (const json::Value& rule : items_of(table->find("wholes"))) {
    const json::Value* parts = rule.is_object() ? rule.find("parts") : nullptr;
    // One part is found as the whole less the others, so a rule needs at least two.
    if (parts == nullptr || !parts->is_array() || parts->items().size() < 2) continue;
    WholeRule w;
    for (const std::string& p : texts(rule.find("whole"))) w.whole.push_back(token_words(p));
    for (const json::Value& part : parts->items()) {
      QuantityPhrase q;
      // Only phrases are read for a part; its kinds stay empty, so names() does not check the
      // kind.
      for (const std::string& p : texts(&part)) q.of.push_back(phrase_words(p));
      w.parts.push_back(std::move(q));
    }
    if (!w.whole.empty()) out.wholes.push_back(std::move(w));
  }
  for (const json::Value& rule : items_of(table->find("changes"))) {
    if (!rule.is_object()) continue;
    ChangeRule r;
    for (const std::string& p : texts(rule.find("from"))) r.from.of.push_back(phrase_words(p));
    for (const std::string& p : texts(rule.find("to"))) r.to.of.push_back(phrase_words(p));
    for (const std::string& w : texts(rule.find("kept"))) r.kept.insert(w);
    // With an empty "from" or "to", names() would match no input for that side.
    if (!r.from.of.empty() && !r.to.of.empty() && !r.kept.empty()) out.changes.push_back(std::move(r));
  }
  for (const json::Value& rule : items_of(table->find("rivals"))) {
    const json::Value* sides = rule.is_object() ? rule.find("sides") : nullptr;
    if (sides == nullptr || !sides->is_array() || sides->items().size() != 2) continue;
    // The kinds stand once on the rule, for both sides; the sides' own inputs carry phrases only.
    RivalRule r{texts(rule.find("kinds")), {}};
    for (const json::Value& side : sides->items()) {
      RivalSide one;
      if (const json::Value* n = side.find("name"); n != nullptr && n->is_string()) one.name = n->text();
      for (const std::string& p : texts(side.find("of"))) one.input.of.push_back(phrase_words(p));
      for (const std::string& w : texts(side.find("words"))) one.words.insert(w);
      r.sides.push_back(std::move(one));
    }
    if (!r.kinds.empty()) out.rivals.push_back(std::move(r));
  }
  for (const json::Value& rule : items_of(table->find("ends"))) {
    if (!rule.is_object()) continue;
    EndRule r{quantity_phrase(rule), {}, {}};
    for (const std::string& p : texts(rule.find("own"))) r.own.push_back(token_words(p));
    for (const std::string& p : texts(rule.find("other"))) r.other.push_back(token_words(p));
    // The phrases of the input's own end may be missing, but those of the other end may not.
    if (!r.input.of.empty() && !r.other.empty()) out.ends.push_back(std::move(r));
  }
  for (const json::Value& rule : items_of(table->find("totals"))) {
    if (!rule.is_object()) continue;
    TotalRule r{quantity_phrase(rule), {}, {}, {}, {}};
    // Kept as a list because order matters: the first noun is the one the list input's meaning
    // uses.
    for (const std::string& w : texts(rule.find("items"))) r.items.push_back(w);
    for (const std::string& w : texts(rule.find("whole"))) r.whole.insert(w);
    const std::vector<std::string> range = texts(rule.find("per_item"));
    // The order is least, then most, as in "2 s" and "5 s". With another count of entries both
    // stay empty, yet the rule is still kept.
    if (range.size() == 2) {
      r.least_per_item = range[0];
      r.most_per_item = range[1];
    }
    if (!r.items.empty() && !r.total.of.empty()) out.totals.push_back(std::move(r));
  }
  return out;
}

}  // namespace ask
