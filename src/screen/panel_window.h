// Every framed window: the main frame with its controls, the about panel
// and the text panels of the pop-up windows. The first call starts graphics.
#pragma once

#include <string_view>

namespace pv {

enum PanelMode { MainFrame = 0, AboutPanel = 1, TextPanel = 2 };

// Screen coordinates of the window's outer rectangle; the viewport is the
// whole screen whenever this is called. On the first call a right or bottom
// of 0 stands for the screen's last column or row.
void PanelWindow(int left, int top, int right, int bottom,
                 std::string_view title, PanelMode mode);
// An OK button centred on (x, y), drawn onto a white interior.
void DrawOkButton(int x, int y);
// A white 20-pixel control button with its grey shadow, top-left at (x, y).
void DrawFrameButton(int x, int y);
// The help button over the left end of a title bar, top-left at (x, y).
void DrawTitleBox(int x, int y);

// n * xasp / yasp truncated toward zero: how many rows look as long as n
// columns. Exact, so that 3 columns are 3 rows on square pixels.
int AspectScaled(int n, int xasp, int yasp);

}  // namespace pv
