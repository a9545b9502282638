// The built program run as a user runs it: command line, messages on the
// console and exit codes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plot_builder.h"
#include "program_run.h"
#include "temp_dir.h"

namespace {

using programrun::Outcome;
using programrun::Quote;

// Each test gets its own fixture and so its own temporary directory; files saved by one test are
// not seen by another. dir_ is initialised from tmp_ and must stay declared after it.
class CliTest : public ::testing::Test {
 protected:
  // Runs the program in the test's directory with the given standard input.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
    return programrun::Run(dir_, args, input, envPrefix_);
  }
  testtmp::TempDir tmp_;
  const std::string dir_ = tmp_.path();
  // Empty except in the test that takes the display away; it applies to each later Run of the same
  // test.
  std::string envPrefix_;
};

// Asking for help is not an error: the text goes to standard output with code 0, while a bad
// command line gets code 64 and its usage text on standard error.
TEST_F(CliTest, HelpAndVersion) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("pltview [options] PLOTFILE [LISTINGFILE]"), std::string::npos);
  EXPECT_NE(help.out.find("--screenshot FILE"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("pltview ") + PLTVIEW_VERSION + "\n");
}

// No plot named A exists here, and a missing plot ends with 100, so code 64 shows that the command
// line is rejected before any file is looked for. Standard output must stay empty, which means not
// even the banner was printed.
TEST_F(CliTest, CommandLinesThatCannotRun) {
  // Each message is matched as a part of standard error, so a case gives just the words that tell
  // it apart. The last one also checks that a 5000-character name is cut short with dots.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus", "A"}, "unknown option --bogus"},
      {{"-x", "A"}, "unknown option -x"},
      {{"A", "B", "C"}, "too many parameters"},
      {{"--", "A", "B", "C"}, "too many parameters"},
      {{"--scale", "zero", "A"}, "--scale"},
      {{"--scale", "0", "A"}, "--scale"},
      {{"--scale=3x", "A"}, "--scale"},
      {{"A", "--keys"}, "--keys needs a value"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--headless=yes", "A"}, "takes no value"},
      {{"--headless", "--keys", "F1 NoSuchKey", "A"}, "NoSuchKey"},
      // Screenshots are PNG files; the export writes the other formats.
      {{"--headless", "--screenshot", "out.svg", "A"}, "'out.svg' does not end in .png (other formats and sizes: --export OUT)"},
      {{"--headless", "--screenshot", "out.png.pdf", "A"}, "--export"},
      {{"--headless", "--screenshot", "png", "A"}, "--export"},
      {{"--headless", "--keys", "a shot:out.gbr b", "A"}, "shot: screenshots are PNG files: 'out.gbr'"},
      {{"--headless", "--keys", "shot:" + std::string(5000, 'x'), "A"}, "xxx...' does not end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.message);
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.code, 64);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_NE(Run({"--bogus"}).err.find("usage: pltview"), std::string::npos);
}

// A name on the command line is not asked for, even when its file is missing. Without one the
// program prompts up to five times; an ended input counts as empty answers, and five of them leave
// the name Invalid. An extension is replaced: NOPE.DAT is looked for as NOPE.PLT.
TEST_F(CliTest, MissingFilesAndThePrompt) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string message;
    int prompts;
  } cases[] = {
      {"missing parameter file", {"--headless", "NOPE.DAT"}, "", "Input file NOPE.PLT not exist ! \n", 0},
      {"five empty answers", {"--headless"}, "", "Input file Invalid.PLT not exist ! \n", 5},
      {"answer at the fifth prompt", {"--headless"}, "\n\n\n\nGONE\n", "Input file GONE.PLT not exist ! \n", 5},
      // Names are used whole, however long.
      {"long path", {"--headless", "AAA/" + std::string(37, 'D') + "/X"}, "",
       "Input file AAA/" + std::string(37, 'D') + "/X.PLT not exist ! \n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = Run(c.args, c.input);
    EXPECT_EQ(o.code, 100);
    // rfind with position 0 can match only at the start, so this asserts that the output begins
    // with the banner.
    EXPECT_EQ(o.out.rfind("*.PLT file viewer with font drawing /EGA,VGA/  v 0.07 (beta), Tesmar\n", 0), 0u)
        << o.out;
    // Counts the prompts by searching again from one past the last match.
    int prompts = 0;
    for (auto p = o.out.find("Input file name : "); p != std::string::npos;
         p = o.out.find("Input file name : ", p + 1))
      ++prompts;
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
    // No colour codes when the output is not a terminal.
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
  }
}

// Each case overwrites PLAN.PLT and opens it as "plan", so the lookup must add the extension and
// ignore case. A stray last byte is tolerated (code 0), while an empty file, a single byte or a
// wrong first word gives 100.
TEST_F(CliTest, PlotFilesOfEveryShape) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {"valid", plotbuild::Plot().Header(0, 0, 1000, 1000).Segment(0, 0, 1000, 1000, 10).bytes, 0},
      {"header only", plotbuild::Plot().Header(0, 0, 1000, 1000).bytes, 0},
      {"odd length", [] { auto b = plotbuild::Plot().Header(0, 0, 9, 9).bytes; b.push_back(0xA8); return b; }(), 0},
      {"empty", {}, 100},
      {"one byte", {0x4E}, 100},
      {"bad magic", plotbuild::Plot().Words({0x0000, 4, 0, 0, 100, 100, 2, 25}).bytes, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plotbuild::Plot p;
    // Sets the bytes directly, so that shapes the builder would not produce can be saved.
    p.bytes = c.bytes;
    ASSERT_TRUE(p.Save(dir_ + "/PLAN.PLT"));
    const Outcome o = Run({"--headless", "plan"});
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.err, "");
    // Rejected files end without a message of their own.
    EXPECT_EQ(o.out, "*.PLT file viewer with font drawing /EGA,VGA/  v 0.07 (beta), Tesmar\n");
  }
}

// With only owner_read set, opening the plot for writing fails for an ordinary user, so code 0
// shows that reading is all the program needs.
TEST_F(CliTest, ReadOnlyPlotIsShown) {
  ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Save(dir_ + "/RO.PLT"));
  std::filesystem::permissions(dir_ + "/RO.PLT", std::filesystem::perms::owner_read);
  EXPECT_EQ(Run({"--headless", "RO"}).code, 0);
}

TEST_F(CliTest, ListingFile) {
  ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Segment(1, 1, 5, 5, 1).Save(dir_ + "/A.PLT"));
  const Outcome o = Run({"--headless", "A", "A.LST"});
  EXPECT_EQ(o.code, 0);
  EXPECT_GT(std::filesystem::file_size(dir_ + "/A.LST"), 100u);
  // A listing that names the plot itself is refused; the plot is kept.
  const auto size = std::filesystem::file_size(dir_ + "/A.PLT");
  // Spelt in lower case, so the refusal must recognise the same file under another spelling. The
  // size taken before the run shows that the plot was not truncated.
  const Outcome self = Run({"--headless", "A", "a.plt"});
  EXPECT_EQ(self.code, 5);
  EXPECT_NE(self.err.find("listing"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/A.PLT"), size);
}

// Without the "--" the name -dash would be taken for an option, as -x is in the command line
// cases.
TEST_F(CliTest, OptionsEndAndNamesInUtf8) {
  ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Save(dir_ + "/-dash.PLT"));
  EXPECT_EQ(Run({"--headless", "--", "-dash"}).code, 0);
  ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Save(dir_ + "/план.PLT"));
  EXPECT_EQ(Run({"--headless", "план"}).code, 0);
}

TEST_F(CliTest, WithoutADisplayAWindowedRunSaysSoAndEnds) {
  ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Save(dir_ + "/W.PLT"));
  // With both display variables and any chosen SDL driver unset, only a default Wayland socket
  // could still be found; XDG_RUNTIME_DIR points at the test's directory, which has none.
  envPrefix_ = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir_ + " ";
  const Outcome o = Run({"W"});
  EXPECT_EQ(o.code, 1);
  // The message is expected on standard output, because the graphics start failed before the
  // console was moved to the graphics screen.
  EXPECT_NE(o.out.find("Graphics init error: "), std::string::npos) << o.out;
}

TEST_F(CliTest, Screenshot) {
  ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Save(dir_ + "/S.PLT"));
  EXPECT_EQ(Run({"--headless", "--screenshot", "s.png", "S"}).code, 0);
  // file_size throws when the file is missing, so this line also fails the test if no picture was
  // written.
  EXPECT_GT(std::filesystem::file_size(dir_ + "/s.png"), 0u);
  // A picture that cannot be written must not pass silently: the run has to end with a nonzero
  // code and say something on standard error, whatever the exact words.
  const Outcome bad = Run({"--headless", "--screenshot", "no/such/dir/s.png", "S"});
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.err, "");
}

}  // namespace
