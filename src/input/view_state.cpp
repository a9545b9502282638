/*
 * Defines the header's extern records once, starting from their member defaults.
 */
#include "input/view_state.h"

namespace pv {

ViewState view;
ViewTransform xform;
StartUpState startup;

}  // namespace pv
