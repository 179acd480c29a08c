// Figure rendering: the dark recolouring, raster sizes, straight alpha, the
// figure list read from the planner's answer, and text drawn with the
// program's own fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <tuple>
#include <vector>
#include <string>

#include "compute/compute_request.h"
#include "compute/figure_render.h"
#include "data/open_capability.h"
#include "figures/svg_document.h"
#include "lib/model_info.h"

namespace {

// Wraps body in an SVG root whose view box is fixed at 520 by 340. The default size attributes
// match it, so one SVG unit is one pixel at scale 1. A caller that passes another size changes the
// raster but not the view box.
std::string document(const std::string& body, const char* size = R"(width="520" height="340")") {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + size + " viewBox=\"0 0 520 340\">" + body +
         "</svg>";
}

// Points at the four RGBA bytes of one pixel; rows are packed with no padding. Nothing checks x
// and y against the image, and the pointer holds only as long as the image's buffer does. The cast
// makes the index arithmetic size_t rather than 32-bit.
const uint8_t* pixel(const app::FigureImage& image, uint32_t x, uint32_t y) {
  return image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
}

TEST(FigureRender, DarkRecolouring) {
  // Each pair is an input and its expected dark text. Colours are replaced inside longer text,
  // even with nothing between them, and an unlisted colour such as #123456 passes through.
  const std::pair<const char*, const char*> cases[] = {
      {"#85828f #7f7c8a #8a8794", "#b4b1bf #b9b6c4 #a19eac"},
      {"#8a879480", "#a19eac80"},  // an alpha part stays
      {"#85828F", "#85828F"},      // exact case only
      {"#85828f#85828f", "#b4b1bf#b4b1bf"},
      {"#123456", "#123456"},
      // the figures' texts, a heat cell's dark number and the key's panel
      {"#514e5b #0a6b46 #111016 #fffffe", "#b9b6c4 #3dd69b #ffffff #1d1c25"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(compute::recolour_for_dark(in), out) << in;
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted, giving 0
// for black and 1 for white. Alpha is ignored, so a transparent pixel reads as black and callers
// must sample opaque ones.
double luminance(const uint8_t* p) {
  double l[3];
  for (int i = 0; i < 3; ++i) {
    const double c = p[i] / 255.0;
    l[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

// A network's node names, rendered in either theme, stand out from their
// discs by at least 4.5:1: the most distinct pixel inside each disc against
// the disc's own colour.
TEST(FigureRender, NodeNamesReadOnTheirDiscsInBothThemes) {
  std::vector<figures::Figure> list;
  figures::wrap_svg("", "n", list,
                    figures::FigureBody{"T",
                                        R"(<circle class="quonp-n" cx="100" cy="100" r="13"/>)"
                                        R"(<text class="quonp-nt" x="100" y="104.5" text-anchor="middle">A</text>)"
                                        R"(<circle class="quonp-na" cx="200" cy="100" r="13"/>)"
                                        R"(<text class="quonp-nt" x="200" y="104.5" text-anchor="middle">B</text>)",
                                        "C"});
  ASSERT_EQ(list.size(), 1u);
  for (bool dark : {false, true}) {
    auto image = compute::render_figure_svg(list[0].svg, dark, 2.0f);
    ASSERT_TRUE(image);
    // At scale 2 the discs centred on 100 and 200 units sit at pixels 200 and 400, with a radius
    // of 26 pixels.
    for (uint32_t cx : {200u, 400u}) {
      const uint8_t* disc = pixel(*image, cx - 20, 200);  // inside the disc, left of the name
      const double l_disc = luminance(disc);
      double best = 1.0;
      // The search window must stay inside the disc, or transparent pixels would count as black
      // and fake a contrast. Its farthest corner is 16 across and 20 up, about 25.6 pixels from
      // the centre, just under the radius of 26.
      for (uint32_t y = 180; y < 220; ++y) {
        for (uint32_t x = cx - 16; x < cx + 16; ++x) {
          const double l = luminance(pixel(*image, x, y));
          // The contrast ratio puts the lighter of the two on top, so a name may be darker or
          // lighter than its disc. Black on white gives 1.05 / 0.05 = 21; equal colours give 1.
          best = std::max(best, (std::max(l, l_disc) + 0.05) / (std::min(l, l_disc) + 0.05));
        }
      }
      EXPECT_GE(best, 4.5) << (dark ? "dark" : "light") << " disc at " << cx / 2;
    }
  }
}

TEST(FigureRender, RasterSides) {
  // Side times scale is rounded up and held within 1 to 4096: 100.25 gives 101, and 0.2 at scale 2
  // is 0.4 and gives 1. Zero, negative and NaN sides also give 1. A value like 1e300 has to be
  // limited before it becomes an integer, since that conversion is undefined out of range.
  const std::tuple<double, float, uint32_t> cases[] = {
      {520, 2.0f, 1040}, {340, 2.0f, 680}, {520, 1.0f, 520}, {0.2, 2.0f, 1}, {0, 2.0f, 1},
      {-5, 2.0f, 1},     {1e300, 1.0f, 4096}, {5000, 1.0f, 4096}, {100.25, 1.0f, 101},
      {std::nan(""), 1.0f, 1},
  };
  for (auto [side, scale, expected] : cases) EXPECT_EQ(compute::raster_side(side, scale), expected) << side;
}

TEST(FigureRender, StraightAlpha) {
  // premultiplied ARGB words as cairo keeps them, and the straight bytes
  const uint32_t argb[] = {0x00000000u, 0xff102030u, 0x80402010u, 0x01010101u, 0x00ffffffu, 0x80ff0000u};
  const uint8_t rgba[][4] = {{0, 0, 0, 0},   {0x10, 0x20, 0x30, 255}, {128, 64, 32, 128},
                             {255, 255, 255, 1}, {0, 0, 0, 0},        {255, 0, 0, 128}};
  uint8_t out[std::size(argb) * 4];
  // The six words are passed as one row, so the stride is the size of the whole array, 24 bytes.
  compute::unpremultiply_argb32(reinterpret_cast<const uint8_t*>(argb), std::size(argb), 1, sizeof argb, out);
  for (size_t i = 0; i < std::size(argb); ++i) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(out[4 * i + c], rgba[i][c]) << i << " " << c;
  }
}

TEST(FigureRender, StraightAlphaOfEveryPartialPixelInPlace) {
  // Every alpha with every channel value, converted in the buffer itself, as
  // the renderer converts its rasters; each channel is c / (a / 255) rounded.
  std::vector<uint32_t> words;
  // Alpha picks the row and c the column, so pixel (c, a) lies at index a * 256 + c, which the
  // checking loop relies on. The three channels get different values, so swapped channels show up,
  // and many exceed their alpha, which exercises the cap.
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t c = 0; c < 256; ++c) words.push_back(a << 24 | c << 16 | (255 - c) << 8 | (c / 2));
  }
  auto* bytes = reinterpret_cast<uint8_t*>(words.data());
  // Source and destination are the same buffer, so a pixel's channels must all be read before its
  // bytes are overwritten.
  compute::unpremultiply_argb32(bytes, 256, 256, 256 * 4, bytes);
  // The reference formula. Zero alpha is taken first to avoid dividing by zero. With alpha 100, a
  // channel of 200 would come to 510 and is capped at 255.
  auto straight = [](uint32_t c, uint32_t a) -> uint32_t {
    if (a == 0) return 0;
    if (a == 255) return c;
    return static_cast<uint32_t>(std::min(std::floor(c / (a / 255.0) + 0.5), 255.0));
  };
  int wrong = 0;
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t c = 0; c < 256; ++c) {
      const uint8_t* px = bytes + (a * 256 + c) * 4;
      const uint32_t expected[4] = {straight(c, a), straight(255 - c, a), straight(c / 2, a), a};
      // Mismatches are summed over all 262144 bytes, so a broken conversion reports one count
      // instead of a flood of failures.
      for (int k = 0; k < 4; ++k) wrong += px[k] != expected[k];
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FigureRender, NoImage) {
  // Empty text, text that is not XML and a cut-off tag give a null pointer, not a blank image.
  EXPECT_EQ(compute::render_figure_svg("", false, 2.0f), nullptr);
  EXPECT_EQ(compute::render_figure_svg("not xml at all", false, 2.0f), nullptr);
  EXPECT_EQ(compute::render_figure_svg("<svg", false, 2.0f), nullptr);
}

TEST(FigureRender, SizesAndPixels) {
  const std::string svg = document(R"(<rect x="0" y="0" width="10" height="10" fill="#123456"/>)"
                                   R"(<rect x="20" y="0" width="10" height="10" fill="#85828f"/>)");
  for (float scale : {1.0f, 2.0f}) {
    auto image = compute::render_figure_svg(svg, false, scale);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, static_cast<uint32_t>(520 * scale));
    EXPECT_EQ(image->height, static_cast<uint32_t>(340 * scale));
    ASSERT_EQ(image->rgba.size(), size_t{image->width} * image->height * 4);
    // The sample is the middle of the first square, away from its edges, where antialiasing would
    // blend the colour.
    const uint8_t* opaque = pixel(*image, static_cast<uint32_t>(5 * scale), static_cast<uint32_t>(5 * scale));
    EXPECT_EQ((std::array<uint8_t, 4>{opaque[0], opaque[1], opaque[2], opaque[3]}),
              (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 255}));
    // Pixel (300, 300) lies outside both squares at either scale; at scale 2 it is unit (150,
    // 150). The renderer must leave it transparent and paint no background.
    const uint8_t* clear = pixel(*image, 300, 300);
    EXPECT_EQ((std::array<uint8_t, 4>{clear[0], clear[1], clear[2], clear[3]}), (std::array<uint8_t, 4>{0, 0, 0, 0}));
  }
  auto light = compute::render_figure_svg(svg, false, 1.0f);
  auto dark = compute::render_figure_svg(svg, true, 1.0f);
  ASSERT_TRUE(light && dark);
  EXPECT_EQ(pixel(*light, 25, 5)[0], 0x85);
  EXPECT_EQ(pixel(*dark, 25, 5)[0], 0xb4);
  EXPECT_EQ(pixel(*dark, 5, 5)[0], 0x12);

  // far-off coordinates are guarded before they reach the renderer
  auto far = compute::render_figure_svg(document(R"(<path d="M0,0 L1e9,1e9" stroke="#000"/>)"
                                                 R"(<circle cx="1e999" cy="5" r="3"/>)"),
                                        false, 1.0f);
  ASSERT_NE(far, nullptr);
  // a document larger than the raster limit is cut at 4096 pixels
  auto big = compute::render_figure_svg(document("", R"(width="3000" height="10")"), false, 2.0f);
  ASSERT_NE(big, nullptr);
  // Each side is limited on its own: 3000 * 2 = 6000 is cut to 4096, while the height stays 10 * 2
  // = 20.
  EXPECT_EQ(big->width, 4096u);
  EXPECT_EQ(big->height, 20u);
}

TEST(FigureRender, TextIsDrawnWithTheProgramsFonts) {
  for (const char* family : {"system-ui, sans-serif", "ui-monospace,Menlo,Consolas,monospace", "serif", "Nothing"}) {
    std::string svg = document(std::string(R"(<text x="10" y="40" font-size="30" font-family=")") + family +
                               R"(" fill="#000">Braking 113.471 m</text>)");
    auto image = compute::render_figure_svg(svg, false, 1.0f);
    ASSERT_NE(image, nullptr) << family;
    // Counts pixels more than half opaque in the band around the baseline at y = 40. This shows
    // that text was painted for every family name, even an unknown one, but not which face was
    // used.
    size_t inked = 0;
    for (uint32_t y = 0; y < 60; ++y) {
      for (uint32_t x = 0; x < 520; ++x) inked += pixel(*image, x, y)[3] > 128;
    }
    EXPECT_GT(inked, 200u) << family;
  }
}

TEST(FigureRender, FigureListOfAnAnswer) {
  EXPECT_TRUE(compute::read_figures("[]", false, 1.0f).empty());
  EXPECT_TRUE(compute::read_figures("not json", false, 1.0f).empty());
  EXPECT_TRUE(compute::read_figures("[] x", false, 1.0f).empty());
  EXPECT_TRUE(compute::read_figures(R"({"svg":""})", false, 1.0f).empty());

  std::string svg = document(R"(<rect width="5" height="5"/>)");
  std::string escaped;
  // Only quotes are escaped, which is enough because this SVG holds no backslashes or control
  // characters.
  for (char c : svg) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  std::string answer = "[{\"slug\":\"s\",\"title\":\"T\",\"svg\":\"" + escaped +
                       "\",\"caption\":\"C\"}, {\"title\":5}, 7, {\"slug\":\"bad\",\"svg\":\"<svg\"}] \n";
  auto figures = compute::read_figures(answer, false, 1.0f);
  // Every array element keeps its place, even one that is no object or cannot be drawn, so indices
  // match the answer. The white space after the closing bracket is accepted, unlike the stray x
  // above.
  ASSERT_EQ(figures.size(), 4u);
  EXPECT_EQ(figures[0].slug, "s");
  EXPECT_EQ(figures[0].title, "T");
  EXPECT_EQ(figures[0].caption, "C");
  EXPECT_EQ(figures[0].svg, svg);
  ASSERT_NE(figures[0].image, nullptr);
  EXPECT_EQ(figures[0].image->width, 520u);
  for (size_t i : {1, 2}) {
    EXPECT_TRUE(figures[i].slug.empty() && figures[i].title.empty() && figures[i].svg.empty()) << i;
    EXPECT_EQ(figures[i].image, nullptr) << i;
  }
  EXPECT_EQ(figures[3].slug, "bad");
  EXPECT_EQ(figures[3].image, nullptr);
}

TEST(FigureRender, FiguresSideBySideAsAloneOnFreshCanvases) {
  // An opaque fill over the whole canvas: if its buffer were reused without clearing, this colour
  // would show through in a later figure.
  const std::string inked = document(R"(<rect width="520" height="340" fill="#123456"/>)");
  const std::string texts[] = {document(R"(<text x="10" y="40" font-size="24">Braking 78.1 m</text>)"),
                               document(R"(<circle cx="100" cy="100" r="50" fill="#e0306f99"/>)"), document(""),
                               "<svg", inked};
  // Released rasters serve the next ones: each must still start transparent.
  for (int round = 0; round < 3; ++round) {
    // Twenty figures per round, five documents four times over. The list dies at the end of the
    // round and releases its images before the next one; round 1 is dark, the others light.
    std::vector<app::RenderedFigure> figures;
    for (int k = 0; k < 4; ++k) {
      for (const std::string& svg : texts) figures.push_back(app::RenderedFigure{.svg = svg});
    }
    compute::render_images(figures, round == 1, 2.0f);
    for (size_t i = 0; i < figures.size(); ++i) {
      auto alone = compute::render_figure_svg(figures[i].svg, round == 1, 2.0f);
      // Both must be null or both present; this assertion is what makes the dereference of the
      // batch image below valid.
      ASSERT_EQ(figures[i].image == nullptr, alone == nullptr) << round << " " << i;
      if (alone) {
        // Comparing inside EXPECT_TRUE keeps a failure from printing two buffers of up to 2.8
        // million bytes.
        EXPECT_TRUE(figures[i].image->rgba == alone->rgba) << round << " " << i;
      }
    }
  }
}

TEST(FigureRender, WarmingUpBesideFiguresBeingDrawn) {
  // Warm-ups from two threads while figures are drawn: all end, and the
  // figures are as drawn alone.
  const std::string svg = document(R"(<text x="10" y="40" font-size="24">Speed 27.78 m/s</text>)");
  auto reference = compute::render_figure_svg(svg, false, 1.0f);
  ASSERT_NE(reference, nullptr);
  std::vector<std::thread> threads;
  std::vector<int> same(3, 0);
  for (size_t t = 0; t < same.size(); ++t) {
    // t is captured by value because the loop goes on changing it. Each thread writes only its own
    // element of same, which is never resized, so no lock is needed.
    threads.emplace_back([&, t] {
      std::vector<app::RenderedFigure> figures(4, app::RenderedFigure{.svg = svg});
      compute::render_images(figures, false, 1.0f);
      for (const app::RenderedFigure& f : figures) same[t] += f.image && f.image->rgba == reference->rgba;
    });
  }
  threads.emplace_back(compute::warm_figure_renderer);
  threads.emplace_back(compute::warm_figure_renderer);
  // Joining comes before the counts are read, and before the locals that the threads hold by
  // reference go away. A warm-up that never ended would hang here.
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < same.size(); ++t) EXPECT_EQ(same[t], 4) << t;
}

// A process that ends while a warm-up is under way (a window closed right
// after the first key press, a test's main returning) waits for it before
// its libraries tear down: the warm-up's last word is written before exit
// returns to the system.
TEST(FigureRender, AProcessEndingDuringAWarmUpWaitsForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process, which must exit with code 0 and have written the message to
  // stderr. The warm-up is announced before its thread starts, so exit cannot run ahead of the
  // announcement.
  EXPECT_EXIT(
      {
        compute::warm_up_coming();
        std::thread([] {
          compute::warm_figure_renderer();
          // The pause keeps the warm-up open well after the main thread has called exit, so an
          // exit that did not wait would lose the message. The done call must stay after the
          // write, as it is what lets exit go on.
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          std::fputs("warm-up ended\n", stderr);
          compute::warm_up_done();
        }).detach();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "warm-up ended");
}

TEST(FigureRender, FiguresOfTheWorkedBrakingExample) {
  std::optional<app::CapabilityForm> form = data::capability_inputs("transport_braking_distance");
  ASSERT_TRUE(form.has_value());
  compute::Computation c = compute::run_compute(model::BUILTIN, *form);
  ASSERT_TRUE(c.result.solved);
  for (bool dark : {false, true}) {
    // The figures are computed from the request text that the solved run produced, once for each
    // theme.
    auto figures = compute::compute_figures(model::BUILTIN, c.request, dark, 2.0f);
    ASSERT_GE(figures.size(), 1u);
    EXPECT_LE(figures.size(), 4u);
    for (const app::RenderedFigure& f : figures) {
      EXPECT_FALSE(f.title.empty());
      ASSERT_NE(f.image, nullptr) << f.slug;
      // The size is the 520 by 340 canvas at scale 2.
      EXPECT_EQ(f.image->width, 1040u);
      EXPECT_EQ(f.image->height, 680u);
    }
  }
  EXPECT_TRUE(compute::compute_figures(model::BUILTIN, "not json", false, 1.0f).empty());
}

TEST(FigureRender, ThreadsRenderAtOnceAndAlike) {
  // The drawing combines text, a colour that the dark theme replaces and a line running far
  // outside the view box, so the threads go through all three at once.
  const std::string svg = document(R"(<text x="10" y="40" font-size="24" font-family="system-ui, sans-serif">)"
                                   R"(Speed 27.78 m/s</text><path d="M0,300 L9000,-20" stroke="#8a8794"/>)");
  auto reference = compute::render_figure_svg(svg, true, 1.0f);
  ASSERT_NE(reference, nullptr);
  std::vector<int> same(6, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < same.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 5; ++k) {
        auto image = compute::render_figure_svg(svg, true, 1.0f);
        // A null image counts as a mismatch instead of being dereferenced; each thread must reach
        // 5.
        same[t] += image && image->rgba == reference->rgba;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < same.size(); ++t) EXPECT_EQ(same[t], 5) << t;
}

}  // namespace
