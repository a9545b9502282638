/*
 * Writes one plot as a picture or as Gerber data without opening a screen, and checks the options
 * that ask for it. TakeExportOption fills an ExportRequest option by option, CheckExportRequest
 * then judges the combination, and RunExport does the work through Export. The plot is read
 * through the globals the viewer shares (startup, reader, plotHeader, view), so the reset comes
 * before anything else, and the plot file must be open before ReadPlot. Failures come back as
 * return codes or as a thrown dos::ProgramExit; RunExport turns both into the exit code.
 */
#include "host/export_run.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "export/gerber_writer.h"
#include "export/picture.h"
#include "host/modules.h"
#include "input/plot_reader.h"
#include "input/run_reset.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/outputs.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/structure_listing.h"

namespace pv {

namespace {

// The same number as kUsageExit in run_program.cpp. It also stands for a refused reset and for a
// page that cannot be planned.
constexpr int kBadCommandLine = 64;
// The painter of pictures cannot be loaded (as the BSD sysexits name a
// service that is not there).
constexpr int kNoPainter = 69;
// The viewer's DrawPass ends with this code too when the header's magic is wrong.
constexpr int kBadPlot = 100;
// --window corners: far beyond any plot, small enough for every page.
constexpr int64_t kMaxWindowCoordinate = 1000000;

void Report(const std::string& message) {
  std::fprintf(stderr, "pltview: %s\n", message.c_str());
}

// from_chars reads a minus sign but no plus, so one plus is taken off first. The whole text must
// be used up: "12x", " 12" and an empty text fail, and so does a number too large for 64 bits.
bool ParseNumber(std::string_view text, int64_t& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Numbers separated by sep.
bool ParseNumbers(std::string_view text, char sep, std::vector<int64_t>& values) {
  values.clear();
  for (;;) {
    // "2,4" gives 2, then the rest "4", where no separator is found and substr takes everything
    // left. An empty piece fails in ParseNumber, so "2," and ",4" are refused.
    const std::size_t at = text.find(sep);
    int64_t v = 0;
    if (!ParseNumber(text.substr(0, at), v)) return false;
    values.push_back(v);
    if (at == std::string_view::npos) return true;
    text.remove_prefix(at + 1);
  }
}

// The record handlers draw on the export's canvas for as long as it lives.
class CanvasInUse {
 public:
  explicit CanvasInUse(PlotCanvas& canvas) { render.canvas = &canvas; }
  // Runs also when the record loop is left by an exception; the canvas is a local of the caller,
  // and render.canvas would otherwise point at a dead object.
  ~CanvasInUse() { render.canvas = nullptr; }
  CanvasInUse(const CanvasInUse&) = delete;
  CanvasInUse& operator=(const CanvasInUse&) = delete;
};

// One reading of the plot as the viewer's first drawing pass reads it,
// onto the canvas: header, records, and the listing while it is on.
void ReadPlot(PlotCanvas& canvas) {
  // Starts again from the first byte, whatever was read before: Export has already read the
  // header, and PageWindow may have run a whole measuring pass.
  reader.bytesLeft = startup.fileBytes;
  reader.stream.Reset();
  ReadPlotHeader();
  view.plotLeft = plotHeader.plotLeft;
  view.plotBottom = plotHeader.plotBottom;
  view.plotRight = plotHeader.plotRight;
  view.plotTop = plotHeader.plotTop;
  if (view.listingOn) writeListingHeader();
  {
    CanvasInUse use(canvas);
    RunRecordLoop();
  }
  if (view.listingOn) writeListingTotals();
  // The listing belongs to one pass; a further ReadPlot would otherwise write it a second time.
  view.listingOn = false;
}

// The listing as the viewer's start-up creates it; never on the export's
// own file.
void CreateExportListing(const std::string& parameter, const std::string& exportPath) {
  if (!parameter.empty() && dos::SameTarget(dos::HostPath(parameter), exportPath))
    dos::RunError(dos::errAccessDenied, "listing file " + parameter + ": is the export's file");
  CreateListing(parameter);
}

// The window of the page. The header's corners may come in either order; a
// header window without area gives way to what the records cover (a page
// must show something), and a side still empty is one drawing unit wide,
// as the viewer fits it.
Box PageWindow(const ExportRequest& request, double unitsPerInch) {
  if (request.windowGiven) return request.window;
  const PlotHeader& h = plotHeader;
  Box window = Box::Around({static_cast<double>(h.plotLeft), static_cast<double>(h.plotBottom)},
                           {static_cast<double>(h.plotRight), static_cast<double>(h.plotTop)});
  // The corners enclose no area, so the plot is read once just to collect its extent. This happens
  // before CreateExportListing, which leaves the listing to the drawing pass.
  if (window.Width() <= 0 || window.Height() <= 0) {
    // A three-hundredth of an inch in drawing units: with 1000 units to the inch, about 3.3.
    const double hairline = unitsPerInch / 300;
    BoundsWriter bounds(hairline);
    CanvasLimits limits;
    limits.hairline = hairline;
    // Takes the chosen layers as the drawing pass does, so that records left out by --colours do
    // not enlarge the page.
    ExportCanvas canvas(bounds, limits, request.layers);
    ReadPlot(canvas);
    // When no record covered anything, the header's window stays and is widened below.
    if (!bounds.Bounds().Empty()) window = bounds.Bounds();
  }
  // Widens about the middle: x0 = x1 = 200 becomes 199.5 to 200.5. A side of one unit or more is
  // left as it is.
  for (auto [lo, hi] : {std::pair{&window.x0, &window.x1}, std::pair{&window.y0, &window.y1}})
    if (*hi - *lo < 1) {
      const double mid = (*lo + *hi) / 2;
      *lo = mid - 0.5;
      *hi = mid + 0.5;
    }
  return window;
}

// The steps run from cheap refusals to writing: open the plot, check its header, load the painter,
// plan the page, and only then open the output. A bad plot or an impossible page therefore leaves
// before request.out is opened. Returns 0 only after Commit has succeeded.
int Export(const ExportRequest& request, const std::string& plotParameter,
           const std::string& listingParameter) {
  ExportFormat format = ExportFormat::Svg;
  // The result can be ignored: TakeExportOption stored the name only after this same function had
  // accepted it.
  ExportFormatOf(request.out, format);

  std::string tried, why;
  if (OpenPlotFile(plotParameter, &tried, &why) != 0) {
    Report("plot file " + tried + ": " + why);
    return kBadPlot;
  }
  reader.stream.Reset();
  // Read ahead of ReadPlot because the magic and the unit code are needed before a page can be
  // planned.
  ReadPlotHeader();
  if (plotHeader.magic != kPlotMagic) {
    Report(startup.plotFileName + " is not a plot file");
    return kBadPlot;
  }
  const double unitsPerInch = UnitsPerInch(plotHeader.unitCode);
  const bool metric = plotHeader.unitCode != kUnitEnglish;

  Page page;
  PictureFormat picture = PictureFormat::Svg;
  const PictureModule* painter = nullptr;
  // Gerber has its own writer and no page, so it needs neither the painter module nor PlanPage,
  // and works where the module cannot be loaded.
  if (format != ExportFormat::Gerber) {
    // Before anything is read further or written.
    if (!(painter = LoadPictureModule(&why))) {
      Report("cannot draw " + request.out + ": " + why);
      return kNoPainter;
    }
    picture = format == ExportFormat::Pdf   ? PictureFormat::Pdf
              : format == ExportFormat::Png ? PictureFormat::Png
                                            : PictureFormat::Svg;
    if (!PlanPage(picture, PageWindow(request, unitsPerInch), unitsPerInch, request.pixels,
                  page, &why)) {
      Report(why);
      return kBadCommandLine;
    }
  }

  dos::OutputFile out;
  // Zero means open; any other value is passed on as the exit code.
  if (const int refused = out.Open(request.out, dos::Output::Export, &why)) {
    Report("cannot write " + request.out + ": " + why);
    return refused;
  }
  CreateExportListing(listingParameter, request.out);

  bool written;
  if (format == ExportFormat::Gerber) {
    // No page means no page scale, hence the 0; pictures pass page.scale here.
    const double hairline = HairlineOf(format, 0, unitsPerInch);
    GerberWriter gerber(out.Stream(), metric, hairline);
    // Without --window the limits get a null pointer; the header's window is not consulted for
    // Gerber.
    ExportCanvas canvas(gerber,
                        GerberLimits(request.windowGiven ? &request.window : nullptr, metric,
                                     hairline),
                        request.layers);
    ReadPlot(canvas);
    written = gerber.Finish(&why);
  } else {
    PictureRequest asked;
    asked.format = picture;
    asked.out = out.Stream();
    asked.page = page;
    asked.hairline = HairlineOf(format, page.scale, unitsPerInch);
    // The ground is plain white or colour 0 of the black page. The sixteen pens are asked for with
    // the same choice, so that ink and ground are picked together.
    asked.background = request.whitePage ? 0xFFFFFF : PictureColour(0, false);
    for (int c = 0; c < 16; ++c) asked.colours[c] = PictureColour(c, request.whitePage);
    // The unique_ptr owns the painter's object. A null result and an object reporting a problem
    // both end the export before the plot is drawn.
    const std::unique_ptr<Picture> writer(painter->open(asked));
    const char* problem = writer ? writer->Problem() : "out of memory";
    if (problem) {
      Report("cannot draw " + request.out + ": " + problem);
      return dos::errNotEnoughMemory;
    }
    ExportCanvas canvas(*writer, PictureLimits(page, asked.hairline), request.layers);
    ReadPlot(canvas);
    // Null means success here, unlike gerber.Finish, which returns true; both are brought to the
    // one flag.
    const char* failed = writer->Finish();
    written = failed == nullptr;
    if (failed) why = failed;
  }
  // Returns ahead of Commit, so an output whose writing failed is not committed.
  if (!written) {
    Report("cannot write " + request.out + ": " + why);
    return dos::errDiskWrite;
  }
  if (const int failed = out.Commit(&why)) {
    Report("cannot write " + request.out + ": " + why);
    return failed;
  }
  return 0;
}

}  // namespace

// Must list the same names as the branches of TakeExportOption: a name accepted here without a
// branch there would be taken with its value and have no effect.
bool IsExportOption(const std::string& name) {
  return name == "--export" || name == "--size" || name == "--dpi" || name == "--colours" ||
         name == "--background" || name == "--window";
}

// A repeated option replaces its earlier value; two --colours lists are not joined.
bool TakeExportOption(const std::string& name, const std::string& value, ExportRequest& r,
                      std::string& error) {
  std::vector<int64_t> n;
  if (name == "--export") {
    ExportFormat format;
    if (value.empty() || !ExportFormatOf(value, format)) {
      error = "option --export needs a file ending in .svg, .pdf, .png or .gbr, not " +
              cp866::ForMessage(value, true);
      return false;
    }
    r.out = value;
    return true;
  }
  if (name == "--size") {
    const std::size_t x = value.find_first_of("xX");
    int64_t w = 0, h = 0;
    // The order of the tests matters: both sides are limited before w * h is formed. "800x600"
    // splits at index 3; "800x600x2" fails because "600x2" is not a number.
    if (x == std::string::npos || !ParseNumber(std::string_view(value).substr(0, x), w) ||
        !ParseNumber(std::string_view(value).substr(x + 1), h) || w < 1 || h < 1 ||
        w > kMaxPixelSide || h > kMaxPixelSide || w * h > kMaxPixels) {
      error = "option --size needs WIDTHxHEIGHT in pixels (at most " +
              std::to_string(kMaxPixelSide) + " a side), not " + cp866::ForMessage(value, true);
      return false;
    }
    r.pixels.width = static_cast<int>(w);
    r.pixels.height = static_cast<int>(h);
  } else if (name == "--dpi") {
    int64_t dpi = 0;
    if (!ParseNumber(value, dpi) || dpi < 1 || dpi > 100000) {
      error = "option --dpi needs a whole number of dots per inch, not " +
              cp866::ForMessage(value, true);
      return false;
    }
    r.pixels.dpi = static_cast<int>(dpi);
  } else if (name == "--colours") {
    if (!ParseNumbers(value, ',', n)) {
      error = "option --colours needs P-CAD colour numbers such as 2,4, not " +
              cp866::ForMessage(value, true);
      return false;
    }
    LayerSet layers = 0;
    for (int64_t c : n) {
      if (c < 1 || c > 15) {
        error = "option --colours: P-CAD colour numbers run from 1 to 15, not " +
                std::to_string(c);
        return false;
      }
      // One bit for each colour number: "2,4" gives 4 + 16 = 20. Naming a colour twice changes
      // nothing.
      layers |= static_cast<LayerSet>(1u << c);
    }
    r.layers = layers;
  } else if (name == "--background") {
    if (value != "black" && value != "white") {
      error = "option --background needs black or white, not " + cp866::ForMessage(value, true);
      return false;
    }
    r.whitePage = value == "white";
    // Kept apart from whitePage because "black" leaves that flag at its default, and
    // CheckExportRequest must still know that the option was used.
    r.backgroundGiven = true;
  } else if (name == "--window") {
    bool ok = ParseNumbers(value, ',', n) && n.size() == 4;
    for (std::size_t i = 0; ok && i < n.size(); ++i)
      ok = n[i] >= -kMaxWindowCoordinate && n[i] <= kMaxWindowCoordinate;
    if (!ok) {
      error = "option --window needs X1,Y1,X2,Y2 in drawing units, not " +
              cp866::ForMessage(value, true);
      return false;
    }
    r.window = Box::Around({static_cast<double>(n[0]), static_cast<double>(n[1])},
                           {static_cast<double>(n[2]), static_cast<double>(n[3])});
    // "5,0,5,90" has four valid numbers but no width, so it is refused.
    if (r.window.Width() <= 0 || r.window.Height() <= 0) {
      error = "option --window needs a window with an area, not " + cp866::ForMessage(value, true);
      return false;
    }
    r.windowGiven = true;
  }
  return true;
}

bool CheckExportRequest(const ExportRequest& r, const platform::Options& viewer,
                        std::size_t positionalCount, std::string& error) {
  const bool picture = r.pixels.width > 0 || r.pixels.dpi > 0;
  // Without --export the other options would have no effect, so they are refused. --colours has no
  // flag of its own and shows by layers differing from kEveryLayer.
  if (r.out.empty()) {
    if (picture || r.backgroundGiven || r.windowGiven || r.layers != kEveryLayer) {
      error = "the options --size, --dpi, --colours, --background and --window need --export";
      return false;
    }
    return true;
  }
  ExportFormat format = ExportFormat::Svg;
  ExportFormatOf(r.out, format);
  if (r.pixels.width > 0 && r.pixels.dpi > 0) {
    error = "options --size and --dpi cannot be used together";
    return false;
  }
  if (picture && format != ExportFormat::Png) {
    error = "options --size and --dpi are for .png exports";
    return false;
  }
  if (format == ExportFormat::Gerber && r.backgroundGiven) {
    error = "option --background is not for .gbr exports";
    return false;
  }
  // --headless is not in this list and may stand beside --export, since RunExport sets it anyway.
  if (viewer.ega || viewer.noMouse || !viewer.keys.empty() || !viewer.screenshot.empty() ||
      viewer.scale != 0) {
    error = "an export opens no screen: --ega, --no-mouse, --keys, --screenshot and --scale "
            "do not go with --export";
    return false;
  }
  if (positionalCount == 0) {
    error = "an export needs a plot file";
    return false;
  }
  return true;
}

// Builds its own platform options instead of taking the command line's, then runs Export between
// the reset and the clean-up.
int RunExport(const ExportRequest& request, const std::string& plotParameter,
              const std::string& listingParameter) {
  platform::Options options;
  options.headless = true;  // no window is ever opened
  std::string error;
  if (!ResetRun(options, &error)) {
    Report(error);
    return kBadCommandLine;
  }
  // The same starting values the viewer has for its first pass; MainProgram records the free heap
  // in the same way.
  view.firstPass = true;
  startup.heapAtStart = dos::MaxAvail();

  int code = 0;
  // Code below Export may end the program by throwing; catching it here lets the stream be closed
  // and the platform shut down on that path too.
  try {
    code = Export(request, plotParameter, listingParameter);
  } catch (const dos::ProgramExit& e) {
    code = e.code;
  }
  reader.stream.Close();
  platform::Shutdown();
  return code;
}

}  // namespace pv
