// The lookups over the index and catalogue records: linear scans of the
// index entry, keyed maps of the catalogue; every comparison exact.
#include "data/records.h"

namespace data {

const IndexModel* find_index_model(const std::vector<IndexModel>& index, std::string_view model_id) {
  for (const IndexModel& m : index)
    if (m.id == model_id) return &m;
  return nullptr;
}

std::optional<TripleHit> find_triple(const IndexModel& model, std::string_view cap_id) {
  for (const IndexTopic& topic : model.topics)
    for (const CapTriple& triple : topic.caps)
      if (triple.id == cap_id) return TripleHit{&topic, &triple};
  return std::nullopt;
}

const CapData* find_cap(const ModelCatalogue& catalogue, std::string_view cap_id) {
  auto it = catalogue.caps.find(cap_id);
  return it == catalogue.caps.end() ? nullptr : &it->second;
}

const Explain* find_explain(const ModelCatalogue& catalogue, std::string_view cap_id) {
  auto it = catalogue.explain.find(cap_id);
  return it == catalogue.explain.end() ? nullptr : &it->second;
}

}  // namespace data
