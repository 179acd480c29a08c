// The sentences of the formula path: the diagnosis of a failed root search,
// which names the quantity in words and with its symbol and says what to
// check, and the small pieces other messages of the path are built from
// (described symbols, example inputs, value lists). Deciding the outcome
// code is the path's (formula.cpp).
#include <cmath>

#include "engine/formula.h"
#include "model/record.h"
#include "num/text.h"

namespace engine {

namespace {

// Closes the sentences for outcomes where no admissible value exists (impossible roots, no real
// value, impossible magnitude); the fault then lies in the combination of inputs, so no single one
// is blamed.
constexpr const char* kCannotAllHold = "These inputs cannot all hold at once: check each value and its unit.";

// Words the same sign rule that in_domain tests, so the two must change together. The "valid"
// fallback covers a sign such as "any", which in_domain never rejects, so outcomes made by
// domain_roots do not reach it.
std::string requirement(std::string_view sign) {
  if (sign == "nonnegative") return "zero or more";
  if (sign == "positive") return "greater than zero";
  return "valid";
}

// floor(m) as a whole number: 408 for 408.3, -311 for -310.2.
std::string exponent_text(double m) { return std::to_string(static_cast<long long>(std::floor(m))); }

// Merges several lambdas into one visitor whose call operators are all visible to overload
// resolution. A variant alternative that no lambda accepts is a compile error, so a new outcome
// cannot be forgotten in diagnose.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Deduces the base list from the lambdas in the braces, whose types have no names to write out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// An unknown kind gives an empty string, not an error. The dimensionless unit "1" is returned as
// it is; diagnose and magnitude_sentence drop it themselves.
std::string kind_unit_text(const model::Model& model, std::string_view kind) {
  auto it = model.kinds.find(std::string(kind));
  return it != model.kinds.end() ? it->second.unit : std::string();
}

// Works from the logarithm because the value itself does not fit in a double. The sign of log10
// picks the ending: 408.3 gives "about 1e408, larger than the largest number", -310.2 gives "about
// 1e-311, smaller than the smallest". The unit is taken by value so that "1" can be cleared here.
std::string magnitude_sentence(const std::string& label, const std::string& symbol, double log10, std::string unit) {
  if (unit == "1") unit.clear();
  return "with these inputs, " + label + " (" + symbol + ") comes out at about 1e" + exponent_text(log10) +
         (unit.empty() ? std::string() : " " + unit) +
         (log10 >= 0 ? ", larger than the largest number this program can represent (about 1e308)."
                     : ", smaller than the smallest number this program can represent (about 1e-308): it is "
                       "effectively zero.");
}

// Rounds to four significant digits, for reading only. An empty unit adds no trailing space; a
// caller that does not want "1" shown must clear it first.
std::string value_with_unit(const std::string& unit, double x) {
  std::string out = num::format_sig(x, 4);
  if (!unit.empty()) out += " " + unit;
  return out;
}

std::vector<std::string> spaced_texts(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(kind_words(t));
  return out;
}

std::vector<std::string> format_values(const std::vector<double>& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (double v : values) out.push_back(num::format_sig(v, 6));
  return out;
}

// Gives one entry per name, in the order of the names. A symbol without a description is shown by
// its kind.
std::vector<std::string> describe_symbols(const std::vector<std::string>& names, const model::Relation& relation,
                                          const model::Model& model) {
  std::vector<std::string> out;
  for (const std::string& n : names) {
    const model::RelationSymbol* s = find_symbol(relation.symbols, n);
    if (s == nullptr) {
      // A name the relation does not know stays in the list undecorated, so the result still lines
      // up with the names.
      out.push_back(n);
      continue;
    }
    out.push_back(n + " (" + (s->desc.empty() ? s->kind : s->desc) + ", " + kind_unit_text(model, s->kind) + ")");
  }
  return out;
}

// Builds templates for the user to fill in, in the relation's symbol order: a symbol "speed" with
// unit "m/s" becomes "speed='... m/s'". The target is left out because it is what gets solved for.
std::vector<std::string> example_inputs(const model::Relation& relation, const std::string& target,
                                        const model::Model& model) {
  std::vector<std::string> out;
  for (const model::RelationSymbol& s : relation.symbols) {
    if (s.name == target) continue;
    out.push_back(s.name + "='... " + kind_unit_text(model, s.kind) + "'");
  }
  return out;
}

// Turns an outcome of domain_roots into a sentence in two visits: the first finds which symbol it
// is about, the second words it. An empty string means there is nothing to say: a root was found,
// the symbol is unknown, or a list of values is empty.
std::string diagnose(const std::vector<model::RelationSymbol>& symbols, const model::Model& model,
                     const RootOutcome& outcome, const GivenTexts& given) {
  // The lambdas take their alternative by reference, so the pointer leads into outcome and stays
  // valid for the whole call. The last one spells out its return type because a bare nullptr would
  // have another type, and std::visit needs the same one from all.
  const std::string* name = std::visit(
      Overloaded{[](const RootOutcome::InputOutOfDomain& o) { return &o.name; },
                 [](const RootOutcome::ImpossibleRoots& o) { return &o.name; },
                 [](const RootOutcome::NoRealValue& o) { return &o.name; },
                 [](const RootOutcome::SeveralRoots& o) { return &o.name; },
                 [](const RootOutcome::Magnitude& o) { return &o.name; },
                 [](const RootOutcome::Cancellation& o) { return &o.name; },
                 [](const RootOutcome::ImpossibleMagnitude& o) { return &o.name; },
                 [](const RootOutcome::Root&) -> const std::string* { return nullptr; }},
      outcome.v);
  if (name == nullptr) return std::string();
  const model::RelationSymbol* s = find_symbol(symbols, *name);
  if (s == nullptr) return std::string();
  const std::string label = s->desc.empty() ? kind_words(s->kind) : s->desc;
  std::string unit = kind_unit_text(model, s->kind);
  if (unit == "1") unit.clear();
  const std::string suffix = unit.empty() ? std::string() : " " + unit;
  const std::string named = label + " (" + *name + ")";

  return std::visit(
      Overloaded{
          [&](const RootOutcome::InputOutOfDomain& o) {
            // Prefers the user's own text over the converted number, so the message quotes the
            // input as it was typed.
            auto text = given.find(o.name);
            return named + " must be " + requirement(s->sign) + ", but it was given as " +
                   (text != given.end() ? text->second : value_with_unit(unit, o.value)) + ". Check this input.";
          },
          [&](const RootOutcome::ImpossibleRoots& o) {
            // Only the first impossible value is quoted, and the guard keeps that access in range.
            if (o.values.empty()) return std::string();
            return "with these inputs, " + named + " would come out as " + value_with_unit(unit, o.values[0]) +
                   ", which is impossible: it must be " + requirement(s->sign) + ". " + kCannotAllHold;
          },
          [&](const RootOutcome::NoRealValue&) {
            return "with these inputs, no real value of " + named +
                   " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
                   "number, or a division by zero). " +
                   kCannotAllHold;
          },
          [&](const RootOutcome::SeveralRoots& o) {
            if (o.values.empty()) return std::string();
            std::string list;
            for (double v : o.values) {
              if (!list.empty()) list += ", ";
              list += value_with_unit(unit, v);
            }
            return "these inputs allow " + std::to_string(o.values.size()) + " values of " + named + ": " + list +
                   ". The formula alone cannot choose between them; use a capability or a condition that tells "
                   "them apart.";
          },
          [&](const RootOutcome::Magnitude& o) { return magnitude_sentence(label, *name, o.log10, unit); },
          [&](const RootOutcome::Cancellation&) {
            return "with these inputs " + named +
                   " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the "
                   "result survives in double precision. Check each value and its unit.";
          },
          [&](const RootOutcome::ImpossibleMagnitude& o) {
            // The stored power of ten carries no sign, so the minus is put back from o.sign: sign
            // -1 with log10 408.3 reads "-1e408".
            return "with these inputs, " + named + " would come out at about " + (o.sign < 0 ? "-" : "") + "1e" +
                   exponent_text(o.log10) + suffix + ", which is impossible: it must be " + requirement(s->sign) +
                   ". " + kCannotAllHold;
          },
          [](const RootOutcome::Root&) { return std::string(); }},
      outcome.v);
}

}  // namespace engine
