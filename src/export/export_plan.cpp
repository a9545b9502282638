/*
 * Turns a file name, a window and a pixel request into the numbers an export runs on. The page
 * scale comes first: a PNG's hairline is derived from it, and the canvas limits of a picture need
 * both the page and the hairline. A Gerber layer has no page, so its limits rest on the unit and
 * an optional window. BoundsWriter takes shapes like any other writer but only gathers their
 * extent, from which a window can be had.
 */
#include "export/export_plan.h"

#include <cctype>
#include <cmath>

#include "export/gerber_writer.h"
#include "input/plot_format.h"
#include "platform/graph.h"
#include "screen/palette.h"

namespace pv {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kHairlinesPerInch = 300;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The comparison is strict, so a name that is nothing but ".svg" has no format.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A side is at least one pixel. Huge values become 2^40, which keeps the cast defined and still
// fails the size check in PlanPage.
int64_t Pixels(double v) {
  const double r = std::round(v);
  return r < 1 ? 1 : r > 1e12 ? int64_t{1} << 40 : static_cast<int64_t>(r);
}

}  // namespace

bool ExportFormatOf(const std::string& fileName, ExportFormat& format) {
  const std::string name = Lower(fileName);
  if (EndsWith(name, ".svg")) format = ExportFormat::Svg;
  else if (EndsWith(name, ".pdf")) format = ExportFormat::Pdf;
  else if (EndsWith(name, ".png")) format = ExportFormat::Png;
  else if (EndsWith(name, ".gbr")) format = ExportFormat::Gerber;
  else return false;
  return true;
}

double UnitsPerInch(int16_t unitCode) { return unitCode == kUnitEnglish ? 1000 : 2540; }

bool PlanPage(PictureFormat format, const Box& window, double unitsPerInch,
              const PixelRequest& pixels, Page& page, std::string* reason) {
  page.window = window;
  const double w = window.Width(), h = window.Height();
  if (format != PictureFormat::Png) {
    // A window of 10000 x 8000 English units gets scale 0.072 and a page of 720 x 576 points.
    page.scale = kPointsPerInch / unitsPerInch;
    page.width = w * page.scale;
    page.height = h * page.scale;
    page.left = page.top = 0;
    return true;
  }
  int64_t width, height;
  if (pixels.width > 0) {
    width = pixels.width;
    height = pixels.height;
    // The smaller ratio fits the whole window: 2000 x 1000 units in 500 x 500 pixels gives 0.25,
    // and the 250 spare rows are split evenly above and below.
    page.scale = std::min(width / w, height / h);
  } else {
    page.scale = (pixels.dpi > 0 ? pixels.dpi : kDefaultDpi) / unitsPerInch;
    if (pixels.dpi == 0) {
      // The default resolution gives way on very large windows.
      const double side = std::max(w, h), area = w * h;
      // The pixel count grows with the square of the scale, hence the root. A window of 60000 x
      // 60000 English units drops from 18000 pixels a side to 11585; with 300 dpi asked for
      // explicitly it is refused below instead.
      page.scale = std::min({page.scale, kDefaultMaxSide / side,
                             std::sqrt(static_cast<double>(kDefaultMaxPixels) / area)});
    }
    width = Pixels(w * page.scale);
    height = Pixels(h * page.scale);
  }
  // The sides are tested first, so the product is formed only from small numbers and cannot
  // overflow.
  if (width > kMaxPixelSide || height > kMaxPixelSide || width * height > kMaxPixels) {
    if (reason)
      *reason = "the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than " + std::to_string(kMaxPixelSide) + " on a side or " +
                std::to_string(kMaxPixels) + " in all";
    return false;
  }
  page.width = static_cast<double>(width);
  page.height = static_cast<double>(height);
  // Centred where the proportions leave room.
  page.left = (page.width - w * page.scale) / 2;
  page.top = (page.height - h * page.scale) / 2;
  return true;
}

double HairlineOf(ExportFormat format, double scale, double unitsPerInch) {
  if (format == ExportFormat::Png) return 1 / scale;
  return unitsPerInch / kHairlinesPerInch;
}

uint32_t PictureColour(int screenColour, bool whitePage) {
  const uint32_t rgb = bgi::egacolorrgb(FramePaletteValue(screenColour & 15));
  if (whitePage && rgb == 0xFFFFFF) return 0x000000;
  return rgb;
}

CanvasLimits PictureLimits(const Page& page, double hairline) {
  CanvasLimits limits;
  limits.hairline = hairline;
  // A tenth of a pixel or point.
  limits.tolerance = 0.1 / page.scale;
  const Box& w = page.window;
  limits.keep = limits.safe = w.Grown(std::max(w.Width(), w.Height()) + hairline);
  return limits;
}

CanvasLimits GerberLimits(const Box* window, bool metric, double hairline) {
  CanvasLimits limits;
  limits.hairline = hairline;
  limits.tolerance = 0.5;  // half the grid
  if (window) limits.keep = *window;
  // Aperture centres stay within range; an aperture's own size is not a
  // coordinate.
  const double r = GerberWriter::CoordinateLimit(metric);
  limits.safe = {-r, -r, r, r};
  return limits;
}

void BoundsWriter::FillQuad(const Point quad[4]) {
  for (int i = 0; i < 4; ++i) bounds_.Add(quad[i]);
}

void BoundsWriter::FillPolygon(const Point* points, std::size_t count, bool outline) {
  Box b = Box::Nothing();
  for (std::size_t i = 0; i < count; ++i) b.Add(points[i]);
  bounds_.Add(outline ? b.Grown(hairline_ / 2) : b);
}

void BoundsWriter::FillRing(Point c, double, double outer) {
  bounds_.Add(Box{c.x - outer, c.y - outer, c.x + outer, c.y + outer});
}

// Counts the whole circle, so the extent may be larger than the band itself.
void BoundsWriter::FillArcBand(Point c, double, double outer, double, double) {
  FillRing(c, 0, outer);
}

// The growth gives even a level line some height.
void BoundsWriter::Hairline(Point a, Point b) {
  bounds_.Add(Box::Around(a, b).Grown(hairline_ / 2));
}

}  // namespace pv
