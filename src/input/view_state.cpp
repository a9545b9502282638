#include "input/view_state.h"

namespace pv {

ViewState view;
ViewTransform xform;
StartUpState startup;

void ResetViewState() {
  view = ViewState{};
  xform = ViewTransform{};
  startup = StartUpState{};
}

}  // namespace pv
