// The records of the application's two built-in documents: the models index
// (IndexModel, IndexTopic) and a model's catalogue (ModelCatalogue, CapData,
// Output, Explain), with the lookups the pages use. Reading them from JSON
// is record_reader's business; keeping them is builtin_data's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace data {

// ---------------------------------------------------------------- models index

// One capability of an index topic.
struct CapTriple {
  std::string id;
  std::string name;
  std::string kind;
};

struct IndexTopic {
  std::string name;
  std::vector<CapTriple> caps;
};

struct IndexModel {
  std::string id;
  std::string display;
  std::string field;
  std::string summary;
  std::string version;
  std::vector<IndexTopic> topics;
};

// ---------------------------------------------------------------- catalogue

// One piece of a capability's plain-text formula.
struct EqPiece {
  std::string text;
  uint8_t style = 0;  // 0 normal text, 1 superscript, 2 subscript
};

struct Output {
  std::string symbol;
  std::string meaning;  // ends with its unit in parentheses, as a rule
  std::string unit;     // empty for a number without unit
};

// A worked-example input; an empty unit stands for the unit of the input's
// quantity kind.
struct ExampleInput {
  std::string value;
  std::string unit;
};

// Maps are keyed by text and looked up by any text view.
template <class T>
using TextMap = std::map<std::string, T, std::less<>>;

struct CapData {
  std::string name;
  std::string kind;
  std::string purpose;
  std::vector<EqPiece> eq;
  std::optional<json::Value> math;  // the formula tree
  std::vector<json::Value> conditions;
  std::vector<std::optional<json::Value>> cond_math;  // per condition
  std::vector<Output> outputs;
  std::string question;
  std::optional<std::string> target;
  TextMap<ExampleInput> example;  // by input name
};

// The explanation templates of a capability. `short` is a C++ keyword, so
// that field carries a trailing underscore.
struct Explain {
  std::optional<std::string> standard;
  std::optional<std::string> short_;
};

struct ModelCatalogue {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  TextMap<CapData> caps;        // by capability id
  TextMap<Explain> explain;     // by capability id
};

// ---------------------------------------------------------------- lookups
// Every comparison is exact, byte for byte.

// The first entry with this model id, or nullptr.
const IndexModel* find_index_model(const std::vector<IndexModel>& index, std::string_view model_id);

// Where a capability stands in an index entry: the first triple, in topic
// order and then triple order, whose id is `cap_id`, and the topic holding it.
struct TripleHit {
  const IndexTopic* topic = nullptr;
  const CapTriple* triple = nullptr;
};
std::optional<TripleHit> find_triple(const IndexModel& model, std::string_view cap_id);

// A capability's record and its explanation templates, or nullptr.
const CapData* find_cap(const ModelCatalogue& catalogue, std::string_view cap_id);
const Explain* find_explain(const ModelCatalogue& catalogue, std::string_view cap_id);

}  // namespace data
