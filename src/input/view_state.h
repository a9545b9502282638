// The shared state of the viewer: one record of view and screen state, the
// transform from drawing units to pixels, and what start-up leaves behind.
// Plain global records, reset at the start of every run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace pv {

using CommandCode = int16_t;

struct ViewState {
  // DrawingArea, absolute screen pixels, inclusive.
  int16_t areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
  int32_t areaWidth = 0, areaHeight = 0;

  // PlotWindow from the header (drawing units).
  int16_t plotLeft = 0, plotBottom = 0, plotRight = 0, plotTop = 0;
  // ViewWindow now shown. Mended: 32-bit, so that windows wider than 32767
  // units and repeated border pans never wrap around.
  int32_t viewLeft = 0, viewRight = 0, viewBottom = 0, viewTop = 0;

  double hScroll = 0.5, vScroll = 0.5;
  double zoom = 1.0;
  double selectionZoom = 1.0;  // the DOS program left it unset before a band

  double baseKx = 0, baseKy = 0, baseKw = 0;

  int16_t cursorX = 0, cursorY = 0;
  int16_t cursorStep = 10;
  uint16_t aspectX = 10000, aspectY = 10000;

  bool redrawRequested = false;
  bool keepView = false;
  bool recomputeScale = true;
  bool clipSegments = false;
  bool graphicsPending = true;
  bool warpMouse = true;
  bool mousePresent = false;
  CommandCode lastCommand = 0;

  // Mouse services and pointer poll.
  uint8_t mouseKind = 0;
  int wheelNotches = 0;  // turned since the last band of the wheel, away from the user positive
  int16_t lastMouseX = 0, lastMouseY = 0;
  bool defaultCursorOn = true;

  // Where the step and scale fields' bars began when they were last drawn.
  int16_t stepFieldLeft = 32767, scaleFieldLeft = 32767;

  // Graphics console pen.
  int16_t consoleX = 0, consoleY = 0;

  // Copy of the DrawingArea kept by the pop-up windows.
  int16_t savedAreaLeft = 0, savedAreaTop = 0, savedAreaRight = 0,
          savedAreaBottom = 0;

  // Main loop.
  bool firstPass = true;
  bool listingOn = false;
  uint16_t segmentCount = 0;
};

struct ViewTransform {
  double kx = 0, ky = 0, kw = 0;
  double originX = 0, originY = 0;
};

// What start-up leaves for the rest of the program.
struct StartUpState {
  // The command-line parameters as the host gave them.
  std::string firstParameter, secondParameter;
  // File names as the host gives them (UTF-8 bytes), used whole; shown in
  // code page 866 where the program shows them.
  std::string plotFileName;      // as opened, ends in .PLT
  std::string listingFileName;   // may be empty
  dos::FileStamp plotFileStamp{};
  int32_t fileBytes = 0;
  uint8_t savedTextMode = 3;
  int32_t heapAtStart = 0;
};

extern ViewState view;
extern ViewTransform xform;
extern StartUpState startup;

}  // namespace pv
