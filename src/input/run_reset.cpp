// The one place that knows every record of the program's state. A record
// added anywhere is added here too; nothing else outlives a run.
#include "input/run_reset.h"

#include "input/plot_reader.h"
#include "input/record_index.h"
#include "input/screen_pass.h"
#include "input/view_state.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/structure_listing.h"
#include "screen/graph_console.h"
#include "screen/info_windows.h"

namespace pv {

bool ResetRun(const platform::Options& options, std::string* error, bool keepScreen) {
  const bool usable = keepScreen ? platform::InitKeepingScreen(options, error)
                                 : platform::Init(options, error);
  // View and screen state, the transform, what start-up leaves.
  view = ViewState{};
  xform = ViewTransform{};
  startup = StartUpState{};
  // The plot stream and its header; the record loop's handlers.
  reader = PlotReader{};
  plotHeader = PlotHeader{};
  recordIndex = RecordIndex{};
  UseStandardHandlers();
  // The bands' walks over the records: their buffers, vertex stores and a
  // fixed band count (platform::Init has ended the threads that drew them).
  ResetScreenPasses();
  // The handlers' colour, text offsets, canvas and vertex store.
  render = RenderState{};
  // A listing the last run left open is set aside unwritten, as its run
  // ended; the pair count of its vertex lines.
  listingFile.Abandon();
  listing = ListingState{};
  // The saved image of a window the last run ended in (the platform has
  // emptied the heap it was taken from), and the graphics console with the
  // standard output back on the terminal.
  windowImage = SavedImage{};
  ResetGraphConsole();
  return usable;
}

}  // namespace pv
