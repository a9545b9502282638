// Hostile plots through the export: every fuzz input and every prefix of
// the samples exports to each format and ends normally, and the largest
// coordinates, radii, widths and texts give files the readers take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export_support.h"
#include "plot_builder.h"
#include "sample_prefixes.h"

namespace {

using exporttest::Quote;
using exporttest::Shell;
using exporttest::Slurp;
namespace fs = std::filesystem;

const char* const kFormats[] = {"svg", "pdf", "png", "gbr"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every coordinate of a Gerber file within what its format holds, and the
// file ended.
void ExpectGerberInRange(const std::string& gbr, const std::string& what) {
  const bool metric = gbr.find("%MOMM*%") != std::string::npos;
  const long long limit = metric ? 999999 : 99999;
  ASSERT_GE(gbr.size(), 5u) << what;
  EXPECT_EQ(gbr.substr(gbr.size() - 5), "M02*\n") << what;
  std::size_t bad = 0;
  for (std::size_t i = 0; i < gbr.size(); ++i) {
    const char c = gbr[i];
    if ((c != 'X' && c != 'Y' && c != 'I' && c != 'J') || i + 1 >= gbr.size()) continue;
    if (gbr[i + 1] != '-' && !std::isdigit(static_cast<unsigned char>(gbr[i + 1]))) continue;
    const long long v = std::stoll(gbr.substr(i + 1, 20));
    bad += v > limit || v < -limit;
  }
  EXPECT_EQ(bad, 0u) << what;
}

// What an export wrote is a whole file of its format, with no number that
// is not one.
void ExpectWhole(const std::string& path, const std::string& format, const std::string& what) {
  const std::string bytes = Slurp(path);
  if (format == "svg") {
    const std::string text = Lower(bytes);
    EXPECT_EQ(text.find("nan"), std::string::npos) << what;
    EXPECT_EQ(text.find("inf"), std::string::npos) << what;
    EXPECT_NE(text.find("</svg>"), std::string::npos) << what;
  } else if (format == "pdf") {
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << what;
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << what;
  } else if (format == "png") {
    EXPECT_EQ(exporttest::LoadImage(path).width > 0, true) << what;
  } else {
    ExpectGerberInRange(bytes, what);
  }
}

// Exports the plot at path to every format; each run ends as a run of the
// viewer may (written, or no plot), and what is written is whole.
void ExportEveryFormat(const exporttest::ScratchDir& dir, const std::string& plot,
                       const std::string& what) {
  for (const char* format : kFormats) {
    const std::string out = dir / (std::string("out.") + format);
    std::vector<std::string> args{"--export", out};
    if (std::string(format) == "png") args.insert(args.end(), {"--size", "64x48"});
    args.push_back(plot);
    const int code = exporttest::Pltview(args);
    ASSERT_TRUE(code == 0 || code == 100) << what << " " << format << ": exit " << code;
    if (code == 0) ExpectWhole(out, format, what + " " + format);
    else EXPECT_FALSE(fs::exists(out)) << what;
    fs::remove(out);
  }
}

void WriteBytes(const std::string& path, const std::string& bytes, std::size_t n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(std::min(n, bytes.size())));
}

TEST(ExportRobustness, EveryFuzzInputExports) {
  exporttest::ScratchDir dir;
  int inputs = 0;
  for (const char* folder : {"fuzz/corpus", "fuzz/seeds"}) {
    const fs::path from = fs::path(PLTVIEW_SOURCE_DIR) / folder;
    if (!fs::exists(from)) continue;
    for (const auto& entry : fs::directory_iterator(from)) {
      const std::string bytes = Slurp(entry.path().string());
      // The whole input as a plot, and the plot the fuzz entry makes of it
      // (after its control bytes).
      WriteBytes(dir / "IN.PLT", bytes, bytes.size());
      ExportEveryFormat(dir, dir / "IN.PLT", entry.path().filename().string());
      WriteBytes(dir / "IN.PLT", bytes.size() > 8 ? bytes.substr(8) : "", bytes.size());
      ExportEveryFormat(dir, dir / "IN.PLT", entry.path().filename().string() + " plot");
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 20);
}

using sampleprefix::kShards;
using sampleprefix::PrefixShard;

class ExportPrefixes : public ::testing::TestWithParam<PrefixShard> {};

TEST_P(ExportPrefixes, EveryPrefixExports) {
  const auto [sample, shard] = GetParam();
  const std::string bytes = Slurp(std::string(PLTVIEW_SOURCE_DIR) + "/samples/" + sample);
  ASSERT_GT(bytes.size(), 16u);
  exporttest::ScratchDir dir;
  for (std::size_t n = shard; n <= bytes.size(); n += kShards) {
    WriteBytes(dir / "CUT.PLT", bytes, n);
    ExportEveryFormat(dir, dir / "CUT.PLT", std::string(sample) + " cut at " + std::to_string(n));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, ExportPrefixes,
                         ::testing::ValuesIn(sampleprefix::PrefixShards()),
                         sampleprefix::ShardName);

// The largest values every field can hold.
plotbuild::Plot Extremes(int unit) {
  constexpr int kMax = 32767, kMin = -32768;
  plotbuild::Plot p;
  p.Header(-100, -100, 100, 100, unit);
  p.Color(2).Segment(kMin, kMin, kMax, kMax, 255).Segment(kMin, 0, kMax, 0, 255);
  p.Segment(0, kMin, 1, kMax, 255).Rect(kMin, kMin, kMax, kMax, 255).FilledRect(kMin, kMin, kMax, kMax);
  p.Color(11).Circle(kMax, kMax, kMax, 255).Circle(0, 0, kMax, 255).Circle(kMin, 0, 30000, 0);
  p.Arc(kMin, kMin, kMax, kMax, kMin, kMax, 255).Arc(kMax, 0, kMin, 5, kMin, -5, 255);
  p.Arc(0, 0, kMin, kMin, 100, 0, 0);
  p.Color(1).Polygon({{{kMin, kMin}, {kMax, kMin}, {0, kMax}}, {{-10, -10}, {10, -10}, {0, 10}}});
  p.Mask(kMax, kMin);
  const std::string text(255, 'W');
  for (int r = 0; r < 8; ++r) p.Color(3 + r).Text(0, 0, text, 32767, r, 25 + 8 * (r % 3));
  return p;
}

struct ExtremeCase {
  const char* name;
  int unit;
  const char* window;   // --window, or nullptr
  std::vector<std::string> png;  // options of the PNG
};

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

class ExportExtremes : public ::testing::TestWithParam<ExtremeCase> {};

// Finite and whole, and read by the readers without complaint.
TEST_P(ExportExtremes, GiveFilesTheReadersTake) {
  const ExtremeCase& c = GetParam();
  exporttest::ScratchDir dir;
  ASSERT_TRUE(Extremes(c.unit).Save(dir / "MAX.PLT"));
  for (const char* format : kFormats) {
    const std::string out = dir / (std::string("max.") + format);
    std::vector<std::string> args{"--export", out};
    if (c.window) args.insert(args.end(), {"--window", c.window});
    if (std::string(format) == "png") args.insert(args.end(), c.png.begin(), c.png.end());
    args.push_back(dir / "MAX.PLT");
    ASSERT_EQ(exporttest::Pltview(args), 0) << format;
    ExpectWhole(out, format, c.name);
  }
  EXPECT_EQ(Shell("rsvg-convert -w 200 -o " + Quote(dir / "svg.png") + " " + Quote(dir / "max.svg")),
            0);
  EXPECT_EQ(Shell("pdftoppm -png -singlefile -scale-to 200 " + Quote(dir / "max.pdf") + " " +
                  Quote(dir / "pdf")),
            0);
  EXPECT_EQ(Shell("gerbv -x png -w 200x200 -o " + Quote(dir / "gbr.png") + " " +
                  Quote(dir / "max.gbr")),
            0);
  // The pictures show the records that cover the window.
  for (const char* picture : {"svg.png", "pdf.png", "max.png"}) {
    const exporttest::Image im = exporttest::LoadImage(dir / picture);
    EXPECT_GT(exporttest::LitPixels(im), im.width * im.height / 2) << picture;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Export, ExportExtremes,
    ::testing::Values(ExtremeCase{"english", 2, nullptr, {}},
                      ExtremeCase{"metric", 0, nullptr, {}},
                      ExtremeCase{"whole_range", 2, "-32768,-32768,32767,32767", {"--dpi", "8"}},
                      ExtremeCase{"one_unit_large", 2, "5,5,6,6", {"--size", "2000x2000"}},
                      ExtremeCase{"far_corner", 0, "32000,32000,32767,32767", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
