// Every capability's explanation, filled for its worked example, says each
// value's unit once: a template that writes a unit after a placeholder which
// already brings one reads "100 km/h km/h".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute_request.h"
#include "data/builtin_data.h"
#include "data/open_capability.h"
#include "lib/builtin_model.h"
#include "lib/model_info.h"
#include "model/record.h"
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

// The symbols of a capability that are no English word: its inputs' and
// outputs' names, less single letters that are words ("a") and names of
// four or more small letters ("route", "queue"), which read as words.
std::set<std::string> symbols_of(const model::Procedure& p) {
  std::set<std::string> out;
  auto add = [&out](const std::string& name) {
    const bool word = name.size() >= 4 && std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!word && name != "a" && name != "A" && name != "I" && name != "e") out.insert(name);
  };
  for (const model::InputSpec& in : p.inputs) add(in.symbol);
  for (const model::OutputSpec& o : p.outputs) add(o.symbol);
  return out;
}

// Two symbols side by side or joined by an operator ("q t", "eta P",
// "lam / mu", "v^2 / R"): a formula fragment where a person reads words.
std::optional<std::string> bare_formula(std::string_view text, const std::set<std::string>& symbols) {
  // A value's unit ("27.8 m/s") is no fragment: the word after a number
  // is taken out first.
  std::string kept;
  bool after_number = false;
  for (const Word& w : words_of(text)) {
    const bool number = !w.text.empty() && std::all_of(w.text.begin(), w.text.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e';
    }) && std::isdigit(static_cast<unsigned char>(w.text.back()));
    kept += after_number ? std::string(" | ") : " " + w.text;
    after_number = number;
  }
  text = kept;
  std::vector<std::string> tokens;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c) || c == '_') {
      size_t j = i;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      tokens.emplace_back(text.substr(i, j - i));
      i = j;
    } else if (c == '^') {
      // A power ("v^2") stays with its base.
      ++i;
      while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    } else {
      if (std::string_view("/*^=+-(").find(text[i]) != std::string_view::npos) tokens.emplace_back(1, text[i]);
      if (c != ' ' && std::string_view("/*^=+-(").find(text[i]) == std::string_view::npos) tokens.emplace_back("|");
      ++i;
    }
  }
  auto symbol = [&](size_t k) { return k < tokens.size() && symbols.count(tokens[k]) != 0; };
  auto op = [&](size_t k) { return k < tokens.size() && tokens[k].size() == 1 && std::string_view("/*^=+-").find(tokens[k][0]) != std::string_view::npos; };
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (!symbol(k)) continue;
    if (symbol(k + 1)) return tokens[k] + " " + tokens[k + 1];
    if (op(k + 1) && (symbol(k + 2) || (k + 2 < tokens.size() && tokens[k + 2] == "("))) {
      return tokens[k] + " " + tokens[k + 1] + " " + tokens[k + 2];
    }
  }
  return std::nullopt;
}

TEST(ExplanationWords, TheCheckFindsAFormulaFragment) {
  const std::set<std::string> symbols = {"q", "t", "lam", "mu", "P", "eta", "v", "R", "v_max"};
  const std::pair<const char*, bool> cases[] = {
      {"bring on average q t vehicles", true},
      {"eta P with an engine power of 100 kW", true},
      {"the offered load is lam / mu", true},
      {"the lateral acceleration v^2 / R", true},
      {"the flow of 360 veh/h over 30 s", false},
      {"a top speed v_max of 52 m/s, or 187 km/h", false},
      {"P(exactly 2) = 0.3", false},
  };
  for (auto [text, bare] : cases) EXPECT_EQ(bare_formula(text, symbols).has_value(), bare) << text;
}

// Every explanation of a worked example is in words: no formula fragment
// of the capability's symbols stands in its running text.
TEST(ExplanationWords, EveryWorkedExampleIsExplainedInWords) {
  const model::Model& model = model::BUILTIN.model();
  for (const data::IndexModel& m : data::models_index()) {
    for (const data::IndexTopic& topic : m.topics) {
      for (const data::CapTriple& cap : topic.caps) {
        const model::Procedure* p = model.find_procedure(cap.id);
        std::optional<app::CapabilityForm> form = data::capability_inputs(cap.id);
        ASSERT_TRUE(p != nullptr && form.has_value()) << cap.id;
        compute::Computation c = compute::run_compute(model::BUILTIN, *form);
        if (!c.result.solved || !c.result.explanation) continue;
        const std::optional<std::string> bare = bare_formula(*c.result.explanation, symbols_of(*p));
        EXPECT_FALSE(bare) << cap.id << ": \"" << bare.value_or("") << "\" in " << *c.result.explanation;
      }
    }
  }
}

}  // namespace
