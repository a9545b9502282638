// A run leaves nothing behind for the next one in the same process: after
// runs that end in every way, a run gives the screen, listing and exit code
// a fresh process gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run_program.h"
#include "platform/platform.h"
#include "plot_builder.h"
#include "program_run.h"
#include "temp_dir.h"

namespace {

TEST(RunReset, ARunAfterOthersIsARunInAFreshProcess) {
  testtmp::TempDir tmp;
  plotbuild::Plot board;
  board.Header(-500, -300, 9000, 7000, 3);
  board.Color(4).Segment(0, 0, 8000, 6000, 40).Rect(100, 100, 4000, 3000, 9);
  board.Color(3).Text(1000, 5000, "Reset", 300, 1, 25);   // leaves text offsets behind
  board.Polygon({{{5000, 1000}, {8000, 1500}, {7000, 5000}}, {{6000, 2000}, {6500, 2500}, {6200, 3000}}});
  board.Color(200).Circle(3000, 3000, 600, 80).Arc(2000, 2000, 2600, 2000, 2000, 2600, 20).Mask(7500, 6500);
  ASSERT_TRUE(board.Save(tmp / "BOARD.PLT"));
  // The run after the others: what it draws depends on state a run could
  // leave (the colour an unmapped colour number keeps, the text offsets a
  // code without a justification keeps, the zoom a horizontal pan divides
  // by).
  plotbuild::Plot last;
  last.Header(0, 0, 8000, 6000);
  // (A pan to the left shows x from -6666 to 1334.)
  last.Color(200).Segment(100, 100, 1200, 5000, 30).Text(300, 3000, "Offsets", 400, 0, 0);
  last.Color(2).FilledRect(500, 500, 1000, 1500);
  ASSERT_TRUE(last.Save(tmp / "LAST.PLT"));
  plotbuild::Plot bad;
  bad.Words({0x1234, 1, 2, 3});
  ASSERT_TRUE(bad.Save(tmp / "BAD.PLT"));
  plotbuild::Plot cut = board;
  cut.bytes.resize(cut.bytes.size() - 7);  // a text record cut short
  ASSERT_TRUE(cut.Save(tmp / "CUT.PLT"));

  const std::string final = "Ctrl+T wait:500 Del wait:500 F1 wait:2100 a Space b";
  const auto args = [&](const std::string& shot, const std::string& listing) {
    return std::vector<std::string>{"pltview", "--headless", "--keys", final + " shot:" + shot,
                                    tmp / "LAST.PLT", listing};
  };
  // A fresh process.
  std::vector<std::string> fresh = args(tmp / "fresh.png", tmp / "fresh.lst");
  fresh.erase(fresh.begin());
  const programrun::Outcome alone = programrun::Run(tmp.path(), fresh);
  ASSERT_EQ(alone.code, 0) << alone.err;

  // Runs that end in the middle of things: a window open, a band, a pan, the
  // 350-line screen, a listing cut by a bad header, a run error, a cut file.
  const std::vector<std::vector<std::string>> before = {
      {"pltview", "--headless", "--ega", "--no-mouse", "--keys",
       "PgDn PgDn Ctrl+T wait:500 + + + F1 wait:2100", tmp / "BOARD.PLT", tmp / "one.lst"},
      {"pltview", "--headless", "--keys", "click:100,100 move:300,300 Space", tmp / "CUT.PLT"},
      {"pltview", "--headless", tmp / "BAD.PLT", tmp / "bad.lst"},
      {"pltview", "--headless", tmp / "BOARD.PLT", tmp / "no/such/folder/x.lst"},
      {"pltview", "--headless", "--keys", "wheel:300,300,4 down:305,465 move:500,465 Esc",
       tmp / "BOARD.PLT"},
  };
  for (const auto& run : before) pv::RunProgram(run);

  ASSERT_EQ(pv::RunProgram(args(tmp / "after.png", tmp / "after.lst")), 0);
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  std::vector<uint32_t> a, b;
  std::string error;
  ASSERT_TRUE(platform::LoadPng(tmp / "fresh.png", w1, h1, a, &error)) << error;
  ASSERT_TRUE(platform::LoadPng(tmp / "after.png", w2, h2, b, &error)) << error;
  EXPECT_TRUE(a == b) << "the screens differ";
  EXPECT_EQ(programrun::Slurp(tmp / "after.lst"), programrun::Slurp(tmp / "fresh.lst"));
}

}  // namespace
