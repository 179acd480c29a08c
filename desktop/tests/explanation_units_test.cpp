// Every capability's explanation, filled for its worked example, says each
// value's unit once: a template that writes a unit after a placeholder which
// already brings one reads "100 km/h km/h".
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute_request.h"
#include "data/builtin_data.h"
#include "data/open_capability.h"
#include "lib/model_info.h"
#include "units/units.h"

namespace {

// Units as explanations spell them out, by the symbol they stand for.
constexpr std::pair<std::string_view, std::string_view> kSpelled[] = {
    {"second", "s"},   {"seconds", "s"},   {"minute", "min"}, {"minutes", "min"}, {"hour", "h"},
    {"hours", "h"},    {"degree", "deg"},  {"degrees", "deg"}, {"metre", "m"},    {"metres", "m"},
    {"meter", "m"},    {"meters", "m"},    {"percent", "%"},   {"radians", "rad"}, {"kilometres", "km"},
};

std::string_view symbol_of(std::string_view word) {
  for (auto [spelled, symbol] : kSpelled) {
    if (word == spelled) return symbol;
  }
  return word;
}

std::optional<units::Unit> unit_of(std::string_view word) {
  units::UnitResult u = units::parse_unit(symbol_of(word));
  if (!u.ok()) return std::nullopt;
  return u.value();
}

// The words of a text, each with whether a number (or a list's closing
// bracket) stands right before it; punctuation around a word is dropped.
struct Word {
  std::string text;
  bool after_number = false;
};

std::vector<Word> words_of(std::string_view text) {
  std::vector<Word> out;
  bool number_before = false;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    std::string_view w = text.substr(start, i - start);
    ++i;
    while (!w.empty() && (w.back() == ',' || w.back() == '.' || w.back() == ';' || w.back() == ')')) {
      w.remove_suffix(1);
    }
    while (!w.empty() && w.front() == '(') w.remove_prefix(1);
    if (w.empty()) continue;
    out.push_back(Word{std::string(w), number_before});
    number_before = std::isdigit(static_cast<unsigned char>(w.back())) || w.back() == ']';
  }
  return out;
}

bool same_unit(const std::optional<units::Unit>& a, const std::optional<units::Unit>& b) {
  return a && b && units::same_dims(a->dim, b->dim) && a->scale == b->scale;
}

// "100 km/h km/h", "7.6 deg degrees", "[0, 3, 7] s s", "51.3 1/h trains per
// hour": a value's unit and then the same unit again, written or spelled
// out, right after it or as "per" a unit two words on.
std::optional<std::string> unit_said_twice(std::string_view text) {
  const std::vector<Word> words = words_of(text);
  for (size_t k = 0; k + 1 < words.size(); ++k) {
    if (!words[k].after_number) continue;
    const std::optional<units::Unit> first = unit_of(words[k].text);
    if (!first) continue;
    if (same_unit(first, unit_of(words[k + 1].text))) return words[k].text + " " + words[k + 1].text;
    for (size_t j = k + 1; j + 1 < words.size() && j <= k + 2; ++j) {
      if (words[j].text == "per" && same_unit(first, unit_of("1/" + std::string(symbol_of(words[j + 1].text))))) {
        return words[k].text + " ... per " + words[j + 1].text;
      }
    }
  }
  return std::nullopt;
}

TEST(ExplanationUnits, TheCheckFindsAUnitSaidTwice) {
  const std::pair<const char*, bool> cases[] = {
      {"at 100 km/h km/h the car", true},
      {"an angle of 7.63944 deg degrees.", true},
      {"times [34.2857, 28.5714, 17.1429] s seconds", true},
      {"arrivals at [0, 3, 7] s s", true},
      {"a capacity of 51.3 1/h trains per hour", true},
      {"a flow of 1200 1/h, or 20 vehicles per minute", false},
      {"at 100 km/h the car", false},
      {"after 3 s the car has covered 40 m", false},
      {"the mean is 12 min and the total 2 h", false},
      {"a grade of 3 % over 200 m length", false},
  };
  for (auto [text, twice] : cases) EXPECT_EQ(unit_said_twice(text).has_value(), twice) << text;
}

TEST(ExplanationUnits, EveryWorkedExampleSaysEachUnitOnce) {
  size_t explained = 0;
  for (const data::IndexModel& m : data::models_index()) {
    for (const data::IndexTopic& topic : m.topics) {
      for (const data::CapTriple& cap : topic.caps) {
        std::optional<app::CapabilityForm> form = data::capability_inputs(cap.id);
        ASSERT_TRUE(form.has_value()) << cap.id;
        compute::Computation c = compute::run_compute(model::BUILTIN, *form);
        if (!c.result.solved || !c.result.explanation) continue;
        ++explained;
        const std::optional<std::string> twice = unit_said_twice(*c.result.explanation);
        EXPECT_FALSE(twice) << cap.id << ": \"" << twice.value_or("") << "\" in " << *c.result.explanation;
      }
    }
  }
  EXPECT_GE(explained, 70u);
}

}  // namespace
