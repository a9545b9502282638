// Runs the built program as a user would: in a folder, with a standard
// input, and what it wrote to its two streams and its exit code kept.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace programrun {

struct Outcome {
  int code = -1;
  std::string out, err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs PLTVIEW_BINARY (or another copy of the program) with args in folder
// dir (where its streams are kept), ended after 60 s. prefix goes before the
// command (an environment, or a change of user).
inline Outcome Run(const std::string& dir, const std::vector<std::string>& args,
                   const std::string& input = "", const std::string& prefix = "",
                   const std::string& binary = PLTVIEW_BINARY) {
  {
    std::ofstream in(dir + "/stdin.txt", std::ios::binary);
    in << input;
  }
  std::string cmd = "cd " + Quote(dir) + " && " + prefix + "timeout 60 " + Quote(binary);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " <stdin.txt >stdout.txt 2>stderr.txt";
  const int status = std::system(cmd.c_str());
  Outcome o;
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = Slurp(dir + "/stdout.txt");
  o.err = Slurp(dir + "/stderr.txt");
  return o;
}

// A prefix that runs the program as an ordinary user where the tests run as
// root, so that permissions bite; empty (and nothing to test) otherwise, and
// also where that user cannot reach the program (a checkout below a folder
// only root may enter).
inline std::string AsOrdinaryUser() {
  if (geteuid() != 0) return "";
  const std::string prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const std::string probe = prefix + "test -x " + Quote(PLTVIEW_BINARY) + " 2>/dev/null";
  return std::system(probe.c_str()) == 0 ? prefix : "";
}

// Whether a test of permissions can run: not root, or root able to be an
// ordinary user.
inline bool PermissionsBite() { return geteuid() != 0 || !AsOrdinaryUser().empty(); }

}  // namespace programrun
