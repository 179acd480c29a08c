// Random damage to a text, for the tests that a reader answers whatever
// bytes it is given: a few bytes inserted, removed or replaced by bytes of
// a given alphabet. What the damaged text must give stays with the test.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace test_support {

// `text` with 1 to `most_edits` edits drawn from `rng`.
inline std::string damaged(std::string text, std::mt19937& rng, std::string_view alphabet, int most_edits) {
  const int edits = 1 + static_cast<int>(rng() % static_cast<unsigned>(most_edits));
  for (int e = 0; e < edits; ++e) {
    const size_t at = rng() % (text.size() + 1);
    const char c = alphabet[rng() % alphabet.size()];
    switch (rng() % 3) {
      case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
      case 1:
        if (at < text.size()) text.erase(at, 1);
        break;
      default:
        if (at < text.size()) text[at] = c;
        break;
    }
  }
  return text;
}

}  // namespace test_support
