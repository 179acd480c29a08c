// The ranking of a model's capabilities for a question: a TF-IDF score of
// the question's stems and stem pairs against what each capability is,
// learned from text (its name, keywords, the names engineers call it by, its
// quantities' meanings and words, its sample questions, and the model's
// corpus of questions written by engineers). Words the ranking never met
// weigh nothing. Reading the values is the reader's.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ask/tokens.h"

namespace json {
class Value;
}
namespace model {
struct Model;
}

namespace ask {

struct Vocabulary;

// How the ranking weighs its texts; the defaults are what measured best on
// questions of voices held out of the corpus (tools/rank_eval.cpp).
struct RankSettings {
  bool bm25 = false;         // BM25 instead of the cosine of TF-IDF vectors
  bool sublinear = true;     // 1 + log tf rather than tf
  bool centroid = false;     // corpus questions pooled as the mean of their vectors, not one text
  float corpus_weight = 0.5f;      // one corpus question against one sample question (1)
  float corpus_share = 0.5f;       // the centroid's share of a capability's vector
  uint32_t corpus_questions = 2;   // questions that must share a feature the own texts lack
  float pair_weight = 1.0f;        // a stem pair against a single stem
};

// The model's corpus of questions, each an object of a text and a
// capability key; null when the model has none.
const json::Value* corpus_questions(const model::Model& model);

struct Ranked {
  uint32_t procedure = 0;  // position in the model's procedures
  float score = 0.0f;      // cosine similarity, 0 to 1
};

class Ranker {
 public:
  Ranker() = default;
  Ranker(const model::Model& model, const Vocabulary& field, const RankSettings& settings = {});

  // Every capability the question shares a known feature with, best first
  // (ties by position).
  std::vector<Ranked> rank(const Tokens& tokens) const;
  // The question's words that weigh most for the capability at `procedure`,
  // as written, strongest first, at most `n`.
  std::vector<std::string> why(const Tokens& tokens, uint32_t procedure, size_t n) const;

 private:
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<float> idf_;
  // Per feature: whether the capabilities' own texts have it, not only the
  // corpus.
  std::vector<bool> own_;
  // (feature << 32 | procedure) for each feature of a capability's own
  // texts, sorted: the words a reading's note may name as its reasons.
  std::vector<uint64_t> own_of_;
  RankSettings settings_;
  // BM25 only: each capability's length against the mean.
  std::vector<float> length_ratio_;
  // Per feature: (procedure, normalised weight), by procedure.
  std::vector<std::vector<std::pair<uint32_t, float>>> postings_;
  size_t procedures_ = 0;
};

}  // namespace ask
