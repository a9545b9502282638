/*
 * Checks the path of a key from the host to the program: the translation into PC character and
 * scan codes, the scripted tokens that stand in for a keyboard, and the virtual clock that times
 * them. The table tests call the translation directly. The others start a headless run with a
 * script and read it through the DOS-style calls, polling with KeyPressed before ReadKey, because
 * the poll is also what advances idle time and ends the previous key's modifiers.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "headless_run.h"

namespace {

using testrun::StartHeadless;

using keyboard::HostKey;
using keyboard::Key;

constexpr uint8_t kShift = keyboard::kLeftShift;
constexpr uint8_t kCtrl = keyboard::kCtrl;
constexpr uint8_t kAlt = keyboard::kAlt;

// A key arrives either as a character in ch with scan 0, or as ch 0 with its code in scan.
struct TableCase {
  HostKey key;
  uint8_t flags;
  uint8_t ch, scan;
};

TEST(KeyTable, HostKeysGiveThePcCodesWithTheirModifierVariants) {
  // Function keys shift by a fixed amount: F1's 59 becomes 84 with Shift, 94 with Ctrl and 104
  // with Alt, which is 25, 35 and 45 more, and F10's 68 moves by the same steps.
  const TableCase cases[] = {
      {HostKey::F1, 0, 0, 59},       {HostKey::F1, kShift, 0, 84},
      {HostKey::F1, kCtrl, 0, 94},   {HostKey::F1, kAlt, 0, 104},
      {HostKey::F10, 0, 0, 68},      {HostKey::F10, kShift, 0, 93},
      {HostKey::F10, kCtrl, 0, 103}, {HostKey::F10, kAlt, 0, 113},
      {HostKey::F1, keyboard::kRightShift, 0, 84},
      // Alt wins over Ctrl, Ctrl over Shift, as on the PC.
      {HostKey::F1, kShift | kAlt, 0, 104},
      {HostKey::F1, kShift | kCtrl, 0, 94},
      {HostKey::Home, 0, 0, 71},     {HostKey::Up, 0, 0, 72},
      {HostKey::PgUp, 0, 0, 73},     {HostKey::Left, 0, 0, 75},
      {HostKey::Right, 0, 0, 77},    {HostKey::End, 0, 0, 79},
      {HostKey::Down, 0, 0, 80},     {HostKey::PgDn, 0, 0, 81},
      {HostKey::Ins, 0, 0, 82},      {HostKey::Del, 0, 0, 83},
      {HostKey::Left, kCtrl, 0, 115},  {HostKey::Right, kCtrl, 0, 116},
      {HostKey::End, kCtrl, 0, 117},   {HostKey::PgDn, kCtrl, 0, 118},
      {HostKey::Home, kCtrl, 0, 119},  {HostKey::PgUp, kCtrl, 0, 132},
      // Shift (and Alt) on the cursor keys keep the key's own code.
      {HostKey::Left, kShift, 0, 75},  {HostKey::Right, kShift, 0, 77},
      {HostKey::Up, kShift, 0, 72},    {HostKey::Down, kShift, 0, 80},
      {HostKey::Right, kShift | kAlt, 0, 77},
      {HostKey::Home, kShift, 0, 71},  {HostKey::PgUp, kShift, 0, 73},
      {HostKey::Enter, 0, 13, 0},    {HostKey::Esc, 0, 27, 0},
      {HostKey::Backspace, 0, 8, 0}, {HostKey::Tab, 0, 9, 0},
      {HostKey::Tab, kShift, 0, 15}, {HostKey::Enter, kCtrl, 10, 0},
  };
  for (const auto& c : cases) {
    const Key k = keyboard::Translate(c.key, c.flags);
    // The casts make the bytes print as numbers instead of characters.
    EXPECT_EQ(k.ch, c.ch) << "key " << int(c.key) << " flags " << int(c.flags);
    EXPECT_EQ(k.scan, c.scan) << "key " << int(c.key) << " flags " << int(c.flags);
  }
}

TEST(KeyTable, CtrlAndAltChords) {
  struct Case {
    char us;
    uint8_t flags;
    uint8_t ch, scan;
  };
  // Ctrl keeps the low five bits of the character: t is 116 and gives 20, and [ gives 27, the same
  // byte as Esc. Two zeros mean no chord, as for Ctrl+1 or a plain t.
  const Case cases[] = {
      {'t', kCtrl, 20, 0}, {'a', kCtrl, 1, 0},  {'z', kCtrl, 26, 0},
      {'w', kCtrl, 23, 0}, {'[', kCtrl, 27, 0}, {'a', kAlt, 0, 30},
      {'q', kAlt, 0, 16},  {'m', kAlt, 0, 50},  {'1', kAlt, 0, 120},
      {'0', kAlt, 0, 129}, {'=', kAlt, 0, 131}, {'1', kCtrl, 0, 0},
      {'t', 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Key k = keyboard::TranslateChord(c.us, c.flags);
    EXPECT_EQ(k.ch, c.ch) << c.us << " flags " << int(c.flags);
    EXPECT_EQ(k.scan, c.scan) << c.us << " flags " << int(c.flags);
  }
}

// What the program sees of one key: its bytes and the shift flags read right
// after them.
struct Seen {
  // scan stays -1 when there was no second byte to read.
  int ch, scan, flags;
};

Seen ReadOne() {
  EXPECT_TRUE(dos::KeyPressed());
  Seen s{dos::ReadKey(), -1, 0};
  // A second read is due only after a 0; after a plain character it would take a byte of the next
  // key.
  if (s.ch == 0) s.scan = dos::ReadKey();
  // The low four bits are the Shift, Ctrl and Alt states; the mask drops the lock states above
  // them.
  s.flags = dos::ShiftFlags() & 0x0F;
  return s;
}

TEST(ScriptedKeys, TokensArriveAsTheKeyboardDeliversThem) {
  // A lone + is the key itself, modifier names may be in lower case, and the Cyrillic letter
  // arrives as its code page 866 byte.
  StartHeadless("F1 Shift+Left Ctrl+T a + Space ж Alt+F1 shift+a Ctrl+Right 0 = Esc");
  const Seen expected[] = {
      {0, 59, 0},  {0, 75, kShift}, {20, -1, kCtrl}, {'a', -1, 0},  {'+', -1, 0},
      {' ', -1, 0}, {0xA6, -1, 0},  {0, 104, kAlt},  {'A', -1, kShift},
      {0, 116, kCtrl}, {'0', -1, 0}, {'=', -1, 0},   {27, -1, 0},
  };
  for (const auto& e : expected) {
    const Seen s = ReadOne();
    EXPECT_EQ(s.ch, e.ch);
    EXPECT_EQ(s.scan, e.scan);
    EXPECT_EQ(s.flags, e.flags) << "key " << e.ch << "/" << e.scan;
  }
}

TEST(ScriptedKeys, ModifiersOfAScriptedKeyEndAtTheNextPoll) {
  StartHeadless("Shift+Right a");
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 0);
  // The flags have to last through both bytes of the key, since a program may look at them after
  // either one.
  EXPECT_EQ(dos::ShiftFlags() & kShift, kShift);
  EXPECT_EQ(dos::ReadKey(), 77);
  EXPECT_EQ(dos::ShiftFlags() & kShift, kShift);
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ShiftFlags() & kShift, 0);
}

TEST(ScriptedKeys, HeadlessRunsGetEscOnceTheTokensAreUsedUp) {
  StartHeadless("x");
  EXPECT_EQ(ReadOne().ch, 'x');
  // Esc repeats, so a program that needs several to leave its nested loops still ends.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(dos::KeyPressed());
    EXPECT_EQ(dos::ReadKey(), 27);
  }
}

TEST(ScriptedKeys, BadTokensAreRefusedWithAMessage) {
  const char* bad[] = {"Foo", "F13", "wait:", "wait:x", "wait:-5", "move:1",
                       "click:a,b", "shot:", "Ctrl+ж", "Alt+%", "Shift+", "€"};
  for (const char* tok : bad) {
    platform::Options o;
    o.headless = true;
    // The valid token in front shows that Init checks the script beyond its first token; the
    // message has to name the bad one.
    o.keys = std::string("a ") + tok;
    std::string error;
    EXPECT_FALSE(platform::Init(o, &error)) << tok;
    EXPECT_NE(error.find(tok), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(platform::AddScript("Home Nope", &error));
  EXPECT_NE(error.find("Nope"), std::string::npos);
}

TEST(ScriptedKeys, AddScriptAppendsBehindTheTokensGiven) {
  StartHeadless("a");
  std::string error;
  ASSERT_TRUE(platform::AddScript("b PgDn", &error)) << error;
  EXPECT_EQ(ReadOne().ch, 'a');
  EXPECT_EQ(ReadOne().ch, 'b');
  EXPECT_EQ(ReadOne().scan, 81);
  // The closing Esc waits for the added tokens as well, not just for those given at the start.
  EXPECT_EQ(ReadOne().ch, 27);
}

TEST(VirtualClock, WaitHoldsTheNextTokenForThatMuchProgramTime) {
  StartHeadless("wait:100 a");
  const uint64_t start = dos::Clock();
  // The count stops the test if the wait never ends.
  int passes = 0;
  while (!dos::KeyPressed()) ASSERT_LT(++passes, 100000);
  EXPECT_GE(dos::Clock() - start, 100u);
  // The key may come at most one unit late.
  EXPECT_LE(dos::Clock() - start, 101u);
  EXPECT_EQ(dos::ReadKey(), 'a');
}

TEST(VirtualClock, IdlePassesAndDelaysAdvanceItWithoutSleeping) {
  // The long wait keeps the script unfinished; once it ran out, Esc would make KeyPressed true.
  StartHeadless("wait:100000");
  const uint64_t start = dos::Clock();
  for (int i = 0; i < 2500; ++i) ASSERT_FALSE(dos::KeyPressed());
  const uint64_t quiet = dos::Clock() - start;
  // 2500 idle polls cost 300 to 500 units, roughly one unit for five to eight polls.
  EXPECT_GE(quiet, 300u);
  EXPECT_LE(quiet, 500u);
  // A delay adds exactly its own length, with no idle share on top.
  dos::Delay(2000);
  EXPECT_EQ(dos::Clock() - start, quiet + 2000);
}

TEST(VirtualClock, EveryRunStartsAfresh) {
  // This wait is left unread and the clock stands past 5000 when the second start comes, which has
  // to drop both.
  StartHeadless("wait:50");
  dos::Delay(5000);
  StartHeadless("b");
  EXPECT_LT(dos::Clock(), 5u);
  EXPECT_EQ(ReadOne().ch, 'b');
}

}  // namespace
