// The capability search: typo-tolerant matching of query words against the
// index vocabulary, the scoring of entries, the snippet under each result,
// and the ranked list as JSON. The question reader scores its own query terms
// with score_entries; reading a question is not done here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/index.h"

namespace model {
struct Model;
}

namespace ask {

struct WordMatch {
  std::string word;  // a vocabulary word
  float weight;      // 1.0 exact, 0.85 or 0.7 prefix, 0.65 or 0.5 by edit distance
};

// The matches of one query word, best first, at most 40.
using QueryTerm = std::vector<WordMatch>;

struct ScoredEntry {
  uint32_t entry;  // position in ReaderIndex::entries
  float score;
};

// The vocabulary words that `word` (normalised) may stand for. `typing`: the
// user may still be typing it, so longer words that begin with it weigh more.
QueryTerm match_word(const std::vector<std::string>& vocabulary, std::string_view word, bool typing);

// The first snippet holding a matched word, else the summary, cut to 160
// characters and "…".
std::string snippet_for(const std::vector<std::string>& snippets, const std::string& summary,
                        const std::unordered_set<std::string>& matched);

// Entries with a base score above 0, plus the exact-title bonus, best first,
// ties by key.
std::vector<ScoredEntry> score_entries(const ReaderIndex& index, const std::vector<QueryTerm>& terms);

// The best `limit` capabilities for a query as a compact JSON list of
// {"key","name","kind","topic","score","snippet"}; "[]" when none.
std::string search(const model::Model& model, std::string_view query, size_t limit);
// How much of a query each capability answers, 0 to 1, for those that answer
// any of it: the query's words (as the search reads them) weighed by their
// rarity in the model, a word it does not know as its rarest, each credited
// with the best match the capability holds for it (a whole word 1, a prefix
// or a near spelling its lower weight; a word typed in capitals, an
// abbreviation, only whole). A hit with a high score may still answer little
// of the query: this tells the two apart.
std::vector<std::pair<std::string, float>> query_shares(const model::Model& model, std::string_view query);
// The same over an index already at hand.
std::string search_index(const ReaderIndex& index, std::string_view query, size_t limit);

}  // namespace ask
