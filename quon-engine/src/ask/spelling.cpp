#include "ask/spelling.h"

#include <algorithm>
#include <string_view>

#include "ask/context.h"
#include "ask/index.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"

namespace ask {
namespace {

// Shorter words hold too few letters for one slip to say which was meant.
constexpr size_t kLeast = 6;

bool plain_letters(std::string_view w) {
  return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void add_text(std::vector<std::string>& out, std::string_view text) {
  for (const QuestionToken& t : tokenize(text)) {
    if (t.kind == TokenKind::Word && t.lower.size() >= kLeast && plain_letters(t.lower)) out.push_back(t.lower);
  }
}

void add_strings(std::vector<std::string>& out, const json::Value& v) {
  if (v.is_string()) {
    add_text(out, v.text());
  } else if (v.is_array()) {
    for (const json::Value& x : v.items()) add_strings(out, x);
  } else if (v.is_object()) {
    for (const auto& [k, x] : v.members()) add_strings(out, x);
  }
}

// At most one slip between a and b, a swap of neighbours counting as one.
bool one_slip(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (i == a.size()) return true;
  if (a.size() == b.size()) {
    if (a.substr(i + 1) == b.substr(i + 1)) return true;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
  }
  return a.substr(i) == b.substr(i + 1);
}

// Where a slip is taken for a word of its own: "passer" is not a slip from
// "passed", nor "heading" from "leading". A word is never mended in its
// first two letters, which people seldom mistype, nor in an ending English
// puts on words. Where both end alike the slip is in the stem: "stoping"
// is "stopping".
bool own_word(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i < 2) return true;
  for (const std::string_view e : {"s", "ed", "er", "en", "ing", "ly", "est"}) {
    if (a.ends_with(e) && !b.ends_with(e) && i >= a.size() - e.size()) return true;
  }
  return false;
}

bool known(const ReaderIndex& index, const std::string& normal) {
  return is_stop_word(normal) || index.word_weights.contains(normal) || index.field_words.calling.contains(normal) ||
         index.field_words.is_neutral(normal);
}

}  // namespace

std::vector<std::string> written_words(const model::Model& model) {
  std::vector<std::string> out;
  for (const model::Procedure& p : model.procedures) {
    add_text(out, p.name);
    add_text(out, p.topic);
    for (const std::string& k : p.keywords) add_text(out, k);
    for (const model::InputSpec& in : p.inputs) add_text(out, in.meaning);
    for (const model::OutputSpec& o : p.outputs) add_text(out, o.meaning);
  }
  if (model.terms.is_object()) {
    if (const json::Value* v = model.terms.find("vocabulary")) add_strings(out, *v);
    // The other nouns of an item a total is counted in, as written ("stages"
    // of "phases"): no slip from another word.
    if (const json::Value* v = model.terms.find("values"); v != nullptr && v->is_object()) {
      for (const json::Value& rule : items_of(v->find("totals"))) {
        if (const json::Value* items = rule.is_object() ? rule.find("items") : nullptr) add_strings(out, *items);
      }
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void correct_slips(Tokens& tokens, const ReaderIndex& index) {
  for (QuestionToken& t : tokens) {
    if (t.kind != TokenKind::Word || t.lower.size() < kLeast || !plain_letters(t.lower)) continue;
    if (known(index, normalize_word(t.lower))) continue;
    // A word the model writes itself is that word ("spends" is no slip from "speeds").
    if (std::binary_search(index.written.begin(), index.written.end(), t.lower)) continue;
    const std::string* first = nullptr;
    std::string normal;
    bool one = true;
    for (const std::string& w : index.written) {
      if (!one_slip(t.lower, w) || own_word(t.lower, w)) continue;
      std::string n = normalize_word(w);
      if (first == nullptr) {
        first = &w;
        normal = std::move(n);
      } else if (n != normal) {
        one = false;
        break;
      }
    }
    if (first != nullptr && one) t.lower = *first;
  }
}

std::optional<int> count_in_words(const ReaderIndex& index, std::string_view lower) {
  // From two: "one server" names the single-server queue as well as a count.
  const auto it = index.number_words.ones.find(std::string(lower));
  if (it == index.number_words.ones.end() || it->second < 2.0 || it->second > 12.0) return std::nullopt;
  return static_cast<int>(it->second);
}

void read_counts_in_words(Tokens& tokens, const ReaderIndex& index) {
  const WordSet& servers = index.field_words.servers;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::Word || tokens[i + 1].kind != TokenKind::Word) continue;
    // The noun may follow a word or two that say what kind ("two customs
    // officers", "three toll booths").
    bool counts_servers = false;
    size_t noun_from = t.lower == "pair" && tokens[i + 1].lower == "of" ? i + 2 : i + 1;
    // "two of the five booths": the count before "of" is of those that
    // serve, the one after it of all there are.
    const bool of_all = noun_from == i + 1 && tokens[i + 1].lower == "of" && count_in_words(index, t.lower).has_value();
    if (of_all) {
      noun_from = i + 2;
      if (noun_from < tokens.size() && index.number_words.determiners.contains(tokens[noun_from].lower)) ++noun_from;
      if (noun_from < tokens.size() && (count_in_words(index, tokens[noun_from].lower) || tokens[noun_from].kind == TokenKind::Number)) {
        ++noun_from;
      }
    }
    for (size_t j = noun_from; j < tokens.size() && j <= noun_from + 2; ++j) {
      if (tokens[j].kind != TokenKind::Word) break;
      if (servers.contains(normalize_word(tokens[j].lower))) {
        // "both lanes of traffic": a road's lanes serve no queue.
        counts_servers = !counts_lanes_of_a_road(tokens, i, j, index.field_words.context);
        break;
      }
      if (is_stop_word(tokens[j].lower)) break;
    }
    if (!counts_servers) continue;
    // "One of three lanes" counts the road's lanes, not servers; "each of
    // two gates" counts the gates.
    size_t of = i;
    if (of > 1 && index.number_words.determiners.contains(tokens[of - 1].lower) && tokens[of - 2].lower == "of") --of;
    if (of > 0 && tokens[of - 1].lower == "of" && (of < 2 || !one_of(tokens[of - 2].lower, {"each", "all"}))) {
      continue;
    }
    std::optional<int> n = count_in_words(index, t.lower);
    // "a pair of tellers", "both kiosks": two.
    if (!n && ((t.lower == "pair" && tokens[i + 1].lower == "of") || t.lower == "both")) n = 2;
    if (!n) continue;
    t.kind = TokenKind::Number;
    t.value = *n;
    t.text = t.lower = std::to_string(*n);
  }
}

}  // namespace ask
