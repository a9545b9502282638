// The navigation command loop and the two status fields it keeps.
#pragma once

#include <string>
#include <string_view>

#include "input/view_state.h"

namespace pv {

void NavigationLoop(double& hScroll, double& vScroll, double& zoom);
void ShowStep();
void ShowScale(std::string_view text);
// "Scale :" + zoom with at least 4 characters and 2 decimals.
std::string ScaleText(double zoom);
// ShowScale(ScaleText(view.zoom)).
void ShowZoom();

// The step keys (Ins, "0", "+", "=", "-"): change cursorStep and redraw its
// field. False for any other code.
bool ChangeStep(CommandCode code);

// One zoom step up or down (+1 or -1), kept to whole tenths.
double ZoomStep(double zoom, int direction);

}  // namespace pv
