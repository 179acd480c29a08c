// Compiled regular expressions and match results, as runtime payloads.
// (The compiled forms and the operations come with the regex engine; until
// then a pattern is its text and flags, a match its subject and byte spans.)
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rc.h"

namespace py {

struct PatternObj : RcObj {
  std::string text;
  uint32_t flags = 0;
};

struct MatchObj : RcObj {
  std::string subject;
  // Byte spans of the groups, group 0 first; -1 for a group that did not take part.
  std::vector<std::pair<int64_t, int64_t>> spans;
};

}  // namespace py
