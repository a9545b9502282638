// Every framed window: the main frame with its controls, the about panel
// and the text panels of the pop-up windows. The first call starts graphics.
#pragma once

#include <string_view>

namespace pv {

// Resets this area's state for a new run (called by RunProgram).
void ResetScreenState();

enum PanelMode { MainFrame = 0, AboutPanel = 1, TextPanel = 2 };

void PanelWindow(int left, int top, int right, int bottom,
                 std::string_view title, PanelMode mode);
void DrawOkButton(int x, int y);
void DrawFrameButton(int x, int y);
void DrawTitleBox(int x, int y);

}  // namespace pv
