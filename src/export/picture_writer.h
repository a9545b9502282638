// SVG, PDF and PNG pictures of the records through cairo: the page shows a
// window of the drawing, y up, in the colours it is given. Built into the
// export module only (picture_module.cpp); the program asks for it through
// picture.h.
#pragma once

#include <memory>

#include "export/picture.h"

namespace pv {

class PictureWriter final : public Picture {
 public:
  explicit PictureWriter(const PictureRequest& request);
  ~PictureWriter() override;
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  const char* Problem() const override;
  const char* Finish() override;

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
