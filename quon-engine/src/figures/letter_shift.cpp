// The letter-shift figure: how far along the alphabet each letter of a text
// input moved to become the letter at the same place of a text result (a
// cipher, a rotation). It evaluates nothing; it compares the user's text
// with the main result.
#include <cctype>
#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/builders.h"
#include "figures/text.h"

namespace figures {

namespace {

constexpr size_t kMaxLetters = 400;
constexpr size_t kMaxPairs = 40;

std::string ascii_letters(std::string_view text) {
  std::string out;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
  }
  return out;
}

FigureBody shift_figure(const std::string& input, const std::string& in, const std::string& result,
                        const std::string& out, const std::string& marked_text) {
  std::vector<std::string> labels;
  BarSeries shifts;
  for (size_t i = 0; i < in.size() && i < kMaxPairs; ++i) {
    const int a = std::toupper(static_cast<unsigned char>(in[i]));
    const int b = std::toupper(static_cast<unsigned char>(out[i]));
    labels.push_back(std::string{in[i], out[i]});
    shifts.values.push_back(static_cast<double>(((b - a) % 26 + 26) % 26));
  }
  std::string body = draw_bars(labels, {shifts}, {}, "Letter (in, out)", "Shift in the alphabet", marked_text);
  return FigureBody{"How far each letter of " + input + " moves", std::move(body),
                    "For each letter of " + input + " and the same position of " + result +
                        ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                        (in.size() > kMaxPairs ? " (first 40 letters)" : "") + "."};
}

}  // namespace

std::optional<FigureBody> letter_shift_figure(const PlanContext& context) {
  for (const auto& [name, value] : context.inputs) {
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr || d->type != "text") continue;
    const std::optional<std::string> text = value_text(value);
    if (!text) return std::nullopt;
    const std::string in = ascii_letters(*text);
    if (in.size() < 2 || in.size() > kMaxLetters) continue;
    for (const ResultQuantity& q : context.quantities) {
      if (!q.value.is_string()) continue;
      const std::string out = ascii_letters(q.value.text());
      if (out.size() == in.size()) return shift_figure(name, in, q.name, out, context.marked_text);
    }
  }
  return std::nullopt;
}

}  // namespace figures
