/*
 * Checks how key presses become command codes, by queueing named keys and reading them back
 * through ReadCommand. Plain keys keep their character code, while extended keys and modifiers are
 * moved to ranges of their own.
 */
#include <gtest/gtest.h>

#include "interact/commands.h"
#include "interact_fixture.h"
#include "platform/dos.h"

namespace {

using interact_test::Screen;
using namespace pv;

class Commands : public Screen {
 protected:
  void SetUp() override { Start(false); }
  CommandCode Next() {
    // Waits until the scripted key has arrived, so that ReadCommand has one to take.
    while (!dos::KeyPressed()) {}
    return ReadCommand();
  }
};

// An extended key gives 255 plus its second byte, and Shift adds 512: Right is 255 + 77 = 332,
// Shift+Right 844. Alt adds 256, as in 332 + 256 = 588.
TEST_F(Commands, KeysGiveTheirCodes) {
  struct Case {
    const char* key;
    int code;
  };
  const Case cases[] = {
      {"Enter", 13},        {"Esc", 27},          {"Space", 32},
      {"+", 43},            {"-", 45},            {"0", 48},
      {"=", 61},            {"a", 97},            {"Ctrl+T", 20},
      {"Ctrl+U", 21},       {"Ctrl+V", 22},       {"Ctrl+W", 23},
      {"F1", 314},          {"Home", 326},        {"Up", 327},
      {"PgUp", 328},        {"Left", 330},        {"Right", 332},
      {"Down", 335},        {"PgDn", 336},        {"Ins", 337},
      {"Del", 338},         {"Shift+Up", 839},    {"Shift+Left", 842},
      {"Shift+Right", 844}, {"Shift+Down", 847},
      // Shift with keys that have no scroll meaning, and the other
      // modifiers: codes the loops ignore.
      {"Shift+Home", 838},  {"Shift+PgUp", 840},  {"Alt+F1", 615},
      {"Shift+F1", 851},    {"Ctrl+Right", 371},  {"Alt+Right", 588},
      // Shift wins over Alt.
      {"Shift+Alt+Right", 844},
  };
  std::string tokens;
  for (const auto& c : cases) tokens += std::string(c.key) + " ";
  Script(tokens);
  // Keys are read in script order, so one lost or extra code shifts the later comparisons too.
  for (const auto& c : cases) EXPECT_EQ(Next(), c.code) << c.key;
}

// An extended key takes two reads, 0 and then 77. The Shift state must still be there after the
// second.
TEST_F(Commands, ModifiersAreReadWhenTheKeyIsTaken) {
  Script("Shift+Right");
  while (!dos::KeyPressed()) {}
  EXPECT_EQ(dos::ReadKey(), 0);
  EXPECT_EQ(dos::ReadKey(), 77);
  EXPECT_EQ(ModifierAddend(), 512);
}

}  // namespace
