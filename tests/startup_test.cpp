// Start-up: the plot file name rules, the prompt, the existence test, size
// and date, and the listing file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/plot_reader.h"
#include "input/run_reset.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "plot_builder.h"
#include "render/structure_listing.h"
#include "temp_dir.h"

namespace {

// The extension is cut at the first dot after the directory part, so A.B.C gives A.PLT, while the
// dot in C:\DIR.X\FILE stays because it belongs to a folder. The new extension is in capitals
// however the name was typed. The cut to 8 counts characters, not UTF-8 bytes: the Cyrillic name
// keeps 8 letters and signs, which take 15 bytes. A base name of exactly 8, such as "my board",
// gives a single candidate.
TEST(PlotNameTest, NameRules) {
  struct Case {
    const char* parameter;
    std::vector<std::string> names;  // in the order they are tried
  } cases[] = {
      {"DEMO", {"DEMO.PLT"}},
      {"demo.plt", {"demo.PLT"}},
      {"C:\\WORK\\DEMO.DAT", {"C:\\WORK\\DEMO.PLT"}},
      {"A.B.C", {"A.PLT"}},
      {"C:\\DIR.X\\FILE", {"C:\\DIR.X\\FILE.PLT"}},
      {"A:NAME.EXT", {"A:NAME.PLT"}},
      {"samples/DEMO", {"samples/DEMO.PLT"}},
      {"dir\\", {"dir\\.PLT"}},
      {".plt", {".PLT"}},
      {"", {".PLT"}},
      // A base name longer than 8 characters is tried as given, then in its
      // 8-character DOS form.
      {"LONGBASENAME.PLT", {"LONGBASENAME.PLT", "LONGBASE.PLT"}},
      {"keyboard_rev2.plt", {"keyboard_rev2.PLT", "keyboard.PLT"}},
      {"../plots.d/board.v2.plt", {"../plots.d/board.PLT"}},
      {"Плата-управления.plt", {"Плата-управления.PLT", "Плата-уп.PLT"}},
      // The directory part is never cut, however long.
      {"/a/very/long/directory/name/for/testing/ab",
       {"/a/very/long/directory/name/for/testing/ab.PLT"}},
      {"/a/very/long/directory/name/for/xy/BOARD.X",
       {"/a/very/long/directory/name/for/xy/BOARD.PLT"}},
      {"/in a folder/with spaces/my board.plt", {"/in a folder/with spaces/my board.PLT"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pv::PlotNameCandidates(c.parameter), c.names) << c.parameter;
    // The single-name form must agree with the first candidate. front() needs a non-empty list, so
    // a new case must name at least one file.
    EXPECT_EQ(pv::PlotNameFromParameter(c.parameter), c.names.front()) << c.parameter;
  }
}

// Start-up keeps its results in the globals of pv (startup, view, reader, listingFile), so each
// test begins from ResetRun and the checks read those globals after Run.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Options options;
    options.headless = true;
    std::string error;
    ASSERT_TRUE(pv::ResetRun(options, &error)) << error;
  }
  // Both files are closed here, before the platform goes down and before the destructor of tmp_
  // deletes the folder that holds them. The listing is open only after a run with a second
  // parameter, hence the test.
  void TearDown() override {
    pv::reader.stream.Close();
    if (pv::listingFile.IsOpen()) pv::listingFile.Close();
    platform::Shutdown();
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The content is filler, as these tests look at names, sizes and dates only. A failed save ends
  // this helper but not the test that called it.
  void Write(const std::string& name, std::size_t bytes) {
    plotbuild::Plot p;
    p.bytes.assign(bytes, 0x41);
    ASSERT_TRUE(p.Save(Path(name)));
  }
  // Runs start-up; the exit code, or -1 when it returned.
  int Run(const std::string& first, const std::string& second = {}) {
    // Parameters must be set before StartUp runs. An empty first one makes it prompt for the name.
    pv::SetParameters(first, second);
    try {
      pv::StartUp();
    } catch (const dos::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    // The search resumes one byte after each match, so overlapping matches would count separately.
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
  testtmp::TempDir tmp_;
  // Initialised from tmp_, so it must stay declared after it.
  const std::string dir_ = tmp_.path();
};

TEST_F(StartUpTest, FiveEmptyAnswersReportInvalidMissing) {
  // There are more lines here than the five prompts take, so a sixth prompt would find an answer
  // and show up in the count below.
  dos::ConsoleCapture console("\n\n\n\n\n\nNEVER\n");
  const uint64_t start = dos::Clock();
  EXPECT_EQ(Run(""), 100);
  const std::string out = console.Output();
  EXPECT_EQ(Count(out, "Input file name : "), 5);
  EXPECT_NE(out.find("Input file Invalid.PLT not exist ! \n"), std::string::npos) << out;
  // The two tones last 200 and 300 ms.
  EXPECT_EQ(dos::Clock() - start, 500u);
}

TEST_F(StartUpTest, AnswerAtTheFifthPromptIsUsed) {
  Write("PLAN.PLT", 21);
  // Four empty answers use up four prompts and the fifth gets the path. Its .dat is replaced by
  // .PLT like the extension of a parameter.
  dos::ConsoleCapture console("\n\n\n\n" + Path("plan.dat") + "\n");
  EXPECT_EQ(Run(""), -1);
  EXPECT_EQ(Count(console.Output(), "Input file name : "), 5);
  // The typed name keeps its case; the case-insensitive lookup finds it.
  EXPECT_EQ(pv::startup.plotFileName, Path("plan.PLT"));
  EXPECT_EQ(pv::startup.fileBytes, 20);  // the odd byte is not counted
  EXPECT_EQ(pv::reader.bytesLeft, 20);
  EXPECT_FALSE(pv::view.listingOn);
}

TEST_F(StartUpTest, MessagesAndColoursOnATerminal) {
  // The empty lines are bait: a name given as a parameter is not asked for again when its file is
  // missing, so they stay unread.
  dos::ConsoleCapture console("\n\n\n\n\n", /*terminal=*/true);
  EXPECT_EQ(Run(Path("none")), 100);
  const std::string out = console.Output();
  EXPECT_EQ(out.find("\x1b[0;31m*.PLT file viewer with font drawing /EGA,VGA/  v 0.07 (beta), Tesmar"),
            0u) << out;
  EXPECT_EQ(Count(out, "Input file name : "), 0);
  // Magenta text, the name in blinking yellow, then the normal attribute.
  const std::string name = Path("none.PLT");
  EXPECT_NE(out.find("\x1b[0;35mInput file \x1b[0m\x1b[0;93;5m" + name +
                     "\x1b[0m\x1b[0;35m not exist !\x1b[0m \n"),
            std::string::npos) << out;
  // Attribute 7 is light grey on black, the DOS default, so no message colour is left behind.
  EXPECT_EQ(dos::TextAttr(), 7);
}

TEST_F(StartUpTest, PromptIsGreenAndTheAnswerYellow) {
  Write("X.PLT", 16);
  dos::ConsoleCapture console(Path("X") + "\n", /*terminal=*/true);
  EXPECT_EQ(Run(""), -1);
  EXPECT_NE(console.Output().find("\x1b[0;32mInput file name : \x1b[0m\x1b[0;93m" + Path("X")),
            std::string::npos) << console.Output();
  EXPECT_EQ(dos::TextAttr(), 7);
}

TEST_F(StartUpTest, LongNamesAreUsedWholeAndTheDosFormIsTriedSecond) {
  const std::string deep = Path(std::string(60, 'D'));
  ASSERT_TRUE(std::filesystem::create_directory(deep));
  Write(std::string(60, 'D') + "/keyboard_rev2.PLT", 18);
  Write(std::string(60, 'D') + "/keyboard.PLT", 40);
  Write(std::string(60, 'D') + "/lonelynm.PLT", 20);
  struct Case {
    std::string parameter;
    std::string opened;
    int32_t bytes;
  } cases[] = {
      {deep + "/keyboard_rev2.plt", deep + "/keyboard_rev2.PLT", 18},
      {deep + "/keyboard", deep + "/keyboard.PLT", 40},
      {deep + "/lonelynmaybe", deep + "/lonelynm.PLT", 20},  // the 8.3 habit still works
  };
  for (const Case& c : cases) {
    for (bool prompt : {false, true}) {
      SCOPED_TRACE(c.parameter + (prompt ? " typed" : ""));
      dos::ConsoleCapture console(prompt ? c.parameter + "\n" : "");
      EXPECT_EQ(Run(prompt ? "" : c.parameter), -1) << console.Errors();
      EXPECT_EQ(pv::startup.plotFileName, c.opened);
      EXPECT_EQ(pv::startup.fileBytes, c.bytes);
      // SetUp runs once per test, not once per round, so what the last run left is cleared by
      // hand.
      pv::reader = pv::PlotReader{};
      pv::startup = {};
    }
  }
  // Missing: the name as tried first, whole, and the host's reason.
  dos::ConsoleCapture console;
  EXPECT_EQ(Run(deep + "/nothing_here"), 100);
  EXPECT_NE(console.Output().find("Input file " + deep + "/nothing_here.PLT not exist"),
            std::string::npos)
      << console.Output();
  // Only the name and colon are compared, since the wording of the reason belongs to the host.
  EXPECT_NE(console.Errors().find(deep + "/nothing_here.PLT: "), std::string::npos)
      << console.Errors();
}

TEST_F(StartUpTest, ExistenceSizeAndStamp) {
  struct Case {
    const char* what;
    std::size_t bytes;
    int32_t fileBytes;
  } cases[] = {{"empty", 0, 0}, {"one byte", 1, 0}, {"odd length", 17, 16}, {"even", 4000, 4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("S.PLT", c.bytes);
    dos::ConsoleCapture console;
    EXPECT_EQ(Run(Path("S")), -1);
    EXPECT_EQ(pv::startup.fileBytes, c.fileBytes);
    EXPECT_TRUE(pv::view.firstPass);
  }
  // The stamp in startup comes from the last round of the loop, so the file must not be written
  // again before this point.
  struct stat st {};
  ASSERT_EQ(stat(Path("S.PLT").c_str(), &st), 0);
  tm local{};
  localtime_r(&st.st_mtime, &local);
  const dos::FileStamp& s = pv::startup.plotFileStamp;
  // The C library counts years from 1900 and months from 0, the stamp from year 0 and month 1.
  EXPECT_EQ(s.year, local.tm_year + 1900);
  EXPECT_EQ(s.month, local.tm_mon + 1);
  EXPECT_EQ(s.day, local.tm_mday);
  EXPECT_EQ(s.minute, local.tm_min);
  // DOS file times hold seconds in steps of two, so 37 becomes 36.
  EXPECT_EQ(s.second, local.tm_sec / 2 * 2);
}

TEST_F(StartUpTest, ReadOnlyPlotIsShownNotReportedMissing) {
  Write("RO.PLT", 16);
  // Opening the plot for reading and writing would normally fail with this mode, and the file
  // would then look missing.
  ASSERT_EQ(chmod(Path("RO.PLT").c_str(), 0444), 0);
  dos::ConsoleCapture console;
  EXPECT_EQ(Run(Path("RO")), -1);
  EXPECT_EQ(console.Output().find("not exist"), std::string::npos);
  EXPECT_EQ(pv::startup.fileBytes, 16);
}

TEST_F(StartUpTest, ListingFileOnlyWithASecondParameter) {
  Write("P.PLT", 16);
  {
    // The block ends this capture before the next one begins.
    dos::ConsoleCapture console;
    EXPECT_EQ(Run(Path("P")), -1);
    EXPECT_FALSE(pv::view.listingOn);
    EXPECT_FALSE(pv::listingFile.IsOpen());
  }
  // An existing listing is emptied, even before the plot is looked at.
  Write("OLD.TXT", 300);
  dos::ConsoleCapture console;
  EXPECT_EQ(Run(Path("P"), Path("OLD.TXT")), -1);
  EXPECT_TRUE(pv::view.listingOn);
  EXPECT_EQ(pv::startup.listingFileName, Path("OLD.TXT"));
  EXPECT_TRUE(pv::listingFile.IsOpen());
  // Start-up itself empties the file: 300 bytes were in it, and none are left when Run returns.
  EXPECT_EQ(std::filesystem::file_size(Path("OLD.TXT")), 0u);
}

TEST_F(StartUpTest, ListingThatNamesThePlotIsRefusedBeforeTruncating) {
  Write("SELF.PLT", 40);
  // The same file is spelled three ways: exactly, in another case, and through a "./" step.
  // Comparing the two names as plain text would catch only the first.
  for (const std::string& listing : {Path("SELF.PLT"), Path("self.plt"), dir_ + "/./SELF.PLT"}) {
    SCOPED_TRACE(listing);
    dos::ConsoleCapture console;
    EXPECT_EQ(Run(Path("SELF"), listing), dos::errAccessDenied);
    EXPECT_NE(console.Errors().find("listing"), std::string::npos);
    // Opening the listing for writing would have emptied the plot, so the full 40 bytes show that
    // the refusal came first.
    EXPECT_EQ(std::filesystem::file_size(Path("SELF.PLT")), 40u);
    EXPECT_FALSE(pv::listingFile.IsOpen());
  }
}

// The plot has to be found before the listing is created, or a mistyped name would leave an empty
// file behind.
TEST_F(StartUpTest, MissingPlotCreatesNoListing) {
  dos::ConsoleCapture console;
  EXPECT_EQ(Run(Path("GONE"), Path("L.TXT")), 100);
  EXPECT_FALSE(std::filesystem::exists(Path("L.TXT")));
}

}  // namespace
