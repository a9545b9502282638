#include "input/main_program.h"

#include <cmath>

#include "input/plot_reader.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "interact/commands.h"
#include "interact/navigation.h"
#include "interact/pointer_poll.h"
#include "interact/rubber_band.h"
#include "interact/scroll_bars.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"
#include "render/structure_listing.h"
#include "screen/info_windows.h"
#include "screen/panel_window.h"

namespace pv {

namespace {

void SetDrawingViewport() {
  bgi::setviewport(view.areaLeft, view.areaTop, view.areaRight, view.areaBottom,
                   true);
}

// The rectangle round the ViewWindow: white dashed while the whole plot's
// left edge is shown, light red centre line otherwise.
void DrawViewFrame() {
  const Pixel a = ToPixel(view.viewLeft, view.viewBottom);
  const Pixel b = ToPixel(view.viewRight, view.viewTop);
  if (view.viewLeft == view.plotLeft) {
    bgi::setcolor(bgi::WHITE);
    bgi::setlinestyle(bgi::DASHED_LINE, 0x00C3, bgi::THICK_WIDTH);
  } else {
    bgi::setcolor(bgi::LIGHTRED);
    bgi::setlinestyle(bgi::CENTER_LINE, 0x00C3, bgi::THICK_WIDTH);
  }
  bgi::rectangle(a.x, a.y, b.x, b.y);
  bgi::setlinestyle(bgi::SOLID_LINE, 0x00C3, bgi::NORM_WIDTH);
}

[[noreturn]] void EndInTextMode(int code) {
  bgi::closegraph();
  dos::SetTextMode(startup.savedTextMode);
  dos::Exit(code);
}

}  // namespace

void DrawPass() {
  reader.stream.Reset();
  // Mended: the file is measured again at every pass, so a file rewritten
  // while it is shown is drawn whole (with the size of start-up, a grown
  // file was drawn cut and a shorter one read 0x1A1A past its end).
  startup.fileBytes = WholeWordBytes(reader.stream.Size());
  reader.bytesLeft = startup.fileBytes;
  bgi::setbkcolor(0);
  bgi::clearviewport();

  ReadPlotHeader();
  if (plotHeader.magic != kPlotMagic) EndInTextMode(100);
  view.plotLeft = plotHeader.plotLeft;
  view.plotBottom = plotHeader.plotBottom;
  view.plotRight = plotHeader.plotRight;
  view.plotTop = plotHeader.plotTop;

  if (view.firstPass) {
    if (view.listingOn) writeListingHeader();
    view.areaWidth = int32_t{view.areaRight} - view.areaLeft;
    view.areaHeight = int32_t{view.areaBottom} - view.areaTop;
    view.firstPass = false;
  }

  ComputeView();
  DrawViewFrame();
  RunRecordLoop();

  if (view.listingOn) writeListingTotals();
  view.listingOn = false;
}

void MainProgram() {
  view.graphicsPending = true;
  view.redrawRequested = false;
  view.warpMouse = true;
  view.clipSegments = false;

  startup.heapAtStart = dos::MaxAvail();
  StartUp();
  platform::SetWindowTitle("pltview - " + startup.plotFileName);

  // The glyph grid (BuildGlyphGrid) is built at compile time.
  PanelWindow(0, 0, 0, 0, "Программа просмотра чертежей pCAD  v.0.07"_866, MainFrame);

  view.hScroll = 0.5;
  view.vScroll = 0.5;
  view.zoom = 1.0;
  view.cursorStep = 10;
  DrawHThumb(view.hScroll);
  DrawVThumb(view.vScroll);
  ShowZoom();
  ShowStep();

  SetDrawingViewport();
  int ax = 0, ay = 0;
  bgi::getaspectratio(&ax, &ay);
  view.aspectX = static_cast<uint16_t>(ax);
  view.aspectY = static_cast<uint16_t>(ay);
  // Kept: the pointer starts at the centre of the screen, not of the area.
  view.cursorX = static_cast<int16_t>(std::trunc(bgi::getmaxx() / 2.0));
  view.cursorY = static_cast<int16_t>(std::trunc(bgi::getmaxy() / 2.0));
  view.keepView = false;
  view.recomputeScale = true;

  do {
    DrawPass();
    bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), true);
    UpdatePointer(view.cursorX, view.cursorY);
    do {
      NavigationLoop(view.hScroll, view.vScroll, view.zoom);
      if (view.lastCommand == cmd::F1)
        ShowHelp();
      else if (view.lastCommand == cmd::Space)
        ShowDrawingInfo();
    } while (view.lastCommand != cmd::Esc && !view.redrawRequested);
    SetDrawingViewport();
  } while (view.redrawRequested);

  bgi::closegraph();
  reader.stream.Close();
  dos::SetTextMode(startup.savedTextMode);
  dos::Exit(0);
}

}  // namespace pv
