// Fractions, radicals, scripts, big operators and accents (see
// formula_layout.h). Every placement is a fixed multiple of the current
// size S; fractions, radicals and big operators start from an empty box,
// scripts and accents extend the box of their base.
#include <cmath>
#include <numbers>
#include <optional>

#include "math/formula_layout.h"
#include "text/utf8.h"

namespace math {
namespace {

// Parts drop display style even when they keep their size. With S = 20 at the top level, a display
// fraction's parts stay at 20, a fraction inside them sets its own parts at 14.2, and the next
// level at about 10.1; the floor of half the base size then holds at 10.
FormulaStyle child_style(const FormulaStyle& style, float size) { return {size, style.base_size, false}; }

// The size and type tests come before the text comparison, so a scalar, an empty array or an array
// with a non-string head is simply not a match.
bool is_tag(const json::Value& v, std::string_view tag) {
  return v.is_array() && !v.items().empty() && v.items()[0].is_string() && v.items()[0].text() == tag;
}

bool is_prime(std::string_view t) { return t == "′" || t == "″" || t == "‴"; }

// The prime of an ["r", prime] node, else the empty text.
std::string_view prime_of(const json::Value& v) {
  // The result is a view into the JSON tree's own string, so glyphs laid out from it stay valid as
  // long as the tree.
  if (!is_tag(v, "r") || v.items().size() < 2 || !v.items()[1].is_string()) return {};
  const std::string& t = v.items()[1].text();
  return is_prime(t) ? std::string_view(t) : std::string_view();
}

size_t char_count(std::string_view text) {
  size_t n = 0;
  // decode_utf8 moves i forward itself; the loop header counts characters, so the three bytes of
  // "∑" count as 1.
  for (size_t i = 0; i < text.size(); ++n) text::decode_utf8(text, i);
  return n;
}

}  // namespace

FormulaBox layout_fraction(const FormulaContext& cx, const json::Value& numerator, const json::Value& denominator,
                           bool rule, const FormulaStyle& style) {
  const float S = style.size;
  const FormulaStyle part = child_style(style, style.display ? S : script_size(style));
  FormulaBox N = layout_node(cx, numerator, part);
  FormulaBox D = layout_node(cx, denominator, part);
  // The bar never gets thinner than one pixel: S = 20 gives 1.1, S = 16 would give 0.88 and is
  // raised to 1.
  const float t = larger(0.055f * S, 1.0f), h = t / 2.0f;
  // Height of the line the bar is centred on, above the baseline; big operator symbols are centred
  // at the same 0.3 S.
  const float a = 0.3f * S;
  const float g = (style.display ? 0.16f : 0.1f) * S;
  const float p = 0.12f * S;
  const float W = larger(N.width, D.width) + 2.0f * p;
  FormulaBox out;
  // The sizes are read before the boxes are moved into place_box.
  const float nw = N.width, nd = N.descent, dw = D.width, da = D.ascent;
  // Adding nd puts the numerator's bottom edge, not its baseline, g above the bar; adding da below
  // does the same for the denominator's top edge. Without a rule the same spacing is kept.
  place_box(out, std::move(N), (W - nw) / 2.0f, -(a + h + g + nd));
  place_box(out, std::move(D), (W - dw) / 2.0f, (h - a) + g + da);
  if (rule) push_item(out, Rule{p / 2.0f, -a - h, W - p / 2.0f, h - a});
  out.width = W;
  return out;
}

FormulaBox layout_radical(const FormulaContext& cx, const json::Value& radicand, const json::Value* index,
                          const FormulaStyle& style) {
  const float S = style.size;
  FormulaBox R = layout_node(cx, radicand, style);
  const float A = R.ascent + 0.16f * S;
  const float E = R.descent + 0.04f * S;
  const float V = 0.62f * S;
  FormulaBox out;
  float K = 0.0f;
  if (index != nullptr) {
    const float s1 = script_size(style);
    // An index is reduced twice, again not below half the base size: at S = 20 it goes from 14.2
    // to about 10.1.
    const FormulaStyle index_style{larger(0.71f * s1, 0.5f * style.base_size), style.base_size, false};
    FormulaBox I = layout_node(cx, *index, index_style);
    // The index may overlap the first 0.35 V of the sign, and only the excess pushes the sign
    // right. With S = 20, V is 12.4, so an index 10 wide gives K = 5.66 and one up to 4.34 wide
    // gives 0.
    K = larger(I.width - 0.35f * V, 0.0f);
    const float id = I.descent;
    place_box(out, std::move(I), 0.0f, -(0.1f * S + 0.15f * A + id));
  }
  const float w = larger(0.06f * S, 1.0f);
  const float rw = R.width;
  // One polyline draws the sign and the overbar: the short hook, down to E, up to -A, then right
  // until 0.05 S past the radicand.
  const Point sign[] = {{K, -0.3f * A},
                        {K + 0.18f * V, -0.4f * A},
                        {K + 0.48f * V, E},
                        {K + V, -A},
                        {K + V + rw + 0.1f * S, -A}};
  push_stroke(out, sign, 5, w);
  place_box(out, std::move(R), K + V + 0.05f * S, 0.0f);
  // The extents are raised by hand to cover the sign, which reaches beyond the radicand's own
  // ascent and descent.
  out.ascent = larger(out.ascent, A + w);
  out.descent = larger(out.descent, E);
  out.width = K + V + rw + 0.16f * S;
  return out;
}

FormulaBox layout_scripts(const FormulaContext& cx, const json::Value& base, const json::Value* sub,
                          const json::Value* sup, const FormulaStyle& style) {
  // On a big operator the scripts become its limits, so the base is not laid out as an ordinary
  // node.
  if (is_tag(base, "L")) {
    const auto& a = base.items();
    const std::string_view op = a.size() > 1 && a[1].is_string() ? std::string_view(a[1].text()) : "";
    return layout_big_operator(cx, op, sub, sup, style);
  }
  const float S = style.size;
  FormulaBox BX = layout_node(cx, base, style);
  // The flag is kept in k for spacing and cleared on the box, because a letter with scripts is no
  // longer a lone letter.
  bool k = BX.italic_letter;
  BX.italic_letter = false;

  // A prime is set beside the base, not raised as a script; what follows it
  // in a group stays the superscript, laid out as that group would be.
  std::span<const json::Value> sup_rest;
  bool sup_from_rest = false;
  if (sup != nullptr) {
    std::string_view prime = prime_of(*sup);
    // A group that starts with a prime is split: for ′ followed by n, the prime goes beside the
    // base and n remains as the superscript.
    const bool group = prime.empty() && is_tag(*sup, "g") && sup->items().size() > 1 &&
                       sup->items()[1].is_array() && !sup->items()[1].items().empty();
    if (group) prime = prime_of(sup->items()[1].items()[0]);
    if (!prime.empty()) {
      FormulaBox P = layout_glyphs(cx.fonts, prime, Family::Math, 0.92f * S, cx.math_colour);
      const float m = (k ? 0.17f : 0.04f) * S;
      const float pw = P.width;
      place_box(BX, std::move(P), BX.width + m, -0.06f * S);
      BX.width += m + pw;
      if (group && sup->items()[1].items().size() > 1) {
        sup_rest = std::span<const json::Value>(sup->items()[1].items()).subspan(1);
        sup_from_rest = true;
      }
      // The prime has been placed, so it must not be laid out again as a superscript; k is reset
      // below because the scripts now follow the prime, not the italic letter.
      sup = nullptr;
      if (!sup_from_rest && sub == nullptr) return BX;
      k = false;
    }
  }

  const FormulaStyle script = child_style(style, script_size(style));
  std::optional<FormulaBox> SB, SP;
  if (sub != nullptr) SB = layout_node(cx, *sub, script);
  if (sup_from_rest) {
    SP = layout_row(cx, sup_rest, script);
  } else if (sup != nullptr) {
    SP = layout_node(cx, *sup, script);
  }
  // The superscript rises by the largest of three needs: a fixed minimum, the base's height less
  // 0.3 S, and enough to keep its bottom 0.25 S above the baseline.
  float u = larger(0.42f * S, BX.ascent - 0.3f * S);
  if (SP) u = larger(u, SP->descent + 0.25f * S);
  float d = larger(0.18f * S, BX.descent + 0.06f * S);
  // Keeps the subscript's top no higher than 0.55 S above the baseline.
  if (SB) d = larger(d, SB->ascent - 0.55f * S);
  if (SB && SP) {
    d = larger(d, 0.25f * S);
    // Distance from the superscript's bottom to the subscript's top; a shortfall moves the
    // subscript alone. With S = 20, u = 8.4, a superscript descent of 3, a subscript ascent of 10
    // and d = 5, the gap is 0.4 where 2.4 is needed, so d becomes 7.
    const float gap = (u - SP->descent) - (SB->ascent - d);
    if (0.12f * S > gap) d += 0.12f * S - gap;
  }
  const float j = (k ? 0.06f : 0.02f) * S;
  float e = 0.0f;
  // Both scripts start from the base's right edge, so the width grows by the wider one, not by
  // their sum.
  const float x = BX.width;
  if (SP) {
    e = larger(e, j + SP->width);
    place_box(BX, std::move(*SP), x + j, -u);
  }
  if (SB) {
    e = larger(e, 0.02f * S + SB->width);
    place_box(BX, std::move(*SB), x + 0.02f * S, d);
  }
  BX.width = x + e + 0.04f * S;
  return BX;
}

FormulaBox layout_big_operator(const FormulaContext& cx, std::string_view op, const json::Value* lower,
                               const json::Value* upper, const FormulaStyle& style) {
  const float S = style.size;
  const FormulaStyle limit = child_style(style, script_size(style));
  std::optional<FormulaBox> LO, UP;
  if (lower != nullptr && !lower->is_null()) LO = layout_node(cx, *lower, limit);
  if (upper != nullptr && !upper->is_null()) UP = layout_node(cx, *upper, limit);

  FormulaBox O;
  bool stacked = true;
  bool integral = false;
  // An operator written as a word keeps the text size and has its limits stacked even outside
  // display style.
  if (char_count(op) > 1) {
    O = layout_glyphs(cx.fonts, op, Family::Math, S, cx.math_colour);
  } else {
    integral = op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯";
    const float l = integral ? (style.display ? 1.75f : 1.25f) : (style.display ? 1.45f : 1.1f);
    FormulaBox G = layout_glyphs(cx.fonts, op, Family::Math, S * l, cx.math_colour);
    const float na = (integral ? 0.93f : 0.77f) * S * l;
    const float nd = (integral ? 0.26f : 0.25f) * S * l;
    // Shifts the symbol so that its nominal middle lies 0.3 S above the baseline. For a display
    // "∑" at S = 20, na = 22.33 and nd = 7.25 give b = 1.54, hence ascent 20.79 and descent 8.79.
    const float b = -0.3f * S + (na - nd) / 2.0f;
    const float gw = G.width;
    place_box(O, std::move(G), 0.0f, b);
    O.width = gw;
    // Replaces the extents place_box took from the glyph box with the nominal ones, since the
    // limits are spaced from these.
    O.ascent = na - b;
    O.descent = nd + b;
    stacked = !integral && style.display;
  }

  FormulaBox out;
  const float ow = O.width, oa = O.ascent, od = O.descent;
  if (stacked) {
    // The widest of operator and limits sets the column in which all are centred.
    const float M = larger(larger(ow, UP ? UP->width : 0.0f), LO ? LO->width : 0.0f);
    place_box(out, std::move(O), (M - ow) / 2.0f, 0.0f);
    if (UP) {
      const float uw = UP->width, ud = UP->descent;
      place_box(out, std::move(*UP), (M - uw) / 2.0f, -(oa + 0.12f * S + ud));
    }
    if (LO) {
      const float lw = LO->width, la = LO->ascent;
      place_box(out, std::move(*LO), (M - lw) / 2.0f, od + 0.12f * S + la);
    }
    out.width = M + 0.1f * S;
    return out;
  }
  place_box(out, std::move(O), 0.0f, 0.0f);
  float e = 0.0f;
  if (UP) {
    e = larger(e, UP->width);
    const float cu = integral ? 0.0f : 0.04f * S;
    const float ud = UP->descent;
    place_box(out, std::move(*UP), ow + cu, -(oa - 0.35f * S + std::fmin(ud, 0.1f * S)));
  }
  if (LO) {
    e = larger(e, LO->width);
    // The lower limit of an integral is drawn back to the left by 0.18 S, under the slanted sign;
    // the upper one starts at its right edge.
    const float cl = integral ? 0.18f * S : 0.0f;
    const float la = LO->ascent;
    place_box(out, std::move(*LO), ow - cl, od - 0.1f * S + 0.5f * la);
  }
  out.width = ow + e + 0.12f * S;
  return out;
}

FormulaBox layout_accent(const FormulaContext& cx, std::string_view name, const json::Value& base,
                         const FormulaStyle& style) {
  const float S = style.size;
  FormulaBox BX = layout_node(cx, base, style);
  const float o = BX.ascent + 0.1f * S;
  const float r = larger(0.05f * S, 1.0f);
  const float t = 0.08f * S;
  const float c = BX.width / 2.0f + (BX.italic_letter ? 0.08f * S : 0.0f);
  // Half the mark's width, held between 0.18 S and 2 S. At S = 20 a base 6 wide gets 3.6 instead
  // of 2.7, and one 100 wide gets 40 instead of 45.
  const float w = std::fmin(std::fmax(0.45f * BX.width, 0.18f * S), 2.0f * S);
  if (name == "hat") {
    const Point p[] = {{c - w, -o}, {c, -o - 0.16f * S}, {c + w, -o}};
    push_stroke(BX, p, 3, r);
  } else if (name == "bar") {
    push_item(BX, Rule{c - w, -o - r, c + w, -o});
  } else if (name == "vec") {
    const Point shaft[] = {{c - w, -o - t}, {c + w, -o - t}};
    push_stroke(BX, shaft, 2, r);
    const Point head[] = {{c + w - 0.12f * S, -o - 2.0f * t}, {c + w, -o - t}, {c + w - 0.12f * S, -o}};
    push_stroke(BX, head, 3, r);
  } else if (name == "dot") {
    push_item(BX, Dot{c, -o - 0.06f * S, 0.055f * S});
  } else if (name == "ddot") {
    push_item(BX, Dot{c - 0.12f * S, -o - 0.06f * S, 0.055f * S});
    push_item(BX, Dot{c + 0.12f * S, -o - 0.06f * S, 0.055f * S});
  } else if (name == "ring") {
    push_item(BX, Ring{c, -o - 0.09f * S, 0.08f * S, 0.8f * r});
  } else {
    // Any other accent is a wave: one period, its first half above the middle.
    Point wave[13];
    for (int i = 0; i <= 12; ++i) {
      const double angle = i * std::numbers::pi / 6.0;
      // Steps of 30 degrees: y grows down, so subtracting the sine puts the crest at i = 3 and the
      // trough at i = 9.
      wave[i] = {c - w + (static_cast<float>(i) / 12.0f) * 2.0f * w,
                 -o - t - 0.06f * S * static_cast<float>(std::sin(angle))};
    }
    push_stroke(BX, wave, 13, r);
  }
  // One fixed allowance for whichever mark was drawn, so stacked accents clear each other; the
  // width stays that of the base.
  BX.ascent = larger(BX.ascent, o + 0.22f * S);
  BX.italic_letter = false;
  return BX;
}

}  // namespace math
