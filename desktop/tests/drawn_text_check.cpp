// Checks the frames a window test recorded (window_probe --runs): in every
// frame, no text reaches out of its card or is cut by its panel, no number
// is broken across lines and cards side by side end together
// (app::layout_faults); and, when asked, that no frame shows a text
// (--absent TEXT), that a text stands at one x in every frame of one
// width (--same-x TEXT), so that the page does not move when it starts or
// stops scrolling, and that no line of the card headed HEADING ends in a
// digit and a point (--no-point-end HEADING: a number cut at its decimal
// point; some frame must show that card).
//   drawn_text_check [--absent TEXT]... [--same-x TEXT]... [--no-point-end HEADING]... RUNS-FILE...
// Prints what is wrong; exit status 0 when nothing is.
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/drawn_text.h"

int main(int argc, char** argv) {
  std::vector<std::string> absent, same_x, point_end, files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--absent" || a == "--same-x" || a == "--no-point-end") && i + 1 < argc) {
      (a == "--absent" ? absent : a == "--same-x" ? same_x : point_end).push_back(argv[++i]);
    } else {
      files.push_back(a);
    }
  }
  std::set<std::string> faults;
  std::map<std::string, size_t> cards_seen;  // heading -> frames that show its card
  size_t frames = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::map<std::string, std::map<std::string, float>> x_of;  // text -> frame width -> x
    size_t at = 0;
    while ((at = text.find("frame ", at)) != std::string::npos) {
      const size_t end = text.find("\nend\n", at);
      if (end == std::string::npos) break;
      std::vector<app::DrawnBox> boxes;
      std::vector<app::DrawnRun> runs;
      const std::string frame = text.substr(at, end + 5 - at);
      at = end + 5;
      if (!app::parse_report(frame, boxes, runs)) {
        faults.insert(file + ": a frame that does not read");
        continue;
      }
      ++frames;
      for (const std::string& f : app::layout_faults(boxes, runs)) faults.insert(file + ": " + f);
      const std::string width = frame.substr(6, frame.find(' ', 6) - 6);
      for (const std::string& t : absent) {
        for (const app::DrawnRun& r : runs) {
          if (r.text.find(t) != std::string::npos) faults.insert(file + ": \"" + r.text + "\" shows \"" + t + "\"");
        }
      }
      for (const std::string& heading : point_end) {
        for (const app::DrawnRun& h : runs) {
          if (h.text != heading) continue;
          const app::DrawnBox* card = app::card_of(boxes, h);
          if (card == nullptr) continue;
          ++cards_seen[heading];
          for (const app::DrawnRun& r : runs) {
            if (app::card_of(boxes, r) != card || r.text.size() < 2) continue;
            const char last = r.text.back(), before = r.text[r.text.size() - 2];
            if (last == '.' && before >= '0' && before <= '9') {
              faults.insert(file + ": a line of \"" + heading + "\" ends in a digit and a point: \"" + r.text + "\"");
            }
          }
        }
      }
      for (const std::string& t : same_x) {
        for (const app::DrawnRun& r : runs) {
          if (r.text.find(t) == std::string::npos) continue;
          auto [it, fresh] = x_of[t].emplace(width, r.x0);
          if (!fresh && it->second != r.x0) {
            faults.insert(file + ": \"" + t + "\" stands at x " + std::to_string(it->second) + " and at x " +
                          std::to_string(r.x0) + " in frames " + width + " wide");
          }
          break;
        }
      }
    }
  }
  for (const std::string& heading : point_end) {
    if (cards_seen[heading] == 0) faults.insert("no frame shows the card headed \"" + heading + "\"");
    std::cout << "frames showing \"" << heading << "\": " << cards_seen[heading] << "\n";
  }
  std::cout << "frames checked: " << frames << "\n";
  size_t shown = 0;
  for (const std::string& f : faults) {
    if (shown++ < 40) std::cout << "FAULT " << f << "\n";
  }
  if (faults.size() > shown) std::cout << "and " << faults.size() - shown << " more\n";
  return faults.empty() && frames > 0 ? 0 : 1;
}
