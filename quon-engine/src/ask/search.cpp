// Typo-tolerant word matching, entry scoring, snippets and the ranked search
// list. Every score is a 32-bit float formed in the order written here.
#include "ask/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "ask/spelling.h"
#include "ask/words.h"
#include "json/json.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {
namespace {

constexpr size_t kMaxMatches = 40;
constexpr size_t kDistanceChars = 40;
constexpr size_t kQueryChars = 200;
constexpr size_t kQueryWords = 12;
constexpr size_t kSnippetChars = 160;
constexpr size_t kShortWord = 7;  // from here on two edits are forgiven

constexpr float kExact = 1.0f;
constexpr float kPrefixTyping = 0.85f;
constexpr float kPrefix = 0.7f;
constexpr float kOneEdit = 0.65f;
constexpr float kTwoEdits = 0.5f;

constexpr float kTitleBonus = 4.0f;
constexpr float kTitleCoverage = 3.0f;
constexpr float kExactKey = 10.0f;
constexpr float kNameContains = 3.0f;

// The first kDistanceChars characters of a word: its bytes when the word is
// ASCII (the common case, compared without decoding), else its code points.
struct Head {
  std::array<char32_t, kDistanceChars> c{};
  size_t n = 0;
  explicit Head(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && n < kDistanceChars) c[n++] = py::utf8_decode(s, i);
  }
};

bool is_ascii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The Levenshtein distance of a and b when it is within the budget, else
// budget + 1. Only the cells within the budget of the diagonal can hold a
// distance within it, so only they are computed; a row with none within the
// budget ends the work.
template <typename A, typename B>
size_t edit_distance(const A& a, size_t an, const B& b, size_t bn, size_t budget) {
  const uint32_t over = static_cast<uint32_t>(budget + 1);
  uint32_t rows[2][kDistanceChars + 2];  // only the cells the band reaches are read
  uint32_t* prev = rows[0];
  uint32_t* cur = rows[1];
  for (size_t j = 0; j <= bn; ++j) prev[j] = std::min(static_cast<uint32_t>(j), over);
  prev[bn + 1] = over;
  for (size_t i = 1; i <= an; ++i) {
    const size_t lo = i > budget ? i - budget : 0;
    const size_t hi = std::min(bn, i + budget);
    uint32_t row_min = over;
    if (lo == 0) {
      cur[0] = static_cast<uint32_t>(i);
      row_min = cur[0];
    } else {
      cur[lo - 1] = over;
    }
    for (size_t j = std::max<size_t>(lo, 1); j <= hi; ++j) {
      const uint32_t sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      const uint32_t v = std::min({prev[j] + 1, cur[j - 1] + 1, sub, over});
      cur[j] = v;
      row_min = std::min(row_min, v);
    }
    cur[hi + 1] = over;
    if (row_min > budget) return over;
    std::swap(prev, cur);
  }
  return prev[bn];
}

bool by_weight_then_word(const WordMatch& a, const WordMatch& b) {
  if (a.weight != b.weight) return a.weight > b.weight;
  return a.word < b.word;
}

bool by_score_then_key(const ScoredEntry& a, const ScoredEntry& b, const ReaderIndex& ix) {
  if (a.score != b.score) return a.score > b.score;
  return ix.entries[a.entry].key < ix.entries[b.entry].key;
}

std::string cut(const std::string& text) {
  const size_t at = py::utf8_offset(text, kSnippetChars);
  if (at >= text.size()) return text;
  return text.substr(0, at) + "…";
}

// The snippet of an indexed entry, from its snippets' words known in advance.
// `matched` flags the vocabulary positions of the matched words.
std::string entry_snippet(const ReaderIndex& ix, uint32_t e, const std::vector<char>& matched) {
  const IndexEntry& entry = ix.entries[e];
  const auto& words = ix.snippet_words[e];
  for (size_t s = 0; s < words.size(); ++s) {
    for (const uint32_t w : words[s]) {
      if (matched[w]) return cut(entry.snippets[s]);
    }
  }
  return cut(entry.summary);
}

// The matches of one word; `chars` holds the vocabulary words' character
// counts when the caller has them at hand.
QueryTerm match_core(const std::vector<std::string>& vocabulary, const std::vector<uint16_t>* chars,
                     std::string_view word, bool typing) {
  QueryTerm out;
  const size_t n = char_count(word);
  const size_t budget = n < kShortWord ? 1 : 2;
  const float prefix = typing ? kPrefixTyping : kPrefix;
  const bool ascii_word = is_ascii(word);
  const size_t an = std::min(n, kDistanceChars);
  std::optional<Head> a;
  // A word the index holds is no slip of typing: "stopping", whose normal
  // form is "stop", does not also find "top".
  const bool known = std::binary_search(vocabulary.begin(), vocabulary.end(), word);
  for (size_t idx = 0; idx < vocabulary.size(); ++idx) {
    const std::string& v = vocabulary[idx];
    if (v == word) {
      out.push_back({v, kExact});
      continue;
    }
    if (n <= 1) continue;
    if (v.size() >= word.size() && std::string_view(v).starts_with(word)) {
      if (n >= 3 || typing) out.push_back({v, prefix});
      continue;
    }
    if (n <= 3 || known) continue;
    const size_t v_chars = chars ? (*chars)[idx] : char_count(v);
    const size_t m = std::min(v_chars, kDistanceChars);
    if ((an > m ? an - m : m - an) > budget) continue;
    size_t d;
    if (ascii_word && v_chars == v.size()) {
      d = edit_distance(word, an, v, m, budget);
    } else {
      if (!a) a.emplace(word);
      const Head b(v);
      d = edit_distance(a->c, a->n, b.c, b.n, budget);
    }
    if (d <= budget) out.push_back({v, d <= 1 ? kOneEdit : kTwoEdits});
  }
  // The index holds stems: a slip in a word written with its ending
  // ("brakng") that matches nothing is tried once more without the ending.
  if (out.empty() && !known && ascii_word && n >= 5) {
    for (const std::string_view ending : {"ing", "ng", "ed", "es", "s"}) {
      if (!word.ends_with(ending) || n - ending.size() < 4) continue;
      const std::string_view stem = word.substr(0, word.size() - ending.size());
      for (size_t idx = 0; idx < vocabulary.size(); ++idx) {
        const std::string& v = vocabulary[idx];
        const size_t v_chars = chars ? (*chars)[idx] : char_count(v);
        if (v_chars != v.size() || v.size() > kDistanceChars || stem.size() > kDistanceChars) continue;
        if ((stem.size() > v.size() ? stem.size() - v.size() : v.size() - stem.size()) > 1) continue;
        if (edit_distance(stem, stem.size(), v, v.size(), 1) <= 1) out.push_back({v, kOneEdit});
      }
      break;
    }
  }
  std::sort(out.begin(), out.end(), by_weight_then_word);
  if (out.size() > kMaxMatches) out.resize(kMaxMatches);
  return out;
}

}  // namespace

QueryTerm match_word(const std::vector<std::string>& vocabulary, std::string_view word, bool typing) {
  return match_core(vocabulary, nullptr, word, typing);
}

std::string snippet_for(const std::vector<std::string>& snippets, const std::string& summary,
                        const std::unordered_set<std::string>& matched) {
  if (!matched.empty()) {
    for (const std::string& s : snippets) {
      for (const std::string& w : text_words(s)) {
        if (matched.contains(w)) return cut(s);
      }
    }
  }
  return cut(summary);
}

std::vector<ScoredEntry> score_entries(const ReaderIndex& ix, const std::vector<QueryTerm>& terms) {
  std::vector<ScoredEntry> out;
  const size_t count = ix.entries.size();
  if (count == 0 || terms.empty()) return out;
  std::vector<float> base(count, 0.0f), best(count);
  for (const QueryTerm& term : terms) {
    std::fill(best.begin(), best.end(), 0.0f);
    for (const WordMatch& m : term) {
      const int64_t id = ix.vocabulary_position(m.word);
      if (id < 0) continue;
      const float ww = ix.vocabulary_weights[static_cast<size_t>(id)];
      for (const Posting& p : ix.postings[static_cast<size_t>(id)]) {
        const float product = p.field_weight * m.weight * ww;
        best[p.entry] = std::max(best[p.entry], product);
      }
    }
    for (size_t e = 0; e < count; ++e) base[e] += best[e];
  }
  std::unordered_set<std::string_view> exact;
  for (const QueryTerm& term : terms) {
    for (const WordMatch& m : term) {
      if (m.weight >= kExact) exact.insert(m.word);
    }
  }
  for (uint32_t e = 0; e < count; ++e) {
    if (!(base[e] > 0.0f)) continue;
    float score = base[e];
    const TitleWords& title = ix.title_words[e];
    if (title.weight > 0.0f) {
      float sum = 0.0f;
      for (const std::string& w : title.words) {
        if (exact.contains(w)) sum += ix.word_weight(w);
      }
      score += kTitleBonus * sum / title.weight;
    }
    out.push_back({e, score});
  }
  std::sort(out.begin(), out.end(), [&](const ScoredEntry& a, const ScoredEntry& b) { return by_score_then_key(a, b, ix); });
  return out;
}

namespace {

// A query word's weight in the share of the query a capability answers.
struct TermWeight {
  float rarity;  // the word's weight in the model; a word it does not know weighs as its rarest
  bool whole;    // written in capitals: an abbreviation, which only a whole word answers
};

float rarity(const ReaderIndex& ix, const std::string& word) {
  const float known = ix.word_weight(word);
  return known > 0.0f ? known : std::log(static_cast<float>(ix.entries.size()) + 1.0f);
}

// For each entry, how much of the query it answers, 0 to 1: each query word
// weighed by its rarity and credited with the best match the entry holds for
// it (a whole word 1, a prefix or a near spelling its lower weight). A hit
// with a high score may still answer little of the query ("peak hour
// factor" shares only "factor" with a rollover threshold); this tells the
// two apart.
std::vector<float> query_share(const ReaderIndex& ix, const std::vector<QueryTerm>& terms,
                               const std::vector<TermWeight>& weights) {
  const size_t count = ix.entries.size();
  std::vector<float> credit(count, 0.0f), best(count);
  float total = 0.0f;
  for (size_t t = 0; t < terms.size(); ++t) {
    std::fill(best.begin(), best.end(), 0.0f);
    for (const WordMatch& m : terms[t]) {
      if (weights[t].whole && m.weight < kExact) continue;
      const int64_t id = ix.vocabulary_position(m.word);
      if (id < 0) continue;
      for (const Posting& p : ix.postings[static_cast<size_t>(id)]) best[p.entry] = std::max(best[p.entry], m.weight);
    }
    for (size_t e = 0; e < count; ++e) credit[e] += weights[t].rarity * best[e];
    total += weights[t].rarity;
  }
  if (total > 0.0f) {
    for (float& c : credit) c /= total;
  }
  return credit;
}

// The query as the search reads it: its first characters that show (a
// query pasted from elsewhere may carry format characters, which show
// nothing), its words' matches in the vocabulary (stop words dropped unless
// still being typed, hyphenated words also by their pieces) and their
// weights in the share.
struct ReadQuery {
  std::string kept;
  std::vector<QueryTerm> terms;
  std::vector<TermWeight> weights;
};

// A word still being typed that is already a whole word ("road", "be")
// is most likely that word: a longer word it begins ("roadside", "benefit")
// may count, but never for more than the word itself would. A stop word
// counts as the commonest word the index holds.
void weigh_as_written(const ReaderIndex& ix, const std::string& word, bool stop, QueryTerm& term) {
  float own = ix.word_weight(word);
  if (stop && own == 0.0f && !ix.vocabulary_weights.empty()) {
    own = *std::min_element(ix.vocabulary_weights.begin(), ix.vocabulary_weights.end());
  }
  if (own == 0.0f) return;
  for (WordMatch& m : term) {
    const float theirs = ix.word_weight(m.word);
    if (m.word != word && theirs > own) m.weight *= own / theirs;
  }
  std::sort(term.begin(), term.end(), by_weight_then_word);
}

// Two words written as one ("topspeed", "sightdistance"): the split into
// two words the index holds, the shorter piece as long as may be, in normal
// form; none when the word is short or no split gives two known words.
std::pair<std::string, std::string> run_together(const ReaderIndex& ix, std::string_view word) {
  constexpr size_t kPiece = 3;
  std::pair<std::string, std::string> best;
  size_t best_short = 0;
  if (!is_ascii(word) || word.size() < 2 * kPiece) return best;
  for (size_t at = kPiece; at + kPiece <= word.size(); ++at) {
    std::string left = normalize_word(word.substr(0, at));
    std::string right = normalize_word(word.substr(at));
    const size_t shorter = std::min(at, word.size() - at);
    if (shorter <= best_short || ix.word_weight(left) == 0.0f || ix.word_weight(right) == 0.0f) continue;
    best = {std::move(left), std::move(right)};
    best_short = shorter;
  }
  return best;
}

ReadQuery read_query(const ReaderIndex& ix, std::string_view query) {
  ReadQuery q;
  q.kept = py::without_format(query);
  q.kept.resize(py::utf8_offset(q.kept, kQueryChars));
  bool typing = q.kept.empty();
  if (!q.kept.empty()) {
    size_t last = py::utf8_prev(q.kept, q.kept.size());
    typing = !py::is_space(py::utf8_decode(q.kept, last));
  }
  std::vector<std::string> words;
  std::vector<bool> capitals;
  // Slips of typing are mended as in a question ("superelevaton"): a
  // stem of a misspelt word is no stem the index holds.
  // Words joined as in a name written for a machine ("ssd_downgrade") are
  // the words.
  std::string spaced = q.kept;
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  Tokens tokens = tokenize(spaced);
  correct_slips(tokens, ix);
  for (const QuestionToken& t : tokens) {
    if (t.kind != TokenKind::Word) continue;
    words.push_back(without_apostrophes(t.lower));
    capitals.push_back(all_capitals(t.text, 2, 5));
    if (words.size() == kQueryWords) break;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const bool typing_word = typing && i + 1 == words.size();
    if (is_stop_word(words[i]) && !typing_word) continue;
    const std::string normal = normalize_word(words[i]);
    QueryTerm term = match_core(ix.vocabulary, &ix.vocabulary_chars, normal, typing_word);
    if (term.empty()) {
      if (const auto [left, right] = run_together(ix, words[i]); !left.empty()) {
        for (const std::string& piece : {left, right}) {
          q.terms.push_back(match_core(ix.vocabulary, &ix.vocabulary_chars, piece, false));
          q.weights.push_back({rarity(ix, piece), capitals[i]});
        }
        continue;
      }
    }
    q.terms.push_back(std::move(term));
    if (typing_word) weigh_as_written(ix, normal, is_stop_word(words[i]), q.terms.back());
    q.weights.push_back({rarity(ix, normal), capitals[i]});
    if (words[i].find('-') == std::string::npos) continue;
    for (const std::string_view piece : hyphen_pieces(words[i])) {
      if (piece.size() < 2) continue;
      const std::string normal_piece = normalize_word(piece);
      q.terms.push_back(match_core(ix.vocabulary, &ix.vocabulary_chars, normal_piece, false));
      q.weights.push_back({rarity(ix, normal_piece), capitals[i]});
    }
  }
  return q;
}

}  // namespace

std::vector<std::pair<std::string, float>> query_shares(const model::Model& model, std::string_view query) {
  const std::shared_ptr<const ReaderIndex> index = reader_index(model);
  const ReadQuery q = read_query(*index, query);
  std::vector<std::pair<std::string, float>> out;
  if (q.terms.empty()) return out;
  const std::vector<float> share = query_share(*index, q.terms, q.weights);
  for (size_t e = 0; e < share.size(); ++e) {
    if (share[e] > 0.0f) out.emplace_back(index->entries[e].key, share[e]);
  }
  return out;
}

std::string search_index(const ReaderIndex& ix, std::string_view query, size_t limit) {
  const ReadQuery q = read_query(ix, query);
  const std::string_view kept = q.kept;
  const std::vector<QueryTerm>& terms = q.terms;
  if (terms.empty()) return "[]";

  std::string compare = py::to_lower(py::trim_space(kept));
  std::string compare_key = compare;
  std::replace(compare_key.begin(), compare_key.end(), ' ', '_');
  const bool contain_test = char_count(compare) >= 3;

  std::unordered_map<std::string_view, float> matched_weight;
  std::vector<char> matched(ix.vocabulary.size(), 0);
  for (const QueryTerm& term : terms) {
    for (const WordMatch& m : term) {
      float& w = matched_weight[m.word];
      w = std::max(w, m.weight);
      if (const int64_t at = ix.vocabulary_position(m.word); at >= 0) matched[static_cast<size_t>(at)] = 1;
    }
  }

  // A general phrase ("stopping distance", "queue") lists first the
  // capability most engineers mean by it.
  std::string_view meant;
  if (!ix.field_words.first.empty()) {
    const std::string key = phrase_key(compare);
    for (const auto& [phrase, capability] : ix.field_words.first) {
      if (phrase == key) meant = capability;
    }
  }
  std::vector<ScoredEntry> scored = score_entries(ix, terms);
  for (ScoredEntry& s : scored) {
    if (!meant.empty() && ix.entries[s.entry].key == meant) s.score += kExactKey;
    const TitleWords& title = ix.title_words[s.entry];
    if (!title.words.empty()) {
      float sum = 0.0f;
      for (const std::string& w : title.words) {
        const auto it = matched_weight.find(w);
        sum += it == matched_weight.end() ? 0.0f : it->second;
      }
      s.score += kTitleCoverage * sum / static_cast<float>(title.words.size());
    }
    if (!compare.empty() && compare_key == ix.lower_keys[s.entry]) {
      s.score += kExactKey;
    } else if (contain_test && ix.lower_names[s.entry].find(compare) != std::string::npos) {
      s.score += kNameContains;
    }
  }
  std::sort(scored.begin(), scored.end(), [&](const ScoredEntry& a, const ScoredEntry& b) { return by_score_then_key(a, b, ix); });

  std::string out = "[";
  out.reserve(4096);
  const size_t shown = std::min(limit, scored.size());
  for (size_t i = 0; i < shown; ++i) {
    const IndexEntry& e = ix.entries[scored[i].entry];
    if (i) out += ',';
    out += "{\"key\":";
    json::write_string(e.key, out);
    out += ",\"name\":";
    json::write_string(e.name, out);
    out += ",\"kind\":";
    json::write_string(e.kind, out);
    out += ",\"topic\":";
    json::write_string(e.topic, out);
    out += ",\"score\":";
    out += num::float_repr(std::round(static_cast<double>(scored[i].score) * 1000.0) / 1000.0);
    out += ",\"snippet\":";
    json::write_string(entry_snippet(ix, scored[i].entry, matched), out);
    out += '}';
  }
  out += ']';
  return out;
}

std::string search(const model::Model& model, std::string_view query, size_t limit) {
  const std::shared_ptr<const ReaderIndex> index = reader_index(model);
  return search_index(*index, query, limit);
}

}  // namespace ask
