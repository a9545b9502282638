// One Gerber RS-274X layer of the records: dark shapes in the plot's own
// unit, coordinates in whole drawing units (0.001 inch: inch with three
// decimals; 0.01 mm: mm with two).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "export/shapes.h"

namespace pv {

class GerberWriter final : public ShapeWriter {
 public:
  // The largest coordinate the format holds, drawing units.
  static double CoordinateLimit(bool metric);

  GerberWriter(std::FILE* out, bool metric, double hairline);
  // Ends the file; false on a failed write.
  bool Finish(std::string* reason);

  void SetColour(int) override {}  // one layer, dark
  void FillBox(const Box& box) override;
  void FillQuad(const Point quad[4]) override;
  void FillPolygon(const Point* points, std::size_t count, bool outline) override;
  void FillRing(Point centre, double inner, double outer) override;
  void FillArcBand(Point centre, double inner, double outer, double startDegrees,
                   double sweepDegrees) override;
  void Hairline(Point a, Point b) override;

 private:
  struct Grid {
    int64_t x, y;
    bool operator==(const Grid&) const = default;
  };
  static Grid Round(Point p);

  void Put(std::string_view text);
  void PutNumber(int64_t v);
  void PutXY(Grid p);
  void Spill();

  // Apertures are round, made as they are first needed.
  void UseAperture(double diameter);
  void Interpolation(int g);
  void MoveTo(Grid p);
  void LineTo(Grid p);
  // An arc from the current point to p about centre: counter-clockwise or
  // clockwise; a straight line where rounding leaves no true arc.
  void ArcTo(Grid p, Grid centre, bool counterClockwise, double sweepDegrees);
  void Flash(Grid p);
  void RegionBegin();
  void RegionEnd();
  void Region(const Point* points, std::size_t count);

  std::FILE* out_;
  bool metric_;
  double hairline_;
  std::string buffer_;
  bool failed_ = false;
  std::map<int64_t, int> apertures_;  // diameter in millionths of a unit -> D code
  int aperture_ = -1;
  int interpolation_ = 0;
  Grid at_{0, 0};
  bool atKnown_ = false;
};

}  // namespace pv
