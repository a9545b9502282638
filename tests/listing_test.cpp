// The structure listing, byte for byte, of small plots run through the
// whole program. The golden files are UTF-8 with LF line ends for reading;
// they are turned into the listing's CP866 with CR LF before comparing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/plot_builder.h"
#include "host/run_program.h"
#include "input/main_program.h"
#include "platform/cp866.h"

namespace {

using plotbuild::Plot;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Golden(const std::string& name, const std::string& plotName) {
  std::string text = ReadAll(std::string(PLTVIEW_SOURCE_DIR) + "/tests/golden/" + name);
  const std::string placeholder = "{FILE}";
  text.replace(text.find(placeholder), placeholder.size(), plotName);
  std::string crlf;
  for (char c : cp866::FromUtf8(text)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// Writes the plot stamped 5 March 1991 9:07:00 local time, runs the viewer
// on it with a listing and the given keys, and returns the listing.
std::string ListingOf(const Plot& plot, const std::string& base, const std::string& keys) {
  const std::string plotName = base + ".PLT";
  const std::string listName = base + ".LST";
  EXPECT_TRUE(plot.Save(plotName));
  std::tm stamp{};
  stamp.tm_year = 91;
  stamp.tm_mon = 2;
  stamp.tm_mday = 5;
  stamp.tm_hour = 9;
  stamp.tm_min = 7;
  stamp.tm_isdst = -1;
  const std::time_t t = std::mktime(&stamp);
  const utimbuf times{t, t};
  utime(plotName.c_str(), &times);
  std::vector<std::string> args = {"pltview", "--headless"};
  if (!keys.empty()) {
    args.push_back("--keys");
    args.push_back(keys);
  }
  args.push_back(plotName);
  args.push_back(listName);
  EXPECT_EQ(pv::RunProgram(args), 0);
  const std::string listing = ReadAll(listName);
  std::remove(plotName.c_str());
  std::remove(listName.c_str());
  return listing;
}

Plot EveryRecord() {
  Plot p;
  p.Header(0, 0, 8000, 6000, 2, 25, 4)
      .Color(3)
      .Segment(100, 200, 1500, 200, 10, 0)
      .Rect(-50, 0, 300, 400, 5, 1)
      .Word(0x0000)  // a stray word between records lists nothing
      .FilledRect(10, 20, 30, 40)
      .Circle(500, 600, 70, 12, 2)
      .Arc(0, 0, 100, 0, 0, 100, 4, 0)
      .Mask(1000, 2000, 7, 1)
      .Polygon({{{100, 100}, {1000, 100}, {1000, 1000}}, {{200, 200}, {300, 200}, {300, 300}}}, 8)
      .Text(2000, 3000, "Hi Юг"_866, 100, 0, 34);
  return p;
}

Plot LayoutCases() {
  Plot p;
  p.Header(-1, -100, 8000, 6000, 0, 10, 5)
      .Color(200)
      .Segment(-1, -1, 5, 5, 0, 5);  // no type word for line type 5
  // Thirteen vertices: six pairs a line.
  p.PolygonStart(0);
  for (int i = 0; i < 13; ++i) p.Vertex(i * 10, i * 10 + 1);
  p.PolygonFinish();
  // The pairs after a round void continue the line count, unindented.
  p.PolygonStart(3).Vertex(1, 2).Vertex(3, 4).RoundVoid(50, 60, 7).Vertex(5, 6).Vertex(7, 8)
      .VoidStart().Vertex(9, 10).PolygonFinish();
  // Unknown rotation or justification codes leave the line open.
  p.Mask(100, -200, 1, 4)
      .Text(5, 6, "ABCD", 100, 9, 0)
      .Text(0, 0, "", 100, 4, 43);
  return p;
}

Plot NoRecords() { return Plot().Header(100, 200, 32767, -32768, 2, -5, 4); }

TEST(StructureListing, MatchesGoldenFiles) {
  struct Case {
    const char* golden;
    std::function<Plot()> plot;
    const char* keys;
  } cases[] = {
      {"every_record.txt", EveryRecord, ""},
      // Later passes write nothing more.
      {"every_record.txt", EveryRecord, "PgDn wait:2000 Home wait:2000"},
      {"layout_cases.txt", LayoutCases, ""},
      {"no_records.txt", NoRecords, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string base = "LST" + std::to_string(::getpid() % 10000) + std::to_string(n++);
    const std::string listing = ListingOf(c.plot(), base, c.keys);
    const std::string golden = Golden(c.golden, base + ".PLT");
    EXPECT_EQ(listing, golden) << c.golden << " with keys '" << c.keys << "'\n"
                               << cp866::ToUtf8(listing);
  }
}

TEST(StructureListing, NoSecondParameterWritesNothing) {
  const std::string base = "NOL" + std::to_string(::getpid() % 10000);
  ASSERT_TRUE(EveryRecord().Save(base + ".PLT"));
  EXPECT_EQ(pv::RunProgram({"pltview", "--headless", base + ".PLT"}), 0);
  struct stat st{};
  EXPECT_NE(::stat((base + ".LST").c_str(), &st), 0);
  std::remove((base + ".PLT").c_str());
}

}  // namespace
