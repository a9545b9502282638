// The web page's key events (KeyboardEvent key, code and modifiers) as the
// PC keyboard delivers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_run.h"
#include "platform/dos.h"
#include "platform/platform_internal.h"
#include "platform/web/page_keys.h"

namespace {

using display::web::kModAlt;
using display::web::kModAltGr;
using display::web::kModCtrl;
using display::web::kModShift;
using display::web::PageKeyDown;

// What the key buffer holds after one key, byte by byte as ReadKey gives
// it. Headless, an empty buffer reads as Esc, which no case below types.
std::vector<int> Delivered(int mods, const char* key, const char* code) {
  testrun::StartHeadless("");
  PageKeyDown(mods, key, code);
  std::vector<int> out;
  for (int c = dos::ReadKey(); c != 27 && out.size() < 4; c = dos::ReadKey()) out.push_back(c);
  return out;
}

TEST(PageKeys, BrowserKeyEventsGiveThePcCodes) {
  struct Case {
    const char* what;
    int mods;
    const char* key;
    const char* code;
    std::vector<int> want;
  } cases[] = {
      {"PgDn", 0, "PageDown", "PageDown", {0, 81}},
      {"F1", 0, "F1", "F1", {0, 59}},
      {"Alt+F1", kModAlt, "F1", "F1", {0, 104}},
      {"Shift+F10", kModShift, "F10", "F10", {0, 93}},
      {"F12", 0, "F12", "F12", {0, 134}},
      {"capital F", kModShift, "F", "KeyF", {'F'}},
      {"Ctrl+Home", kModCtrl, "Home", "Home", {0, 119}},
      {"Shift+Tab", kModShift, "Tab", "Tab", {0, 15}},
      {"Enter", 0, "Enter", "Enter", {13}},
      {"Ctrl+Enter", kModCtrl, "Enter", "NumpadEnter", {10}},
      // The keypad by what it does: a cursor pad without Num Lock.
      {"keypad Home", 0, "Home", "Numpad7", {0, 71}},
      {"keypad 7", 0, "7", "Numpad7", {'7'}},
      {"plus", kModShift, "+", "Equal", {'+'}},
      {"space", 0, " ", "Space", {' '}},
      {"capital A", kModShift, "A", "KeyA", {'A'}},
      // A Russian layout: letters in code page 866, chords by the key's place.
      {"Cyrillic zhe", 0, "ж", "Semicolon", {0xA6}},
      {"Cyrillic capital ya", kModShift, "Я", "KeyZ", {0x9F}},
      {"Ctrl+T on a Russian layout", kModCtrl, "е", "KeyT", {20}},
      {"Ctrl+W", kModCtrl, "w", "KeyW", {23}},
      {"Alt+X", kModAlt, "x", "KeyX", {0, 45}},
      // AltGr (Ctrl+Alt on some systems) types what it shows.
      {"AltGr+Q", kModCtrl | kModAlt | kModAltGr, "@", "KeyQ", {'@'}},
      // Nothing for keys the PC has no code for, names that are not
      // characters, or chords on keys a US keyboard has no code for.
      {"Shift alone", kModShift, "Shift", "ShiftLeft", {}},
      {"dead key", 0, "Dead", "BracketLeft", {}},
      {"Ctrl+semicolon", kModCtrl, ";", "Semicolon", {}},
      {"keypad 5 without Num Lock", 0, "Clear", "Numpad5", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Delivered(c.mods, c.key, c.code), c.want);
  }
}

TEST(PageKeys, InsTogglesTheInsertFlagUnlessChorded) {
  testrun::StartHeadless("");
  PageKeyDown(0, "Insert", "Insert");
  EXPECT_TRUE(dos::ShiftFlags() & keyboard::kInsert);
  PageKeyDown(kModCtrl, "Insert", "Insert");
  EXPECT_TRUE(dos::ShiftFlags() & keyboard::kInsert);
  PageKeyDown(0, "Insert", "Insert");
  EXPECT_FALSE(dos::ShiftFlags() & keyboard::kInsert);
}

}  // namespace
