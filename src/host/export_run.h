// The export: `pltview --export OUT ... PLOT [LISTING]` reads the plot as
// the viewer's first drawing pass does and writes it to OUT (.svg .pdf
// .png .gbr) instead of the screen. No window, no console, nothing on the
// standard output; errors on the standard error; the viewer's exit codes.
#pragma once

#include <string>

#include "export/export_canvas.h"
#include "export/export_plan.h"
#include "export/shapes.h"
#include "platform/platform.h"

namespace pv {

struct ExportRequest {
  std::string out;               // host path; empty: no export asked for
  PixelRequest pixels;           // --size or --dpi
  LayerSet layers = kEveryLayer;  // --colours
  bool whitePage = false;        // --background white
  bool backgroundGiven = false;
  bool windowGiven = false;      // --window, in drawing units
  Box window;
};

// The options that belong to the export (--export among them).
bool IsExportOption(const std::string& name);
// Takes one of them with its value; false with a message when the value
// cannot be used.
bool TakeExportOption(const std::string& name, const std::string& value, ExportRequest& request,
                      std::string& error);
// Whether the options taken go together, also with the viewer's own
// (an export opens no screen); false with a message.
bool CheckExportRequest(const ExportRequest& request, const platform::Options& viewer,
                        std::size_t positionalCount, std::string& error);

// Runs the export of the plot named by plotParameter (and the listing, when
// listingParameter is not empty); returns the exit code.
int RunExport(const ExportRequest& request, const std::string& plotParameter,
              const std::string& listingParameter);

}  // namespace pv
