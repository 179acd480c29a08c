// The box operations, glyph runs, rows and the dispatch on a node's tag
// (see formula_layout.h). The two-dimensional constructs are in
// formula_constructs.cpp and formula_fences.cpp.
#include "math/formula_layout.h"

#include <cmath>
#include <optional>

#include "text/unicode.h"
#include "text/utf8.h"

namespace math {

// Nested scripts shrink until they reach half the base size: from 20 they go to 14.2, then 10.08,
// then stay at 10.
float script_size(const FormulaStyle& style) {
  return larger(0.71f * style.size, 0.5f * style.base_size);
}

namespace {

// Moves one item into the coordinates of the box that receives it. point_offset is the number of
// points already there, and matters to strokes alone.
void shift(DrawItem& item, float dx, float dy, uint32_t point_offset) {
  std::visit(
      [&](auto& it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, Rule>) {
          it.x0 += dx, it.y0 += dy, it.x1 += dx, it.y1 += dy;
        } else if constexpr (std::is_same_v<T, Stroke>) {
          // A stroke holds no position, just a range in the box's point list. place_box moves the
          // points themselves, so adding dx and dy here has no meaning.
          it.first += point_offset;
        } else {
          it.x += dx, it.y += dy;
        }
      },
      item);
}

// Item lists of consumed boxes, kept for the next glyph runs: a formula is
// laid out again every frame, and this spares most of its allocations.
constexpr size_t kMaxSpares = 256;
// One pool per thread, so taking and returning lists needs no lock.
thread_local std::vector<std::vector<DrawItem>> t_spare_items;

std::vector<DrawItem> take_items() {
  if (t_spare_items.empty()) return {};
  std::vector<DrawItem> v = std::move(t_spare_items.back());
  t_spare_items.pop_back();
  return v;
}

void keep_items(std::vector<DrawItem>&& v) {
  // A list without storage would save no allocation, and a full pool takes no more; in both cases
  // the list stays with its owner, which frees it.
  if (v.capacity() == 0 || t_spare_items.size() >= kMaxSpares) return;
  // Clearing drops the items but keeps the capacity, which is what the next glyph run gains from.
  v.clear();
  t_spare_items.push_back(std::move(v));
}

}  // namespace

// Merges source into target, with source's origin at (dx, dy); a positive dy lowers it. The
// target's width is left alone, so the caller must set it, usually from its pen. The source's
// lists end up empty.
void place_box(FormulaBox& target, FormulaBox&& source, float dx, float dy) {
  if (target.items.empty() && target.points.empty()) {
    // The first box placed: its lists are taken over rather than copied.
    target.items = std::move(source.items);
    target.points = std::move(source.points);
    for (DrawItem& item : target.items) shift(item, dx, dy, 0);
    for (Point& p : target.points) p = {p.x + dx, p.y + dy};
  } else {
    // Taken before the points are appended, as it is the index the first of them will get. With 17
    // points in the target, a source stroke starting at 0 becomes one starting at 17.
    const auto offset = static_cast<uint32_t>(target.points.size());
    for (Point p : source.points) target.points.push_back({p.x + dx, p.y + dy});
    for (DrawItem& item : source.items) {
      shift(item, dx, dy, offset);
      target.items.push_back(item);
    }
    keep_items(std::move(source.items));
  }
  // Raising a box by 5 (dy = -5) turns an ascent of 10 into 15 and a descent of 2 into -3; the
  // target keeps the larger of its own and the new extent.
  target.ascent = larger(target.ascent, source.ascent - dy);
  target.descent = larger(target.descent, source.descent + dy);
  source.items.clear();
  source.points.clear();
}

void push_item(FormulaBox& box, const DrawItem& item) { box.items.push_back(item); }

// The start index must be read before the insert. The points are copied, and they must not come
// from this box's own list, which may be reallocated while it grows.
void push_stroke(FormulaBox& box, const Point* points, size_t count, float width) {
  Stroke s{static_cast<uint32_t>(box.points.size()), static_cast<uint32_t>(count), width};
  box.points.insert(box.points.end(), points, points + count);
  box.items.emplace_back(s);
}

// A space draws nothing but counts as lying on the baseline, so neither extent of the target stays
// below zero.
void place_spacer(FormulaBox& target, float& pen, float width) {
  target.ascent = larger(target.ascent, 0.0f);
  target.descent = larger(target.descent, 0.0f);
  pen += width;
}

namespace {

constexpr std::u32string_view kTall = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view kDeep = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";

bool is_tall(char32_t c) {
  return py::is_uppercase(c) || (c >= '0' && c <= '9') || kTall.find(c) != std::u32string_view::npos;
}
bool is_deep(char32_t c) { return kDeep.find(c) != std::u32string_view::npos; }

// The classes of the ASCII characters, worked out once: 1 tall, 2 deep.
struct AsciiClasses {
  uint8_t of[128] = {};
  AsciiClasses() {
    // The two bits are independent: 'a' gives 0, 'b' 1, 'g' 2 and '(' 3.
    for (char32_t c = 0; c < 128; ++c) of[c] = (is_tall(c) ? 1 : 0) | (is_deep(c) ? 2 : 0);
  }
};

// Whether a text holds a tall character and whether it holds a deep one.
std::pair<bool, bool> tall_and_deep(std::string_view text) {
  static const AsciiClasses ascii;
  uint8_t seen = 0;
  // Stops once both classes are seen, as further text cannot change the answer. For characters
  // beyond ASCII the loop relies on decode_utf8 to move i forward.
  for (size_t i = 0; i < text.size() && seen != 3;) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      seen |= ascii.of[b];
      ++i;
      continue;
    }
    std::optional<char32_t> c = text::decode_utf8(text, i);
    // A sequence that does not decode counts as neither tall nor deep.
    if (c) seen |= (is_tall(*c) ? 1 : 0) | (is_deep(*c) ? 2 : 0);
  }
  return {(seen & 1) != 0, (seen & 2) != 0};
}

// Operators that stand between two operands. layout_row sets them a little closer than other
// operators and without space when they act as a sign.
constexpr std::u32string_view kInfix = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

// The one code point of a text of exactly one character, else none.
std::optional<char32_t> single_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  std::optional<char32_t> c = text::decode_utf8(text, i);
  // Bytes left over mean more than one character.
  if (i != text.size()) return std::nullopt;
  return c;
}

// A text of two or more characters, all alphabetic: a function word.
bool is_word(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    std::optional<char32_t> c = text::decode_utf8(text, i);
    if (!c || !py::is_alphabetic(*c)) return false;
  }
  // A single letter is not a word: "sin" passes, "x" and "sin2" do not.
  return count > 1;
}

// The tag is the first element; callers may read items()[0].text() once this holds.
bool is_node(const json::Value& v) {
  return v.is_array() && !v.items().empty() && v.items()[0].is_string();
}

// The first argument as a text, the empty text when it is none.
std::string_view text_arg(const json::Value& node, size_t k = 1) {
  const auto& a = node.items();
  return a.size() > k && a[k].is_string() ? std::string_view(a[k].text()) : std::string_view();
}

// Points into the node's own list, so it is valid as long as the node is; null when the node is
// too short.
const json::Value* arg(const json::Value& node, size_t k) {
  const auto& a = node.items();
  return a.size() > k ? &a[k] : nullptr;
}

// The neighbours from which a function word is set apart. "close" is not a node's tag but the mark
// layout_row keeps after a closing bracket.
bool operand_like(std::string_view tag) {
  return tag == "^" || tag == "_" || tag == "a" || tag == "d" || tag == "f" || tag == "g" || tag == "i" ||
         tag == "k" || tag == "n" || tag == "q" || tag == "^_" || tag == "close";
}

FormulaBox empty_box() { return FormulaBox{}; }

}  // namespace

FormulaBox layout_glyphs(const FontSet& fonts, std::string_view text, Family family, float size, uint32_t colour) {
  GlyphMetric m = fonts.measure(text, family, size);
  const float baseline = text.empty() ? 0.93f * size : m.baseline;
  FormulaBox box;
  box.items = take_items();
  // Text is drawn from its top edge, so -baseline puts its baseline at y = 0. The item keeps a
  // view of the text, which must outlive the box.
  box.items.emplace_back(Glyphs{text, m.font, size, colour, family, 0.0f, -baseline});
  box.width = m.width;
  const auto [tall, deep] = tall_and_deep(text);
  // Extents come from the classes of the characters, not from the font. At size 20 "ab" has ascent
  // 14.8 and descent 0.4.
  box.ascent = (tall ? 0.74f : 0.54f) * size;
  box.descent = (deep ? 0.22f : 0.02f) * size;
  return box;
}

FormulaBox layout_row(const FormulaContext& cx, std::span<const json::Value> items, const FormulaStyle& style) {
  const float S = style.size;
  // Display style and full size get whole operator spacing; smaller text gets 0.6 of it. A script
  // at 14.2 under base 20 has 0.28 * 14.2 * 0.6, about 2.4, on each side of a relation.
  const bool full = S >= 0.99f * style.base_size || style.display;
  FormulaBox row;
  row.items.reserve(items.size());
  float pen = 0.0f;
  std::string_view prev;  // empty: none yet
  for (size_t k = 0; k < items.size(); ++k) {
    const json::Value& item = items[k];
    // Skipped without touching prev, so spacing is decided as if the item were not there.
    if (!is_node(item)) continue;
    const std::string_view tag = item.items()[0].text();
    if (tag == "o") {
      const std::string_view text = text_arg(item);
      // With no operand before it the operator is a sign: the minus in "(−x" gets no space, the
      // one in "a−x" gets 0.22 of the size on both sides. This affects the characters of kInfix;
      // others keep 0.28.
      const bool prefix = prev.empty() || prev == "open" || prev == "o" || prev == "p" || prev == "s";
      float s = 0.28f * S;
      std::optional<char32_t> c = single_char(text);
      if (c && kInfix.find(*c) != std::u32string_view::npos) s = prefix ? 0.0f : 0.22f * S;
      if (!full) s *= 0.6f;
      place_spacer(row, pen, s);
      FormulaBox g = layout_glyphs(cx.fonts, text, Family::Math, S, cx.math_colour);
      const float w = g.width;
      place_box(row, std::move(g), pen, 0.0f);
      pen += w;
      place_spacer(row, pen, s);
      prev = "o";
      continue;
    }
    const bool word = tag == "r" && is_word(text_arg(item));
    if (word && operand_like(prev)) place_spacer(row, pen, 0.2f * S);
    FormulaBox b = layout_node(cx, item, style);
    const float w = b.width;
    place_box(row, std::move(b), pen, 0.0f);
    pen += w;
    if (tag == "p") place_spacer(row, pen, 0.17f * S);
    // Space follows a word only before an operand: "sin x" gets it, while "sin(" does not, because
    // the bracket has the tag "r".
    if (word && k + 1 < items.size() && is_node(items[k + 1]) && operand_like(items[k + 1].items()[0].text())) {
      place_spacer(row, pen, 0.2f * S);
    }
    if (tag == "r") {
      const std::string_view t = text_arg(item);
      // Brackets come as plain "r" text. Marking them lets an operator after "(" count as a sign
      // and a word after ")" get its space.
      prev = t == "(" || t == "[" || t == "{" ? "open" : t == ")" || t == "]" || t == "}" ? "close" : "r";
    } else {
      prev = tag;
    }
  }
  row.width = pen;
  return row;
}

FormulaBox layout_node(const FormulaContext& cx, const json::Value& node, const FormulaStyle& style) {
  if (!is_node(node)) return empty_box();
  const std::string_view tag = node.items()[0].text();
  const float S = style.size;
  if (tag == "n" || tag == "o" || tag == "p" || tag == "r") {
    return layout_glyphs(cx.fonts, text_arg(node), Family::Math, S, cx.math_colour);
  }
  if (tag == "i") {
    const std::string_view text = text_arg(node);
    FormulaBox b = layout_glyphs(cx.fonts, text, Family::MathIt, S, cx.math_colour);
    // The flag is for a lone letter; a longer italic text does not get it.
    b.italic_letter = single_char(text).has_value();
    return b;
  }
  if (tag == "k") return layout_glyphs(cx.fonts, text_arg(node), Family::MathBf, S, cx.math_colour);
  if (tag == "t") return layout_glyphs(cx.fonts, text_arg(node), Family::Prose, 0.94f * S, cx.prose_colour);
  if (tag == "s") {
    FormulaBox b;
    const json::Value* v = arg(node, 1);
    std::optional<double> d = v != nullptr ? v->to_double() : std::nullopt;
    // The space is given in multiples of the size. A missing or non-finite value gives width 0,
    // which keeps the positions after it finite.
    b.width = (d && std::isfinite(*d) ? static_cast<float>(*d) : 0.0f) * S;
    return b;
  }
  if (tag == "g") {
    const json::Value* list = arg(node, 1);
    if (list == nullptr || !list->is_array()) return empty_box();
    return layout_row(cx, list->items(), style);
  }
  // The constructs below need the arguments the check guarantees.
  const size_t n = node.items().size() - 1;
  if (tag == "f" && n >= 2) {
    const json::Value* flag = arg(node, 3);
    // The line is left out just when the third argument is an integer 0; a missing argument or any
    // other value keeps it.
    const bool no_rule = flag != nullptr && flag->is_integer_text() && flag->to_i64() == 0;
    return layout_fraction(cx, *arg(node, 1), *arg(node, 2), !no_rule, style);
  }
  if (tag == "^" && n >= 2) return layout_scripts(cx, *arg(node, 1), nullptr, arg(node, 2), style);
  if (tag == "_" && n >= 2) return layout_scripts(cx, *arg(node, 1), arg(node, 2), nullptr, style);
  if (tag == "^_" && n >= 3) return layout_scripts(cx, *arg(node, 1), arg(node, 2), arg(node, 3), style);
  if (tag == "q" && n >= 1) return layout_radical(cx, *arg(node, 1), arg(node, 2), style);
  if (tag == "L" && n >= 3) return layout_big_operator(cx, text_arg(node), arg(node, 2), arg(node, 3), style);
  if (tag == "a" && n >= 2) return layout_accent(cx, text_arg(node), *arg(node, 2), style);
  if (tag == "d" && n >= 3) {
    // Laid out first, because the delimiters are sized from the finished content.
    FormulaBox content = layout_node(cx, *arg(node, 3), style);
    return layout_fenced(cx, text_arg(node, 1), text_arg(node, 2), std::move(content), S);
  }
  if (tag == "m" && n >= 3) {
    const json::Value* align = arg(node, 4);
    const std::string_view alignment = align != nullptr && align->is_string() ? std::string_view(align->text()) : "c";
    return layout_matrix(cx, *arg(node, 1), text_arg(node, 2), text_arg(node, 3), alignment, S, style.base_size);
  }
  return empty_box();
}

}  // namespace math
