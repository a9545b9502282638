// Scroll-bar thumbs, the pressed look of the on-screen controls and the
// thumb drags.
#pragma once

namespace pv {

struct MouseState;

// Size of every button and thumb: w pixels wide, and the height that looks
// as tall as w is wide on the current screen.
inline constexpr int kControlSize = 20;
int ControlHeight();  // also refreshes view.aspectX, view.aspectY

// Left edge of the horizontal thumb and top row of the vertical one for a
// scroll position 0..1.
int HThumbX(double position);
int VThumbY(double position);

void DrawHThumb(double position);
void DrawVThumb(double position);

// The poll's state that HitControl works on.
struct PollState {
  int w = kControlSize, h = kControlSize;
  int hThumbX = 0, vThumbY = 0;
  int trackH = 0, trackV = 0;
  MouseState* mouse = nullptr;
  // A read since the press has seen the left button up. Later waits then
  // read no more: on the real driver a further read changes nothing, and a
  // scripted one would take the next event away from the next poll.
  bool leftReleased = false;
};

// One read of the mouse while the left button is held (none after its
// release has been seen).
void ReadUntilReleased(PollState& poll);

enum class ControlKind { Button, HThumb, VThumb };

// Hit test of the control with top-left corner (x, y) at the poll's mouse
// position: a hit shows the pressed look until the left button is released,
// or drags the thumb.
bool HitControl(PollState& poll, int x, int y,
                ControlKind kind = ControlKind::Button);
// The drags store the new scroll position and return the thumb's final
// left edge (top row for the vertical thumb).
int DragHThumb(PollState& poll);
int DragVThumb(PollState& poll);

}  // namespace pv
