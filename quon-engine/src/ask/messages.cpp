// The marks of messages in capitals (see messages.h).
#include "ask/messages.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ask/words.h"

namespace ask {
namespace {

struct MessageTable {
  std::unordered_set<std::string> breaks;       // lower case
  std::unordered_set<std::string> kept_after;   // lower case, as written
  std::unordered_set<std::string> kept_before;  // in normal form
  std::unordered_map<std::string, std::string> shorthand;  // lower case
};

std::mutex table_mutex;
// Never destroyed, as the word forms: a thread may read a table while the
// process exits.
std::vector<std::unique_ptr<const MessageTable>>& published() {  // guarded by table_mutex
  static auto* tables = new std::vector<std::unique_ptr<const MessageTable>>();
  return *tables;
}
std::atomic<const MessageTable*> current{nullptr};

// Written apart from the word before it: a break is no abbreviation's point
// ("LOT // 40 BAYS" is no lot number 40).
QuestionToken full_stop() { return QuestionToken{".", ".", std::nan(""), true, TokenKind::Symbol}; }

bool symbol(const Tokens& t, size_t i, std::string_view text) {
  return i < t.size() && t[i].kind == TokenKind::Symbol && t[i].text == text;
}

// Nothing, or white space, after the token at `i`.
bool spaced_after(const Tokens& t, size_t i) { return i + 1 >= t.size() || t[i + 1].spaced; }

// A word in capitals: letters, none of them lower case.
bool in_capitals(std::string_view w) {
  bool letter = false;
  for (const char c : w) {
    if (c >= 'a' && c <= 'z') return false;
    letter = letter || (c >= 'A' && c <= 'Z');
  }
  return letter;
}

// The tokens a shorthand spans at `i` ("SVC", "W/", "W/O"), with the word
// it stands for; 0 when none is written there. One with a slash stands
// apart: white space before and after it, and no number before it whose
// unit it could begin ("300 W/m2" is watts).
std::pair<size_t, std::string> shorthand_at(const Tokens& t, size_t i, const MessageTable& table) {
  if (t[i].kind != TokenKind::Word || !t[i].spaced) return {0, {}};
  if (!symbol(t, i + 1, "/") || t[i + 1].spaced) {
    const auto word = table.shorthand.find(t[i].lower);
    return word == table.shorthand.end() ? std::pair<size_t, std::string>{0, {}} : std::pair{size_t{1}, word->second};
  }
  if (i > 0 && t[i - 1].kind == TokenKind::Number) return {0, {}};
  if (i + 2 < t.size() && t[i + 2].kind == TokenKind::Word && !t[i + 2].spaced && spaced_after(t, i + 2)) {
    if (const auto it = table.shorthand.find(t[i].lower + "/" + t[i + 2].lower); it != table.shorthand.end()) {
      return {3, it->second};
    }
  }
  if (!spaced_after(t, i + 1)) return {0, {}};
  const auto it = table.shorthand.find(t[i].lower + "/");
  return it == table.shorthand.end() ? std::pair<size_t, std::string>{0, {}} : std::pair{size_t{2}, it->second};
}

// The tokens a sentence's end written as marks spans at `i`: "//" beside
// white space (never the "//" of an address, after a colon), and a dash
// doubled or more between white spaces ("--", "---"); 0 when none.
size_t marked_end_at(const Tokens& t, size_t i) {
  if (symbol(t, i, "/") && symbol(t, i + 1, "/") && !t[i + 1].spaced && !symbol(t, i + 2, "/") &&
      (t[i].spaced || spaced_after(t, i + 1)) && !(i > 0 && !t[i].spaced && symbol(t, i - 1, ":"))) {
    return 2;
  }
  if (!symbol(t, i, "-") || !t[i].spaced) return 0;
  size_t k = i + 1;
  while (symbol(t, k, "-") && !t[k].spaced) ++k;
  return k - i >= 2 && spaced_after(t, k - 1) ? k - i : 0;
}

// Whether the word at `i`, a break written in capitals, ends a sentence:
// not where the words beside it make it the verb or the noun ("TO STOP",
// "STOP DIST").
bool breaks_at(const Tokens& t, size_t i, const MessageTable& table) {
  const QuestionToken& w = t[i];
  if (w.kind != TokenKind::Word || !table.breaks.contains(w.lower) || !in_capitals(w.text)) return false;
  if (i > 0 && t[i - 1].kind == TokenKind::Word && table.kept_after.contains(t[i - 1].lower)) return false;
  if (i + 1 < t.size() && t[i + 1].kind == TokenKind::Word && table.kept_before.contains(normalize_word(t[i + 1].lower))) {
    return false;
  }
  return true;
}

}  // namespace

void add_message_words(const MessageWords& words) {
  const std::lock_guard lock(table_mutex);
  const MessageTable* now = current.load(std::memory_order_acquire);
  auto next = now != nullptr ? std::make_unique<MessageTable>(*now) : std::make_unique<MessageTable>();
  for (const std::string& w : words.breaks) next->breaks.insert(w);
  for (const std::string& w : words.kept_after) next->kept_after.insert(w);
  for (const std::string& w : words.kept_before) next->kept_before.insert(normalize_word(w));
  for (const auto& [written, word] : words.shorthand) next->shorthand.insert_or_assign(written, word);
  current.store(next.get(), std::memory_order_release);
  published().push_back(std::move(next));
}

void read_message_marks(Tokens& tokens) {
  const MessageTable* table = current.load(std::memory_order_acquire);
  if (table == nullptr) return;
  Tokens out;
  out.reserve(tokens.size());
  // A sentence's end where one has just ended, or before any word, is
  // none: it is dropped.
  const auto end_sentence = [&out] {
    if (!out.empty() && !ends_sentence(out.back())) out.push_back(full_stop());
  };
  for (size_t i = 0; i < tokens.size();) {
    if (const size_t marks = marked_end_at(tokens, i)) {
      end_sentence();
      i += marks;
      continue;
    }
    if (breaks_at(tokens, i, *table)) {
      end_sentence();
      ++i;
      continue;
    }
    if (const auto [span, word] = shorthand_at(tokens, i, *table); span > 0) {
      std::string written;
      for (size_t k = i; k < i + span; ++k) written += tokens[k].text;
      out.push_back(QuestionToken{word, std::move(written), std::nan(""), true, TokenKind::Word});
      i += span;
      continue;
    }
    out.push_back(std::move(tokens[i]));
    ++i;
  }
  tokens = std::move(out);
}

}  // namespace ask
