// The page's key presses as the PC keyboard delivers them: the browser's
// KeyboardEvent (its key value, its physical key code and the modifiers
// held) through the keyboard's one table into the key buffer. Nothing here
// needs the browser, so the translation is tested natively.
#pragma once

#include <string_view>

namespace display::web {

// Modifier bits of a key event, as the page sends them.
inline constexpr int kModShift = 1, kModCtrl = 2, kModAlt = 4, kModAltGr = 8;

// A key pressed on the page: pushes what the PC would deliver for it (if
// anything) into the live key buffer. key is KeyboardEvent.key (UTF-8),
// code KeyboardEvent.code.
void PageKeyDown(int mods, std::string_view key, std::string_view code);

}  // namespace display::web
