// The stem of an English word: the one form that the forms of a word share
// ("stop", "stops", "stopping", "stopped" all give "stop"), so that words are
// compared whatever form a writer gives them. Snowball's English stemmer
// does the work; this layer keeps its C interface and its one-per-thread
// rule out of every caller.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The stem of a lower-case word. A word the stemmer cannot take (empty, or
// too long to be a word) comes back as it is. Safe to call from any thread.
std::string english_stem(std::string_view word);

}  // namespace text
