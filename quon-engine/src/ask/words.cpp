// The word lists and the word operations over texts and tokens.
#include "ask/words.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <unordered_map>

#include "json/json.h"
#include "text/stem.h"
#include "text/unicode.h"

namespace ask {
namespace {

// A heterogeneous lookup, so that a word or text found costs no copy.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ListedWords = std::unordered_set<std::string, ViewHash, std::equal_to<>>;
using NamedWords = std::unordered_map<std::string, std::string, ViewHash, std::equal_to<>>;

}  // namespace

size_t char_count(std::string_view s) {
  size_t n = 0;
  for (const char c : s) n += !py::utf8_is_continuation(static_cast<unsigned char>(c));
  return n;
}

bool all_capitals(std::string_view s, size_t least, size_t most) {
  return s.size() >= least && s.size() <= most && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::vector<std::string_view> hyphen_pieces(std::string_view s) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while (from <= s.size()) {
    const size_t to = std::min(s.find('-', from), s.size());
    if (to > from) out.push_back(s.substr(from, to - from));
    from = to + 1;
  }
  return out;
}

bool is_content_word(std::string_view word) { return !is_stop_word(word) && !is_list_noun(word); }

std::string without_apostrophes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c != '\'') out.push_back(c);
  }
  return out;
}

namespace {

// The word forms of the models' reader data, merged: the union only grows,
// and a table once published stays alive for the process, so a reader never
// holds a table that another thread frees.
struct FormTable {
  std::unordered_map<std::string, std::string> forms;
  std::unordered_set<std::string> kept;
  std::array<std::unordered_set<std::string>, kRequestWordKinds> request;  // lower case, as written
  std::unordered_set<std::string> list_nouns;  // as written and in normal form
  ListedWords stop_words;  // as written and in normal form
  NamedWords letters;  // a Greek letter to its spelled name
  NamedWords capitals;  // a unit run in capitals to its unit text
  std::array<std::unordered_set<std::string>, kPhraseWordKinds> phrase;  // lower case, as written
  std::array<ListedWords, kRuleWordLists> rules;  // as the loader gives them
};

std::mutex forms_mutex;
// Never destroyed: a thread that still reads a table while the process
// exits (a search warming the index up in the background) must not find it
// freed by the static destructors.
std::vector<std::unique_ptr<const FormTable>>& published() {  // guarded by forms_mutex
  static auto* tables = new std::vector<std::unique_ptr<const FormTable>>();
  return *tables;
}
std::atomic<const FormTable*> current_forms{nullptr};

// Each thread remembers the forms it worked out for the table it used, so
// that the many comparisons of one question stem each word once.
//
// What a thread remembers is bounded (it starts over when full) and lives
// in a pool of the thread's own, which takes back what is forgotten and
// gives it out again: once the pool has grown to what a thread remembers, a
// new word costs the heap nothing. So a question with words never seen
// before leaves the heap as it found it, and a leak check of the question
// (the fuzz runs make one after every input that allocated more than it
// freed) has nothing to look at but real leaks.
constexpr size_t kMaxRemembered = 8192;
using PooledText = std::pmr::string;
struct Remembered {
  const FormTable* table = nullptr;
  std::pmr::unsynchronized_pool_resource pool;
  std::pmr::unordered_map<PooledText, PooledText, ViewHash, std::equal_to<>> forms{&pool};
};

// A written form whose word stems back to it ("superelev" for
// "superelevation") would be followed round for ever: the forms are
// followed this many times at most.
constexpr int kMaxFormSteps = 4;

std::string fold(std::string_view w, const FormTable* table, int steps = kMaxFormSteps) {
  std::string word(w);
  if (table != nullptr) {
    if (const auto it = table->forms.find(word); it != table->forms.end()) word = it->second;
    if (table->kept.contains(word)) return word;
  }
  std::string stem = text::english_stem(word);
  if (table != nullptr) {
    // A written form the stemmer leaves apart ("accels") still reaches its word.
    if (const auto it = table->forms.find(stem); it != table->forms.end() && it->second != stem && steps > 0) {
      return fold(it->second, table, steps - 1);
    }
  }
  return stem;
}

// The set of the normal forms of a list's words, made once.
}  // namespace

// Publishes a copy of the table in force with `edit` made to it, when the
// edit changes it.
template <class Edit>
void publish(Edit edit) {
  const std::lock_guard lock(forms_mutex);
  const FormTable* now = current_forms.load(std::memory_order_acquire);
  auto next = now != nullptr ? std::make_unique<FormTable>(*now) : std::make_unique<FormTable>();
  if (!edit(*next)) return;
  current_forms.store(next.get(), std::memory_order_release);
  published().push_back(std::move(next));
}

bool add_all(std::unordered_set<std::string>& to, const std::vector<std::string>& words) {
  bool changed = false;
  for (const std::string& w : words) changed = to.insert(py::to_lower(w)).second || changed;
  return changed;
}

void add_word_forms(const std::vector<std::pair<std::string, std::string>>& forms, const std::vector<std::string>& kept) {
  publish([&](FormTable& next) {
    bool changed = false;
    for (const auto& [from, to] : forms) changed = next.forms.insert_or_assign(from, to).second || changed;
    return add_all(next.kept, kept) || changed;
  });
}

void add_request_words(RequestWord kind, const std::vector<std::string>& words) {
  publish([&](FormTable& next) { return add_all(next.request[static_cast<size_t>(kind)], words); });
}

bool is_request_word(RequestWord kind, std::string_view lower) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  return table != nullptr && table->request[static_cast<size_t>(kind)].contains(std::string(lower));
}

// The words of `words` as written and in normal form, for a list that is
// compared with a word in either.
std::vector<std::string> with_normal_forms(const std::vector<std::string>& words, const std::vector<std::string>& as_written) {
  std::vector<std::string> all = as_written;
  for (const std::string& w : words) {
    all.push_back(w);
    all.push_back(text::english_stem(py::to_lower(w)));
  }
  return all;
}

void add_list_nouns(const std::vector<std::string>& nouns, const std::vector<std::string>& as_written) {
  publish([&](FormTable& next) { return add_all(next.list_nouns, with_normal_forms(nouns, as_written)); });
}

bool is_list_noun(std::string_view word) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  return table != nullptr && table->list_nouns.contains(std::string(word));
}

void add_stop_words(const std::vector<std::string>& words) {
  // Compared case-sensitively: a stop word is in force as the data writes it.
  publish([&](FormTable& next) {
    bool changed = false;
    for (const std::string& w : with_normal_forms(words, {})) changed = next.stop_words.insert(w).second || changed;
    return changed;
  });
}

bool is_stop_word(std::string_view word) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  return table != nullptr && table->stop_words.contains(word);
}

void add_capital_units(const std::vector<std::pair<std::string, std::string>>& units) {
  publish([&](FormTable& next) {
    bool changed = false;
    for (const auto& [run, unit] : units) changed = next.capitals.insert_or_assign(run, unit).second || changed;
    return changed;
  });
}

std::optional<std::string> capital_unit(std::string_view text) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  if (table == nullptr || table->capitals.empty() || text.empty()) return std::nullopt;
  // "180/H": a rate whose count the slash leaves unwritten.
  const bool rate = text.front() == '/';
  std::string out = rate ? "1" : "";
  for (size_t from = rate ? 1 : 0, piece = rate ? 1 : 0; from <= text.size(); ++piece) {
    const size_t slash = std::min(text.find('/', from), text.size());
    const std::string_view run = text.substr(from, slash - from);
    const auto it = table->capitals.find(run);
    if (it == table->capitals.end()) return std::nullopt;
    // A piece below the slash that is itself a product or a rate is kept whole.
    const bool bracket = piece > 0 && it->second.find_first_of("*/") != std::string::npos;
    out += (piece > 0 ? "/" : "") + (bracket ? "(" + it->second + ")" : it->second);
    from = slash + 1;
  }
  return out;
}

void add_letter_names(const std::vector<std::pair<std::string, std::string>>& letters) {
  publish([&](FormTable& next) {
    bool changed = false;
    for (const auto& [letter, name] : letters) changed = next.letters.insert_or_assign(letter, name).second || changed;
    return changed;
  });
}

void add_phrase_words(PhraseWord kind, const std::vector<std::string>& words) {
  publish([&](FormTable& next) { return add_all(next.phrase[static_cast<size_t>(kind)], words); });
}

void add_rule_words(RuleWords list, const std::vector<std::string>& words) {
  publish([&](FormTable& next) {
    bool changed = false;
    for (const std::string& w : words) changed = next.rules[static_cast<size_t>(list)].insert(w).second || changed;
    return changed;
  });
}

bool is_rule_word(RuleWords list, std::string_view word) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  return table != nullptr && table->rules[static_cast<size_t>(list)].contains(word);
}

bool is_phrase_word(PhraseWord kind, std::string_view lower) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  return table != nullptr && table->phrase[static_cast<size_t>(kind)].contains(std::string(lower));
}

std::string normalize_word(std::string_view w) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  if (table != nullptr) {
    if (const auto it = table->letters.find(w); it != table->letters.end()) return it->second;
  }
  // "times" multiplies; it is no plural of a time.
  if (w == "times" || char_count(w) < 3) return std::string(w);
  thread_local Remembered remembered;
  if (remembered.table != table || remembered.forms.size() >= kMaxRemembered) {
    remembered.forms.clear();
    remembered.table = table;
  }
  if (const auto it = remembered.forms.find(w); it != remembered.forms.end()) return std::string(std::string_view(it->second));
  std::string out;
  if (w.find('-') == std::string_view::npos) {
    out = fold(w, table);
  } else {
    // Each piece of a hyphenated word on its own: "stopping-sight" is
    // "stop-sight".
    size_t from = 0;
    while (from <= w.size()) {
      const size_t to = std::min(w.find('-', from), w.size());
      if (from > 0) out += '-';
      const std::string_view piece = w.substr(from, to - from);
      out += char_count(piece) < 3 ? std::string(piece) : fold(piece, table);
      from = to + 1;
    }
  }
  remembered.forms.emplace(std::piecewise_construct, std::forward_as_tuple(w), std::forward_as_tuple(std::string_view(out)));
  return out;
}

std::string written_form(std::string_view normal, const std::vector<std::string>& written) {
  for (const std::string& w : written) {
    if (normalize_word(w) == normal) return w;
  }
  for (const std::string& w : written) {
    for (const std::string_view piece : hyphen_pieces(w)) {
      if (normalize_word(piece) == normal) return std::string(piece);
    }
  }
  return std::string(normal);
}

std::string quantity_name(std::string_view meaning, std::string_view symbol) {
  if (meaning.empty()) return std::string(symbol);
  return std::string(meaning) + " (" + std::string(symbol) + ")";
}

bool is_plural(std::string_view w) {
  if (char_count(w) < 4 || !w.ends_with("s") || w.ends_with("ss") || w.ends_with("us") || w.ends_with("is")) return false;
  const std::string norm = normalize_word(w);
  if (w.ends_with("ies") && normalize_word(std::string(w.substr(0, w.size() - 3)) + "y") == norm) return true;
  if (w.ends_with("es") && normalize_word(w.substr(0, w.size() - 2)) == norm) return true;
  return normalize_word(w.substr(0, w.size() - 1)) == norm;
}

namespace {

// Each thread remembers the word lists of the texts it has read, most of
// them the model's own (names, meanings, keywords), which every candidate
// of every question reads again: a text is cut and stemmed once per thread
// and form table.
// They are kept as the word forms are, in a pool of the thread's own.
using RememberedWordLists =
    std::pmr::unordered_map<PooledText, std::pmr::vector<PooledText>, ViewHash, std::equal_to<>>;
struct RememberedLists {
  const FormTable* table = nullptr;
  std::pmr::unsynchronized_pool_resource pool;
  RememberedWordLists lists[2] = {RememberedWordLists(&pool), RememberedWordLists(&pool)};  // by WordList
};

std::vector<std::string> read_text_words(std::string_view text) {
  std::vector<std::string> out;
  for (const QuestionToken& t : tokenize(text)) {
    if (t.kind != TokenKind::Word) continue;
    const std::string clean = without_apostrophes(t.lower);
    if (!is_stop_word(clean)) {
      std::string norm = normalize_word(clean);
      if (!is_stop_word(norm)) out.push_back(std::move(norm));
    }
    if (clean.find('-') != std::string::npos) {
      for (const std::string_view piece : hyphen_pieces(clean)) {
        if (!is_stop_word(piece)) out.push_back(normalize_word(piece));
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> remembered_words(std::string_view text, WordList list,
                                          std::vector<std::string> (*read)(std::string_view)) {
  const FormTable* table = current_forms.load(std::memory_order_acquire);
  thread_local RememberedLists remembered;
  if (remembered.table != table) {
    for (RememberedWordLists& l : remembered.lists) l.clear();
    remembered.table = table;
  }
  RememberedWordLists& lists = remembered.lists[static_cast<size_t>(list)];
  if (const auto it = lists.find(text); it != lists.end()) {
    std::vector<std::string> words;
    words.reserve(it->second.size());
    for (const PooledText& w : it->second) words.emplace_back(w);
    return words;
  }
  std::vector<std::string> words = read(text);
  // Texts of questions pass here too: the memory is bounded, and starts
  // over when full.
  if (lists.size() >= kMaxRemembered) lists.clear();
  const auto at = lists.emplace(std::piecewise_construct, std::forward_as_tuple(text), std::forward_as_tuple()).first;
  at->second.reserve(words.size());
  for (const std::string& w : words) at->second.emplace_back(w);
  return words;
}

std::vector<std::string> text_words(std::string_view text) {
  return remembered_words(text, WordList::Text, &read_text_words);
}

bool run_in(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return !run.empty() && std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

std::vector<std::string> question_words(const Tokens& tokens) {
  std::vector<std::string> out;
  for (const QuestionToken& t : tokens) {
    if (t.kind != TokenKind::Word) continue;
    for (const std::string_view piece : hyphen_pieces(t.lower)) out.push_back(without_apostrophes(piece));
  }
  return out;
}

std::optional<std::pair<std::string, float>> ContentWords::next() {
  if (left_ == 0) return std::nullopt;
  while (pos_ < tokens_.size()) {
    const QuestionToken& t = tokens_[pos_++];
    if (t.kind != TokenKind::Word) continue;
    std::string norm = normalize_word(without_apostrophes(t.lower));
    if (is_stop_word(norm) || seen_.contains(norm)) continue;
    seen_.insert(norm);
    --left_;
    return std::make_pair(std::move(norm), 1.0f);
  }
  return std::nullopt;
}

std::vector<NormalWord> normal_words(const Tokens& tokens) {
  std::vector<NormalWord> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    for (const std::string_view piece : hyphen_pieces(tokens[i].lower)) {
      std::string written = without_apostrophes(piece);
      out.push_back({normalize_word(written), i, std::move(written)});
    }
  }
  return out;
}

std::optional<std::string> verb_particle_word(const Tokens& tokens, size_t i) {
  if (i + 1 >= tokens.size() || tokens[i].kind != TokenKind::Word || tokens[i + 1].kind != TokenKind::Word ||
      tokens[i].lower.find('-') != std::string::npos) {
    return std::nullopt;
  }
  std::string joined = normalize_word(without_apostrophes(tokens[i].lower)) + tokens[i + 1].lower;
  if (!is_rule_word(RuleWords::VerbParticleWords, joined)) return std::nullopt;
  return joined;
}

bool runs_at(const std::vector<NormalWord>& words, size_t at, const std::vector<std::string>& phrase) {
  if (phrase.empty() || at + phrase.size() > words.size()) return false;
  for (size_t k = 0; k < phrase.size(); ++k) {
    if (words[at + k].normal != phrase[k]) return false;
  }
  return true;
}

std::vector<std::string> texts(const json::Value* v) {
  std::vector<std::string> out;
  if (v == nullptr || !v->is_array()) return out;
  for (const json::Value& x : v->items()) {
    if (x.is_string()) out.push_back(x.text());
  }
  return out;
}

const std::vector<json::Value>& items_of(const json::Value* v) {
  static const std::vector<json::Value> none;
  return v != nullptr && v->is_array() ? v->items() : none;
}

}  // namespace ask
