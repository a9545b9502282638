// A picture of the records (SVG, PDF or PNG) is painted through cairo by a
// module the program loads when an export draws one (pltview-export.so);
// this header is everything that passes between the two. The program keeps
// the export's reading, geometry and colours; the module paints the shapes
// it is handed and writes the file.
#pragma once

#include <cstdint>
#include <cstdio>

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

struct PictureRequest {
  PictureFormat format = PictureFormat::Svg;
  std::FILE* out = nullptr;   // written when the picture is finished
  Page page;
  uint32_t background = 0;    // 0xRRGGBB
  uint32_t colours[16] = {};  // 0xRRGGBB of each screen colour
  double hairline = 1;        // the thinnest stroke, drawing units
  // A PNG is drawn in memory first, by `threads` workers each painting one
  // band of rows (0: one per core, up to a few).
  int threads = 0;
};

// The shapes go in y up, in drawing units. Every member is pure or inline,
// so the module derives from it with nothing of the program's.
class Picture : public ShapeWriter {
 public:
  // Null when the picture is set up, else why not.
  virtual const char* Problem() const = 0;
  // Paints what is still gathered and writes the file: null, or why it
  // failed (a failed write or drawing).
  virtual const char* Finish() = 0;
};

// Raised whenever this header changes: a module of another build is
// refused, not called.
inline constexpr int kPictureModuleAbi = 1;
inline constexpr char kPictureModuleFile[] = "pltview-export.so";
inline constexpr char kPictureModuleEntry[] = "pltview_export_module";

struct PictureModule {
  // A new picture, the caller's to delete; null when none could be set up
  // (out of memory, no threads).
  Picture* (*open)(const PictureRequest& request);
};

// The entry: null when abi is not the module's own.
using PictureModuleEntry = const PictureModule* (*)(int abi);

}  // namespace pv

extern "C" __attribute__((visibility("default"))) const pv::PictureModule*
pltview_export_module(int abi);
