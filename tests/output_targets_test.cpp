// Where a run may write: its listing and screenshots land only on the file
// named, never on the plot file (under any spelling), on another output of
// the run, on a pipe, a device or a folder; a screenshot that fails leaves
// the file it would have replaced as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plot_builder.h"
#include "program_run.h"
#include "temp_dir.h"

namespace {

using programrun::Outcome;

// The order matters: the values index wayName in the test below.
enum class Way { Listing, Screenshot, ShotToken };

// Builds a folder holding one plot, S.PLT, and other ways to reach it or to name something that is
// not a plain file. The program runs as a separate process with this folder as its current one, so
// bare target names refer to it.
class OutputTargets : public ::testing::Test {
 protected:
  testtmp::TempDir tmp_;
  const std::string dir_ = tmp_.path();

  void SetUp() override {
    ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 100, 100).Segment(0, 0, 90, 90, 5).Save(dir_ + "/S.PLT"));
    // The plot's bytes before any run, to compare with afterwards.
    plot_ = programrun::Slurp(dir_ + "/S.PLT");
    // Must exist for paths such as x/../S.PLT to resolve.
    std::filesystem::create_directory(dir_ + "/x");
    std::filesystem::create_directory(dir_ + "/folder");
    std::filesystem::create_symlink("S.PLT", dir_ + "/LINK.PLT");
    // A hard link is a second name of the same file with no link to follow, so comparing resolved
    // paths would not reveal it.
    std::filesystem::create_hard_link(dir_ + "/S.PLT", dir_ + "/HARD.PLT");
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
    // Screenshots take names ending in .png only: the same targets by such names.
    std::filesystem::create_symlink("S.PLT", dir_ + "/link.png");
    std::filesystem::create_hard_link(dir_ + "/S.PLT", dir_ + "/hard.png");
    ASSERT_EQ(mkfifo((dir_ + "/pipe.png").c_str(), 0644), 0);
    std::filesystem::create_directory(dir_ + "/folder.png");
    std::filesystem::create_symlink("/dev/null", dir_ + "/null.png");
  }
  // Runs the program with the target used in the given way. The prefix is shell text put before
  // the command, such as a limit or a change of user; the default plot name leaves out the
  // extension.
  Outcome Write(Way way, const std::string& target, const std::string& plot = "S",
                const std::string& prefix = "") {
    switch (way) {
      case Way::Listing: return programrun::Run(dir_, {"--headless", plot, target}, "", prefix);
      case Way::Screenshot:
        return programrun::Run(dir_, {"--headless", "--screenshot", target, plot}, "", prefix);
      case Way::ShotToken:
        return programrun::Run(dir_, {"--headless", "--keys", "shot:" + target, plot}, "", prefix);
    }
    return {};
  }
  std::string plot_;
};

// Code 5 goes with a target that exists but may not be written over, 3 with a missing folder and
// 64 with a name refused from the command line.
TEST_F(OutputTargets, RefusedTargetsLeaveThePlotAndSayWhy) {
  struct Case {
    const char* target;
    std::vector<Way> ways;
    int code;
    const char* reason;
  } cases[] = {
      {"S.PLT", {Way::Listing}, 5, "is the plot file"},
      {"s.plt", {Way::Listing}, 5, "is the plot file"},  // DOS names fold case
      {"x/../S.PLT", {Way::Listing}, 5, "is the plot file"},
      {"LINK.PLT", {Way::Listing}, 5, "is the plot file"},
      {"HARD.PLT", {Way::Listing}, 5, "is the plot file"},
      {"pipe", {Way::Listing}, 5, "not a regular file"},
      {"folder", {Way::Listing}, 5, "is a directory"},
      {"/dev/null", {Way::Listing}, 5, "not a regular file"},
      {"no/such/folder/out", {Way::Listing}, 3, "no such folder"},
      {"link.png", {Way::Screenshot, Way::ShotToken}, 5, "is the plot file"},
      {"x/../link.png", {Way::Screenshot, Way::ShotToken}, 5, "is the plot file"},
      {"hard.png", {Way::Screenshot, Way::ShotToken}, 5, "is the plot file"},
      {"pipe.png", {Way::Screenshot, Way::ShotToken}, 5, "not a regular file"},
      {"folder.png", {Way::Screenshot, Way::ShotToken}, 5, "is a directory"},
      {"null.png", {Way::Screenshot, Way::ShotToken}, 5, "not a regular file"},
      {"no/such/folder/out.png", {Way::Screenshot, Way::ShotToken}, 3, "no such folder"},
      // A screenshot by any other name is refused before the run starts.
      {"S.PLT", {Way::Screenshot, Way::ShotToken}, 64, "--export"},
      {"x/../S.PLT", {Way::Screenshot, Way::ShotToken}, 64, "--export"},
  };
  const char* wayName[] = {"listing", "--screenshot", "shot:"};
  for (const Case& c : cases) {
    for (Way way : c.ways) {
      SCOPED_TRACE(std::string(c.target) + " as " + wayName[static_cast<int>(way)]);
      const Outcome o = Write(way, c.target);
      EXPECT_EQ(o.code, c.code) << o.err;
      EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
      // Checked after each case, since the cases share one folder and a damaged plot would spoil
      // the later ones.
      EXPECT_EQ(programrun::Slurp(dir_ + "/S.PLT"), plot_);
    }
  }
  // The plot named without its extension is still the plot.
  const Outcome o = Write(Way::ShotToken, "link.png", "s");
  EXPECT_EQ(o.code, 5) << o.err;
  EXPECT_EQ(programrun::Slurp(dir_ + "/S.PLT"), plot_);
}

// The listing is itself named L.png, so the screenshot name passes the check on its ending and the
// clash has to be found by the file, also when spelt x/../L.png.
TEST_F(OutputTargets, AScreenshotNeverReplacesTheRunsListing) {
  const Outcome o =
      programrun::Run(dir_, {"--headless", "--keys", "shot:L.png shot:x/../L.png", "S", "L.png"});
  EXPECT_EQ(o.code, 5) << o.err;
  EXPECT_NE(o.err.find("written before by this run"), std::string::npos) << o.err;
  // rfind from position 0 can match at the very start alone: the file still opens with the
  // listing's heading, not with picture data.
  EXPECT_EQ(programrun::Slurp(dir_ + "/L.png").rfind("        *****", 0), 0u);
  // The same screenshot taken twice is fine.
  EXPECT_EQ(programrun::Run(dir_, {"--headless", "--keys", "shot:a.png PgDn shot:a.png", "S"}).code, 0);
  EXPECT_EQ(programrun::Slurp(dir_ + "/a.png").rfind("\x89PNG", 0), 0u);
}

TEST_F(OutputTargets, AFailedScreenshotLeavesTheOldFileAndNoScrap) {
  const std::string old = "an older picture";
  {
    std::ofstream f(dir_ + "/old.png", std::ios::binary);
    f << old;
  }
  // A file size limit makes the write fail half way.
  const Outcome o = Write(Way::Screenshot, "old.png", "S", "trap '' XFSZ; ulimit -f 1; ");
  // With the XFSZ signal ignored, a write past the limit returns an error instead of killing the
  // process, so the program gets to report it and clean up.
  EXPECT_EQ(o.code, 101) << o.err;
  EXPECT_EQ(programrun::Slurp(dir_ + "/old.png"), old);
  // Looks for a leftover working file with .old.png inside its name; old.png itself has no dot in
  // front and does not match.
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".old.png"), std::string::npos) << e.path();
}

TEST_F(OutputTargets, AnUnwritableFolderIsRefused) {
  const std::string user = programrun::AsOrdinaryUser();
  // The superuser may write despite the folder's mode, so the test needs an ordinary user to run
  // the program as.
  if (!programrun::PermissionsBite()) GTEST_SKIP() << "no ordinary user can run the program here";
  // That user must be able to enter the temporary folder and read the plot, or the run would fail
  // for another reason than the locked folder.
  chmod(dir_.c_str(), 0755);
  std::filesystem::create_directory(dir_ + "/locked");
  chmod((dir_ + "/locked").c_str(), 0555);
  chmod((dir_ + "/S.PLT").c_str(), 0644);
  for (Way way : {Way::Listing, Way::Screenshot, Way::ShotToken}) {
    const Outcome o = Write(way, "locked/out.png", "S", user);
    EXPECT_EQ(o.code, 5) << o.err;
    EXPECT_NE(o.err.find("cannot be written"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/locked/out.png"));
  }
}

}  // namespace
