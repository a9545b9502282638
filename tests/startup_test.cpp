// Start-up: the plot file name rules.
#include <gtest/gtest.h>

#include <string>

#include "input/startup.h"

namespace {

TEST(PlotNameTest, NameRules) {
  struct Case {
    const char* parameter;
    const char* name;
  } cases[] = {
      {"DEMO", "DEMO.PLT"},
      {"demo.plt", "demo.PLT"},
      {"C:\\WORK\\DEMO.DAT", "C:\\WORK\\DEMO.PLT"},
      {"A.B.C", "A.PLT"},
      {"LONGBASENAME.PLT", "LONGBASE.PLT"},
      {"C:\\DIR.X\\FILE", "C:\\DIR.X\\FILE.PLT"},
      {"A:NAME.EXT", "A:NAME.PLT"},
      {"samples/DEMO", "samples/DEMO.PLT"},
      {"../plots.d/board.v2.plt", "../plots.d/board.PLT"},
      {"/tmp/x/VERYLONGNAME", "/tmp/x/VERYLONG.PLT"},
      {"dir\\", "dir\\.PLT"},
      {".plt", ".PLT"},
      {"", ".PLT"},
      // A long directory part: the whole is cut to 40 characters.
      {"/a/very/long/directory/name/for/testing/ab", "/a/very/long/directory/name/for/testing/"},
      {"/a/very/long/directory/name/for/xy/BOARD.X", "/a/very/long/directory/name/for/xy/BOARD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pv::PlotNameFromParameter(c.parameter), c.name) << c.parameter;
}

}  // namespace
