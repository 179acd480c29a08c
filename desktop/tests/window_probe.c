/* Test helper for the window test: starts a program on the X display of the
 * environment (an Xvfb server), waits until a given pixel of the screen shows
 * a given colour (the first frame drawn), reads the program's resident
 * memory, checks pixels, saves a screenshot, and closes the program's window
 * the way a window manager does, then reports its exit status. Plain C, so
 * that the desktop-tests glob of C++ test sources leaves it alone.
 *
 *   window_probe [--cwd DIR] [--timeout SECONDS] [--class NAME] [--runs FILE] --wait X,Y,RRGGBB
 *                [--expect NAME,X,Y,RRGGBB | --find NAME,X0,Y0,X1,Y1,RRGGBB | --click X,Y |
 *                 --wheel X,Y,NOTCHES | --type TEXT | --key KEYSYM | --png FILE |
 *                 --text NAME,TEXT[,X0,Y0,X1,Y1] | --no-text NAME,TEXT | --resize W,H |
 *                 --contrast NAME]... -- PROGRAM ARGS...
 *
 * The steps after --wait run in the order given, once the first frame is
 * drawn: pixel checks (waiting for the pixel to show the colour), searches
 * of a rectangle for a colour (within 24 per channel, waiting for it to
 * appear), left clicks (the pointer is moved there, the window takes the
 * focus and, once the point shows its hover colour or the program reports
 * a frame drawn with the pointer there, gets a press and a release),
 * scroll-wheel notches downwards (upwards for a negative count), typed ASCII text and named keys (X keysym
 * names such as Down, Return, Escape; "ctrl+a" with Control held) sent to
 * the focused window,
 * and screenshots. Every wait, for the first frame, the window, a pixel, a
 * colour, a hover, a text or a size, lasts until what it waits for shows or
 * the timeout passes (60 s by default; 20 s at most for a hover): a busy
 * machine makes the test slower, never wrong.
 * With --runs FILE the program reports what it draws (OSTREL_DRAWN_TEXT):
 * every frame's text runs and cards go to FILE, and the steps --text
 * NAME,TEXT[,X0,Y0,X1,Y1] and --no-text NAME,TEXT wait until the newest
 * frame shows a run holding TEXT (whole in view inside the rectangle, when
 * one is given), or none; --resize W,H resizes the window and waits for a
 * frame of that size; --contrast NAME rests the pointer in the window's
 * bottom right corner (where it hovers nothing) and measures every text run
 * of the newest frame that is whole in view against the screen's pixels:
 * the colour most of its box and a 2-pixel rim show is what stands behind
 * it, its most distinct pixel is its ink (a run without a letter or digit
 * is not measured), and the two must differ by at
 * least 4.5:1 (WCAG's contrast ratio). A frame still being put on screen
 * can mismatch its report, so a failing measure is taken again until it
 * passes or the screen and the frame have stayed the same for five seconds.
 * Prints key=value lines: first_frame_ms, first_frame_cpu_ms (the program's
 * processor time until then, every thread's), rss_kib, pixel.NAME, found.NAME,
 * hover, text.NAME, contrast.NAME, class, exit.
 * Exit status 0 when every expectation held and the program exited with 0.
 */
#define _GNU_SOURCE
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <math.h>
#include <png.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_STEPS 64

enum StepKind { STEP_EXPECT, STEP_FIND, STEP_CLICK, STEP_WHEEL, STEP_TYPE, STEP_KEY, STEP_PNG, STEP_TEXT, STEP_NO_TEXT,
                STEP_RESIZE, STEP_CONTRAST };

typedef struct {
  char name[64];
  int x, y;
  unsigned rgb;
} Probe;

typedef struct {
  enum StepKind kind;
  Probe probe;
  int x1, y1; /* the far corner of a search, or the notches of a wheel */
  const char* path;
} Step;

/* "NAME,X0,Y0,X1,Y1,RRGGBB" */
static int parse_find(const char* text, Step* out) {
  char name[64];
  unsigned rgb;
  if (sscanf(text, "%63[^,],%d,%d,%d,%d,%x", name, &out->probe.x, &out->probe.y, &out->x1, &out->y1, &rgb) != 6) {
    return 0;
  }
  snprintf(out->probe.name, sizeof out->probe.name, "%s", name);
  out->probe.rgb = rgb;
  return 1;
}

static int near_colour(unsigned a, unsigned b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = (int)((a >> shift) & 255u) - (int)((b >> shift) & 255u);
    if (d < -24 || d > 24) return 0;
  }
  return 1;
}

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* The program's report of what it draws: read from its standard output as
 * it comes (so that the program never blocks on it), copied to the runs
 * file, and the newest whole frame kept. */
static int g_report_fd = -1;
static FILE* g_runs_file = NULL;
static char* g_pending = NULL; /* the frame being read */
static size_t g_pending_len = 0;
static char* g_frame = NULL; /* the newest whole frame */

static void pump_report(void) {
  if (g_report_fd < 0) return;
  char buf[65536];
  for (;;) {
    ssize_t n = read(g_report_fd, buf, sizeof buf);
    if (n <= 0) return;
    if (g_runs_file) fwrite(buf, 1, (size_t)n, g_runs_file);
    g_pending = realloc(g_pending, g_pending_len + (size_t)n + 1);
    memcpy(g_pending + g_pending_len, buf, (size_t)n);
    g_pending_len += (size_t)n;
    g_pending[g_pending_len] = 0;
    /* Keep the last frame that ended. */
    char* end = NULL;
    for (char* at = strstr(g_pending, "\nend\n"); at; at = strstr(at + 1, "\nend\n")) end = at;
    if (!end) continue;
    size_t whole = (size_t)(end - g_pending) + 5;
    char* start = g_pending;
    for (char* at = strstr(g_pending, "frame "); at && at < end; at = strstr(at + 1, "frame ")) {
      if (at == g_pending || at[-1] == '\n') start = at;
    }
    free(g_frame);
    g_frame = strndup(start, (size_t)(end - start) + 5);
    memmove(g_pending, g_pending + whole, g_pending_len - whole + 1);
    g_pending_len -= whole;
  }
}

static void sleep_ms(int ms) {
  pump_report();
  struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&ts, NULL);
  pump_report();
}

/* One "text" line of a frame report split at its tabs into its six fields
 * (text, window, box, clip, size and line top, the text itself): the copy
 * that holds them, to be freed; NULL when the line has fewer. */
static char* split_run_line(const char* line, char* fields[6]) {
  const char* eol = strchr(line, '\n');
  char* copy = strndup(line, eol ? (size_t)(eol - line) : strlen(line));
  int n = 0;
  for (char *s = copy, *tab; n < 6; s = tab + 1) {
    fields[n++] = s;
    tab = n < 6 ? strchr(s, '\t') : NULL;
    if (!tab) break;
    *tab = 0;
  }
  if (n == 6) return copy;
  free(copy);
  return NULL;
}

/* Whether the newest frame has a text run holding `text` whose box lies in
 * the rectangle and inside its own clip rectangle, that is whole in view
 * (any box when x1 <= x0). */
static int frame_shows(const char* text, int x0, int y0, int x1, int y1) {
  if (!g_frame) return 0;
  for (const char* line = g_frame; line && *line; line = strchr(line, '\n') ? strchr(line, '\n') + 1 : NULL) {
    if (strncmp(line, "text\t", 5) != 0) continue;
    char* fields[6];
    char* copy = split_run_line(line, fields);
    if (!copy) continue;
    int hit = 0;
    float bx0, by0, bx1, by1, cx0, cy0, cx1, cy1;
    if (strstr(fields[5], text) && sscanf(fields[2], "%f %f %f %f", &bx0, &by0, &bx1, &by1) == 4 &&
        sscanf(fields[3], "%f %f %f %f", &cx0, &cy0, &cx1, &cy1) == 4) {
      hit = x1 <= x0 || (bx0 >= x0 && by0 >= y0 && bx1 <= x1 && by1 <= y1 && bx0 >= cx0 && by0 >= cy0 &&
                         bx1 <= cx1 && by1 <= cy1);
    }
    free(copy);
    if (hit) return 1;
  }
  return 0;
}

/* Whether the newest frame was drawn with the pointer at x, y. */
static int frame_pointer_at(int x, int y) {
  const char* line = g_frame ? strstr(g_frame, "\npointer ") : NULL;
  float px, py;
  return line && sscanf(line, "\npointer %f %f", &px, &py) == 2 && (int)(px + 0.5f) == x && (int)(py + 0.5f) == y;
}

/* Whether the newest frame is w x h. */
static int frame_sized(int w, int h) {
  float fw = 0, fh = 0;
  return g_frame && sscanf(g_frame, "frame %f %f", &fw, &fh) == 2 && (int)fw == w && (int)fh == h;
}

/* "X,Y,RRGGBB" or, when named, "NAME,X,Y,RRGGBB". */
static int parse_probe(const char* text, int named, Probe* out) {
  char buf[256];
  char* fields[4];
  int n = 0;
  snprintf(buf, sizeof buf, "%s", text);
  for (char* tok = strtok(buf, ","); tok && n < 4; tok = strtok(NULL, ",")) fields[n++] = tok;
  if (n != (named ? 4 : 3)) return 0;
  int base = named ? 1 : 0;
  out->name[0] = 0;
  if (named) snprintf(out->name, sizeof out->name, "%s", fields[0]);
  out->x = atoi(fields[base]);
  out->y = atoi(fields[base + 1]);
  out->rgb = (unsigned)strtoul(fields[base + 2], NULL, 16);
  return 1;
}

static unsigned pixel_rgb(XImage* image, int x, int y) {
  unsigned long p = XGetPixel(image, x, y);
  unsigned r = (unsigned)((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
  unsigned g = (unsigned)((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
  unsigned b = (unsigned)((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
  return (r << 16) | (g << 8) | b;
}

static unsigned read_pixel(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFFu;
  unsigned rgb = pixel_rgb(image, 0, 0);
  XDestroyImage(image);
  return rgb;
}

static int save_png(Display* display, const char* path) {
  Window root = DefaultRootWindow(display);
  XWindowAttributes attrs;
  XGetWindowAttributes(display, root, &attrs);
  XImage* image = XGetImage(display, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  FILE* f = fopen(path, "wb");
  if (!f) {
    XDestroyImage(image);
    return 0;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  unsigned char* row = malloc((size_t)attrs.width * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    free(row);
    XDestroyImage(image);
    return 0;
  }
  png_init_io(png, f);
  /* Rows unfiltered and quickly compressed: the checks read the screenshots
   * back in Python, where undoing a filter byte by byte cost seconds for
   * each, and a better compression only costs the probe's time here. */
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, attrs.width, attrs.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < attrs.height; ++y) {
    for (int x = 0; x < attrs.width; ++x) {
      unsigned rgb = pixel_rgb(image, x, y);
      row[x * 3] = (unsigned char)(rgb >> 16);
      row[x * 3 + 1] = (unsigned char)(rgb >> 8);
      row[x * 3 + 2] = (unsigned char)rgb;
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  fclose(f);
  free(row);
  XDestroyImage(image);
  return 1;
}

static long rss_kib(pid_t pid) {
  char path[64], line[256];
  long kib = -1;
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, "VmRSS:", 6) == 0) kib = atol(line + 6);
  }
  fclose(f);
  return kib;
}

/* The processor time the process has used so far, all its threads (ended
 * ones too), user and system, in milliseconds at the clock tick's grain;
 * -1 when it cannot be read. Unlike the time to the first frame, it hardly
 * moves with the load of the machine. */
static double cpu_ms(pid_t pid) {
  char path[64], line[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1.0;
  size_t n = fread(line, 1, sizeof line - 1, f);
  fclose(f);
  line[n] = '\0';
  /* The fields after the command's name, which ends at the last ')':
   * state is the 3rd field, utime the 14th and stime the 15th. */
  const char* p = strrchr(line, ')');
  unsigned long long utime = 0, stime = 0;
  if (!p || sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1.0;
  long ticks = sysconf(_SC_CLK_TCK);
  return ticks > 0 ? (double)(utime + stime) * 1000.0 / (double)ticks : -1.0;
}

/* The top-level window whose WM_CLASS class is `wanted`, or 0. */
static Window find_window(Display* display, const char* wanted) {
  Window root = DefaultRootWindow(display), parent = 0, *children = NULL;
  unsigned count = 0;
  Window result = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !result; ++i) {
    XClassHint hint = {0};
    if (XGetClassHint(display, children[i], &hint)) {
      if (hint.res_class && strcmp(hint.res_class, wanted) == 0) result = children[i];
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  return result;
}

static void close_window(Display* display, Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

static void button_event(Display* display, Window window, int type, int x, int y, unsigned button) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xbutton.type = type;
  event.xbutton.display = display;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display);
  event.xbutton.time = CurrentTime;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.x_root = x;
  event.xbutton.y_root = y;
  event.xbutton.same_screen = True;
  event.xbutton.button = button;
  event.xbutton.state = type == ButtonRelease && button == Button1 ? Button1Mask : 0;
  XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  XFlush(display);
}

/* The pixels of the square of side 2r + 1 around a point, packed; 0 when
 * they cannot be read. */
static XImage* patch(Display* display, int x, int y, int r) {
  return XGetImage(display, DefaultRootWindow(display), x - r, y - r, (unsigned)(2 * r + 1), (unsigned)(2 * r + 1),
                   AllPlanes, ZPixmap);
}

static int same_patch(XImage* a, XImage* b, int r) {
  for (int y = 0; y <= 2 * r; ++y)
    for (int x = 0; x <= 2 * r; ++x)
      if (pixel_rgb(a, x, y) != pixel_rgb(b, x, y)) return 0;
  return 1;
}

/* A left click at a point of the window, which sits at the screen's origin.
 * A press is only taken as a click once the program has drawn a frame with
 * the pointer there. When the program reports its frames, the press waits
 * for a frame that says so, up to `ms`; otherwise until the point shows its
 * hover colour (the square around it changes), up to `hover_ms`, and a
 * point without one is pressed when that time is up. */
static void click(Display* display, Window window, int x, int y, double ms, double hover_ms) {
  const int r = 4;
  const int reported = g_report_fd >= 0;
  XImage* before = reported ? NULL : patch(display, x, y, r);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
  double start = now_ms();
  int hovered = 0;
  if (reported) {
    while (!(hovered = frame_pointer_at(x, y)) && now_ms() - start < ms) sleep_ms(20);
  }
  while (before && !hovered && now_ms() - start < hover_ms) {
    sleep_ms(20);
    XImage* now = patch(display, x, y, r);
    if (now) {
      hovered = !same_patch(before, now, r);
      XDestroyImage(now);
    }
  }
  if (before) XDestroyImage(before);
  printf("hover=%d,%d %s after_ms=%.1f\n", x, y, hovered ? "shown" : "not shown", now_ms() - start);
  button_event(display, window, ButtonPress, x, y, Button1);
  sleep_ms(150);
  button_event(display, window, ButtonRelease, x, y, Button1);
}

static void key_event(Display* display, Window window, int type, unsigned keycode, unsigned state) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xkey.type = type;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = keycode;
  event.xkey.state = state;
  XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  XFlush(display);
}

/* One press and release of the key that gives `sym`, with Shift when the
 * key gives it only shifted. 0 when no key gives it. */
static int press_keysym_held(Display* display, Window window, KeySym sym, unsigned held) {
  KeyCode code = XKeysymToKeycode(display, sym);
  if (!code) return 0;
  unsigned state = (XkbKeycodeToKeysym(display, code, 0, 0) == sym ? 0 : ShiftMask) | held;
  key_event(display, window, KeyPress, code, state);
  sleep_ms(30);
  key_event(display, window, KeyRelease, code, state);
  sleep_ms(30);
  return 1;
}

static int press_keysym(Display* display, Window window, KeySym sym) { return press_keysym_held(display, window, sym, 0); }

/* ASCII text, one key at a time (Latin-1 keysyms equal the characters). */
static int type_text(Display* display, Window window, const char* text) {
  int ok = 1;
  for (const char* c = text; *c; ++c) ok = press_keysym(display, window, (KeySym)(unsigned char)*c) && ok;
  return ok;
}

/* Scroll-wheel notches downwards with the pointer at a point, once a frame
 * has been drawn with the pointer there (up to `ms`; at once when the
 * program does not report its frames), so that the notches go to what is
 * under it. */
static void wheel(Display* display, Window window, int x, int y, int notches, double ms) {
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
  const double start = now_ms();
  while (g_report_fd >= 0 && !frame_pointer_at(x, y) && now_ms() - start < ms) sleep_ms(20);
  /* A negative count scrolls upwards. */
  const unsigned int button = notches < 0 ? Button4 : Button5;
  for (int k = 0; k < abs(notches); ++k) {
    button_event(display, window, ButtonPress, x, y, button);
    button_event(display, window, ButtonRelease, x, y, button);
    sleep_ms(60);
  }
}

/* The first point of the rectangle near the colour, searched until it
 * shows or `ms` pass; 1 when found. */
static int find_colour(Display* display, const Step* step, double ms, int* fx, int* fy) {
  double start = now_ms();
  int w = step->x1 - step->probe.x, h = step->y1 - step->probe.y;
  if (w <= 0 || h <= 0) return 0;
  do {
    XImage* image = XGetImage(display, DefaultRootWindow(display), step->probe.x, step->probe.y, (unsigned)w,
                              (unsigned)h, AllPlanes, ZPixmap);
    if (image) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (near_colour(pixel_rgb(image, x, y), step->probe.rgb)) {
            *fx = step->probe.x + x;
            *fy = step->probe.y + y;
            XDestroyImage(image);
            return 1;
          }
        }
      }
      XDestroyImage(image);
    }
    sleep_ms(20);
  } while (now_ms() - start < ms);
  return 0;
}

/* WCAG relative luminance and contrast ratio of two colours. */
static double luminance(unsigned rgb) {
  double c[3];
  for (int k = 0; k < 3; ++k) {
    double v = ((rgb >> (16 - 8 * k)) & 255u) / 255.0;
    c[k] = v <= 0.04045 ? v / 12.92 : pow((v + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

static double contrast_ratio(unsigned a, unsigned b) {
  double la = luminance(a), lb = luminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

/* Whether a run holds a letter or a digit: a lone point or bullet is too
 * small for its antialiased ink to reach its colour anywhere. */
static int has_alnum(const char* text) {
  for (; *text; ++text) {
    if ((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z') || (*text >= '0' && *text <= '9')) return 1;
  }
  return 0;
}

/* The colour most pixels of a rectangle of the image show. */
static unsigned modal_colour(XImage* image, int x0, int y0, int x1, int y1) {
  enum { SLOTS = 4096 };
  static unsigned keys[SLOTS], counts[SLOTS];
  memset(counts, 0, sizeof counts);
  unsigned best = 0, best_n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      unsigned rgb = pixel_rgb(image, x, y);
      unsigned h = (rgb * 2654435761u) >> 20;
      for (unsigned probe = 0; probe < SLOTS; ++probe, h = (h + 1) % SLOTS) {
        if (counts[h] == 0) keys[h] = rgb;
        if (keys[h] != rgb) continue;
        if (++counts[h] > best_n) {
          best_n = counts[h];
          best = rgb;
        }
        break;
      }
    }
  }
  return best;
}

/* The lowest contrast of the last measure, and its run's text. */
static double g_lowest = 0.0;
static char g_lowest_text[200] = "";

/* Measures every text run of the newest frame whole in view against the
 * screen; prints the runs below 4.5:1 when `report`. The number of such
 * runs, or -1 without a frame or an image. */
static int contrast_faults(Display* display, const char* name, int report, int* measured) {
  float fw = 0, fh = 0;
  *measured = 0;
  if (!g_frame || sscanf(g_frame, "frame %f %f", &fw, &fh) != 2 || fw < 1 || fh < 1) return -1;
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, (unsigned)fw, (unsigned)fh, AllPlanes, ZPixmap);
  if (!image) return -1;
  int faults = 0;
  g_lowest = 1e9;
  g_lowest_text[0] = 0;
  for (const char* line = g_frame; line && *line; line = strchr(line, '\n') ? strchr(line, '\n') + 1 : NULL) {
    if (strncmp(line, "text\t", 5) != 0) continue;
    char* fields[6];
    char* copy = split_run_line(line, fields);
    if (!copy) continue;
    float bx0, by0, bx1, by1, cx0, cy0, cx1, cy1;
    if (sscanf(fields[2], "%f %f %f %f", &bx0, &by0, &bx1, &by1) == 4 &&
        sscanf(fields[3], "%f %f %f %f", &cx0, &cy0, &cx1, &cy1) == 4 && bx0 >= cx0 - 1 && by0 >= cy0 - 1 &&
        bx1 <= cx1 + 1 && by1 <= cy1 + 1 && bx1 - bx0 >= 2 && by1 - by0 >= 2 && has_alnum(fields[5])) {
      int x0 = (int)floorf(bx0), y0 = (int)floorf(by0), x1 = (int)ceilf(bx1), y1 = (int)ceilf(by1);
      int rx0 = x0 - 2, ry0 = y0 - 2, rx1 = x1 + 2, ry1 = y1 + 2;
      if (rx0 >= 0 && ry0 >= 0 && rx1 <= (int)fw && ry1 <= (int)fh) {
        ++*measured;
        unsigned back = modal_colour(image, rx0, ry0, rx1, ry1), ink = back;
        double ratio = 1.0;
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            unsigned rgb = pixel_rgb(image, x, y);
            double r = contrast_ratio(rgb, back);
            if (r > ratio) {
              ratio = r;
              ink = rgb;
            }
          }
        }
        if (ratio < g_lowest) {
          g_lowest = ratio;
          snprintf(g_lowest_text, sizeof g_lowest_text, "%s", fields[5]);
        }
        if (ratio < 4.5) {
          ++faults;
          if (report) {
            printf("contrast.%s.low=%.2f ink=%06x behind=%06x at %d,%d \"%s\"\n", name, ratio, ink, back, x0, y0,
                   fields[5]);
          }
        }
      }
    }
    free(copy);
  }
  XDestroyImage(image);
  return faults;
}

static int same_image(XImage* a, XImage* b) {
  return a && b && a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
         memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

/* Waits up to `ms` for the child; its exit status, or -1. */
static int wait_child(pid_t pid, double ms) {
  double end = now_ms() + ms;
  while (now_ms() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    sleep_ms(10);
  }
  return -1;
}

int main(int argc, char** argv) {
  const char *cwd = NULL, *window_class = "ostrel-transportation", *runs = NULL;
  double timeout_ms = 60000.0;
  Probe wait;
  int have_wait = 0, n_steps = 0;
  Step steps[MAX_STEPS];
  int i = 1;
  for (; i < argc; ++i) {
    const char* a = argv[i];
    if (strcmp(a, "--") == 0) {
      ++i;
      break;
    }
    if (i + 1 >= argc) {
      fprintf(stderr, "window_probe: %s needs a value\n", a);
      return 2;
    }
    const char* v = argv[++i];
    if (strcmp(a, "--cwd") == 0) {
      cwd = v;
    } else if (strcmp(a, "--timeout") == 0) {
      timeout_ms = atof(v) * 1000.0;
    } else if (strcmp(a, "--class") == 0) {
      window_class = v;
    } else if (strcmp(a, "--runs") == 0) {
      runs = v;
    } else if (strcmp(a, "--wait") == 0) {
      have_wait = parse_probe(v, 0, &wait);
    } else if (n_steps >= MAX_STEPS) {
      fprintf(stderr, "window_probe: too many steps\n");
      return 2;
    } else if (strcmp(a, "--expect") == 0) {
      steps[n_steps].kind = STEP_EXPECT;
      if (!parse_probe(v, 1, &steps[n_steps++].probe)) return 2;
    } else if (strcmp(a, "--find") == 0) {
      steps[n_steps].kind = STEP_FIND;
      if (!parse_find(v, &steps[n_steps++])) return 2;
    } else if (strcmp(a, "--wheel") == 0) {
      steps[n_steps].kind = STEP_WHEEL;
      if (sscanf(v, "%d,%d,%d", &steps[n_steps].probe.x, &steps[n_steps].probe.y, &steps[n_steps].x1) != 3) return 2;
      ++n_steps;
    } else if (strcmp(a, "--click") == 0) {
      char buf[128];
      snprintf(buf, sizeof buf, "%s,0", v);
      steps[n_steps].kind = STEP_CLICK;
      if (!parse_probe(buf, 0, &steps[n_steps++].probe)) return 2;
    } else if (strcmp(a, "--type") == 0 || strcmp(a, "--key") == 0) {
      steps[n_steps].kind = strcmp(a, "--type") == 0 ? STEP_TYPE : STEP_KEY;
      steps[n_steps++].path = v;
    } else if (strcmp(a, "--png") == 0) {
      steps[n_steps].kind = STEP_PNG;
      steps[n_steps++].path = v;
    } else if (strcmp(a, "--text") == 0 || strcmp(a, "--no-text") == 0) {
      /* NAME,TEXT[,X0,Y0,X1,Y1]: the text holds no comma. */
      Step* s = &steps[n_steps++];
      s->kind = strcmp(a, "--text") == 0 ? STEP_TEXT : STEP_NO_TEXT;
      char name[64], text[192];
      s->probe.x = s->probe.y = s->x1 = s->y1 = 0;
      if (sscanf(v, "%63[^,],%191[^,],%d,%d,%d,%d", name, text, &s->probe.x, &s->probe.y, &s->x1, &s->y1) < 2) return 2;
      snprintf(s->probe.name, sizeof s->probe.name, "%s", name);
      s->path = strdup(text);
    } else if (strcmp(a, "--contrast") == 0) {
      steps[n_steps].kind = STEP_CONTRAST;
      snprintf(steps[n_steps].probe.name, sizeof steps[n_steps].probe.name, "%s", v);
      ++n_steps;
    } else if (strcmp(a, "--resize") == 0) {
      steps[n_steps].kind = STEP_RESIZE;
      if (sscanf(v, "%d,%d", &steps[n_steps].x1, &steps[n_steps].y1) != 2) return 2;
      ++n_steps;
    } else {
      fprintf(stderr, "window_probe: unknown option %s\n", a);
      return 2;
    }
  }
  if (i >= argc || !have_wait) {
    fprintf(stderr, "usage: window_probe [--cwd DIR] [--timeout S] --wait X,Y,RRGGBB "
                    "[--expect NAME,X,Y,RRGGBB | --find NAME,X0,Y0,X1,Y1,RRGGBB | --click X,Y | "
                    "--wheel X,Y,N | --type TEXT | --key KEYSYM | --png FILE]... -- PROGRAM ARGS...\n");
    return 2;
  }

  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "window_probe: no X display\n");
    return 2;
  }

  int report[2] = {-1, -1};
  if (runs) {
    g_runs_file = fopen(runs, "wb");
    if (!g_runs_file || pipe(report) != 0) {
      fprintf(stderr, "window_probe: cannot write %s\n", runs);
      return 2;
    }
    setenv("OSTREL_DRAWN_TEXT", "1", 1);
  }
  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    if (cwd && chdir(cwd) != 0) _exit(126);
    if (runs) {
      dup2(report[1], 1);
      close(report[0]);
      close(report[1]);
    }
    execv(argv[i], argv + i);
    _exit(127);
  }
  if (pid < 0) return 2;
  if (runs) {
    close(report[1]);
    g_report_fd = report[0];
    fcntl(g_report_fd, F_SETFL, fcntl(g_report_fd, F_GETFL) | O_NONBLOCK);
  }

  int ok = 0;
  double first_ms = -1.0;
  while (now_ms() - t0 < timeout_ms) {
    if (read_pixel(display, wait.x, wait.y) == wait.rgb) {
      first_ms = now_ms() - t0;
      ok = 1;
      break;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      printf("exit=%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      fprintf(stderr, "window_probe: the program ended before drawing\n");
      return 1;
    }
    sleep_ms(2);
  }
  printf("first_frame_ms=%.1f\n", first_ms);
  printf("first_frame_cpu_ms=%.0f\n", cpu_ms(pid));
  printf("rss_kib=%ld\n", rss_kib(pid));
  /* The few frames that follow the first settle before anything is read. */
  sleep_ms(500);
  printf("rss_settled_kib=%ld\n", rss_kib(pid));
  Window window = find_window(display, window_class);
  for (double start = now_ms(); !window && now_ms() - start < timeout_ms; window = find_window(display, window_class))
    sleep_ms(20);
  printf("class=%s\n", window ? window_class : "");
  if (!window) ok = 0;
  /* Without a first frame or a window every step would wait its timeout out. */
  if (!ok) n_steps = 0;
  /* Long enough for a frame on a very busy machine, short enough that a
   * point without a hover colour does not hold the test up for long. */
  const double hover_ms = timeout_ms < 20000.0 ? timeout_ms : 20000.0;
  for (int k = 0; k < n_steps; ++k) {
    const Probe* p = &steps[k].probe;
    if (steps[k].kind == STEP_EXPECT) {
      double start = now_ms();
      unsigned got = read_pixel(display, p->x, p->y);
      while (got != p->rgb && now_ms() - start < timeout_ms) {
        sleep_ms(20);
        got = read_pixel(display, p->x, p->y);
      }
      printf("pixel.%s=%06x expected=%06x after_ms=%.1f\n", p->name, got, p->rgb, now_ms() - start);
      if (got != p->rgb) ok = 0;
    } else if (steps[k].kind == STEP_FIND) {
      int fx = -1, fy = -1;
      double start = now_ms();
      int found = find_colour(display, &steps[k], timeout_ms, &fx, &fy);
      if (found) {
        printf("found.%s=%d,%d after_ms=%.1f\n", p->name, fx, fy, now_ms() - start);
      } else {
        printf("found.%s=missing colour=%06x\n", p->name, p->rgb);
        ok = 0;
      }
    } else if (steps[k].kind == STEP_WHEEL) {
      printf("wheel=%d,%d,%d\n", p->x, p->y, steps[k].x1);
      if (window) wheel(display, window, p->x, p->y, steps[k].x1, hover_ms);
    } else if (steps[k].kind == STEP_CLICK) {
      printf("click=%d,%d\n", p->x, p->y);
      if (window) click(display, window, p->x, p->y, timeout_ms, hover_ms);
    } else if (steps[k].kind == STEP_TYPE) {
      printf("type=%s\n", steps[k].path);
      if (window && !type_text(display, window, steps[k].path)) {
        fprintf(stderr, "window_probe: a character of \"%s\" has no key\n", steps[k].path);
        ok = 0;
      }
    } else if (steps[k].kind == STEP_KEY) {
      printf("key=%s\n", steps[k].path);
      /* "ctrl+a": the key with Control held. */
      const int ctrl = strncmp(steps[k].path, "ctrl+", 5) == 0;
      KeySym sym = XStringToKeysym(steps[k].path + (ctrl ? 5 : 0));
      KeyCode control = XKeysymToKeycode(display, XK_Control_L);
      if (window && ctrl) key_event(display, window, KeyPress, control, 0);
      /* The key's own events carry Control in their state, as a real
       * keyboard's do: without it the toolkit takes the key for a typed
       * character as well. */
      int pressed = window && sym != NoSymbol && press_keysym_held(display, window, sym, ctrl ? ControlMask : 0);
      if (window && ctrl) key_event(display, window, KeyRelease, control, ControlMask);
      if (window && !pressed) {
        fprintf(stderr, "window_probe: no key %s\n", steps[k].path);
        ok = 0;
      }
    } else if (steps[k].kind == STEP_TEXT || steps[k].kind == STEP_NO_TEXT) {
      const int want = steps[k].kind == STEP_TEXT;
      double start = now_ms();
      int shown = frame_shows(steps[k].path, p->x, p->y, steps[k].x1, steps[k].y1);
      while (shown != want && now_ms() - start < timeout_ms) {
        sleep_ms(20);
        shown = frame_shows(steps[k].path, p->x, p->y, steps[k].x1, steps[k].y1);
      }
      printf("text.%s=%s after_ms=%.1f\n", p->name, shown == want ? (want ? "shown" : "gone") : "failed",
             now_ms() - start);
      if (shown != want) ok = 0;
    } else if (steps[k].kind == STEP_RESIZE) {
      const int w = steps[k].x1, h = steps[k].y1;
      if (window) {
        XResizeWindow(display, window, (unsigned)w, (unsigned)h);
        XFlush(display);
      }
      double start = now_ms();
      while (!frame_sized(w, h) && now_ms() - start < timeout_ms) sleep_ms(20);
      printf("resize=%dx%d %s after_ms=%.1f\n", w, h, frame_sized(w, h) ? "drawn" : "failed", now_ms() - start);
      if (!frame_sized(w, h)) ok = 0;
    } else if (steps[k].kind == STEP_CONTRAST) {
      /* The pointer rests where it hovers nothing: no hover text covers a
       * run, no link is underlined. */
      float fw = 0, fh = 0;
      if (g_frame) sscanf(g_frame, "frame %f %f", &fw, &fh);
      const int rx = (int)fw - 3, ry = (int)fh - 3;
      XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, rx, ry);
      XSync(display, False);
      double start = now_ms();
      while (!frame_pointer_at(rx, ry) && now_ms() - start < timeout_ms) sleep_ms(20);
      int faults = -1, measured = 0;
      double unchanged_since = now_ms();
      char* last_frame = NULL;
      XImage* last_image = NULL;
      for (;;) {
        pump_report();
        faults = contrast_faults(display, p->name, 0, &measured);
        if (faults == 0 || now_ms() - start >= timeout_ms) break;
        /* Settled: the same frame and the same pixels for five seconds, long
         * enough for a busy machine to put a frame it has reported on the
         * screen, or to report one it has put there. */
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, (unsigned)(fw > 1 ? fw : 1),
                                  (unsigned)(fh > 1 ? fh : 1), AllPlanes, ZPixmap);
        const int same = last_frame && g_frame && strcmp(last_frame, g_frame) == 0 && same_image(last_image, image);
        if (!same) unchanged_since = now_ms();
        const int settled = same && now_ms() - unchanged_since >= 5000.0;
        free(last_frame);
        last_frame = g_frame ? strdup(g_frame) : NULL;
        if (last_image) XDestroyImage(last_image);
        last_image = image;
        if (settled) break;
        sleep_ms(100);
      }
      free(last_frame);
      if (last_image) XDestroyImage(last_image);
      /* A measure that passed stands; another now could meet a frame on
       * its way to the screen. A failing one is shown run by run. */
      if (faults != 0) faults = contrast_faults(display, p->name, 1, &measured);
      printf("contrast.%s=%s runs=%d lowest=%.2f \"%s\" after_ms=%.1f\n", p->name,
             faults == 0 && measured > 0 ? "ok" : "failed", measured, g_lowest, g_lowest_text, now_ms() - start);
      if (faults != 0 || measured == 0) ok = 0;
    } else if (!save_png(display, steps[k].path)) {
      fprintf(stderr, "window_probe: could not write %s\n", steps[k].path);
      ok = 0;
    }
  }

  int code = -1;
  if (window) {
    close_window(display, window);
    code = wait_child(pid, timeout_ms);
  }
  if (code < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    ok = 0;
  }
  pump_report();
  if (g_runs_file) fclose(g_runs_file);
  printf("exit=%d\n", code);
  XCloseDisplay(display);
  return ok && code == 0 ? 0 : 1;
}
