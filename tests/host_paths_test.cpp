// Plots and listings named by any path a Linux user has: deep folders,
// spaces, UTF-8 and Cyrillic names, long base names and the DOS form, and
// what the program says when a plot cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "plot_builder.h"
#include "program_run.h"
#include "temp_dir.h"

namespace {

using programrun::Outcome;

class HostPaths : public ::testing::Test {
 protected:
  testtmp::TempDir tmp_;
  const std::string dir_ = tmp_.path();

  // A plot whose listing names it, saved at a path below the folder.
  void Plot(const std::string& rel, int right = 100) {
    std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + rel).parent_path());
    ASSERT_TRUE(plotbuild::Plot().Header(0, 0, right, 100).Segment(1, 1, 50, 50, 3).Save(dir_ + "/" + rel));
  }
  Outcome Run(const std::vector<std::string>& args, const std::string& prefix = "") {
    return programrun::Run(dir_, args, "", prefix);
  }
};

TEST_F(HostPaths, AnyPathOpensAndTheListingNamesItAsOpened) {
  const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/" +
                           std::string(60, 'f');
  struct Case {
    const char* what;
    std::string file;       // the plot as it is on disk, below the folder
    std::string parameter;  // as the user names it (relative to the folder)
    std::string opened;     // the name the listing shows, as opened
    std::string listing;    // below the folder
  } cases[] = {
      {"deep folders", deep + "/BOARD.PLT", deep + "/board.plt", deep + "/board.PLT",
       deep + "/board listing.txt"},
      {"spaces", "with spaces/my board.PLT", "with spaces/my board.plt",
       "with spaces/my board.PLT", "with spaces/list ing.txt"},
      {"UTF-8 beyond code page 866", "日本/板.PLT", "日本/板", "日本/板.PLT", "日本/一覧.txt"},
      {"Cyrillic, another case", "Платы/Клавиатура.PLT", "платы/клавиатура.plt",
       "платы/клавиатура.PLT", "Платы/Список.txt"},
      {"a long base name", "keyboard_rev2.PLT", "keyboard_rev2.plt", "keyboard_rev2.PLT",
       "keyboard_rev2.lst"},
      {"the DOS form of a long name", "longboar.PLT", "longboardname.plt", "longboar.PLT",
       "l.txt"},
      {"a detour", "a/b.PLT", "a/../a/./b", "a/../a/./b.PLT", "a/../b.txt"},
  };
  // A file whose name is the 8-character cut must not be taken for the
  // long one: it is wider.
  Plot("keyboard.PLT", 999);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot(c.file);
    for (const std::string& parameter : {c.parameter, dir_ + "/" + c.parameter}) {
      const Outcome o = Run({"--headless", parameter, c.listing});
      ASSERT_EQ(o.code, 0) << o.out << o.err;
      const std::string listing = programrun::Slurp(dir_ + "/" + c.listing);
      const std::string opened = parameter == c.parameter ? c.opened : dir_ + "/" + c.opened;
      // The name as the viewer opened it, shown in code page 866 ('?' for
      // what it cannot spell), and the plot's own window.
      EXPECT_NE(listing.find(" Файл  "_866.str() + cp866::FromUtf8(opened) + "   "),
                std::string::npos)
          << cp866::ToUtf8(listing.substr(0, 300));
      EXPECT_NE(listing.find("X=    100 Y=    100"), std::string::npos);
    }
  }
}

TEST_F(HostPaths, AnswerAtThePromptIsUsedWhole) {
  const std::string deep = dir_ + "/" + std::string(100, 'p') + "/Плата с пробелами";
  std::filesystem::create_directories(deep);
  ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Save(deep + "/X.PLT"));
  const Outcome o = programrun::Run(dir_, {"--headless"}, deep + "/x\n");
  EXPECT_EQ(o.code, 0) << o.out << o.err;
}

// The message and exit code of a plot that cannot be opened stay those of
// the DOS program; a second line on stderr says why.
TEST_F(HostPaths, WhyAPlotCannotBeOpened) {
  std::filesystem::create_directory(dir_ + "/FOLDER.PLT");
  ASSERT_EQ(mkfifo((dir_ + "/PIPE.PLT").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir_ + "/nowhere.PLT", dir_ + "/DANGLING.PLT");
  std::filesystem::create_symlink(dir_ + "/LOOP2.PLT", dir_ + "/LOOP1.PLT");
  std::filesystem::create_symlink(dir_ + "/LOOP1.PLT", dir_ + "/LOOP2.PLT");
  struct Case {
    const char* parameter;
    const char* reason;
  } cases[] = {
      {"FOLDER", "is a directory"},        {"PIPE", "not a regular file"},
      {"DANGLING", "a dangling link"},     {"LOOP1", "a link that loops"},
      {"MISSING", "No such file"},         {"no/such/folder/A", "no such folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    const Outcome o = Run({"--headless", c.parameter});
    EXPECT_EQ(o.code, 100);
    EXPECT_NE(o.out.find("Input file " + std::string(c.parameter) + ".PLT not exist ! \n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.err.find(std::string(c.parameter) + ".PLT: " + c.reason), std::string::npos)
        << o.err;
  }
  // Without read permission (only where permissions bite).
  const std::string user = programrun::AsOrdinaryUser();
  if (programrun::PermissionsBite()) {
    chmod(dir_.c_str(), 0755);
    ASSERT_TRUE(plotbuild::Plot().Header(0, 0, 10, 10).Save(dir_ + "/SECRET.PLT"));
    chmod((dir_ + "/SECRET.PLT").c_str(), 0600);
    const Outcome o = Run({"--headless", "SECRET"}, user);
    EXPECT_EQ(o.code, 100) << o.err;
    EXPECT_NE(o.err.find("SECRET.PLT: no permission to read"), std::string::npos) << o.err;
  }
}

}  // namespace
