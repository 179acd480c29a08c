// SVG geometry guard: attribute scan, number clamp and straight-line path
// clipping (the parametric method on a widened drawing rectangle).
#include "compute/svg_guard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "num/text.h"

namespace compute {

namespace {

// The three limits work at different levels: a single number is held to 100000 either way, a path
// whose numbers all lie within 3000 passes as it is, and a longer one is cut to the rectangle
// below. That rectangle has to contain the whole ±3000 square, so that a path let through unread
// would not have been clipped either.
constexpr double kNumberLimit = 100000.0;
constexpr double kPathLimit = 3000.0;
constexpr double kClipLeft = -4000.0, kClipRight = 4520.0;
constexpr double kClipTop = -4000.0, kClipBottom = 4340.0;

constexpr std::array<std::string_view, 15> kGuarded = {"d",  "x",  "y",  "r",  "cx",    "cy",     "x1",    "y1",
                                                       "x2", "y2", "rx", "ry", "width", "height", "points"};

// A colon is not a name character, so a prefixed attribute yields only its last part, with the
// colon before it; guard_svg_geometry then passes it over because no space precedes the name.
bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A whole token read as a double, or nothing (1.2.3, a lone sign, 5e).
std::optional<double> read_token(std::string_view token) { return num::read_decimal(token); }

// Ends the number being collected. Text within the limit, or that does not read as a number, goes
// out exactly as written; "250000" becomes "100000", and an infinite value becomes 0 rather than
// the limit.
void flush_svg_number(std::string& token, std::string& out) {
  if (token.empty()) return;
  std::optional<double> v = read_token(token);
  if (!v || std::fabs(*v) <= kNumberLimit) {
    out += token;
  } else if (std::isinf(*v)) {
    out += '0';
  } else {
    out += svg_number(std::clamp(*v, -kNumberLimit, kNumberLimit));
  }
  token.clear();
}

struct Command {
  char letter;
  std::vector<double> numbers;
};

// The commands of a path of M and L only with parsable numbers in pairs;
// nothing for any other path.
std::optional<std::vector<Command>> simple_path(std::string_view value) {
  std::vector<Command> commands;
  std::string number;
  bool ok = true;
  auto end_number = [&] {
    if (number.empty()) return;
    std::optional<double> v = read_token(number);
    // A number ahead of the first letter has no command to belong to, and back() on the empty list
    // would be undefined.
    if (!v || commands.empty()) {
      ok = false;
    } else {
      commands.back().numbers.push_back(*v);
    }
    number.clear();
  };
  for (char c : value) {
    // The letter e is left to the number, as its exponent.
    if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && c != 'e' && c != 'E') {
      end_number();
      commands.push_back({c, {}});
    } else if (c == ' ' || c == ',') {
      end_number();
    } else if (c == '-') {
      // A minus also separates numbers: "10-5" is 10 and -5, while "1e-5" stays one.
      if (number.empty() || number.back() == 'e' || number.back() == 'E') {
        number += c;
      } else {
        end_number();
        number.assign(1, '-');
      }
    } else {
      number += c;
    }
  }
  end_number();
  if (!ok) return std::nullopt;
  for (const Command& c : commands) {
    if ((c.letter != 'M' && c.letter != 'L') || c.numbers.size() % 2 != 0) return std::nullopt;
  }
  return commands;
}

struct Point {
  double x, y;
};

void write_point(char letter, Point p, std::string& out) {
  out += letter;
  out += svg_number(p.x);
  out += ',';
  out += svg_number(p.y);
  out += ' ';
}

bool inside(Point p) { return p.x >= kClipLeft && p.x <= kClipRight && p.y >= kClipTop && p.y <= kClipBottom; }

// One boundary test of the parametric clip; false when the line is rejected.
bool clip_edge(double p, double q, double& t0, double& t1) {
  // Keeps the part of the line where p * t <= q. A negative p means the line enters across this
  // edge and can only raise t0; a positive p means it leaves and can only lower t1. The line is
  // rejected once the two would cross.
  if (p == 0.0) return q >= 0.0;
  double r = q / p;
  if (p < 0.0) {
    if (r > t1) return false;
    if (r > t0) t0 = r;
  } else {
    if (r < t0) return false;
    if (r < t1) t1 = r;
  }
  return true;
}

}  // namespace

std::string svg_number(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s = buf;
  // Only zeros after a decimal point may go: 12.50 gives "12.5" and 100000.00 gives "100000".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

std::string clamp_svg_numbers(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::string token;
  for (char c : value) {
    if ((c >= '0' && c <= '9') || c == '.') {
      token += c;
    } else if (c == '+' || c == '-') {
      if (token.empty() || token.back() == 'e' || token.back() == 'E') {
        token += c;
      } else {
        // The sign is written on its own and the digits after it are clamped unsigned, which works
        // because the limit is symmetric: "10-200000" becomes "10-100000".
        flush_svg_number(token, out);
        out += c;
      }
    } else if (c == 'e' || c == 'E') {
      if (!token.empty()) {
        token += c;
      } else {
        out += c;
      }
    } else {
      flush_svg_number(token, out);
      out += c;
    }
  }
  flush_svg_number(token, out);
  return out;
}

std::string clip_svg_path(std::string_view value) {
  std::optional<std::vector<Command>> commands = simple_path(value);
  // Curves, relative commands and closed paths are not clipped; their numbers are only clamped one
  // by one.
  if (!commands) return clamp_svg_numbers(value);
  bool small = true;
  for (const Command& c : *commands) {
    for (double v : c.numbers) {
      if (!(std::fabs(v) <= kPathLimit)) small = false;
    }
  }
  if (small) return std::string(value);

  std::string out;
  // The previous point is kept even when it lies outside, so that the next segment is cut along
  // its true direction; the pen tells whether the output already stands where that segment begins.
  std::optional<Point> previous;  // P: the last pair as read
  Point pen{0.0, 0.0};            // Q: the last point written, when has_pen
  bool has_pen = false;
  for (const Command& c : *commands) {
    for (size_t i = 0; i + 1 < c.numbers.size(); i += 2) {
      Point point{c.numbers[i], c.numbers[i + 1]};
      // Further pairs after an M are lines, as SVG defines. A start outside writes nothing; the
      // first segment that enters the rectangle writes its own M.
      if ((c.letter == 'M' && i == 0) || !previous) {
        has_pen = false;
        if (inside(point)) {
          write_point('M', point, out);
          pen = point;
          has_pen = true;
        }
      } else {
        Point from = *previous;
        // From x = 0 to x = 10000 the right edge gives 4520 / 10000, so t1 drops to 0.452 and the
        // line ends at x = 4520; the left edge gives -0.4 and leaves t0 at 0.
        double t0 = 0.0, t1 = 1.0;
        double dx = point.x - from.x, dy = point.y - from.y;
        bool kept = dx == 0.0 ? from.x >= kClipLeft && from.x <= kClipRight
                              : clip_edge(-dx, from.x - kClipLeft, t0, t1) && clip_edge(dx, kClipRight - from.x, t0, t1);
        if (kept) {
          kept = dy == 0.0 ? from.y >= kClipTop && from.y <= kClipBottom
                           : clip_edge(-dy, from.y - kClipTop, t0, t1) && clip_edge(dy, kClipBottom - from.y, t0, t1);
        }
        if (kept) {
          Point a{from.x + t0 * dx, from.y + t0 * dy};
          Point b{from.x + t1 * dx, from.y + t1 * dy};
          // A new M is needed when the line re-enters elsewhere, or the output would join the exit
          // and entry points with a line that the path never had.
          if (!(has_pen && pen.x == a.x && pen.y == a.y)) write_point('M', a, out);
          write_point('L', b, out);
          pen = b;
          has_pen = true;
        }
      }
      previous = point;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // With every segment outside, a lone move keeps the attribute a valid path that draws nothing.
  if (out.empty()) return "M0,0";
  return out;
}

// Copies the document through, rewriting only the values of listed attributes in double quotes.
// Each round resumes after a closing quote, so the text of a value is never searched for
// attributes.
std::string guard_svg_geometry(std::string_view svg) {
  std::string out;
  out.reserve(svg.size());
  size_t pos = 0;  // start of the rest
  while (true) {
    size_t opener = svg.find("=\"", pos);
    if (opener == std::string_view::npos) break;
    size_t name_start = opener;
    while (name_start > pos && name_char(svg[name_start - 1])) --name_start;
    size_t close = svg.find('"', opener + 2);
    // An unterminated value ends the scan, and the rest is appended unchanged below.
    if (close == std::string_view::npos) break;
    std::string_view name = svg.substr(name_start, opener - name_start);
    std::string_view value = svg.substr(opener + 2, close - opener - 2);
    out.append(svg.substr(pos, opener + 2 - pos));
    bool listed = std::find(kGuarded.begin(), kGuarded.end(), name) != kGuarded.end();
    // The space shows that the name is complete, and the bound keeps the look back within text not
    // yet copied.
    if (listed && name_start > pos && svg[name_start - 1] == ' ') {
      out += name == "d" ? clip_svg_path(value) : clamp_svg_numbers(value);
    } else {
      out.append(value);
    }
    out += '"';
    pos = close + 1;
  }
  out.append(svg.substr(pos));
  return out;
}

}  // namespace compute
