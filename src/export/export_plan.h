// What an export writes: the format its file name asks for, the page (the
// window of the drawing at its true size, or a PNG's pixels) and the limits
// of the canvas for that format.
#pragma once

#include <cstdint>
#include <string>

#include "export/export_canvas.h"
#include "export/picture.h"
#include "export/shapes.h"

namespace pv {

enum class ExportFormat { Svg, Pdf, Png, Gerber };

// By the file name's extension (.svg .pdf .png .gbr, any case); false for
// another.
bool ExportFormatOf(const std::string& fileName, ExportFormat& format);

// Drawing units per inch: 1000 for the English unit (code 2), else 2540
// (0.01 mm).
double UnitsPerInch(int16_t unitCode);

// A PNG's size: both sides given (--size), a resolution (--dpi), or
// neither (the default resolution).
struct PixelRequest {
  int width = 0, height = 0;
  int dpi = 0;
};
inline constexpr int kDefaultDpi = 300;
// Largest PNG asked for explicitly.
inline constexpr int kMaxPixelSide = 32767;
inline constexpr int64_t kMaxPixels = int64_t{1} << 28;
// The default resolution gives way to keep a PNG within these.
inline constexpr int kDefaultMaxSide = 16384;
inline constexpr int64_t kDefaultMaxPixels = int64_t{1} << 27;

// The page of a picture showing window (drawing units, not empty): SVG and
// PDF at the true size in points, PNG in pixels, fitted and centred when a
// size is given. False with a reason when the PNG would be too large.
bool PlanPage(PictureFormat format, const Box& window, double unitsPerInch,
              const PixelRequest& pixels, Page& page, std::string* reason);

// 0xRRGGBB of a screen colour as the main frame shows it. On a white page
// white records are drawn black, as a printer would.
uint32_t PictureColour(int screenColour, bool whitePage);

// The thinnest line, drawing units: one pixel of a PNG (scale: pixels per
// drawing unit); 1/300 inch in the other formats.
double HairlineOf(ExportFormat format, double scale, double unitsPerInch);

// The canvas limits of a picture: it keeps what can show on its page and
// cuts shapes at some distance round it, so that no coordinate grows
// beyond what the picture's surface holds.
CanvasLimits PictureLimits(const Page& page, double hairline);
// The canvas limits of a Gerber layer: it keeps what meets the window
// asked for (everything without one) and cuts only at what its coordinates
// can hold.
CanvasLimits GerberLimits(const Box* window, bool metric, double hairline);

// Collects the extent of every shape (the page of a plot whose header
// window is empty).
class BoundsWriter final : public ShapeWriter {
 public:
  explicit BoundsWriter(double hairline) : hairline_(hairline) {}
  const Box& Bounds() const { return bounds_; }

  void SetColour(int) override {}
  void FillBox(const Box& box) override { bounds_.Add(box); }
  void FillQuad(const Point quad[4]) override;
  void FillPolygon(const Point* points, std::size_t count, bool outline) override;
  void FillRing(Point c, double, double outer) override;
  void FillArcBand(Point c, double, double outer, double, double) override;
  void Hairline(Point a, Point b) override;

 private:
  double hairline_;
  Box bounds_ = Box::Nothing();
};

}  // namespace pv
