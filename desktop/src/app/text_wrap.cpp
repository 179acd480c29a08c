// The line breaker (see text_wrap.h).
#include "app/text_wrap.h"

#include <algorithm>

namespace app {

namespace {

// A stretch of one run inside a word.
struct Segment {
  // Byte offsets into that run's own text, end exclusive. A word that crosses runs has a segment
  // for each, with offsets counted afresh.
  size_t run, begin, end;
  float width;
};

// Its segments follow one another with no blank between them, so width is the sum of theirs.
struct Word {
  std::vector<Segment> segments;
  float width = 0.0f;
  float space_before = 0.0f;  // the blanks between it and the word before
  bool line_feed_before = false;
  std::string text;  // its characters, to tell numbers and units
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A stray continuation byte or an invalid lead counts as one byte, so loops that step by this
// length always advance. Callers clamp the result to the bytes left, as a sequence may be
// truncated.
size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A word that ends a number: "3.4", "-12", "1e-05", "(27.5", "[546.677,", "4.0]]".
bool is_number(std::string_view w) {
  while (!w.empty() && (w.front() == '(' || w.front() == '[' || w.front() == '-' || w.front() == '+')) w.remove_prefix(1);
  while (!w.empty() && (w.back() == ',' || w.back() == ';' || w.back() == ':' || w.back() == ']' || w.back() == ')'))
    w.remove_suffix(1);
  // The first character left must be a digit: "(27.5" passes once stripped, ".5" does not.
  if (w.empty() || !is_digit(w.front())) return false;
  bool digit_last = false;
  for (char c : w) {
    if (!(is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
    // Overwritten at each character, so it ends up telling about the last one: "1e-05" passes,
    // "1e-" does not.
    digit_last = is_digit(c);
  }
  return digit_last;
}

// A word that reads as a unit after a number: "m", "km/h", "m/s^2.", "veh/h,",
// "°C", "%". Short, starting with a letter or a unit sign, and made of the
// characters units are written with.
bool is_unit(std::string_view w) {
  while (!w.empty() && (w.back() == ',' || w.back() == '.' || w.back() == ';' || w.back() == ':' || w.back() == ')'))
    w.remove_suffix(1);
  // The limit counts bytes, not characters: "°" alone takes two in UTF-8.
  if (w.empty() || w.size() > 12) return false;
  const unsigned char first = static_cast<unsigned char>(w.front());
  // This is a test of form, not a list of units, so a short ordinary word passes too: "3 apples"
  // is kept together like "3 km".
  const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first >= 0x80 || first == '%';
  if (!letter) return false;
  for (char c : w) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || is_digit(c) || u >= 0x80 || c == '/' ||
                    c == '^' || c == '*' || c == '_' || c == '-' || c == '%' || c == '(' || c == ')';
    if (!ok) return false;
  }
  return true;
}

// The state lives outside the loop over runs, so a run's end does not end a word: "v" followed by
// a run "max" gives one word of two segments, each measured in its own font. Blanks also add up
// across runs.
std::vector<Word> split_words(const std::vector<std::string_view>& runs, const MeasureRun& measure) {
  std::vector<Word> words;
  Word current;
  bool in_word = false;
  float blanks = 0.0f;
  bool line_feed = false;
  auto finish = [&] {
    if (!in_word) return;
    words.push_back(std::move(current));
    // The moved-from word would keep its old width, so it is replaced by a fresh one.
    current = Word{};
    in_word = false;
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string_view text = runs[r];
    size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '\n' || is_blank(text[i])) {
        finish();
        size_t j = i;
        while (j < text.size() && (text[j] == '\n' || is_blank(text[j]))) {
          if (text[j] == '\n') {
            line_feed = true;
            // Blanks before a line feed are dropped. Line feeds in a row only set the same flag,
            // so they make no empty lines.
            blanks = 0.0f;
          } else {
            blanks += measure(r, text.substr(j, 1));
          }
          ++j;
        }
        i = j;
        continue;
      }
      size_t j = i;
      while (j < text.size() && text[j] != '\n' && !is_blank(text[j])) ++j;
      // Only a word's first segment takes the pending blanks and line feed; a segment that
      // continues it from the next run leaves them alone.
      if (!in_word) {
        current.space_before = blanks;
        current.line_feed_before = line_feed;
        blanks = 0.0f;
        line_feed = false;
        in_word = true;
      }
      const float w = measure(r, text.substr(i, j - i));
      current.segments.push_back(Segment{r, i, j, w});
      current.width += w;
      current.text.append(text.substr(i, j - i));
      i = j;
    }
  }
  // The last word has no blank after it to close it. Trailing blanks are never attached to a word
  // and vanish.
  finish();
  return words;
}

class LineBuilder {
 public:
  // Runs and measure are held by reference and must outlive the builder.
  LineBuilder(float width, const std::vector<std::string_view>& runs, const MeasureRun& measure)
      : width_(width), runs_(runs), measure_(measure) {}

  bool empty() const { return lines_.empty() || lines_.back().pieces.empty(); }
  float used() const { return lines_.empty() ? 0.0f : lines_.back().width; }
  float width() const { return width_; }

  void new_line() { lines_.emplace_back(); }

  // Puts the word on the current line, after its blanks unless the line is
  // empty.
  void place(const Word& w) {
    if (lines_.empty()) new_line();
    WrappedLine& line = lines_.back();
    float x = line.pieces.empty() ? 0.0f : line.width + w.space_before;
    for (const Segment& s : w.segments) {
      line.pieces.push_back(LinePiece{s.run, s.begin, s.end, x});
      x += s.width;
    }
    line.width = x;
  }

  // A word wider than a whole line, cut between characters onto lines of
  // their own (at least one character a line).
  void cut(const Word& w) {
    // After a cut the last line stays open with its width set, so the next word may follow the
    // tail on it.
    if (!empty()) new_line();
    if (lines_.empty()) new_line();
    float x = 0.0f;
    for (const Segment& s : w.segments) {
      size_t start = s.begin;
      float start_x = x;
      size_t i = s.begin;
      while (i < s.end) {
        const size_t n = std::min(utf8_length(static_cast<unsigned char>(runs_[s.run][i])), s.end - i);
        const float cw = measure_(s.run, runs_[s.run].substr(i, n));
        // With a width of 10 and characters 4 wide, the third would reach 12, so each line gets
        // two. The x > 0 test lets a character wider than the line stand alone instead of opening
        // lines forever.
        if (x + cw > width_ && x > 0.0f) {
          // When the break falls at a segment's first character, the line already holds the
          // earlier segments' pieces and an empty one must not be added.
          if (i > start) lines_.back().pieces.push_back(LinePiece{s.run, start, i, start_x});
          lines_.back().width = x;
          new_line();
          x = 0.0f;
          start = i;
          start_x = 0.0f;
        }
        x += cw;
        i += n;
      }
      if (s.end > start) lines_.back().pieces.push_back(LinePiece{s.run, start, s.end, start_x});
      lines_.back().width = x;
    }
  }

  std::vector<WrappedLine> take() {
    // Every line returned has at least one piece, which wrap_text relies on.
    if (!lines_.empty() && lines_.back().pieces.empty()) lines_.pop_back();
    return std::move(lines_);
  }

 private:
  float width_;
  const std::vector<std::string_view>& runs_;
  const MeasureRun& measure_;
  std::vector<WrappedLine> lines_;
};

}  // namespace

std::vector<WrappedLine> wrap_runs(const std::vector<std::string_view>& runs, float width, const MeasureRun& measure) {
  const std::vector<Word> words = split_words(runs, measure);
  LineBuilder lines(std::max(width, 1.0f), runs, measure);
  size_t i = 0;
  while (i < words.size()) {
    // A chunk: a number with the unit after it stays on one line when the
    // two fit one.
    size_t end = i + 1;
    float chunk = words[i].width;
    // No word passes both tests, since one needs a leading digit and the other a letter or sign,
    // so a chunk is at most two words.
    while (end < words.size() && !words[end].line_feed_before && is_number(words[end - 1].text) &&
           is_unit(words[end].text)) {
      chunk += words[end].space_before + words[end].width;
      ++end;
    }
    if (words[i].line_feed_before && !lines.empty()) lines.new_line();
    // Width 100, used 80, blank 4, chunk 28: 112 does not fit here but 28 fits a line, so number
    // and unit move down together.
    const bool fits_here = lines.empty() ? chunk <= lines.width()
                                         : lines.used() + words[i].space_before + chunk <= lines.width();
    if (!fits_here && !lines.empty() && chunk <= lines.width()) lines.new_line();
    if (chunk <= lines.width() || end - i == 1) {
      if (words[i].width > lines.width()) {
        lines.cut(words[i]);
      } else {
        for (size_t k = i; k < end; ++k) lines.place(words[k]);
      }
      i = end;
      continue;
    }
    // A chunk wider than a line: its words one by one.
    for (size_t k = i; k < end; ++k) {
      const Word& w = words[k];
      if (w.width > lines.width()) {
        lines.cut(w);
        continue;
      }
      // Here a break may part the number from its unit.
      if (!lines.empty() && lines.used() + w.space_before + w.width > lines.width()) lines.new_line();
      lines.place(w);
    }
    i = end;
  }
  return lines.take();
}

std::vector<std::string_view> wrap_text(std::string_view text, float width,
                                        const std::function<float(std::string_view)>& measure) {
  const std::vector<std::string_view> runs{text};
  const std::vector<WrappedLine> lines =
      wrap_runs(runs, width, [&](size_t, std::string_view s) { return measure(s); });
  std::vector<std::string_view> out;
  out.reserve(lines.size());
  for (const WrappedLine& line : lines) {
    // With a single run all offsets refer to text, so one slice from first to last piece also
    // takes in the blanks between words.
    const size_t b = line.pieces.front().begin, e = line.pieces.back().end;
    out.push_back(text.substr(b, e - b));
  }
  return out;
}

std::string fit_with_ellipsis(std::string_view text, float width,
                              const std::function<float(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  // Negative when the ellipsis itself is wider than the width; nothing is kept then and the
  // ellipsis is returned alone.
  const float room = width - measure(kEllipsis);
  size_t keep = 0;
  float x = 0.0f;
  while (keep < text.size()) {
    const size_t n = std::min(utf8_length(static_cast<unsigned char>(text[keep])), text.size() - keep);
    const float w = measure(text.substr(keep, n));
    if (x + w > room) break;
    x += w;
    keep += n;
  }
  // No blank just before the ellipsis.
  while (keep > 0 && is_blank(text[keep - 1])) --keep;
  return std::string(text.substr(0, keep)) + std::string(kEllipsis);
}

}  // namespace app
