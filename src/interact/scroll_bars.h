// Scroll-bar thumbs, the pressed look of the on-screen controls and the
// thumb drags.
#pragma once

namespace pv {

struct MouseState;

void DrawHThumb(double position);
void DrawVThumb(double position);

// The poll's state that HitControl works on.
struct PollState {
  int w = 20, h = 20;
  int hThumbX = 0, vThumbY = 0;
  int trackH = 0, trackV = 0;
  MouseState* mouse = nullptr;
};
bool HitControl(PollState& poll, int x, int y);

}  // namespace pv
