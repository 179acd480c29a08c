// Every figure of every worked example as the window shows it, in both
// themes: each text stands out from what is drawn behind it by at least
// 4.5:1, and the ring that marks the user's inputs on a grid is seen on the
// cells it stands on. Read from the rendered pixels on the page's card.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/palette.h"
#include "compute/compute_request.h"
#include "compute/figure_render.h"
#include "data/builtin_data.h"
#include "data/open_capability.h"
#include "engine/worker.h"
#include "lib/model_info.h"

namespace {

struct Drawn {
  std::string capability;
  app::RenderedFigure figure;
};

// Every figure of every capability's worked example, computed as the
// window computes it, several capabilities at once.
const std::vector<Drawn>& every_figure() {
  static const std::vector<Drawn>* all = [] {
    std::vector<std::string> keys;
    for (const data::IndexModel& m : data::models_index()) {
      for (const data::IndexTopic& topic : m.topics) {
        for (const data::CapTriple& cap : topic.caps) keys.push_back(cap.id);
      }
    }
    auto* out = new std::vector<Drawn>();
    std::mutex mutex;
    std::atomic<size_t> next{0};
    std::vector<engine::WorkerThread> workers(4);
    for (engine::WorkerThread& w : workers) {
      w.start([&] {
        for (size_t i = next++; i < keys.size(); i = next++) {
          std::optional<app::CapabilityForm> form = data::capability_inputs(keys[i]);
          if (!form) continue;
          compute::Computation c = compute::run_compute(model::BUILTIN, *form);
          if (!c.result.solved) continue;
          // The images are made below, per theme and per check.
          std::vector<app::RenderedFigure> figures = compute::compute_figures(model::BUILTIN, c.request, false, 0.1f);
          std::lock_guard<std::mutex> lock(mutex);
          for (app::RenderedFigure& f : figures) out->push_back(Drawn{keys[i], std::move(f)});
        }
      });
    }
    for (engine::WorkerThread& w : workers) w.join();
    std::sort(out->begin(), out->end(), [](const Drawn& a, const Drawn& b) { return a.figure.slug < b.figure.slug; });
    return out;
  }();
  return *all;
}

struct Rgb {
  double r, g, b;
};

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const Rgb& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A pixel of a straight-alpha image laid on the card's colour.
Rgb on_card(const app::FigureImage& image, size_t i, app::Rgba card) {
  const uint8_t* p = image.rgba.data() + 4 * i;
  const double a = p[3] / 255.0;
  return Rgb{(p[0] * a + card.r * (1 - a)) / 255.0, (p[1] * a + card.g * (1 - a)) / 255.0,
             (p[2] * a + card.b * (1 - a)) / 255.0};
}

std::string with_rule(const std::string& svg, const std::string& rule) {
  const size_t end = svg.rfind("</svg>");
  return svg.substr(0, end) + "<style>" + rule + "</style>" + svg.substr(end);
}

// The document with every text hidden: what stands behind the texts.
std::string without_texts(const std::string& svg) { return with_rule(svg, "text{visibility:hidden}"); }

// The colour that names text number k: distinct in steps of 16 per channel,
// so that the blending at a glyph's edge cannot turn one into another.
std::string text_colour(size_t k) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned>(16 * (k % 16) + 8),
                static_cast<unsigned>(16 * (k / 16 % 16) + 8), static_cast<unsigned>(16 * (k / 256 % 16) + 8));
  return buf;
}

size_t text_number(const uint8_t* p) { return p[0] / 16 + 16 * (p[1] / 16) + 256 * (p[2] / 16); }

// The document with only its texts, each in its own colour, and the texts'
// contents in order.
std::string texts_alone(const std::string& svg, std::vector<std::string>& contents) {
  std::string out;
  size_t at = 0, k = 0;
  for (size_t hit = svg.find("<text", at); hit != std::string::npos; hit = svg.find("<text", at)) {
    out.append(svg, at, hit + 5 - at);
    at = hit + 5;
    const size_t open = svg.find('>', at);
    const std::string colour = "fill:" + text_colour(k++) + ";fill-opacity:1;stroke:none;";
    const size_t style = svg.find(" style=\"", at);
    if (style != std::string::npos && style < open) {  // its own style, the colour put first in it
      out.append(svg, at, style + 8 - at);
      out += colour;
      at = style + 8;
    } else {
      out += " style=\"" + colour + "\"";
    }
    const size_t close = svg.find("</text>", open);
    contents.push_back(open == std::string::npos || close == std::string::npos ? ""
                                                                              : svg.substr(open + 1, close - open - 1));
  }
  out.append(svg, at, std::string::npos);
  return with_rule(out, "rect,circle,ellipse,line,polyline,polygon,path{fill-opacity:0;stroke-opacity:0}");
}

// Each text's best contrast against what is behind it: the pixel where the
// text is most distinct from the same pixel drawn without texts.
std::vector<double> text_contrasts(const std::string& svg, bool dark, std::vector<std::string>& contents) {
  const app::Rgba card = app::palette(dark).card;
  auto full = compute::render_figure_svg(svg, dark, 2.0f);
  auto behind = compute::render_figure_svg(without_texts(svg), dark, 2.0f);
  auto named = compute::render_figure_svg(texts_alone(svg, contents), false, 2.0f);
  std::vector<double> best(contents.size(), 0.0);
  if (!full || !behind || !named) return best;
  const size_t n = size_t{full->width} * full->height;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* id = named->rgba.data() + 4 * i;
    if (id[3] < 160) continue;
    const size_t k = text_number(id);
    if (k >= best.size()) continue;
    best[k] = std::max(best[k], contrast(on_card(*full, i, card), on_card(*behind, i, card)));
  }
  return best;
}

TEST(FigureReadable, EveryTextOfEveryFigureStandsOutInBothThemes) {
  const std::vector<Drawn>& all = every_figure();
  ASSERT_GE(all.size(), 77u);
  size_t texts = 0;
  std::map<std::string, int> faint;  // a figure and theme -> texts below 4.5:1
  for (const Drawn& d : all) {
    for (bool dark : {false, true}) {
      std::vector<std::string> contents;
      const std::vector<double> best = text_contrasts(d.figure.svg, dark, contents);
      for (size_t k = 0; k < best.size(); ++k) {
        if (best[k] == 0.0) continue;  // nothing of it inked (an empty text)
        ++texts;
        if (best[k] < 4.5) {
          ++faint[d.figure.slug + (dark ? " dark" : " light")];
          ADD_FAILURE() << d.figure.slug << (dark ? " dark" : " light") << ": \"" << contents[k] << "\" "
                        << best[k] << ":1";
        }
      }
    }
  }
  EXPECT_GT(texts, 1000u);
  EXPECT_TRUE(faint.empty()) << faint.size() << " figures in a theme with faint texts";
}

// The ring that marks the user's inputs on a grid of cells: across the band
// it is drawn in, it stands out by at least 3:1 (what a drawn mark needs) from
// the same pixels drawn without it.
TEST(FigureReadable, TheRingOfYourInputsIsSeenOnTheCells) {
  size_t rings = 0;
  for (const Drawn& d : every_figure()) {
    const std::string& svg = d.figure.svg;
    const size_t at = svg.find("<circle class=\"quonp-r\"");
    if (at == std::string::npos) continue;
    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + at, "<circle class=\"quonp-r\" cx=\"%lf\" cy=\"%lf\" r=\"%lf\"", &cx, &cy, &r),
              3);
    ++rings;
    for (bool dark : {false, true}) {
      const app::Rgba card = app::palette(dark).card;
      auto full = compute::render_figure_svg(svg, dark, 2.0f);
      auto bare = compute::render_figure_svg(with_rule(svg, ".quonp-r,.quonp-rh,.quonp-m{visibility:hidden}"), dark, 2.0f);
      ASSERT_TRUE(full && bare);
      double best = 1.0;
      for (double along = r - 2.5; along <= r + 2.5; along += 0.5) {
        for (int k = 0; k < 64; ++k) {
          const double t = 2 * M_PI * k / 64;
          const size_t x = static_cast<size_t>(std::lround(2 * (cx + along * std::cos(t))));
          const size_t y = static_cast<size_t>(std::lround(2 * (cy + along * std::sin(t))));
          const size_t i = y * full->width + x;
          best = std::max(best, contrast(on_card(*full, i, card), on_card(*bare, i, card)));
        }
      }
      EXPECT_GE(best, 3.0) << d.figure.slug << (dark ? " dark" : " light");
    }
  }
  EXPECT_GE(rings, 1u);
}

}  // namespace
