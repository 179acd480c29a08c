// Checks the frames a window test recorded (window_probe --runs): in every
// frame, no text reaches out of its card or is cut by its panel, no number
// is broken across lines and cards side by side end together
// (app::layout_faults); and, when asked, that no frame shows a text
// (--absent TEXT) and that a text stands at one x in every frame of one
// width (--same-x TEXT), so that the page does not move when it starts or
// stops scrolling.
//   drawn_text_check [--absent TEXT]... [--same-x TEXT]... RUNS-FILE...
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
  std::vector<std::string> absent, same_x, files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--absent" || a == "--same-x") && i + 1 < argc) {
      (a == "--absent" ? absent : same_x).push_back(argv[++i]);
    } else {
      files.push_back(a);
    }
  }
  std::set<std::string> faults;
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
  std::cout << "frames checked: " << frames << "\n";
  size_t shown = 0;
  for (const std::string& f : faults) {
    if (shown++ < 40) std::cout << "FAULT " << f << "\n";
  }
  if (faults.size() > shown) std::cout << "and " << faults.size() - shown << " more\n";
  return faults.empty() && frames > 0 ? 0 : 1;
}
