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

namespace {

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = "/tmp/cliXXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program in the test's directory with the given standard input.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
    {
      std::ofstream in(dir_ + "/stdin.txt", std::ios::binary);
      in << input;
    }
    std::string cmd = "cd " + Quote(dir_) + " && timeout 60 " + Quote(PLTVIEW_BINARY);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " <stdin.txt >stdout.txt 2>stderr.txt";
    const int status = std::system(cmd.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = Slurp(dir_ + "/stdout.txt");
    o.err = Slurp(dir_ + "/stderr.txt");
    return o;
  }
  std::string dir_;
};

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

TEST_F(CliTest, CommandLinesThatCannotRun) {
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

}  // namespace
