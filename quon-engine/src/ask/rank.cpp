// The capability ranking: one TF-IDF vector per capability over the stems
// and the pairs of neighbouring stems of its texts, weighted by how surely
// each text speaks of it, and the cosine of a question's vector with each.
#include "ask/rank.h"

#include <algorithm>
#include <cmath>

#include "ask/vocabulary.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"
#include "units/units.h"

namespace ask {
namespace {

// How surely a text speaks of its capability: its name and the names it is
// called by most, its quantities' words next, its sample questions and the
// corpus as plain evidence, its method least.
constexpr float kNameWeight = 3.0f;
constexpr float kCalledWeight = 2.0f;
constexpr float kQuantityWeight = 1.0f;
constexpr float kQuestionWeight = 1.0f;
constexpr float kMethodWeight = 0.5f;

struct Stem {
  std::string stem;
  std::string written;
};

// The content stems of a text in order; a number or a clause end breaks a
// pair, as does a stop word ("time of a car" pairs no "time car").
std::vector<std::vector<Stem>> stem_runs(const Tokens& tokens) {
  std::vector<std::vector<Stem>> runs(1);
  for (const QuestionToken& t : tokens) {
    if (t.kind != TokenKind::Word) {
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    for (const std::string_view piece : hyphen_pieces(t.lower)) {
      std::string written = without_apostrophes(piece);
      std::string stem = normalize_word(written);
      if (is_stop_word(written) || is_stop_word(stem) || char_count(stem) < 2) {
        if (!runs.back().empty()) runs.emplace_back();
        continue;
      }
      runs.back().push_back({std::move(stem), std::move(written)});
    }
  }
  return runs;
}

template <typename F>
void each_feature(const Tokens& tokens, F&& f) {
  for (const std::vector<Stem>& run : stem_runs(tokens)) {
    for (size_t i = 0; i < run.size(); ++i) {
      f(run[i].stem, run[i].written);
      if (i + 1 < run.size()) f(run[i].stem + ' ' + run[i + 1].stem, run[i].written + ' ' + run[i + 1].written);
    }
  }
}

using Counts = std::unordered_map<std::string, float>;

void add_text(Counts& counts, std::string_view text, float weight) {
  each_feature(tokenize(text), [&](const std::string& feature, const std::string&) { counts[feature] += weight; });
}

void add_texts(Counts& counts, const std::vector<std::string>& texts, float weight) {
  for (const std::string& t : texts) add_text(counts, t, weight);
}

std::string spaced(std::string_view key) {
  std::string out(key.starts_with("transport_") ? key.substr(10) : key);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

Counts capability_counts(const model::Procedure& p, const CapabilityWords* field) {
  Counts c;
  add_text(c, p.name, kNameWeight);
  add_text(c, spaced(p.key), kNameWeight);
  add_texts(c, p.keywords, kCalledWeight);
  for (const model::InputSpec& in : p.inputs) add_text(c, in.meaning, kQuantityWeight);
  for (const model::OutputSpec& out : p.outputs) add_text(c, out.meaning, kQuantityWeight);
  if (field != nullptr) {
    add_texts(c, field->name_texts, kCalledWeight);
    for (const std::vector<QuantityWords>* list : {&field->inputs, &field->outputs}) {
      for (const QuantityWords& q : *list) {
        for (const std::string& w : q.words) c[w] += kQuantityWeight;
      }
    }
  }
  add_texts(c, p.templates, kQuestionWeight);
  add_texts(c, p.questions, kQuestionWeight);
  add_text(c, p.method, kMethodWeight);
  return c;
}

// The weight of a feature's count in a vector.
float term_weight(float count, const RankSettings& settings) {
  return settings.sublinear ? 1.0f + std::log(count) : count;
}

bool is_pair(const std::string& feature) { return feature.find(' ') != std::string::npos; }

// Per capability, the features of its corpus questions, one map per
// question, keeping only what several engineers write of it or its own
// texts say too: one writer's story ("my grandson", "who wrote") is no
// evidence of a capability.
std::vector<std::vector<Counts>> corpus_counts(const model::Model& model, const std::vector<Counts>& own,
                                               const RankSettings& settings) {
  std::vector<std::vector<Counts>> out(own.size());
  std::unordered_map<std::string, size_t> position;
  for (size_t i = 0; i < model.procedures.size(); ++i) position.emplace(model.procedures[i].key, i);
  const json::Value* questions = corpus_questions(model);
  if (questions == nullptr) return out;
  for (const json::Value& q : questions->items()) {
    const json::Value* text = q.is_object() ? q.find("text") : nullptr;
    const json::Value* key = q.is_object() ? q.find("key") : nullptr;
    if (text == nullptr || key == nullptr || !text->is_string() || !key->is_string()) continue;
    const auto at = position.find(key->text());
    if (at == position.end()) continue;
    Counts one;
    add_text(one, text->text(), settings.corpus_weight);
    out[at->second].push_back(std::move(one));
  }
  for (size_t i = 0; i < out.size(); ++i) {
    std::unordered_map<std::string, uint32_t> questions_with;
    for (const Counts& one : out[i]) {
      for (const auto& entry : one) ++questions_with[entry.first];
    }
    for (Counts& one : out[i]) {
      std::erase_if(one, [&](const auto& entry) {
        return questions_with[entry.first] < settings.corpus_questions && !own[i].contains(entry.first);
      });
    }
  }
  return out;
}

}  // namespace

const json::Value* corpus_questions(const model::Model& model) {
  const json::Value* corpus = model.terms.is_object() ? model.terms.find("corpus") : nullptr;
  const json::Value* questions = corpus != nullptr && corpus->is_object() ? corpus->find("questions") : nullptr;
  return questions != nullptr && questions->is_array() ? questions : nullptr;
}

Ranker::Ranker(const model::Model& model, const Vocabulary& field, const RankSettings& settings)
    : settings_(settings) {
  procedures_ = model.procedures.size();
  std::vector<Counts> own;
  for (const model::Procedure& p : model.procedures) own.push_back(capability_counts(p, field.of(p.key)));
  const std::vector<std::vector<Counts>> said = corpus_counts(model, own, settings);
  // The pooled text of each capability: its own texts and its corpus.
  std::vector<Counts> docs = own;
  for (size_t i = 0; i < docs.size(); ++i) {
    for (const Counts& one : said[i]) {
      for (const auto& [feature, count] : one) docs[i][feature] += count;
    }
  }
  std::vector<uint32_t> df;
  for (size_t i = 0; i < docs.size(); ++i) {
    for (const auto& [feature, count] : docs[i]) {
      const auto [it, fresh] = ids_.emplace(feature, static_cast<uint32_t>(df.size()));
      if (fresh) {
        df.push_back(0);
        own_.push_back(false);
      }
      ++df[it->second];
      if (own[i].contains(feature)) {
        own_[it->second] = true;
        own_of_.push_back(uint64_t{it->second} << 32 | i);
      }
    }
  }
  std::sort(own_of_.begin(), own_of_.end());
  const float n = static_cast<float>(std::max<size_t>(docs.size(), 1));
  idf_.resize(df.size());
  for (const auto& [feature, id] : ids_) {
    const float d = static_cast<float>(df[id]);
    float idf = settings.bm25 ? std::log(1.0f + (n - d + 0.5f) / (d + 0.5f)) : std::log(n / d);
    if (is_pair(feature)) idf *= settings.pair_weight;
    idf_[id] = idf;
  }
  postings_.resize(df.size());
  if (settings.bm25) {
    std::vector<float> length(docs.size(), 0.0f);
    float total = 0.0f;
    for (size_t i = 0; i < docs.size(); ++i) {
      for (const auto& entry : docs[i]) length[i] += entry.second;
      total += length[i];
    }
    const float mean = total / n;
    constexpr float k1 = 1.2f, b = 0.75f;
    for (uint32_t i = 0; i < docs.size(); ++i) {
      for (const auto& [feature, count] : docs[i]) {
        const float tf = count;
        const float s = tf / (tf + k1 * (1.0f - b + b * length[i] / mean));
        postings_[ids_.at(feature)].emplace_back(i, s);
      }
    }
    return;
  }
  // A vector of counts, weighted and of length 1.
  auto vector_of = [&](const Counts& counts) {
    std::unordered_map<uint32_t, float> vec;
    float norm = 0.0f;
    for (const auto& [feature, count] : counts) {
      const uint32_t id = ids_.at(feature);
      const float w = term_weight(count, settings) * idf_[id];
      if (w <= 0.0f) continue;
      vec.emplace(id, w);
      norm += w * w;
    }
    norm = std::sqrt(norm);
    for (auto& entry : vec) entry.second /= norm;
    return vec;
  };
  for (uint32_t i = 0; i < docs.size(); ++i) {
    std::unordered_map<uint32_t, float> vec;
    if (settings.centroid && !said[i].empty()) {
      vec = vector_of(own[i]);
      for (auto& entry : vec) entry.second *= 1.0f - settings.corpus_share;
      std::unordered_map<uint32_t, float> mean;
      for (const Counts& one : said[i]) {
        for (const auto& [id, w] : vector_of(one)) mean[id] += w;
      }
      float norm = 0.0f;
      for (const auto& entry : mean) norm += entry.second * entry.second;
      norm = std::sqrt(norm);
      for (const auto& [id, w] : mean) vec[id] += settings.corpus_share * w / norm;
      norm = 0.0f;
      for (const auto& entry : vec) norm += entry.second * entry.second;
      norm = std::sqrt(norm);
      for (auto& entry : vec) entry.second /= norm;
    } else {
      vec = vector_of(docs[i]);
    }
    for (const auto& [id, w] : vec) postings_[id].emplace_back(i, w);
  }
}

std::vector<Ranked> Ranker::rank(const Tokens& tokens) const {
  std::vector<float> score(procedures_, 0.0f);
  std::vector<std::string> written;
  each_feature(tokens, [&](const std::string& feature, const std::string&) { written.push_back(feature); });
  // The query's weights, each distinct known feature once. A question none
  // of whose words the capabilities' own texts know ("who wrote ...") is
  // not of this model, whatever words of a corpus story it shares.
  std::unordered_map<uint32_t, float> q;
  float norm = 0.0f;
  bool own = false;
  for (const std::string& f : written) {
    const auto it = ids_.find(f);
    if (it == ids_.end() || idf_[it->second] <= 0.0f || q.contains(it->second)) continue;
    q.emplace(it->second, idf_[it->second]);
    norm += settings_.bm25 ? idf_[it->second] : idf_[it->second] * idf_[it->second];
    own = own || own_[it->second];
  }
  std::vector<Ranked> out;
  if (norm <= 0.0f || !own) return out;
  if (!settings_.bm25) norm = std::sqrt(norm);
  for (const auto& [id, w] : q) {
    for (const auto& [doc, dw] : postings_[id]) score[doc] += w / norm * dw;
  }
  for (uint32_t i = 0; i < score.size(); ++i) {
    if (score[i] > 0.0f) out.push_back({i, score[i]});
  }
  std::sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) {
    return a.score != b.score ? a.score > b.score : a.procedure < b.procedure;
  });
  return out;
}

std::vector<std::string> Ranker::why(const Tokens& tokens, uint32_t procedure, size_t n) const {
  struct Part {
    bool own;  // of the capability's own texts, not only of questions about it
    float weight;
    std::string written;
    bool pair;
  };
  std::vector<Part> parts;
  std::unordered_map<uint32_t, bool> seen;
  each_feature(tokens, [&](const std::string& feature, const std::string& written) {
    const auto it = ids_.find(feature);
    if (it == ids_.end() || !seen.emplace(it->second, true).second) return;
    const bool own = std::binary_search(own_of_.begin(), own_of_.end(), uint64_t{it->second} << 32 | procedure);
    for (const auto& [doc, dw] : postings_[it->second]) {
      if (doc == procedure) parts.push_back({own, idf_[it->second] * dw, written, is_pair(feature)});
    }
  });
  // The capability's own words come first. A single word known only from
  // the corpus ("says", "driver") is the voice of the questions it came
  // from, and is named only when nothing else is; a pair of them ("pull
  // up") still says what was asked.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
    return a.own != b.own ? a.own : a.weight > b.weight;
  });
  std::vector<std::string> out;
  for (const Part& part : parts) {
    const std::string& text = part.written;
    if (out.size() == n) break;
    if (!part.own && !part.pair && !out.empty()) continue;
    // A unit tells the field, not the capability.
    if (units::parse_unit(text).ok()) continue;
    // A pair stands for its words: "pull up" before "pull" and "up".
    const bool covered = std::any_of(out.begin(), out.end(), [&](const std::string& o) {
      return o == text || (o.find(' ') != std::string::npos && (o.starts_with(text + ' ') || o.ends_with(' ' + text)));
    });
    if (!covered) out.push_back(text);
  }
  return out;
}

}  // namespace ask
