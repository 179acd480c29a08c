// The application's capability search: the reader's ranked list turned into
// hits named from the models index, ordered, cut to a limit and remembered
// for the last query. Also the white-space trimming that typed texts share.
// Drawing the hits is the side panel's business.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/question_records.h"

namespace search {

// The text without leading (and, for trim_white_space, trailing) characters
// of Unicode's White_Space property.
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// At most `limit` hits for the query trimmed at its start, best first. A
// blank query gives none without searching. Never fails; any thread.
std::vector<app::SearchHit> search_capabilities(std::string_view query, size_t limit);

// A hit answers a query closely when it holds at least this share of it
// (weighed by rarity): below it, a hit shares a word or two with the query
// and little else.
inline constexpr float kCloseMatch = 0.6f;

// The hits that answer their query closely, in their order.
std::vector<app::SearchHit> close_hits(std::vector<app::SearchHit> hits);

// A hit whose names come from the models index when it lists the key.
app::SearchHit make_hit(std::string_view model_id, std::string_view key, std::string_view name,
                        std::string_view topic, float score);

// How many times the last-query cache missed and ran the reader's search;
// tests read it to see the cache at work.
size_t search_runs();

}  // namespace search
