// `pltview --export` as a script runs it: the built program, its exit
// codes, its silence on the standard output, its files written whole or
// not at all, and the listing it writes beside the export.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "export_support.h"
#include "plot_builder.h"

namespace {

using exporttest::Quote;
using exporttest::Slurp;
namespace fs = std::filesystem;

// Runs the built program in a scratch folder and judges it from outside, by exit code, standard
// streams and the files left behind. SetUp puts a small valid plot, A.PLT, in the folder; Run
// starts one program there and returns its code and output; Files then names whatever exists
// beyond the fixture's own files. Most tests go through these steps in that order, so a
// half-written or temporary file shows up as an unexpected name. googletest builds a new fixture
// object for each test, so no test sees another's files, but runs within one test share the
// folder.
class ExportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    plotbuild::Plot p;
    p.Header(0, 0, 1000, 800).Color(2).Segment(100, 100, 900, 700, 20).Circle(500, 400, 200, 10);
    p.Text(100, 600, "Ok", 80);
    ASSERT_TRUE(p.Save(dir_ / "A.PLT"));
  }

  // The program in the test's folder; `prefix` runs before it in the shell.
  programrun::Outcome Run(const std::vector<std::string>& args, const std::string& prefix = "") {
    return programrun::Run(dir_.path(), args, "", prefix);
  }

  // The folder's files but the plot, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // The iterator does not descend, so a file inside a subfolder is not reported; a test that
    // makes one has to look into it itself.
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (!kOwn.count(e.path().filename().string())) names.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorting gives byte order, capitals before small letters, and
    // the expected lists have to be written that way.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The plot and the files of the runs' standard streams.
  const std::set<std::string> kOwn{"A.PLT", "stdin.txt", "stdout.txt", "stderr.txt"};
  exporttest::ScratchDir dir_;
};

TEST_F(ExportCli, HelpListsTheExportOptions) {
  const programrun::Outcome o = Run({"--help"});
  EXPECT_EQ(o.code, 0);
  // Each line is looked for on its own, so other help text may change freely, but spacing and line
  // ends within these lines are fixed.
  for (const char* line :
       {"  --export OUT         write the plot to OUT (.svg .pdf .png .gbr) and end:\n",
        "    --size WxH | --dpi N   PNG size, or resolution (default 300 dpi)\n",
        "    --colours LIST         only the records of these P-CAD colour numbers\n",
        "    --background black|white\n",
        "    --window X1,Y1,X2,Y2   part of the plot, in drawing units\n"})
    EXPECT_NE(o.out.find(line), std::string::npos) << line;
}

TEST_F(ExportCli, EachFormatIsWrittenSilently) {
  const std::string plot = Slurp(dir_ / "A.PLT");
  // The last name shows that the ending is recognised in capitals too.
  for (const char* name : {"a.svg", "a.pdf", "a.png", "a.gbr", "UPPER.SVG"}) {
    const programrun::Outcome o = Run({"--export", name, "A.PLT"});
    EXPECT_EQ(o.code, 0) << name << ": " << o.err;
    EXPECT_EQ(o.out, "") << name;
    EXPECT_EQ(o.err, "") << name;
    EXPECT_GT(fs::file_size(dir_ / name), 100u) << name;
  }
  // With position 0, rfind tries only the start of the text, so this is a starts-with test.
  EXPECT_EQ(Slurp(dir_ / "a.svg").rfind("<?xml", 0), 0u);
  EXPECT_EQ(Slurp(dir_ / "a.pdf").rfind("%PDF-", 0), 0u);
  // A PNG file begins with a byte that is not text; the letters follow it at index 1.
  EXPECT_EQ(Slurp(dir_ / "a.png").substr(1, 3), "PNG");
  const std::string gbr = Slurp(dir_ / "a.gbr");
  // The Gerber header declares coordinates with two whole and three decimal digits, in inches. A
  // change of scale in the writer has to change this line too.
  EXPECT_NE(gbr.find("%FSLAX23Y23*%\n%MOIN*%"), std::string::npos);
  // M02 is Gerber's end-of-file command. Finding it in the last five characters shows that the
  // file was written to its end.
  EXPECT_EQ(gbr.substr(gbr.size() - 5), "M02*\n");
  // The plot file is read, never written; nothing else is left behind.
  EXPECT_EQ(Slurp(dir_ / "A.PLT"), plot);
  EXPECT_EQ(Files(), (std::vector<std::string>{"UPPER.SVG", "a.gbr", "a.pdf", "a.png", "a.svg"}));
}

TEST_F(ExportCli, CommandLinesThatCannotRun) {
  // `message` is only a fragment that the error output has to contain. `args` needs at least two
  // entries, since the second one labels a failure.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--export", "a.txt", "A.PLT"}, "needs a file ending in .svg, .pdf, .png or .gbr"},
      {{"--export", "", "A.PLT"}, "needs a file ending in"},
      {{"--export", "a.svg"}, "an export needs a plot file"},
      {{"--export", "a.png", "--size", "40", "A.PLT"}, "option --size needs WIDTHxHEIGHT"},
      {{"--export", "a.png", "--size", "0x10", "A.PLT"}, "option --size needs WIDTHxHEIGHT"},
      {{"--export", "a.png", "--size", "40000x10", "A.PLT"}, "option --size needs WIDTHxHEIGHT"},
      {{"--export", "a.png", "--dpi", "0", "A.PLT"}, "option --dpi needs a whole number"},
      {{"--export", "a.png", "--dpi", "300", "--size", "10x10", "A.PLT"}, "cannot be used together"},
      {{"--export", "a.svg", "--dpi", "300", "A.PLT"}, "are for .png exports"},
      {{"--export", "a.gbr", "--background", "white", "A.PLT"}, "is not for .gbr exports"},
      {{"--export", "a.svg", "--background", "grey", "A.PLT"}, "needs black or white"},
      {{"--export", "a.svg", "--colours", "2,16", "A.PLT"}, "run from 1 to 15, not 16"},
      {{"--export", "a.svg", "--colours", "2,,4", "A.PLT"}, "option --colours needs"},
      {{"--export", "a.svg", "--window", "0,0,100", "A.PLT"}, "option --window needs X1,Y1,X2,Y2"},
      {{"--export", "a.svg", "--window", "0,0,100,0", "A.PLT"}, "needs a window with an area"},
      {{"--export", "a.svg", "--window", "0,0,9000000,10", "A.PLT"}, "option --window needs"},
      {{"--dpi", "300", "A.PLT"}, "need --export"},
      {{"--export", "a.svg", "--keys", "Esc", "A.PLT"}, "do not go with --export"},
      {{"--export", "a.svg", "--ega", "A.PLT"}, "do not go with --export"},
      {{"--export", "a.svg", "A.PLT", "L.LST", "X"}, "too many parameters"},
      // A page the default resolution could hold, asked for at one it cannot.
      {{"--export", "a.png", "--dpi", "20000", "A.PLT"}, "the picture would be"},
  };
  for (const Case& c : cases) {
    const programrun::Outcome o = Run(c.args);
    EXPECT_EQ(o.code, 64) << c.args[1];
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.message << "\n" << o.err;
    EXPECT_EQ(o.out, "");
  }
  // Checked once after all the rows: had any refused command line created its export or listing,
  // the name would still be here.
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(ExportCli, MissingOrBadPlotEndsWith100AndWritesNothing) {
  // The name is given without an ending and the message below expects NONE.PLT, so the default
  // ending is added before the file is opened.
  programrun::Outcome o = Run({"--export", "a.svg", "NONE", "L.LST"});
  EXPECT_EQ(o.code, 100);
  EXPECT_NE(o.err.find("plot file NONE.PLT: No such file or directory"), std::string::npos) << o.err;
  plotbuild::Plot bad;
  // A header whose first word is wrong, which makes the file no plot although it exists and can be
  // read.
  bad.Words({0x804F, 4, 0, 0, 100, 100, 2, 25});
  ASSERT_TRUE(bad.Save(dir_ / "BAD.PLT"));
  // Every format is tried, as each must leave the output and the listing uncreated when the header
  // is refused.
  for (const char* name : {"a.svg", "a.pdf", "a.png", "a.gbr"}) {
    o = Run({"--export", name, "BAD", "L.LST"});
    EXPECT_EQ(o.code, 100) << name;
    EXPECT_NE(o.err.find("BAD.PLT is not a plot file"), std::string::npos) << o.err;
  }
  // BAD.PLT is not among the fixture's own files, so it has to go before the folder is compared
  // with an empty list.
  fs::remove(dir_ / "BAD.PLT");
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(ExportCli, UnwritableTargetsAreRefusedAndLeaveNothing) {
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "old.svg") << "old";
  struct Case {
    std::string target;
    int code;
    const char* reason;
  } cases[] = {
      {"folder", 64, "needs a file ending"},  // not even a name of the formats
      {"folder.svg/", 64, "needs a file ending"},
      {"missing/a.svg", 3, "no such folder"},
      {"old.svg/a.svg", 3, "not in a folder"},
      {"A.PLT.gbr", 0, ""},  // beside the plot: fine
  };
  // Code 64 means the name itself is refused, 3 that the folder part of the path does not lead to
  // a folder.
  for (const Case& c : cases) {
    const programrun::Outcome o = Run({"--export", c.target, "A.PLT"});
    EXPECT_EQ(o.code, c.code) << c.target << ": " << o.err;
    EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
  }
  // This directory has a valid ending, so it passes the check of the name and is refused only as a
  // target.
  fs::create_directory(dir_ / "dir.svg");
  programrun::Outcome o = Run({"--export", "dir.svg", "A.PLT"});
  EXPECT_EQ(o.code, 5);
  EXPECT_NE(o.err.find("cannot write dir.svg: is a directory"), std::string::npos) << o.err;
  // The plot file, under any name, is never an output.
  fs::create_symlink("A.PLT", dir_ / "link.gbr");
  // The link's name differs from A.PLT, so the refusal depends on finding the file behind it, not
  // on comparing names.
  o = Run({"--export", "link.gbr", "A.PLT"});
  EXPECT_EQ(o.code, 5);
  EXPECT_NE(o.err.find("is the plot file"), std::string::npos) << o.err;
  // The listing never lands on the export.
  o = Run({"--export", "same.svg", "A.PLT", "same.svg"});
  // same.svg is also absent from the list below: the clash is refused without leaving either file.
  EXPECT_EQ(o.code, 5);
  EXPECT_NE(o.err.find("is the export's file"), std::string::npos) << o.err;
  EXPECT_EQ(Slurp(dir_ / "old.svg"), "old");
  EXPECT_EQ(Files(), (std::vector<std::string>{"A.PLT.gbr", "dir.svg", "folder", "link.gbr",
                                               "old.svg"}));
}

TEST_F(ExportCli, AFolderThatCannotBeWrittenIsRefusedWith5) {
  const std::string user = programrun::AsOrdinaryUser();
  // Permission bits do not stop root from writing, so the test means something only when the
  // program can run as an ordinary user.
  if (!programrun::PermissionsBite()) GTEST_SKIP() << "no ordinary user can run the program here";
  // That user must be able to enter the folder and read the plot; otherwise the run would fail for
  // another reason than the locked target.
  chmod(dir_.path().c_str(), 0755);
  fs::create_directory(dir_ / "locked");
  chmod((dir_ / "locked").c_str(), 0555);
  chmod((dir_ / "A.PLT").c_str(), 0644);
  for (const char* name : {"locked/a.svg", "locked/a.pdf", "locked/a.png", "locked/a.gbr"}) {
    const programrun::Outcome o = Run({"--export", name, "A.PLT"}, user);
    EXPECT_EQ(o.code, 5) << name << ": " << o.err;
    EXPECT_NE(o.err.find("cannot be written"), std::string::npos) << o.err;
  }
  // Files() would show only the name `locked`, so the folder is examined directly.
  EXPECT_TRUE(fs::is_empty(dir_ / "locked"));
}

TEST_F(ExportCli, AFailedWriteEndsWith101AndKeepsTheOldFile) {
  std::ofstream(dir_ / "big.svg") << "old";
  fs::copy_file(std::string(PLTVIEW_SOURCE_DIR) + "/samples/DEMO.PLT", dir_ / "DEMO.PLT");
  // Files may grow to a few kilobytes: the picture cannot be written whole.
  const programrun::Outcome o = Run({"--export", "big.svg", "DEMO.PLT"}, "trap '' XFSZ; ulimit -f 8;");
  fs::remove(dir_ / "DEMO.PLT");
  // The shell prefix ignores SIGXFSZ, and the program inherits that. Writing past the size limit
  // then returns an error instead of killing the process, so the program can report it and choose
  // its own exit code.
  EXPECT_EQ(o.code, 101) << o.err;
  EXPECT_NE(o.err.find("cannot write big.svg"), std::string::npos) << o.err;
  // The old content survives a write that failed midway, and the list below shows that no partial
  // file stays beside it.
  EXPECT_EQ(Slurp(dir_ / "big.svg"), "old");
  EXPECT_EQ(Files(), std::vector<std::string>{"big.svg"});
}

TEST_F(ExportCli, ListingIsTheViewersOwn) {
  // The viewer's first pass writes one listing, the export another.
  for (const char* plot : {"DEMO.PLT", "GLYPHS.PLT"}) {
    fs::copy_file(std::string(PLTVIEW_SOURCE_DIR) + "/samples/" + plot, dir_ / plot,
                  fs::copy_options::overwrite_existing);
    programrun::Outcome o = Run({"--headless", plot, "VIEW.LST"});
    // Fatal on purpose: the comparisons below need the listing of this run.
    ASSERT_EQ(o.code, 0) << o.err;
    o = Run({"--export", "x.gbr", plot, "EXPORT.LST"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "");
    const std::string viewed = Slurp(dir_ / "VIEW.LST");
    // Guards the comparison that follows, which two empty listings would also pass.
    EXPECT_GT(viewed.size(), 1000u);
    EXPECT_EQ(Slurp(dir_ / "EXPORT.LST"), viewed) << plot;
    // With another format and only some layers, the same listing.
    o = Run({"--export", "x.png", "--colours", "4", "--window", "0,0,10,10", plot, "EXPORT.LST"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(Slurp(dir_ / "EXPORT.LST"), viewed) << plot;
  }
}

}  // namespace
