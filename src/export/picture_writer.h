// SVG, PDF and PNG pictures of the records through cairo: the page shows a
// window of the drawing, y up, in the screen's colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "export/shapes.h"

namespace pv {

enum class PictureFormat { Svg, Pdf, Png };

// Where the window of the drawing lands on the page.
struct Page {
  Box window;                    // drawing units shown
  double scale = 1;              // page units (points, pixels) per drawing unit
  double width = 1, height = 1;  // the page, page units
  double left = 0, top = 0;      // the window's top-left corner on the page
};

// 0xRRGGBB of a screen colour as the main frame shows it. On a white page
// white records are drawn black, as a printer would.
uint32_t PictureColour(int screenColour, bool whitePage);

class PictureWriter final : public ShapeWriter {
 public:
  // Writes to out when finished. A PNG is drawn in memory first, by
  // `threads` workers each painting one band of rows (0: one per core, up
  // to a few).
  PictureWriter(PictureFormat format, std::FILE* out, const Page& page, bool whitePage,
                double hairline, int threads = 0);
  ~PictureWriter() override;
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  // False when the picture could not be set up (reason given).
  bool Ready(std::string* reason) const;
  // Paints what is still gathered and writes the file; false on a failed
  // write or drawing.
  bool Finish(std::string* reason);

  void SetColour(int screenColour) override;
  void FillBox(const Box& box) override;
  void FillQuad(const Point quad[4]) override;
  void FillPolygon(const Point* points, std::size_t count, bool outline) override;
  void FillRing(Point centre, double inner, double outer) override;
  void FillArcBand(Point centre, double inner, double outer, double startDegrees,
                   double sweepDegrees) override;
  void Hairline(Point a, Point b) override;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace pv
