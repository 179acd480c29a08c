// Figure rendering with librsvg and cairo (loaded on the first figure, see
// svg_library.h), fonts through a private fontconfig configuration that holds
// only the program's own faces (the system's fonts are never scanned and no
// font cache is written).
#include "compute/figure_render.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <latch>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "app/embedded_fonts.h"
#include "compute/svg_guard.h"
#include "compute/svg_library.h"
#include "engine/worker.h"
#include "json/json.h"
#include "lib/entries.h"
#include "lib/model_info.h"

namespace compute {

namespace {

constexpr uint32_t kMaxRasterSide = 4096;

// Aliases of the generic families, and DejaVu Sans for text whose families
// match no face.
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>
)";

// A face's bytes as a file name that fontconfig and FreeType can open: an
// anonymous memory file, kept open for the life of the process, so nothing
// is written to any disk.
std::optional<std::string> memory_file(const app::EmbeddedFace& face) {
  int fd = memfd_create(face.name, MFD_CLOEXEC);
  if (fd < 0) return std::nullopt;
  size_t done = 0;
  while (done < face.size) {
    ssize_t n = write(fd, face.data + done, face.size - done);
    if (n <= 0) {
      close(fd);
      return std::nullopt;
    }
    done += static_cast<size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

bool install_fonts(const SvgLibrary& lib) {
  FcConfig* config = lib.config_create();
  if (!config) return false;
  bool ok = lib.config_parse_and_load_from_memory(config, reinterpret_cast<const FcChar8*>(kFontRules), FcTrue);
  for (const char* name : {"sans", "bold", "mono"}) {
    const app::EmbeddedFace* face = app::embedded_face(name);
    std::optional<std::string> path = face ? memory_file(*face) : std::nullopt;
    ok = path && lib.config_app_font_add_file(config, reinterpret_cast<const FcChar8*>(path->c_str())) && ok;
  }
  // The configuration becomes the process's own and is never released.
  return lib.config_set_current(config) && ok;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

std::string member_text(const json::Value& item, std::string_view key) {
  if (!item.is_object()) return {};
  const json::Value* v = item.find(key);
  return v && v->is_string() ? v->text() : std::string();
}

}  // namespace

bool figure_font_db() {
  // The first figure of a computation loads the libraries the way a warm-up
  // does, and is waited for the same way when the process ends meanwhile.
  static const bool ready = [] {
    warm_up_coming();
    const bool loaded = svg_library() != nullptr && install_fonts(*svg_library());
    warm_up_done();
    return loaded;
  }();
  return ready;
}

std::string recolour_for_dark(std::string_view svg) {
  std::string text(svg);
  replace_all(text, "#85828f", "#b4b1bf");
  replace_all(text, "#7f7c8a", "#b9b6c4");
  replace_all(text, "#8a8794", "#a19eac");
  // The figures' texts: grey, green and a heat cell's dark number.
  replace_all(text, "#514e5b", "#b9b6c4");
  replace_all(text, "#0a6b46", "#3dd69b");
  replace_all(text, "#111016", "#ffffff");
  // The panel under a key stands for the card.
  replace_all(text, "#fffffe", "#1d1c25");
  return text;
}

uint32_t raster_side(double document_side, float scale) {
  float product = std::ceil(static_cast<float>(document_side) * scale);
  uint32_t side;
  if (!(product > 0.0f)) {
    side = 0;  // negative or not a number
  } else if (product >= 4294967296.0f) {
    side = std::numeric_limits<uint32_t>::max();
  } else {
    side = static_cast<uint32_t>(product);
  }
  if (side > kMaxRasterSide) side = kMaxRasterSide;
  if (side == 0) side = 1;
  return side;
}

namespace {

// Straight colour channels for every partial alpha a (1 to 254) and
// premultiplied channel c: the integer part of c / (a / 255) + 0.5, at most
// 255, computed once in double precision exactly as a pixel would be.
using UnpremultiplyTable = std::array<std::array<uint8_t, 256>, 256>;

const UnpremultiplyTable& unpremultiply_table() {
  static const UnpremultiplyTable* table = [] {
    auto* t = new UnpremultiplyTable();  // kept for the process
    for (int a = 1; a < 255; ++a) {
      for (int c = 0; c < 256; ++c) {
        double v = std::floor(c / (a / 255.0) + 0.5);
        (*t)[a][c] = static_cast<uint8_t>(v > 255.0 ? 255.0 : v);
      }
    }
    return t;
  }();
  return *table;
}

}  // namespace

void unpremultiply_argb32(const uint8_t* argb, int width, int height, int stride, uint8_t* rgba) {
  const UnpremultiplyTable& table = unpremultiply_table();
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(argb + static_cast<size_t>(y) * stride);
    uint8_t* out = rgba + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      // Read whole before it is written: the two buffers may be one.
      const uint32_t p = row[x];
      const uint8_t a = p >> 24;
      uint8_t r = static_cast<uint8_t>(p >> 16), g = static_cast<uint8_t>(p >> 8), b = static_cast<uint8_t>(p);
      if (a == 0) {
        r = g = b = 0;
      } else if (a != 255) {
        const std::array<uint8_t, 256>& scale = table[a];
        r = scale[r];
        g = scale[g];
        b = scale[b];
      }
      out[4 * x] = r;
      out[4 * x + 1] = g;
      out[4 * x + 2] = b;
      out[4 * x + 3] = a;
    }
  }
}

namespace {

// The bytes of released images serve the next figures. An image is released
// on the UI thread when its page's figures are replaced; the next results
// then draw into memory that is already the process's, where fresh pages
// for every raster (faulted in, zeroed by the system, handed back when
// freed) cost more than drawing the figure does. At most one result's worth
// of rasters of the window's size is kept.
class RasterBuffers {
 public:
  static RasterBuffers& instance() {
    static RasterBuffers* buffers = new RasterBuffers();  // for the process
    return *buffers;
  }

  // `bytes` zero bytes (a transparent raster).
  std::vector<uint8_t> take(size_t bytes) {
    std::vector<uint8_t> buffer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto best = kept_.end();
      for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->capacity() >= bytes && (best == kept_.end() || it->capacity() < best->capacity())) best = it;
      }
      if (best != kept_.end()) {
        buffer = std::move(*best);
        kept_.erase(best);
      }
    }
    buffer.assign(bytes, 0);
    return buffer;
  }

  // Keeps the buffer, or leaves it to its owner to free.
  void give(std::vector<uint8_t>&& buffer) {
    if (buffer.capacity() > kMaxKeptBytes) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.size() < kMaxKept) kept_.push_back(std::move(buffer));
  }

 private:
  static constexpr size_t kMaxKept = 4;
  // A 520 x 340 figure drawn at scale 2 takes 2.8 MB.
  static constexpr size_t kMaxKeptBytes = size_t{4} << 20;
  std::mutex mutex_;
  std::vector<std::vector<uint8_t>> kept_;
};

// A new image of that size whose bytes go back to the buffers when it is
// released.
std::shared_ptr<app::FigureImage> new_image(uint32_t width, uint32_t height) {
  std::shared_ptr<app::FigureImage> image(new app::FigureImage(), [](app::FigureImage* done) {
    RasterBuffers::instance().give(std::move(done->rgba));
    delete done;
  });
  image->width = width;
  image->height = height;
  image->rgba = RasterBuffers::instance().take(static_cast<size_t>(width) * height * 4);
  return image;
}

}  // namespace

std::shared_ptr<const app::FigureImage> render_figure_svg(std::string_view svg, bool dark, float scale) {
  if (svg.empty()) return nullptr;
  std::string text = guard_svg_geometry(svg);
  if (dark) text = recolour_for_dark(text);
  figure_font_db();
  const SvgLibrary* lib = svg_library();
  if (!lib) return nullptr;

  GError* error = nullptr;
  RsvgHandle* handle = lib->handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    if (error) lib->error_free(error);
    return nullptr;
  }
  double doc_w = 0.0, doc_h = 0.0;
  if (!lib->handle_get_intrinsic_size_in_pixels(handle, &doc_w, &doc_h)) {
    gboolean has_w, has_h, has_box;
    RsvgLength w, h;
    RsvgRectangle box;
    lib->handle_get_intrinsic_dimensions(handle, &has_w, &w, &has_h, &h, &has_box, &box);
    if (has_box) {
      doc_w = box.width;
      doc_h = box.height;
    }
  }
  const uint32_t width = raster_side(doc_w, scale);
  const uint32_t height = raster_side(doc_h, scale);

  // Cairo draws straight into the image's own bytes, which are then turned
  // from premultiplied ARGB words into RGBA in place: one raster per figure,
  // not a surface and a copy.
  std::shared_ptr<app::FigureImage> image;
  const int stride = lib->format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(width));
  if (stride == static_cast<int>(width) * 4) {
    std::shared_ptr<app::FigureImage> made = new_image(width, height);
    cairo_surface_t* surface = lib->image_surface_create_for_data(
        made->rgba.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height), stride);
    gboolean drawn = false;
    if (lib->surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      cairo_t* cr = lib->create(surface);
      lib->scale(cr, scale, scale);
      RsvgRectangle viewport{0.0, 0.0, doc_w, doc_h};
      drawn = lib->handle_render_document(handle, cr, &viewport, &error);
      lib->destroy(cr);
      if (error) lib->error_free(error);
      lib->surface_flush(surface);
    }
    // The surface goes before its bytes are rewritten; they stay the image's.
    lib->surface_destroy(surface);
    if (drawn) {
      unpremultiply_argb32(made->rgba.data(), static_cast<int>(width), static_cast<int>(height), stride,
                           made->rgba.data());
      image = std::move(made);
    }
  }
  lib->object_unref(handle);
  return image;
}

namespace {

// Figures are rasterised on a few threads kept for the life of the process,
// those of one result side by side. Kept, because librsvg lays text out
// with a font map that it builds once per thread from the private fontconfig
// set; a thread made for one figure would build it again every time.
class RenderPool {
 public:
  static RenderPool& instance() {
    static RenderPool* pool = new RenderPool();  // its threads never end
    return *pool;
  }

  // Runs every task on the pool's threads and returns when all have ended;
  // the first exception a task threw is thrown here. Without a thread of
  // its own the pool runs them on the caller's.
  void run(std::span<const std::function<void()>> tasks) {
    if (threads_ == 0) {
      for (const auto& task : tasks) task();
      return;
    }
    Batch batch;
    batch.left = tasks.size();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& task : tasks) queue_.push_back({&task, &batch});
    }
    ready_.notify_all();
    std::unique_lock<std::mutex> lock(batch.mutex);
    batch.done.wait(lock, [&] { return batch.left == 0; });
    if (batch.error) std::rethrow_exception(batch.error);
  }

 private:
  struct Batch {
    std::mutex mutex;
    std::condition_variable done;
    size_t left = 0;
    std::exception_ptr error;
  };
  struct Task {
    const std::function<void()>* body;
    Batch* batch;
  };

  // A result has at most four figures.
  static constexpr unsigned kMaxThreads = 4;

  RenderPool() {
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    for (unsigned i = 0; i < n; ++i) threads_ += engine::spawn_detached([this] { work(); }) ? 1 : 0;
  }

  void work() {
    for (;;) {
      Task task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty(); });
        task = queue_.front();
        queue_.pop_front();
      }
      std::exception_ptr error;
      try {
        (*task.body)();
      } catch (...) {
        error = std::current_exception();
      }
      // The caller may return as soon as the count is 0: the batch is not
      // touched after the lock is let go.
      std::lock_guard<std::mutex> lock(task.batch->mutex);
      if (error && !task.batch->error) task.batch->error = error;
      if (--task.batch->left == 0) task.batch->done.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> queue_;
  unsigned threads_ = 0;

 public:
  unsigned threads() const { return threads_; }
};

}  // namespace

void render_images(std::span<app::RenderedFigure> figures, bool dark, float scale) {
  std::vector<std::function<void()>> tasks;
  tasks.reserve(figures.size());
  for (app::RenderedFigure& figure : figures) {
    tasks.emplace_back([&figure, dark, scale] { figure.image = render_figure_svg(figure.svg, dark, scale); });
  }
  if (!tasks.empty()) RenderPool::instance().run(tasks);
}

namespace {
struct WarmUps {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};
// Kept for the life of the process: a warm-up may end while it exits.
WarmUps& warm_ups() {
  static WarmUps* w = new WarmUps;
  return *w;
}
}  // namespace

void warm_up_coming() {
  // Whatever way the process ends (the window closed, a test's main returning,
  // exit() anywhere), it waits for a warm-up still under way before its
  // libraries tear down. Registered on the UI thread before the first warm-up
  // thread starts, so the hook is in place before there is anything to wait for.
  static std::once_flag hook;
  std::call_once(hook, [] { std::atexit(&wait_for_warm_up); });
  WarmUps& w = warm_ups();
  std::lock_guard<std::mutex> lock(w.mutex);
  ++w.running;
}

void warm_up_done() {
  WarmUps& w = warm_ups();
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    --w.running;
  }
  w.ended.notify_all();
}

void wait_for_warm_up() {
  WarmUps& w = warm_ups();
  std::unique_lock<std::mutex> lock(w.mutex);
  w.ended.wait(lock, [&] { return w.running <= 0; });
}

void warm_figure_renderer() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!figure_font_db()) return;
    // A line in each face the planner's figures use.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                            R"(<text font-family="system-ui, sans-serif">0</text>)"
                            R"(<text font-family="system-ui, sans-serif" font-weight="600">0</text>)"
                            R"(<text font-family="ui-monospace,Menlo,Consolas,monospace">0</text></svg>)";
    RenderPool& pool = RenderPool::instance();
    const unsigned n = std::max(pool.threads(), 1u);
    // Each task waits for all the others to have started: one on every
    // thread. Only this one batch ever waits so, hence the once.
    std::latch started(pool.threads());
    std::vector<std::function<void()>> tasks(n, [&] {
      if (pool.threads() > 0) started.arrive_and_wait();
      (void)render_figure_svg(svg, false, 1.0f);
    });
    pool.run(tasks);
  });
}

std::vector<app::RenderedFigure> read_figures(std::string_view answer, bool dark, float scale) {
  std::vector<app::RenderedFigure> figures;
  json::ParseError err;
  std::optional<json::Value> list = json::parse(answer, &err);
  if (!list || !list->is_array()) return figures;
  for (const json::Value& item : list->items()) {
    app::RenderedFigure figure;
    figure.svg = member_text(item, "svg");
    figure.slug = member_text(item, "slug");
    figure.title = member_text(item, "title");
    figure.caption = member_text(item, "caption");
    figures.push_back(std::move(figure));
  }
  render_images(figures, dark, scale);
  return figures;
}

std::vector<app::RenderedFigure> compute_figures(const model::BuiltinModel& model, std::string_view request,
                                                 bool dark, float scale) {
  model.model();
  return read_figures(figures::figures_json(request), dark, scale);
}

}  // namespace compute
