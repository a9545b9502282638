// The light target (records_fuzz, records_replay): the plot reader, the
// record handlers and the listing alone, on a headless screen without the
// frame or any window, many thousand inputs a second.
//
// The input has the layout of the whole-program target's, so the two share
// seeds and corpus: byte 0 holds flags (bit 0 the 350-line screen, bit 1
// segment clipping, bit 2 a listing, bit 3 a second pass, bit 4 that pass
// keeps the first one's scale, as after a border pan), bytes 1..7 the view
// of the second pass (zoom, scroll positions, a selected window); the rest
// is the plot file.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "fuzz_target.h"
#include "input/plot_reader.h"
#include "input/run_reset.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/structure_listing.h"
#include "screen/panel_window.h"

namespace pvfuzz {
namespace {

constexpr std::size_t kControlBytes = 8;

// Words a pass may read beyond the file, beyond its first 8 (a header):
// the rest of a record that the end cuts off, 7 at most (a circle or arc
// whose code is the last word, or a text's 5 words and a first group).
constexpr uint64_t kOverrunWords = 7;

// A fresh headless run, as a new process would start it.
void StartHeadless(bool ega) {
  platform::Options o;
  o.headless = true;
  o.ega = ega;
  std::string error;
  if (!pv::ResetRun(o, &error)) std::abort();
}

struct Area {
  int16_t left, top, right, bottom;
};

// The DrawingArea the main frame leaves on each screen, taken once from the
// frame itself.
Area FrameArea(bool ega) {
  static Area areas[2];
  static bool known[2];
  if (!known[ega]) {
    StartHeadless(ega);
    pv::view.graphicsPending = true;
    pv::PanelWindow(0, 0, 0, 0, "", pv::MainFrame);
    areas[ega] = {pv::view.areaLeft, pv::view.areaTop, pv::view.areaRight, pv::view.areaBottom};
    bgi::closegraph();
    platform::Shutdown();
    known[ega] = true;
  }
  return areas[ega];
}

// The view of the second pass, from bytes 1..7 (zero bytes where the input
// is shorter). A zoom byte below 128 steps by fifths as PgDn and PgUp do;
// above, the zoom doubles every four steps up to 2^31, as chains of bands
// reach. Bytes 4..7 select a part of the plot window as a band does.
void SetSecondView(const uint8_t* c, bool keepScale) {
  pv::ViewState& v = pv::view;
  v.zoom = c[1] < 128 ? 0.2 + 0.2 * c[1] : std::exp2((c[1] - 128) / 4.0);
  v.hScroll = c[2] / 255.0;
  v.vScroll = c[3] / 255.0;
  v.recomputeScale = !keepScale;
  v.keepView = c[4] < c[5] && c[6] < c[7];
  if (!v.keepView) return;
  const auto at = [](int16_t low, int16_t high, uint8_t f) {
    return static_cast<int32_t>(low + (int64_t{high} - low) * f / 255);
  };
  v.viewLeft = at(v.plotLeft, v.plotRight, c[4]);
  v.viewRight = at(v.plotLeft, v.plotRight, c[5]);
  v.viewBottom = at(v.plotBottom, v.plotTop, c[6]);
  v.viewTop = at(v.plotBottom, v.plotTop, c[7]);
  const double shown = static_cast<double>(v.viewRight) - v.viewLeft;
  const double q = shown != 0 ? (static_cast<double>(v.plotRight) - v.plotLeft) / shown : 0;
  if (std::isfinite(q) && q != 0) v.selectionZoom = q;
}

// One drawing pass without the frame: the header, the view, every record,
// and the listing while it is on. False for a file that is no plot (the
// program ends there).
bool Pass(uint64_t& words) {
  pv::reader.stream.Reset();
  pv::startup.fileBytes = pv::WholeWordBytes(pv::reader.stream.Size());
  pv::reader.bytesLeft = pv::startup.fileBytes;
  const uint64_t before = pv::reader.wordsRead;
  pv::ReadPlotHeader();
  words = pv::reader.wordsRead - before;
  if (pv::plotHeader.magic != pv::kPlotMagic) return false;
  pv::view.plotLeft = pv::plotHeader.plotLeft;
  pv::view.plotBottom = pv::plotHeader.plotBottom;
  pv::view.plotRight = pv::plotHeader.plotRight;
  pv::view.plotTop = pv::plotHeader.plotTop;
  if (pv::view.listingOn) pv::writeListingHeader();
  pv::ComputeView();
  pv::RunRecordLoop();
  if (pv::view.listingOn) pv::writeListingTotals();
  pv::view.listingOn = false;
  words = pv::reader.wordsRead - before;
  return true;
}

// A listing is closed after the first pass, whole: it ends its last line.
bool EndsItsLastLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() < 2) return false;
  in.seekg(-2, std::ios::end);
  char end[2] = {};
  in.read(end, 2);
  return in && end[0] == '\r' && end[1] == '\n';
}

}  // namespace

Verdict CheckOne(const uint8_t* data, std::size_t size) {
  uint8_t control[kControlBytes] = {};
  std::copy_n(data, std::min(size, kControlBytes), control);
  const bool ega = control[0] & 1, listing = control[0] & 4;
  const Area area = FrameArea(ega);
  const std::size_t skip = std::min(size, kControlBytes);
  const std::string plot = WriteScratch("IN.PLT", data + skip, size - skip);
  static const std::string listingPath = ScratchDir() + "/OUT.LST";

  StartHeadless(ega);
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  pv::ViewState& v = pv::view;
  v.areaLeft = area.left;
  v.areaTop = area.top;
  v.areaRight = area.right;
  v.areaBottom = area.bottom;
  v.areaWidth = int32_t{area.right} - area.left;
  v.areaHeight = int32_t{area.bottom} - area.top;
  bgi::setviewport(area.left, area.top, area.right, area.bottom, true);
  int ax = 0, ay = 0;
  bgi::getaspectratio(&ax, &ay);
  v.aspectX = static_cast<uint16_t>(ax);
  v.aspectY = static_cast<uint16_t>(ay);
  v.clipSegments = control[0] & 2;
  v.zoom = 1;
  v.hScroll = v.vScroll = 0.5;
  v.keepView = false;
  v.recomputeScale = true;

  Verdict verdict;
  uint64_t passes = 0, words = 0, wordLimit = 0;
  bool drawn = false;
  const uint64_t workBefore = bgi::workcount();
  const int code = dos::ExitCodeOf([&] {
    std::string tried, reason;
    if (const int e = pv::OpenPlotFile(plot, &tried, &reason)) {
      verdict = {false, "the plot cannot be opened: error " + std::to_string(e) + ", " + reason};
      return;
    }
    if (listing) pv::CreateListing(listingPath);
    uint64_t w = 0;
    drawn = Pass(w);
    ++passes;
    words += w;
    const uint64_t fileWords = static_cast<uint64_t>(pv::startup.fileBytes / 2);
    wordLimit = std::max<uint64_t>(fileWords, 8) + kOverrunWords;
    if (w > wordLimit) {
      verdict = {false, "a pass read " + std::to_string(w) + " words of a file of " +
                            std::to_string(fileWords)};
      return;
    }
    if (!drawn || !(control[0] & 8)) return;
    SetSecondView(control, control[0] & 16);
    Pass(w);
    ++passes;
    words += w;
    if (w > wordLimit)
      verdict = {false, "the second pass read " + std::to_string(w) + " words of a file of " +
                            std::to_string(fileWords)};
  });
  const uint64_t workAfter = bgi::workcount();
  const uint64_t work = workAfter >= workBefore ? workAfter - workBefore : workAfter;
  bgi::closegraph();
  pv::reader.stream.Close();
  const int closed = dos::ExitCodeOf([] { pv::listingFile.Close(); });
  platform::Shutdown();

  if (code != -1) verdict = {false, "the program ended with error " + std::to_string(code)};
  if (closed != -1) verdict = {false, "closing the listing ended with error " + std::to_string(closed)};
  const uint64_t workLimit = kScreensPerStep * kScreenPixels * passes + kWorkPerWord * words;
  if (verdict.ok && work > workLimit) verdict.ok = false;
  if (verdict.ok && listing && drawn && !EndsItsLastLine(listingPath))
    verdict = {false, "the listing does not end with a line end"};
  verdict.detail = (verdict.detail.empty() ? "" : verdict.detail + "; ") + std::to_string(passes) +
                   " passes, " + std::to_string(words) + " words, work " + std::to_string(work) +
                   " of at most " + std::to_string(workLimit);
  return verdict;
}

}  // namespace pvfuzz
