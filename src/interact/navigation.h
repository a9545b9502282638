// The navigation command loop and the two status fields it keeps.
#pragma once

#include <string_view>

namespace pv {

void NavigationLoop(double& hScroll, double& vScroll, double& zoom);
void ShowStep();
void ShowScale(std::string_view text);
// "Scale :" + zoom with at least 4 characters and 2 decimals.
void ShowZoom();

}  // namespace pv
