// rank-eval: how well the capability ranking generalises to voices it has
// not met. Given question sets whose questions carry a `voice`, it ranks each
// voice's questions with a ranking built from the model's texts and the
// corpus without that voice's questions (leave one voice out, matched by
// text), or with the whole corpus (`--full`, for sets the corpus never
// held). Per voice it prints the ranking's top-1 and top-3 capability, the
// reader's capability and solved counts with that ranking, the confident
// wrong capabilities, and how the other-field questions fare: their top
// score and whether the reader leaves them unread.
//
// usage: rank-eval [--full] [--failures] [settings] SET.json...
//        rank-eval --explain TEXT [settings]   (the first eight and their words)
//        rank-eval --ask TEXT                  (the reader's answer)
// settings: --bm25 --raw-tf --centroid --corpus-weight X --corpus-share X
//           --corpus-questions N --pair-weight X
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "ask/entry.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/number_words.h"
#include "ask/rank.h"
#include "ask/spelling.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "model/record.h"

namespace {

struct Question {
  std::string text;
  std::string key;  // empty for another field's question
  std::string voice;
  bool complete = true;
};

std::vector<Question> read_set(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  json::ParseError err;
  const std::optional<json::Value> v = json::parse(ss.str(), &err);
  if (!v) {
    std::fprintf(stderr, "rank-eval: %s is not JSON\n", path.c_str());
    std::exit(2);
  }
  const json::Value* list = v->is_object() ? v->find("questions") : &*v;
  std::vector<Question> out;
  for (const json::Value& q : list->items()) {
    Question one;
    one.text = q.find("text")->text();
    const json::Value* key = q.find("key");
    if (key != nullptr && key->is_string()) one.key = key->text();
    const json::Value* voice = q.find("voice");
    one.voice = voice != nullptr && voice->is_string() ? voice->text() : path;
    const json::Value* complete = q.find("complete");
    one.complete = complete == nullptr || !complete->is_bool() || complete->as_bool();
    out.push_back(std::move(one));
  }
  return out;
}

// The tokens the reader ranks a question by, prepared as the reader does.
ask::Tokens ranked_tokens(const ask::ReaderIndex& index, const std::string& text) {
  ask::Tokens tokens = ask::tokenize(text);
  ask::correct_slips(tokens, index);
  ask::read_counts_in_words(tokens, index);
  ask::read_values_in_words(tokens, index.number_words);
  const auto [from, to] = ask::core_span(tokens);
  return ask::Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
}

// A copy of the model whose corpus leaves out the given texts; its own
// version, so that the reader builds it an index of its own.
std::unique_ptr<model::Model> without(const model::Model& base, const std::unordered_set<std::string>& texts,
                                      const std::string& tag) {
  auto m = std::make_unique<model::Model>(base);
  m->version += "+" + tag;
  for (json::Member& member : m->terms.members()) {
    if (member.first != "corpus") continue;
    for (json::Member& inner : member.second.members()) {
      if (inner.first != "questions") continue;
      std::erase_if(inner.second.items(), [&](const json::Value& q) {
        const json::Value* t = q.find("text");
        return t != nullptr && texts.contains(t->text());
      });
    }
  }
  return m;
}

struct Tally {
  int in_scope = 0, top1 = 0, top3 = 0, read = 0, complete = 0, solved = 0, wrong = 0;
  int other = 0, other_unread = 0;
  float other_top = 0.0f;  // the highest first score of another field's question
  std::vector<float> first_scores;  // of the in-scope questions
  void add(const Tally& t) {
    in_scope += t.in_scope, top1 += t.top1, top3 += t.top3, read += t.read, complete += t.complete;
    solved += t.solved, wrong += t.wrong, other += t.other, other_unread += t.other_unread;
    other_top = std::max(other_top, t.other_top);
    first_scores.insert(first_scores.end(), t.first_scores.begin(), t.first_scores.end());
  }
};

// Prints each in-scope question the reader does not read as its capability,
// with the ranking's first three, when set.
bool show_failures = false;

Tally measure(const model::Model& m, const ask::RankSettings& settings, const std::vector<const Question*>& questions) {
  // The reader's own index, its ranking built with the settings measured.
  const std::shared_ptr<const ask::ReaderIndex> shared = ask::reader_index(m);
  auto& index = const_cast<ask::ReaderIndex&>(*shared);
  index.ranker = ask::Ranker(m, index.field_words, settings);
  Tally t;
  for (const Question* q : questions) {
    const std::vector<ask::Ranked> ranked = index.ranker.rank(ranked_tokens(index, q->text));
    const ask::ReaderAnswer a = ask::ask(m, q->text);
    const json::Value* cap = a.find("capability");
    const std::string got = cap != nullptr && cap->is_string() ? cap->text() : "";
    const json::Value* outcome = a.find("outcome");
    const bool solved = outcome != nullptr && outcome->is_string() && outcome->text() == "SOLVED";
    const float first = ranked.empty() ? 0.0f : ranked[0].score;
    if (q->key.empty()) {
      ++t.other;
      t.other_unread += got.empty();
      t.wrong += solved;
      t.other_top = std::max(t.other_top, first);
      continue;
    }
    ++t.in_scope;
    t.first_scores.push_back(first);
    for (size_t i = 0; i < ranked.size() && i < 3; ++i) {
      if (m.procedures[ranked[i].procedure].key != q->key) continue;
      t.top1 += i == 0;
      ++t.top3;
    }
    t.read += got == q->key;
    if (show_failures && (got != q->key || (q->complete && !solved))) {
      std::string firsts;
      for (size_t i = 0; i < ranked.size() && i < 3; ++i) {
        char buf[96];
        std::snprintf(buf, sizeof buf, " %s %.3f", m.procedures[ranked[i].procedure].key.c_str() + 10,
                      static_cast<double>(ranked[i].score));
        firsts += buf;
      }
      std::printf("-- %s want %s got %s %s |%s\n   %s\n", q->voice.c_str(), q->key.c_str() + 10,
                  got.empty() ? "-" : got.c_str() + 10, outcome != nullptr ? outcome->text().c_str() : "",
                  firsts.c_str(), q->text.substr(0, 300).c_str());
    }
    t.complete += q->complete;
    t.solved += q->complete && solved && got == q->key;
    t.wrong += solved && got != q->key;
  }
  return t;
}

void print_row(const std::string& name, const Tally& t) {
  std::vector<float> s = t.first_scores;
  std::sort(s.begin(), s.end());
  const float low = s.empty() ? 0.0f : s[s.size() / 10];
  std::printf("%-10s %4d  top1 %4d %5.1f%%  top3 %4d %5.1f%%  read %4d  solved %4d/%-4d  wrong %d  other unread %d/%d "
              "top %.3f  (in-scope p10 %.3f)\n",
              name.c_str(), t.in_scope, t.top1, 100.0 * t.top1 / std::max(t.in_scope, 1), t.top3,
              100.0 * t.top3 / std::max(t.in_scope, 1), t.read, t.solved, t.complete, t.wrong, t.other_unread, t.other,
              static_cast<double>(t.other_top), static_cast<double>(low));
}

}  // namespace

int main(int argc, char** argv) {
  ask::RankSettings settings;
  bool full = false;
  std::string explain, asked;
  std::vector<std::string> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "rank-eval: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--full") full = true;
    else if (a == "--failures") show_failures = true;
    else if (a == "--explain") explain = next();
    else if (a == "--ask") asked = next();
    else if (a == "--bm25") settings.bm25 = true;
    else if (a == "--raw-tf") settings.sublinear = false;
    else if (a == "--centroid") settings.centroid = true;
    else if (a == "--corpus-weight") settings.corpus_weight = std::stof(next());
    else if (a == "--corpus-share") settings.corpus_share = std::stof(next());
    else if (a == "--corpus-questions") settings.corpus_questions = static_cast<uint32_t>(std::stoul(next()));
    else if (a == "--pair-weight") settings.pair_weight = std::stof(next());
    else sets.push_back(a);
  }
  const model::Model& base = model::builtin_model();
  if (!asked.empty()) {
    std::printf("%s\n", json::write(ask::ask(base, asked)).c_str());
    return 0;
  }
  if (!explain.empty()) {
    const std::shared_ptr<const ask::ReaderIndex> index = ask::reader_index(base);
    const ask::Ranker ranker(base, index->field_words, settings);
    const ask::Tokens tokens = ranked_tokens(*index, explain);
    const std::vector<ask::Ranked> ranked = ranker.rank(tokens);
    for (size_t i = 0; i < ranked.size() && i < 8; ++i) {
      std::string why;
      for (const std::string& w : ranker.why(tokens, ranked[i].procedure, 6)) why += (why.empty() ? "" : ", ") + w;
      std::printf("%.4f  %-45s %s\n", static_cast<double>(ranked[i].score),
                  base.procedures[ranked[i].procedure].key.c_str(), why.c_str());
    }
    return 0;
  }
  std::map<std::string, std::vector<Question>> by_voice;
  for (const std::string& path : sets) {
    for (Question& q : read_set(path)) by_voice[q.voice].push_back(std::move(q));
  }
  Tally all;
  for (const auto& [voice, questions] : by_voice) {
    std::unordered_set<std::string> texts;
    std::vector<const Question*> list;
    for (const Question& q : questions) {
      texts.insert(q.text);
      list.push_back(&q);
    }
    const std::unique_ptr<model::Model> m = without(base, full ? std::unordered_set<std::string>{} : texts, voice);
    const Tally t = measure(*m, settings, list);
    print_row(voice, t);
    all.add(t);
  }
  print_row("all", all);
  return 0;
}
