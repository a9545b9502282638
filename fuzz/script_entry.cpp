// The script target (script_fuzz, script_replay): the whole program,
// headless, on one of a few small plots, driven by a random --keys script
// of keys, mouse tokens, waits and screenshots into this process's own
// folder. Every script must end (the watchdog bounds each input), end with
// 0 or with the number of a refused screenshot, and leave the plot file as
// it was and the listing a listing.
//
// Byte 0 holds flags (bit 0 the 350-line screen, bit 1 no mouse, bit 2 a
// listing), byte 1 picks the plot; the rest is read as tokens, an
// operation byte and its arguments each.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/plot_builder.h"
#include "fuzz_target.h"
#include "host/run_program.h"

namespace pvfuzz {
namespace {

using plotbuild::Plot;

constexpr std::size_t kMaxTokens = 48;
constexpr int kMaxShots = 4;

// Keys of every command, and a few that are none.
const char* const kKeys[] = {
    "F1",          "Space",      "Esc",         "Enter",      "Home",        "End",
    "PgUp",        "PgDn",       "Up",          "Down",       "Left",        "Right",
    "Ins",         "Del",        "Tab",         "Backspace",  "Shift+Left",  "Shift+Right",
    "Shift+Up",    "Shift+Down", "Ctrl+T",      "Ctrl+U",     "Ctrl+V",      "Ctrl+W",
    "+",           "-",          "0",           "=",          "a",           "Alt+F1",
    "Ctrl+Left",   "F2",         "Shift+PgDn",  "Ctrl+Home",  "Alt+x",       "1",
};
constexpr std::size_t kKeyCount = std::size(kKeys);

struct Point {
  int x, y;
};

// Controls of the 640 x 480 frame (the thumbs, the scroll and top-row
// buttons, the border zones and the drawing's corners) and points off the
// screen; picked by coordinate bytes from 224 up.
constexpr Point kHotspots[] = {
    {624, 240}, {309, 466}, {15, 466},   {604, 466},  {624, 53},     {624, 446},
    {584, 33},  {604, 33},  {624, 33},   {8, 250},    {610, 250},    {320, 46},
    {320, 452}, {8, 46},    {5, 43},     {614, 455},  {0, 0},        {639, 479},
    {639, 349}, {320, 240}, {319, 239},  {-1, -1},    {640, 480},    {-32768, -32768},
    {32767, 32767}, {100000, 5}, {5, -100000}, {624, 300}, {309, 340}, {624, 330},
    {15, 336},  {604, 336},
};
static_assert(std::size(kHotspots) == 32);

// Names a screenshot may be given, in this process's folder (screenshots
// take .png names only): new files; a symbolic and a hard link to the plot
// file, and the first under another spelling; the listing, which has a
// .png name here; a folder; a missing folder. Only the first two may be
// written, and the listing's name while there is none.
constexpr const char* kShotNames[] = {"S0.png",  "S1.PNG",  "LINK.png", "HARD.png",
                                      "OUT.png", "DIR.png", "NO/S.png", "./LINK.png"};
constexpr int kWritableShots = 2;
constexpr int kListingShot = 4;
constexpr const char* kListingName = "OUT.png";

std::vector<std::vector<uint8_t>> SmallPlots() {
  std::vector<std::vector<uint8_t>> plots;
  plots.push_back(Plot().Header(0, 0, 1000, 1000).bytes);  // header only, 16 bytes
  plots.push_back(Plot()
                      .Header(0, 0, 1000, 1000)
                      .Color(3)
                      .Segment(0, 0, 1000, 1000, 20)
                      .Segment(100, 500, 900, 500, 40)
                      .Rect(200, 200, 800, 800, 10)
                      .FilledRect(400, 400, 600, 600)
                      .Color(5)
                      .Circle(500, 500, 300, 8)
                      .Arc(500, 500, 800, 500, 500, 800, 6)
                      .Mask(250, 750)
                      .Polygon({{{100, 100}, {300, 100}, {200, 300}}, {{180, 150}, {220, 150}, {200, 200}}})
                      .Text(100, 900, "PLT 12", 80, 0, 34)
                      .bytes);
  // A window of no width and no height.
  plots.push_back(Plot().Header(500, 500, 500, 500).Segment(500, 500, 500, 500, 10).bytes);
  // The widest window, records at its corners.
  plots.push_back(Plot()
                      .Header(-32768, -32768, 32767, 32767)
                      .Segment(-32768, -32768, 32767, 32767, 255)
                      .Circle(0, 0, 32767, 255)
                      .Text(-32768, 32000, "Wide", 32767, 3, 27)
                      .bytes);
  // Cut inside its header: the missing words read past the end.
  plots.push_back(Plot().Words({0x804E, 4, 0}).bytes);
  // Texts of every turn and justification.
  {
    Plot p = Plot().Header(0, 0, 2000, 2000);
    const int justify[] = {25, 26, 27, 33, 34, 35, 41, 42, 43};
    for (int r = 0; r < 8; ++r) p.Text(1000, 1000, "Text", 150, r, justify[r]);
    plots.push_back(p.bytes);
  }
  // A polygon with round voids, cut off by the end of the file.
  plots.push_back(Plot()
                      .Header(0, 0, 1000, 1000)
                      .PolygonStart(2)
                      .Vertex(0, 0)
                      .Vertex(1000, 0)
                      .RoundVoid(500, 500, 100)
                      .Vertex(500, 1000)
                      .bytes);
  // One unit wide, very tall.
  plots.push_back(Plot().Header(0, 0, 1, 30000).Segment(0, 0, 1, 30000, 5).bytes);
  // The demo plot, when the sources are at hand.
  std::ifstream demo(PLTVIEW_SOURCE_DIR "/samples/DEMO.PLT", std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(demo), std::istreambuf_iterator<char>()};
  if (bytes.size() > 16) plots.push_back(std::move(bytes));
  return plots;
}

class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::string At(Reader& in, int height) {
  const uint8_t b = in.Byte();
  Point p;
  if (b >= 224) {
    p = kHotspots[b - 224];
  } else {
    p.x = b * 640 / 224;
    p.y = in.Byte() * height / 256;
  }
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

struct Script {
  std::string keys;
  bool refusedShot = false;  // a screenshot the program must refuse
};

Script Tokens(Reader& in, int height, const std::string& folder, bool listing) {
  Script s;
  int shots = 0;
  for (std::size_t n = 0; n < kMaxTokens && in.More(); ++n) {
    const uint8_t op = in.Byte();
    std::string t;
    switch (op % 16) {
      case 5: t = "move:" + At(in, height); break;
      case 6: t = "down:" + At(in, height); break;
      case 7: t = "up:" + At(in, height); break;
      case 8: t = "click:" + At(in, height); break;
      case 9: t = "rclick:" + At(in, height); break;
      case 10: t = "mclick:" + At(in, height); break;
      case 11: {
        int notches = in.Byte() % 21 - 10;
        t = "wheel:" + At(in, height) + "," + std::to_string(notches == 0 ? 1 : notches);
        break;
      }
      case 12: t = "wait:" + std::to_string(in.Byte() * 4); break;
      case 13: {
        const uint8_t which = in.Byte() % std::size(kShotNames);
        if (shots++ >= kMaxShots) continue;
        if (which >= kWritableShots && (which != kListingShot || listing)) s.refusedShot = true;
        t = "shot:" + folder + "/" + kShotNames[which];
        break;
      }
      default: t = kKeys[in.Byte() % kKeyCount]; break;
    }
    if (!s.keys.empty()) s.keys += ' ';
    s.keys += t;
  }
  return s;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Verdict CheckOne(const uint8_t* data, std::size_t size) {
  static const std::vector<std::vector<uint8_t>> plots = SmallPlots();
  Reader in(data, size);
  const uint8_t flags = in.Byte();
  const std::vector<uint8_t>& plotBytes = plots[in.Byte() % plots.size()];
  const std::string& folder = ScratchDir();
  for (const char* name : kShotNames) unlink((folder + "/" + name).c_str());
  const std::string plot = WriteScratch("IN.PLT", plotBytes.data(), plotBytes.size());
  if (symlink("IN.PLT", (folder + "/LINK.png").c_str()) != 0 ||
      link(plot.c_str(), (folder + "/HARD.png").c_str()) != 0)
    std::abort();
  mkdir((folder + "/DIR.png").c_str(), 0700);
  const std::string listing = folder + "/" + kListingName;
  const Script script = Tokens(in, flags & 1 ? 350 : 480, folder, flags & 4);

  std::vector<std::string> args{"pltview", "--headless"};
  if (flags & 1) args.push_back("--ega");
  if (flags & 2) args.push_back("--no-mouse");
  if (!script.keys.empty()) {
    args.push_back("--keys");
    args.push_back(script.keys);
  }
  args.push_back("--");
  args.push_back(plot);
  if (flags & 4) args.push_back(listing);
  const int code = pv::RunProgram(args);

  Verdict v;
  v.detail = "exit " + std::to_string(code) + ", --keys \"" + script.keys + "\"";
  const bool refusal = code == 3 || code == 5 || code == 101;
  if (code != 0 && !(script.refusedShot && refusal)) {
    v.ok = false;
    v.detail += ": not the exit code of a run that ends";
  } else if (FileBytes(plot) != plotBytes) {
    v.ok = false;
    v.detail += ": the plot file was changed";
  } else if (flags & 4) {
    const std::vector<uint8_t> text = FileBytes(listing);
    if (text.size() < 2 || text[text.size() - 2] != '\r' || text.back() != '\n') {
      v.ok = false;
      v.detail += ": the listing is not a whole listing";
    }
  }
  return v;
}

}  // namespace pvfuzz
