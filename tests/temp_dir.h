// A fresh folder for one test, below the test run's own temporary folder
// (TEST_TMPDIR or TMPDIR, as testing::TempDir() takes them, else /tmp),
// removed with all it holds when the test is done. Benchmarks and build
// tools use it too, so it needs no test framework.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace testtmp {

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TEST_TMPDIR");
    if (!base || !*base) base = std::getenv("TMPDIR");
    std::string templ = base && *base ? base : "/tmp";
    if (templ.back() != '/') templ += '/';
    templ += "pltviewXXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
      std::perror(templ.c_str());
      std::abort();
    }
    path_ = templ;
  }
  ~TempDir() {
    // Folders a test left without permissions are removable again.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // A path inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testtmp
