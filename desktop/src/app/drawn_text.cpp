// The read-back of what a frame drew (see drawn_text.h). Text is found in
// the draw lists as the toolkit leaves them: every glyph is one quad of four
// vertices and six indices whose top-left texture coordinate is that glyph's
// place in the font atlas, so the atlas's glyph tables give back its
// character, its font size and its pen advance.
#include "app/drawn_text.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace app {

namespace {

// One atlas glyph as a font's table gives it, unscaled. drawn_runs compares drawn corners with
// these to recover scale, pen position and line top, so the text size need not be known
// beforehand.
struct GlyphInfo {
  unsigned codepoint;
  float x0, y0, x1, y1;  // corners at the font's own size
  float u1, v1;
  float advance;
  float font_size;
  float space;  // the font's blank advance
};

// Kept between frames: the boxes waiting for the next report, the last report written, and the
// glyph table with the atlas and glyph count it was built from.
struct State {
  bool enabled = std::getenv("OSTREL_DRAWN_TEXT") != nullptr;
  std::vector<DrawnBox> boxes;
  std::string last_report;
  const ImFontAtlas* atlas = nullptr;
  int glyph_count = -1;
  std::unordered_map<uint64_t, GlyphInfo> glyphs;
};

// Built on the first call, which is when the environment variable is read; after that only
// set_drawn_text_enabled changes the switch.
State& state() {
  static State s;
  return s;
}

// Packs the exact bits of both coordinates into one key, so a lookup matches only a vertex
// carrying the very floats of the glyph table, with no tolerance.
uint64_t uv_key(float u, float v) {
  uint32_t a = 0, b = 0;
  std::memcpy(&a, &u, 4);
  std::memcpy(&b, &v, 4);
  return (static_cast<uint64_t>(a) << 32) | b;
}

void index_glyphs(const ImFontAtlas& atlas) {
  State& s = state();
  int count = 0;
  for (const ImFont* f : atlas.Fonts) count += f->Glyphs.Size;
  // drawn_runs calls this each time, so the table is rebuilt only when the atlas or its total
  // glyph count has changed, for instance after another font was added.
  if (s.atlas == &atlas && s.glyph_count == count) return;
  s.atlas = &atlas;
  s.glyph_count = count;
  s.glyphs.clear();
  for (const ImFont* f : atlas.Fonts) {
    const ImFontGlyph* blank = f->FindGlyphNoFallback(' ');
    // A font without a blank glyph gets an estimate of 0.3 of its size, since drawn_runs measures
    // gaps between words in this unit.
    const float space = blank ? blank->AdvanceX : f->FontSize * 0.3f;
    for (const ImFontGlyph& g : f->Glyphs) {
      // Glyphs without ink leave no quad in the draw lists; blanks are recovered from pen gaps
      // instead.
      if (!g.Visible) continue;
      // emplace keeps the first entry, so if two glyphs share a corner in the atlas, the earlier
      // font or glyph answers for both.
      s.glyphs.emplace(uv_key(g.U0, g.V0),
                       GlyphInfo{g.Codepoint, g.X0, g.Y0, g.X1, g.Y1, g.U1, g.V1, g.AdvanceX, f->FontSize, space});
    }
  }
}

// Encodes one code point in one to four bytes; U+00E9, for example, becomes C3 A9.
void append_utf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One decimal is all a report carries, so movements too small to change it leave the report text
// equal and report_frame writes nothing.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

}  // namespace

bool drawn_text_enabled() { return state().enabled; }
void set_drawn_text_enabled(bool on) { state().enabled = on; }

void note_box(float x0, float y0, float x1, float y1) {
  State& s = state();
  // Without this return boxes would pile up, because report_frame does not collect them while
  // reporting is off.
  if (!s.enabled) return;
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  s.boxes.push_back(DrawnBox{window ? window->Name : "", x0, y0, x1, y1});
}

std::vector<DrawnBox> take_boxes() {
  std::vector<DrawnBox> out;
  // Swapping leaves the shared list empty, so the next frame starts with none of these boxes.
  out.swap(state().boxes);
  return out;
}

std::vector<DrawnRun> drawn_runs(const ImDrawData& data) {
  std::vector<DrawnRun> runs;
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  if (atlas == nullptr) return runs;
  index_glyphs(*atlas);
  const auto& glyphs = state().glyphs;
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    const char* owner = list._OwnerName ? list._OwnerName : "";
    // Reset for each draw list, so a run never spans two windows' lists.
    bool open = false;  // the last run may take the next glyph
    float pen_end = 0.0f, line_top = 0.0f, space = 0.0f;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Commands with a callback or another texture hold no atlas glyphs; they also end the
      // current run.
      if (cmd.UserCallback != nullptr || cmd.TextureId != atlas->TexID) {
        open = false;
        continue;
      }
      // Indices in a command count from its own vertex offset, so both pointers must be moved
      // before indices are followed.
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
      unsigned i = 0;
      while (i + 6 <= cmd.ElemCount) {
        const unsigned b = idx[i];
        // The two triangles of a quad share the corners b and b + 2; any other index pattern
        // cannot be a glyph.
        const bool quad = idx[i + 1] == b + 1 && idx[i + 2] == b + 2 && idx[i + 3] == b && idx[i + 4] == b + 2 &&
                          idx[i + 5] == b + 3;
        auto it = quad ? glyphs.find(uv_key(vtx[b].uv.x, vtx[b].uv.y)) : glyphs.end();
        // A glyph cut by a clip rectangle keeps its top-left corner and
        // texture coordinate; its far corner moves in.
        const ImVec2 far = quad ? vtx[b + 2].uv : ImVec2(0.0f, 0.0f);
        // The far corner must lie beyond the near one and within the glyph's own area. This turns
        // away shapes that merely start on a known coordinate, such as solid fills whose corners
        // all share one.
        if (it == glyphs.end() || !(far.x > vtx[b].uv.x && far.x <= it->second.u1 && far.y > vtx[b].uv.y &&
                                    far.y <= it->second.v1)) {
          // Step by one triangle, not two, because other shapes may have an odd number of them and
          // the next glyph could start right after. The run stays open across such shapes.
          i += 3;
          continue;
        }
        i += 6;
        const GlyphInfo& g = it->second;
        const ImDrawVert* q = vtx + b;
        const float shown = (far.x - q[0].uv.x) / (g.u1 - q[0].uv.x);  // the part of its width drawn
        const float w = (g.x1 - g.x0) * shown;
        // Example: a glyph 8 wide, cut to half its texture width, has w = 4; if it covers 8 pixels
        // on screen, the scale is 2. Without the cut counted in, it would come out as 1.
        const float scale = w > 0.0f ? (q[1].pos.x - q[0].pos.x) / w : 1.0f;
        // Taking the glyph's own offset back out gives the pen and the line top, which agree along
        // a line even where the ink of its glyphs does not.
        const float pen = q[0].pos.x - g.x0 * scale;
        const float top = q[0].pos.y - g.y0 * scale;
        const float size = g.font_size * scale;
        const float gx0 = std::min(q[0].pos.x, q[3].pos.x), gx1 = std::max(q[1].pos.x, q[2].pos.x);
        const ImVec4& c = cmd.ClipRect;
        bool joins = open && !runs.empty();
        if (joins) {
          const DrawnRun& r = runs.back();
          // With a blank of 5 pixels, a glyph joins when its pen lies less than 1 pixel before or
          // less than 15 after the expected place. A wider gap, as between columns, starts a new
          // run, and so does a different clip rectangle.
          joins = std::fabs(top - line_top) < 0.75f && std::fabs(size - r.size) < 0.01f && pen > pen_end - 1.0f &&
                  pen - pen_end < 3.0f * space && r.cx0 == c.x && r.cy0 == c.y && r.cx1 == c.z && r.cy1 == c.w;
        }
        if (!joins) {
          runs.push_back(DrawnRun{"", owner, gx0, q[0].pos.y, gx1, q[2].pos.y, c.x, c.y, c.z, c.w, size, top});
        } else if (pen - pen_end > 0.5f * space) {
          // A gap over half a blank counts as at least one: with a blank of 5, a gap of 3 gives
          // one and a gap of 10 gives two.
          const int blanks = std::max(1, static_cast<int>(std::lround((pen - pen_end) / space)));
          runs.back().text.append(static_cast<size_t>(blanks), ' ');
        }
        DrawnRun& r = runs.back();
        append_utf8(r.text, g.codepoint);
        r.x0 = std::min(r.x0, gx0);
        r.x1 = std::max(r.x1, gx1);
        r.y0 = std::min(r.y0, std::min(q[0].pos.y, q[1].pos.y));
        r.y1 = std::max(r.y1, std::max(q[2].pos.y, q[3].pos.y));
        open = true;
        // The next gap is measured from the advance, not from the ink's edge, so narrow glyphs do
        // not look like they are followed by blanks.
        pen_end = pen + g.advance * scale;
        line_top = top;
        space = g.space * scale;
      }
    }
  }
  return runs;
}

std::string frame_report(float width, float height, const std::vector<DrawnBox>& boxes,
                         const std::vector<DrawnRun>& runs, const float* pointer) {
  std::string out = "frame " + number(width) + " " + number(height) + "\n";
  if (pointer != nullptr) out += "pointer " + number(pointer[0]) + " " + number(pointer[1]) + "\n";
  for (const DrawnBox& b : boxes) {
    out += "box\t" + b.window + "\t" + number(b.x0) + " " + number(b.y0) + " " + number(b.x1) + " " + number(b.y1) +
           "\n";
  }
  // The text comes last because it may itself contain tabs; parse_report joins all fields from the
  // sixth on again.
  for (const DrawnRun& r : runs) {
    out += "text\t" + r.window + "\t" + number(r.x0) + " " + number(r.y0) + " " + number(r.x1) + " " + number(r.y1) +
           "\t" + number(r.cx0) + " " + number(r.cy0) + " " + number(r.cx1) + " " + number(r.cy1) + "\t" +
           number(r.size) + " " + number(r.top) + "\t" + r.text + "\n";
  }
  return out + "end\n";
}

namespace {

// Half a pixel of tolerance on each side; two boxes that are equal within it hold each other.
bool holds(const DrawnBox& outer, const DrawnBox& inner) {
  return outer.x0 <= inner.x0 + 0.5f && outer.y0 <= inner.y0 + 0.5f && outer.x1 >= inner.x1 - 0.5f &&
         outer.y1 >= inner.y1 - 0.5f;
}

std::string box_text(float x0, float y0, float x1, float y1) {
  return "(" + number(x0) + ", " + number(y0) + ")-(" + number(x1) + ", " + number(y1) + ")";
}

// A closing point is looked past, so "12." counts like "12", while a lone "." does not.
bool ends_in_number(const std::string& t) {
  size_t n = t.size();
  if (n > 0 && t[n - 1] == '.') --n;
  return n > 0 && t[n - 1] >= '0' && t[n - 1] <= '9';
}

bool starts_number(const std::string& t) { return !t.empty() && ((t[0] >= '0' && t[0] <= '9') || t[0] == '.'); }

}  // namespace

const DrawnBox* card_of(const std::vector<DrawnBox>& boxes, const DrawnRun& run) {
  // Tests a point one pixel inside the left edge at mid-height, so a run that starts exactly on a
  // border or sticks out elsewhere still finds its card.
  const float x = run.x0 + 1.0f, y = (run.y0 + run.y1) / 2.0f;
  const DrawnBox* inner = nullptr;
  for (const DrawnBox& b : boxes) {
    if (b.window != run.window || x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1) continue;
    // Only a box inside the current choice replaces it; of equal boxes the later wins. The result
    // points into `boxes` and lasts only as long as that vector is unchanged.
    if (inner == nullptr || holds(*inner, b)) inner = &b;
  }
  return inner;
}

std::vector<std::string> layout_faults(const std::vector<DrawnBox>& boxes, const std::vector<DrawnRun>& runs) {
  constexpr float kSlack = 1.0f;
  std::vector<std::string> faults;
  for (size_t i = 0; i < runs.size(); ++i) {
    const DrawnRun& r = runs[i];
    const std::string where = "\"" + r.text + "\" at " + box_text(r.x0, r.y0, r.x1, r.y1);
    // Only the sides are checked, since text scrolled partly out at the top or bottom is ordinary.
    if (r.x0 < r.cx0 - kSlack || r.x1 > r.cx1 + kSlack) {
      faults.push_back(where + " is cut by its clip rectangle " + box_text(r.cx0, r.cy0, r.cx1, r.cy1));
    }
    const DrawnBox* inner = card_of(boxes, r);
    if (inner != nullptr && (r.x1 > inner->x1 + kSlack || r.y1 > inner->y1 + kSlack || r.x0 < inner->x0 - kSlack ||
                             r.y0 < inner->y0 - kSlack)) {
      faults.push_back(where + " reaches out of its card " + box_text(inner->x0, inner->y0, inner->x1, inner->y1));
    }
    if (i + 1 < runs.size()) {
      const DrawnRun& next = runs[i + 1];
      // The next line of the same text: one line height further down (a
      // text's lines follow each other without the spacing between items).
      // A line of text has a blank; a formula's scripts, stacked, do not.
      const float down = next.top - r.top;
      // At size 16 the next run must start between 12 and 17.5 pixels lower, with nearly the same
      // left edge. Only the run drawn directly after this one is considered.
      const bool next_line = r.text.find(' ') != std::string::npos && next.window == r.window && std::fabs(next.size - r.size) < 0.01f &&
                             std::fabs(next.x0 - r.x0) < 3.0f && down > 0.75f * r.size && down < r.size + 1.5f;
      if (next_line && ends_in_number(r.text) && starts_number(next.text)) {
        faults.push_back(where + " and the next line \"" + next.text + "\" split a number");
      }
    }
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t k = i + 1; k < boxes.size(); ++k) {
      const DrawnBox& a = boxes[i];
      const DrawnBox& b = boxes[k];
      // Cards count as one row when their tops agree within half a pixel; a box nested in another
      // is its content, not its neighbour.
      if (a.window != b.window || std::fabs(a.y0 - b.y0) > 0.5f || holds(a, b) || holds(b, a)) continue;
      if (a.x1 > b.x0 && b.x1 > a.x0) continue;  // overlapping, not side by side
      if (std::fabs(a.y1 - b.y1) > 0.5f) {
        faults.push_back("the cards " + box_text(a.x0, a.y0, a.x1, a.y1) + " and " + box_text(b.x0, b.y0, b.x1, b.y1) +
                         " stand in one row with different heights");
      }
    }
  }
  return faults;
}

// Returns false on a malformed number or when no frame line was seen; after a failure the vectors
// may hold part of a frame.
bool parse_report(std::string_view text, std::vector<DrawnBox>& boxes, std::vector<DrawnRun>& runs) {
  boxes.clear();
  runs.clear();
  bool any = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t stop = text.find('\n', at);
    if (stop == std::string_view::npos) stop = text.size();
    const std::string line(text.substr(at, stop - at));
    at = stop + 1;
    std::vector<std::string> f;
    size_t s = 0;
    while (true) {
      size_t t = line.find('\t', s);
      f.push_back(line.substr(s, t == std::string::npos ? std::string::npos : t - s));
      if (t == std::string::npos) break;
      s = t + 1;
    }
    // Each frame line drops what came before, so the last frame remains. Pointer, end and unknown
    // lines match no branch and are passed over.
    if (line.rfind("frame ", 0) == 0) {
      boxes.clear();
      runs.clear();
      any = true;
    } else if (f[0] == "box" && f.size() == 3) {
      DrawnBox b{f[1], 0, 0, 0, 0};
      if (std::sscanf(f[2].c_str(), "%f %f %f %f", &b.x0, &b.y0, &b.x1, &b.y1) != 4) return false;
      boxes.push_back(b);
    } else if (f[0] == "text" && f.size() >= 6) {
      DrawnRun r{"", f[1], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      if (std::sscanf(f[2].c_str(), "%f %f %f %f", &r.x0, &r.y0, &r.x1, &r.y1) != 4 ||
          std::sscanf(f[3].c_str(), "%f %f %f %f", &r.cx0, &r.cy0, &r.cx1, &r.cy1) != 4 ||
          std::sscanf(f[4].c_str(), "%f %f", &r.size, &r.top) != 2) {
        return false;
      }
      r.text = f[5];
      for (size_t k = 6; k < f.size(); ++k) r.text += "\t" + f[k];
      runs.push_back(std::move(r));
    }
  }
  return any;
}

void report_frame(const ImDrawData& data) {
  State& s = state();
  if (!s.enabled) return;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const float pointer[2] = {mouse.x, mouse.y};
  // Taking the boxes happens before the comparison, so an unchanged frame also empties the list.
  std::string report = frame_report(data.DisplaySize.x, data.DisplaySize.y, take_boxes(), drawn_runs(data),
                                    ImGui::IsMousePosValid(&mouse) ? pointer : nullptr);
  if (report == s.last_report) return;
  std::fwrite(report.data(), 1, report.size(), stdout);
  // Flushed at once, so that a test reading through a pipe sees the frame without waiting for the
  // buffer to fill.
  std::fflush(stdout);
  s.last_report = std::move(report);
}

}  // namespace app
