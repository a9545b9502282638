// The program and its modules: the binary links neither SDL nor cairo; a
// run loads the window module (SDL) only when it opens a window and the
// export module (cairo) only when it paints a picture; each module shows
// the program its entry point and nothing else; and a module that cannot
// be loaded is a clear error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "temp_dir.h"

namespace {

using programrun::Outcome;
using programrun::Quote;

const std::string kDemo = std::string(PLTVIEW_SOURCE_DIR) + "/samples/DEMO.PLT";

// What a command writes on its standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Modules, TheProgramLinksNeitherSdlNorCairo) {
  const std::string libs = Output("ldd " + Quote(PLTVIEW_BINARY));
  ASSERT_TRUE(Contains(libs, "libc.so")) << libs;
  EXPECT_FALSE(Contains(libs, "libSDL2")) << libs;
  EXPECT_FALSE(Contains(libs, "libcairo")) << libs;
}

// A module can bind nothing of the program's (it exports none of our
// functions) and the program finds nothing in a module but its entry.
TEST(Modules, EachModuleShowsOnlyItsEntryPoint) {
  for (const auto& [module, entry] :
       {std::pair{PLTVIEW_SDL_MODULE, "pltview_window_module"},
        std::pair{PLTVIEW_EXPORT_MODULE, "pltview_export_module"}}) {
    SCOPED_TRACE(module);
    const std::string defined =
        Output("nm -D --defined-only --format=posix " + Quote(module) + " | cut -d' ' -f1");
    EXPECT_EQ(defined, std::string(entry) + "\n");
  }
  const std::string ours = Output(
      "nm -DC --defined-only " + Quote(PLTVIEW_BINARY) +
      " | grep -E ' (pv|bgi|dos|display|platform|keyboard|mousedrv|sound|script|cp866|glyphs)::'");
  EXPECT_EQ(ours, "");
}

// Which files a run maps, as the dynamic loader reports them.
class LoadedFiles : public testing::Test {
 protected:
  Outcome RunTraced(const std::vector<std::string>& args, const std::string& env = "") {
    return programrun::Run(dir_.path(), args, "",
                           "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LD_DEBUG=files " + env);
  }
  testtmp::TempDir dir_;
};

TEST_F(LoadedFiles, EachRunMapsTheLibrariesOfWhatItDoesOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> loaded, notLoaded;
  };
  const std::string png = dir_ / "out.png", svg = dir_ / "out.svg", gbr = dir_ / "out.gbr";
  const std::vector<std::string> none = {"libSDL2", "libcairo", "pltview-sdl.so",
                                         "pltview-export.so"};
  const std::vector<Case> cases = {
      {"version", {"--version"}, {}, none},
      {"headless", {"--headless", "--keys", "PgDn", kDemo}, {}, none},
      {"headless screenshot", {"--headless", "--screenshot", png, kDemo}, {}, none},
      {"gerber export", {"--export", gbr, kDemo}, {}, none},
      {"window", {"--keys", "Esc Esc", kDemo}, {"pltview-sdl.so", "libSDL2"},
       {"libcairo", "pltview-export.so"}},
      {"png export", {"--export", png, "--size", "64x48", kDemo},
       {"pltview-export.so", "libcairo"}, {"libSDL2", "pltview-sdl.so"}},
      {"svg export", {"--export", svg, kDemo}, {"pltview-export.so", "libcairo"},
       {"libSDL2", "pltview-sdl.so"}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    // The C++ runtime linked in, no process maps the shared one.
    if (PLTVIEW_CXX_RUNTIME_LINKED_IN) c.notLoaded.push_back("libstdc++");
    const Outcome o = RunTraced(c.args);
    EXPECT_EQ(o.code, 0);
    // Libraries appear by name, modules by path.
    for (const std::string& f : c.loaded)
      EXPECT_TRUE(Contains(o.err, "file=" + f) || Contains(o.err, "/" + f + " ["))
          << f << " not loaded";
    for (const std::string& f : c.notLoaded) EXPECT_FALSE(Contains(o.err, f)) << f << " loaded";
  }
}

// The program copied alone into a folder of its own: no module beside it,
// none in ../lib/pltview.
class WithoutModules : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::copy_file(PLTVIEW_BINARY, program_);
  }
  Outcome RunAlone(const std::vector<std::string>& args) {
    return programrun::Run(dir_.path(), args, "", "SDL_VIDEODRIVER=dummy ", program_);
  }
  testtmp::TempDir dir_;
  const std::string program_ = dir_ / "bin/pltview";
};

TEST_F(WithoutModules, AWindowRunEndsWithTheGraphicsStartErrorAndTheLoadersReason) {
  const Outcome o = RunAlone({"--keys", "Esc Esc", kDemo});
  EXPECT_EQ(o.code, 1);
  EXPECT_TRUE(Contains(o.err, "pltview: no window: " + dir_.path() +
                                  "/lib/pltview/pltview-sdl.so: cannot open shared object file"))
      << o.err;
}

TEST_F(WithoutModules, APictureExportEndsWith69BeforeWritingAnything) {
  for (const char* name : {"out.png", "out.svg", "out.pdf"}) {
    SCOPED_TRACE(name);
    const Outcome o = RunAlone({"--export", dir_ / name, kDemo});
    EXPECT_EQ(o.code, 69);
    EXPECT_TRUE(Contains(o.err, "pltview: cannot draw " + (dir_ / name) + ": " + dir_.path() +
                                    "/lib/pltview/pltview-export.so: cannot open shared object"))
        << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / name));
  }
}

TEST_F(WithoutModules, HeadlessRunsAndGerberExportsNeedNone) {
  EXPECT_EQ(RunAlone({"--headless", "--screenshot", dir_ / "shot.png", kDemo}).code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "shot.png"));
  EXPECT_EQ(RunAlone({"--export", dir_ / "out.gbr", kDemo}).code, 0);
  EXPECT_GT(std::filesystem::file_size(dir_ / "out.gbr"), 0u);
}

}  // namespace
