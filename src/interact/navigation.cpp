#include "interact/navigation.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "input/view_state.h"
#include "input/plot_reader.h"
#include "input/view_transform.h"
#include "interact/commands.h"
#include "interact/pointer_poll.h"
#include "interact/rubber_band.h"
#include "interact/scroll_bars.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/palette.h"

namespace pv {

namespace {

constexpr double kScrollStep = 0.02;
constexpr double kZoomStep = 0.2;
constexpr double kZoomLowerGuard = 0.4;
constexpr double kPanDivisor = 1.2;
constexpr double kQuietIncrement = 0.1;
constexpr double kQuietLimit = 250;
constexpr double kQuietNow = 500;        // ends the loop after this pass
constexpr double kQuietHorizPan = 400;   // likewise
constexpr double kQuietVertPan = 200;    // about 500 further passes
constexpr int kMaxText = 255;

// One status field: right-justified text over a white bar of 9 pixels per
// character that ends 4 pixels right of the text. lastLeft keeps where the
// field's bar began the last time.
void StatusField(int barRight, std::string_view text, int16_t& lastLeft) {
  const std::string t(text.substr(0, kMaxText));
  const int h = ControlHeight();
  const int len = static_cast<int>(t.size());
  const int left = barRight - 9 * len;
  // Mended: drawn in copy mode whatever the band left; in its XOR mode the
  // field erased itself in the wrong colour.
  bgi::setwritemode(bgi::COPY_PUT);
  bgi::setfillstyle(bgi::SOLID_FILL, kFace);
  // Mended: a text shorter than the one before left that one's first
  // column standing left of the new bar ("Scale :10.00" to "Scale :9.80").
  if (lastLeft < left) bgi::bar(lastLeft, view.areaTop - h + 2, left - 1, view.areaTop - 2);
  lastLeft = static_cast<int16_t>(left);
  bgi::bar(left, view.areaTop - h + 2, barRight, view.areaTop - 2);
  bgi::settextjustify(bgi::RIGHT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(kInk);
  bgi::outtextxy(barRight - 4, view.areaTop - h + 1, t.c_str());
}

void SetScroll(double& s, double delta) {
  s += delta;
  if (s > 1) s = 1;
  if (s < 0) s = 0;
}

// Moves both edges of the ViewWindow by d. Mended: a move that would leave
// the 32-bit range keeps the window where it is (16-bit edges wrapped round
// to the other side of the drawing).
void Shift(int32_t& a, int32_t& b, int64_t d) {
  const int64_t na = int64_t{a} + d, nb = int64_t{b} + d;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  if (na < lo || na > hi || nb < lo || nb > hi) return;
  a = static_cast<int32_t>(na);
  b = static_cast<int32_t>(nb);
}

int64_t PanDistance(int32_t low, int32_t high) {
  return static_cast<int64_t>(std::trunc((int64_t{high} - low) / kPanDivisor));
}

// After a selection: the zoom it shows, from the plot's and the new
// window's widths. Kept: also after a cancelled band, from the window
// unchanged. Mended: a window of no width (or a plot of none) gives no
// usable zoom, and the one in force is kept rather than an infinite one.
void AdoptSelectionZoom(double& zoom) {
  const double shown = static_cast<double>(view.viewRight) - view.viewLeft;
  const double q = shown != 0 ? (static_cast<double>(view.plotRight) - view.plotLeft) / shown : 0;
  if (std::isfinite(q) && q != 0) {
    view.selectionZoom = q;
    zoom = q;
  }
  ShowScale(ScaleText(zoom));
}

void MovePointer(int dx, int dy) {
  UpdatePointer(view.cursorX, view.cursorY);  // removes the crosshair
  int x = view.cursorX + dx, y = view.cursorY + dy;
  // Kept: only the side moved toward is clamped, so a pointer the mouse
  // left outside the area moves back by a step without a jump.
  if (dx > 0 && x > view.areaRight) x = view.areaRight;
  if (dx < 0 && x < view.areaLeft) x = view.areaLeft;
  if (dy < 0 && y < view.areaTop) y = view.areaTop;
  if (dy > 0 && y > view.areaBottom) y = view.areaBottom;
  view.cursorX = static_cast<int16_t>(x);
  view.cursorY = static_cast<int16_t>(y);
  view.warpMouse = true;
  UpdatePointer(view.cursorX, view.cursorY);
}

}  // namespace

double ZoomStep(double zoom, int direction) {
  // Whole tenths: the small allowance keeps a sum that should be a tenth
  // from truncating one tenth lower.
  const double tenths = std::trunc((zoom + direction * kZoomStep) * 10 + 1e-6);
  return tenths / 10;
}

std::string ScaleText(double zoom) {
  // Mended: rounded half away from zero, as the readout rounds (printf's
  // rounding gave 2.62 for 2.625). The product is exact in long double.
  const long double hundredths = std::roundl(static_cast<long double>(zoom) * 100);
  char buf[400];
  std::snprintf(buf, sizeof buf, "Scale :%4.2f", static_cast<double>(hundredths / 100) + 0.0);
  return std::string(buf).substr(0, kMaxText);
}

void ShowStep() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Step:%2d", static_cast<int>(view.cursorStep));
  StatusField(view.areaRight - 164, buf, view.stepFieldLeft);
}

void ShowScale(std::string_view text) {
  StatusField(view.areaRight - 54, text, view.scaleFieldLeft);
}

void ShowZoom() { ShowScale(ScaleText(view.zoom)); }

bool ChangeStep(CommandCode code) {
  switch (code) {
    case cmd::Ins:
    case cmd::Zero:
      view.cursorStep = 10;
      break;
    case cmd::Plus:
    case cmd::Equals:
      // Mended: the step stops at 32767 instead of wrapping negative.
      if (view.cursorStep < std::numeric_limits<int16_t>::max()) ++view.cursorStep;
      break;
    case cmd::Minus:
      if (--view.cursorStep < 1) view.cursorStep = 1;
      break;
    default:
      return false;
  }
  ShowStep();
  return true;
}

void NavigationLoop(double& hScroll, double& vScroll, double& zoom) {
  if (view.mousePresent) ShowMouse();
  view.redrawRequested = false;
  view.keepView = true;
  view.recomputeScale = true;
  view.warpMouse = false;
  double quietCounter = 0;
  view.lastCommand = cmd::None;
  CommandCode code = cmd::None;

  int wheelNotches = 0;  // of this burst

  if (!dos::KeyPressed()) {
    if (!PollPointer(code)) {
      // Added for the host: a plot file rewritten on disk is drawn again by
      // itself, with the view it has.
      if (PlotFileChanged()) {
        view.redrawRequested = true;
        if (view.mousePresent) HideMouse();
      }
      return;
    }
  }

  do {
    // Mended: the pointer event found at the entry comes first; a key that
    // arrived during its release wait is read in the next pass instead of
    // taking its place (a click on the PgDn button could be lost).
    if (code == cmd::None) {
      if (dos::KeyPressed()) {
        quietCounter = 0;
        code = ReadCommand();
      } else {
        PollPointer(code);
      }
    }

    switch (code) {
      case cmd::ScrollRight:
        SetScroll(hScroll, kScrollStep);
        DrawHThumb(hScroll);
        view.redrawRequested = true;
        break;
      case cmd::ScrollLeft:
        SetScroll(hScroll, -kScrollStep);
        DrawHThumb(hScroll);
        view.redrawRequested = true;
        break;
      case cmd::ScrollDown:
        SetScroll(vScroll, kScrollStep);
        DrawVThumb(vScroll);
        view.redrawRequested = true;
        break;
      case cmd::ScrollUp:
        SetScroll(vScroll, -kScrollStep);
        DrawVThumb(vScroll);
        view.redrawRequested = true;
        break;
      case cmd::ThumbDragged:
        view.redrawRequested = true;
        DrawHThumb(hScroll);
        DrawVThumb(vScroll);
        quietCounter = kQuietNow;
        break;
      case cmd::Right:
        MovePointer(view.cursorStep, 0);
        break;
      case cmd::Left:
        MovePointer(-view.cursorStep, 0);
        break;
      case cmd::Up:
        MovePointer(0, -view.cursorStep);
        break;
      case cmd::Down:
        MovePointer(0, view.cursorStep);
        break;
      case cmd::MouseMoved:
        UpdatePointer(view.cursorX, view.cursorY);
        break;
      case cmd::PgDn:
        zoom = ZoomStep(zoom, +1);
        ShowScale(ScaleText(zoom));
        view.redrawRequested = true;
        break;
      case cmd::PgUp:
        if (zoom >= kZoomLowerGuard) {
          zoom = ZoomStep(zoom, -1);
          ShowScale(ScaleText(zoom));
          view.redrawRequested = true;
        }
        break;
      case cmd::Home:
        zoom = 1;
        // Mended: the zoom of the last band went on dividing the scale of a
        // horizontal pan after Home, which showed the whole plot shrunk
        // while the field said 1.00.
        view.selectionZoom = 1;
        ShowScale(ScaleText(zoom));
        hScroll = 0.5;
        vScroll = 0.5;
        DrawVThumb(vScroll);
        DrawHThumb(hScroll);
        view.redrawRequested = true;
        view.keepView = false;
        quietCounter = kQuietNow;
        break;
      case cmd::Del:
        view.clipSegments = !view.clipSegments;
        view.redrawRequested = true;
        break;
      case cmd::Enter: {
        UpdatePointer(view.cursorX, view.cursorY);  // removes the crosshair
        view.redrawRequested = true;
        RubberBand();
        AdoptSelectionZoom(zoom);
        if (view.redrawRequested) quietCounter = kQuietNow;
        break;
      }
      case cmd::Wheel:
        // Added for today's mice: the notches of a burst select one band
        // from the window shown, and the loop waits briefly for more.
        wheelNotches += view.wheelNotches;
        view.wheelNotches = 0;
        UpdatePointer(view.cursorX, view.cursorY);
        if (WheelBand(wheelNotches)) {
          AdoptSelectionZoom(zoom);
          view.redrawRequested = true;
          quietCounter = kQuietVertPan;
        }
        break;
      case cmd::PanLeft:
      case cmd::PanRight: {
        const int64_t d = PanDistance(view.viewLeft, view.viewRight);
        Shift(view.viewLeft, view.viewRight, code == cmd::PanLeft ? -d : d);
        view.redrawRequested = true;
        view.recomputeScale = false;
        quietCounter = kQuietHorizPan;
        break;
      }
      case cmd::PanUp:
      case cmd::PanDown: {
        const int64_t d = PanDistance(view.viewBottom, view.viewTop);
        Shift(view.viewBottom, view.viewTop, code == cmd::PanUp ? d : -d);
        view.redrawRequested = true;
        view.recomputeScale = false;
        quietCounter = kQuietVertPan;
        break;
      }
      default:
        ChangeStep(code);
        break;
    }

    view.lastCommand = code;
    code = cmd::None;
    quietCounter += kQuietIncrement;
    // Kept: F1 or Space while a redraw is pending is overwritten by the next
    // pass and does nothing.
  } while (quietCounter < kQuietLimit && view.lastCommand != cmd::Esc &&
           (view.lastCommand == cmd::None || view.redrawRequested));

  if (view.redrawRequested && view.mousePresent) HideMouse();
}

}  // namespace pv
