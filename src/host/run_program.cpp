// The host front end: the command line of the Linux program, its usage
// text and streams, and one run of the viewer from arguments to exit code.
#include "host/run_program.h"

#include <charconv>
#include <cstdio>

#include "host/export_run.h"
#include "input/main_program.h"
#include "input/run_reset.h"
#include "input/plot_reader.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "interact/commands.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "screen/panel_window.h"

namespace pv {

namespace {

// A command line the program cannot run with (as the BSD sysexits name it).
constexpr int kUsageExit = 64;

// Goes to standard output for --help and to standard error after a message. It must be printed
// through "%s" or fputs, not as a format itself: the loop in the examples contains a percent sign
// that printf would take for a conversion.
constexpr const char* kUsage =
    "usage: pltview [options] PLOTFILE [LISTINGFILE]\n"
    "  --ega                emulate the 640 x 350 screen\n"
    "  --no-mouse           run as if no mouse driver were installed\n"
    "  --headless           no window; draw in memory (scripts, tests, export)\n"
    "  --keys \"TOKENS\"      input to deliver before live input, in order\n"
    "  --screenshot FILE    save the screen as PNG (FILE.png) when the program ends\n"
    "  --scale N            window scale factor; screenshots too, N x N pixels each\n"
    "  --export OUT         write the plot to OUT (.svg .pdf .png .gbr) and end:\n"
    "    --size WxH | --dpi N   PNG size, or resolution (default 300 dpi)\n"
    "    --colours LIST         only the records of these P-CAD colour numbers\n"
    "    --background black|white\n"
    "    --window X1,Y1,X2,Y2   part of the plot, in drawing units\n"
    "  --help, --version\n"
    "\n"
    "examples:\n"
    "  pltview board.plt\n"
    "  pltview --headless --keys \"PgDn PgDn wait:500 shot:zoomed.png\" board.plt\n"
    "  pltview --export board.pdf board.plt\n"
    "  for f in plots/*.plt; do pltview --export \"${f%.*}.svg\" \"$f\"; done\n"
    "\n"
    "In the window the mouse wheel zooms about the pointer, a plot file dropped\n"
    "on it is opened in place of the one shown, and a plot file rewritten on disk\n"
    "is drawn again by itself.\n"
    "The keys, the --keys tokens, the files and the exit codes: man pltview\n";

// What ParseCommandLine collects. --help and --version are just noted here and acted on after the
// whole line has passed, so a mistake elsewhere on the line wins over them.
struct CommandLine {
  platform::Options options;
  std::vector<std::string> positional;
  ExportRequest exportRequest;
  bool help = false;
  bool version = false;
};

// Returns false with a message when the command line cannot be used.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& cl,
                      std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as parameters, not options, and so does everything
    // after "--".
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
    // "--scale=2" becomes name "--scale" and value "2". The split is at the first equals sign, so
    // a value may contain more of them. Only names with two dashes are split; "-h=1" stays whole
    // and ends as an unknown option.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    // Uses the part after the equals sign or else the next argument, moving i on so the loop does
    // not read it again. That argument may start with a dash, which lets "--window -5,0,10,10"
    // work.
    auto takeValue = [&]() {
      if (hasValue) return true;
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Even "--ega=" with nothing behind the sign is refused, because hasValue records the sign and
    // not the text.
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
      // Several --keys options add up in order: "PgDn" and then "Esc" become "PgDn Esc". The space
      // keeps the last token of one from running into the first of the next.
      if (!cl.options.keys.empty()) cl.options.keys += ' ';
      cl.options.keys += value;
    } else if (name == "--screenshot") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --screenshot needs a file name";
        return false;
      }
      // Tested while parsing, so a name that cannot be used is reported before a run starts rather
      // than at its end.
      if (const std::string problem = platform::ScreenshotNameProblem(value); !problem.empty()) {
        error = "option --screenshot: " + problem;
        return false;
      }
      cl.options.screenshot = value;
    } else if (name == "--scale") {
      if (!takeValue()) return false;
      int n = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // The whole value must be a number: "2x" stops short of the end. A plus sign is refused
      // here, though the numbers of the export options may carry one.
      if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > 16) {
        error = "option --scale needs a whole number from 1 to 16, not " +
                cp866::ForMessage(value, true);
        return false;
      }
      // At least 1, so that CheckExportRequest can take any scale other than 0 as one that was
      // given.
      cl.options.scale = n;
    } else if (IsExportOption(name)) {
      // Whichever of the two fails has already set the message.
      if (!takeValue() || !TakeExportOption(name, value, cl.exportRequest, error)) return false;
    } else {
      // Mended: cut when long, as the values above are; an argument can be
      // 128 KB.
      error = "unknown option " + cp866::ForMessage(a, false);
      return false;
    }
  }
  // Waits until the loop is done, since options may come in any order and the count of parameters
  // is part of the test.
  if (!CheckExportRequest(cl.exportRequest, cl.options, cl.positional.size(), error))
    return false;
  if (cl.positional.size() > 2) {
    error = "too many parameters (a plot file and a listing file at most)";
    return false;
  }
  return true;
}

}  // namespace

// The loop runs the viewer once for each plot shown: a dropped file goes round again, and a
// dos::ProgramExit leaves with its code. Even the normal end of MainProgram goes through
// dos::Exit(0).
int RunProgram(const std::vector<std::string>& args) {
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(args, cl, error)) {
    std::fprintf(stderr, "pltview: %s\n%s", error.c_str(), kUsage);
    return kUsageExit;
  }
  if (cl.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cl.version) {
    std::fputs("pltview " PLTVIEW_VERSION "\n", stdout);
    return 0;
  }
  std::string plot = cl.positional.size() > 0 ? cl.positional[0] : "";
  std::string listing = cl.positional.size() > 1 ? cl.positional[1] : "";
  // Leaves before the loop; RunExport resets and shuts down the platform itself, so the Shutdown
  // below is not needed for it.
  if (!cl.exportRequest.out.empty()) return RunExport(cl.exportRequest, plot, listing);
  bool keepScreen = false;
  int code = 0;
  for (;;) {
    // keepScreen is false for the first run and true after a drop, which is how the window
    // outlives the reset.
    if (!ResetRun(cl.options, &error, keepScreen)) {
      std::fprintf(stderr, "pltview: %s\n", error.c_str());
      return kUsageExit;
    }
    SetParameters(plot, listing);
    try {
      MainProgram();
      break;
    } catch (const dos::ProgramExit& e) {
      code = e.code;
      break;
    } catch (const platform::OpenRequest& request) {
      // A plot dropped on the window: the program runs again with it, as if
      // started with it, in the same window; the script was the first run's.
      plot = request.hostPath;
      // The listing was named for the first plot; kept, it would be asked for again with the
      // dropped one.
      listing.clear();
      cl.options.keys.clear();
      keepScreen = true;
    }
  }
  // Mended: a screenshot that was asked for and not written is a failed
  // run, with the number of its cause (a shot: token failed silently).
  const int screenshotFailure = platform::Shutdown();
  // The run's own code comes first: after a run that ended with 100, a failed screenshot does not
  // change the result.
  if (code == 0) code = screenshotFailure;
  return code;
}

}  // namespace pv
