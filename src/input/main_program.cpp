#include "input/main_program.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "input/plot_reader.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "interact/commands.h"
#include "interact/navigation.h"
#include "interact/pointer_poll.h"
#include "interact/rubber_band.h"
#include "interact/scroll_bars.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"
#include "render/structure_listing.h"
#include "screen/info_windows.h"
#include "screen/panel_window.h"

namespace pv {

namespace {

// A command line the program cannot run with (as the BSD sysexits name it).
constexpr int kUsageExit = 64;

constexpr const char* kUsage =
    "usage: pltview [options] PLOTFILE [LISTINGFILE]\n"
    "  --ega                emulate the 640 x 350 screen\n"
    "  --no-mouse           run as if no mouse driver were installed\n"
    "  --headless           no window; draw in memory (scripts, tests, export)\n"
    "  --keys \"TOKENS\"      input to deliver before live input, in order\n"
    "  --screenshot FILE    save the screen as PNG when the program ends\n"
    "  --scale N            window scale factor\n"
    "  --help, --version\n";

void SetDrawingViewport() {
  bgi::setviewport(view.areaLeft, view.areaTop, view.areaRight, view.areaBottom,
                   true);
}

// The rectangle round the ViewWindow: white dashed while the whole plot's
// left edge is shown, light red centre line otherwise.
void DrawViewFrame() {
  const Pixel a = ToPixel(view.viewLeft, view.viewBottom);
  const Pixel b = ToPixel(view.viewRight, view.viewTop);
  if (view.viewLeft == view.plotLeft) {
    bgi::setcolor(15);
    bgi::setlinestyle(bgi::DASHED_LINE, 0x00C3, bgi::THICK_WIDTH);
  } else {
    bgi::setcolor(12);
    bgi::setlinestyle(bgi::CENTER_LINE, 0x00C3, bgi::THICK_WIDTH);
  }
  bgi::rectangle(a.x, a.y, b.x, b.y);
  bgi::setlinestyle(bgi::SOLID_LINE, 0x00C3, bgi::NORM_WIDTH);
}

[[noreturn]] void EndInTextMode(int code) {
  bgi::closegraph();
  dos::SetTextMode(startup.savedTextMode);
  dos::Exit(code);
}

struct CommandLine {
  platform::Options options;
  std::vector<std::string> positional;
  bool help = false;
  bool version = false;
};

// Returns false with a message when the command line cannot be used.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& cl,
                      std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      cl.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = a, value;
    bool hasValue = false;
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    auto takeValue = [&]() {
      if (hasValue) return true;
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    auto noValue = [&]() {
      if (hasValue) error = "option " + name + " takes no value";
      return !hasValue;
    };
    if (name == "--ega") {
      if (!noValue()) return false;
      cl.options.ega = true;
    } else if (name == "--no-mouse") {
      if (!noValue()) return false;
      cl.options.noMouse = true;
    } else if (name == "--headless") {
      if (!noValue()) return false;
      cl.options.headless = true;
    } else if (name == "--help" || name == "-h") {
      if (!noValue()) return false;
      cl.help = true;
    } else if (name == "--version") {
      if (!noValue()) return false;
      cl.version = true;
    } else if (name == "--keys") {
      if (!takeValue()) return false;
      if (!cl.options.keys.empty()) cl.options.keys += ' ';
      cl.options.keys += value;
    } else if (name == "--screenshot") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --screenshot needs a file name";
        return false;
      }
      cl.options.screenshot = value;
    } else if (name == "--scale") {
      if (!takeValue()) return false;
      int n = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > 16) {
        error = "option --scale needs a whole number from 1 to 16, not '" + value + "'";
        return false;
      }
      cl.options.scale = n;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (cl.positional.size() > 2) {
    error = "too many parameters (a plot file and a listing file at most)";
    return false;
  }
  return true;
}

}  // namespace

void DrawPass() {
  reader.bytesLeft = startup.fileBytes;
  reader.stream.Reset();
  bgi::setbkcolor(0);
  bgi::clearviewport();

  ReadPlotHeader();
  if (plotHeader.magic != kPlotMagic) EndInTextMode(100);
  view.plotLeft = plotHeader.plotLeft;
  view.plotBottom = plotHeader.plotBottom;
  view.plotRight = plotHeader.plotRight;
  view.plotTop = plotHeader.plotTop;

  if (view.firstPass) {
    if (view.listingOn) writeListingHeader();
    view.areaWidth = int32_t{view.areaRight} - view.areaLeft;
    view.areaHeight = int32_t{view.areaBottom} - view.areaTop;
    view.firstPass = false;
  }

  ComputeView();
  DrawViewFrame();
  RunRecordLoop();

  if (view.listingOn) writeListingTotals();
  view.listingOn = false;
}

void MainProgram() {
  view.graphicsPending = true;
  view.redrawRequested = false;
  view.warpMouse = true;
  view.clipSegments = false;

  startup.heapAtStart = dos::MaxAvail();
  StartUp();
  platform::SetWindowTitle("pltview - " + cp866::ToUtf8(startup.plotFileName));

  BuildGlyphGrid();
  PanelWindow(0, 0, 0, 0, "Программа просмотра чертежей pCAD  v.0.07"_866, MainFrame);

  view.hScroll = 0.5;
  view.vScroll = 0.5;
  view.zoom = 1.0;
  view.cursorStep = 10;
  DrawHThumb(view.hScroll);
  DrawVThumb(view.vScroll);
  ShowZoom();
  ShowStep();

  SetDrawingViewport();
  int ax = 0, ay = 0;
  bgi::getaspectratio(&ax, &ay);
  view.aspectX = static_cast<uint16_t>(ax);
  view.aspectY = static_cast<uint16_t>(ay);
  view.cursorX = static_cast<int16_t>(std::trunc(bgi::getmaxx() / 2.0));
  view.cursorY = static_cast<int16_t>(std::trunc(bgi::getmaxy() / 2.0));
  view.keepView = false;
  view.recomputeScale = true;

  do {
    DrawPass();
    bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), true);
    UpdatePointer(view.cursorX, view.cursorY);
    do {
      NavigationLoop(view.hScroll, view.vScroll, view.zoom);
      if (view.lastCommand == cmd::F1)
        ShowHelp();
      else if (view.lastCommand == cmd::Space)
        ShowDrawingInfo();
    } while (view.lastCommand != cmd::Esc && !view.redrawRequested);
    SetDrawingViewport();
  } while (view.redrawRequested);

  bgi::closegraph();
  reader.stream.Close();
  dos::SetTextMode(startup.savedTextMode);
  dos::Exit(0);
}

int RunProgram(const std::vector<std::string>& args) {
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(args, cl, error)) {
    std::cerr << "pltview: " << error << "\n" << kUsage;
    return kUsageExit;
  }
  if (cl.help) {
    std::cout << kUsage;
    return 0;
  }
  if (cl.version) {
    std::cout << "pltview " << PLTVIEW_VERSION << "\n";
    return 0;
  }
  if (!platform::Init(cl.options, &error)) {
    std::cerr << "pltview: " << error << "\n";
    return kUsageExit;
  }
  ResetViewState();
  ResetReader();
  ResetRenderState();
  ResetScreenState();
  ResetInteractState();
  SetParameters(cl.positional.size() > 0 ? cp866::FromUtf8(cl.positional[0]) : "",
                cl.positional.size() > 1 ? cp866::FromUtf8(cl.positional[1]) : "");

  int code = 0;
  try {
    MainProgram();
  } catch (const dos::ProgramExit& e) {
    code = e.code;
  }
  // A screenshot that was asked for and not written is a failed run.
  if (!platform::Shutdown() && code == 0) code = dos::errDiskWrite;
  return code;
}

}  // namespace pv
