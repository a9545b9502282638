// The BIOS keyboard: a key buffer of characters and extended keys, the
// key-waiting test with its idle pacing, and the shift-flag byte.
#include <deque>

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/platform_internal.h"

namespace keyboard {
namespace {

struct Variants {
  HostKey key;
  Key plain, shift, ctrl, alt;
};

constexpr Key Ch(uint8_t c) { return {c, 0}; }
constexpr Key Ext(uint8_t s) { return {0, s}; }

// What the PC keyboard delivers for each key. Shift on the cursor keys keeps
// their code (the program adds its own Shift addend); so do the
// combinations the classic keyboard has no code of its own for.
constexpr Variants kTable[] = {
    {HostKey::F1, Ext(59), Ext(84), Ext(94), Ext(104)},
    {HostKey::F2, Ext(60), Ext(85), Ext(95), Ext(105)},
    {HostKey::F3, Ext(61), Ext(86), Ext(96), Ext(106)},
    {HostKey::F4, Ext(62), Ext(87), Ext(97), Ext(107)},
    {HostKey::F5, Ext(63), Ext(88), Ext(98), Ext(108)},
    {HostKey::F6, Ext(64), Ext(89), Ext(99), Ext(109)},
    {HostKey::F7, Ext(65), Ext(90), Ext(100), Ext(110)},
    {HostKey::F8, Ext(66), Ext(91), Ext(101), Ext(111)},
    {HostKey::F9, Ext(67), Ext(92), Ext(102), Ext(112)},
    {HostKey::F10, Ext(68), Ext(93), Ext(103), Ext(113)},
    {HostKey::F11, Ext(133), Ext(135), Ext(137), Ext(139)},
    {HostKey::F12, Ext(134), Ext(136), Ext(138), Ext(140)},
    {HostKey::Home, Ext(71), Ext(71), Ext(119), Ext(71)},
    {HostKey::Up, Ext(72), Ext(72), Ext(72), Ext(72)},
    {HostKey::PgUp, Ext(73), Ext(73), Ext(132), Ext(73)},
    {HostKey::Left, Ext(75), Ext(75), Ext(115), Ext(75)},
    {HostKey::Right, Ext(77), Ext(77), Ext(116), Ext(77)},
    {HostKey::End, Ext(79), Ext(79), Ext(117), Ext(79)},
    {HostKey::Down, Ext(80), Ext(80), Ext(80), Ext(80)},
    {HostKey::PgDn, Ext(81), Ext(81), Ext(118), Ext(81)},
    {HostKey::Ins, Ext(82), Ext(82), Ext(82), Ext(82)},
    {HostKey::Del, Ext(83), Ext(83), Ext(83), Ext(83)},
    {HostKey::Enter, Ch(13), Ch(13), Ch(10), Ch(13)},
    {HostKey::Esc, Ch(27), Ch(27), Ch(27), Ch(27)},
    {HostKey::Backspace, Ch(8), Ch(8), Ch(127), Ch(8)},
    {HostKey::Tab, Ch(9), Ext(15), Ch(9), Ch(9)},
};

// Scan codes of the letter and digit rows, for Alt chords.
constexpr const char* kRows[] = {"1234567890-=", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr uint8_t kRowStart[] = {120, 16, 30, 44};

struct State {
  std::deque<Key> live;           // typed in the window, behind the script
  int pendingScan = -1;           // second half of an extended key
  uint8_t scriptFlags = 0;        // modifiers of the scripted key being read
  bool scriptFlagsDone = false;   // that key has been read completely
  bool insert = false;
  uint64_t paceAt = 0;
  uint64_t keyTests = 0;          // calls of the key-waiting test
} st;

uint8_t (*liveFlags)() = nullptr;

// The BIOS buffer holds a few keys; more typed ahead are dropped, so holding
// a key during a long redraw does not queue up minutes of repeats.
constexpr std::size_t kBufferKeys = 16;

bool KeyWaiting() {
  if (st.pendingScan >= 0) return true;
  if (script::FrontKey()) return true;
  if (!script::Done()) return false;
  return !st.live.empty() || platform::detail::Headless();
}

void IdlePass() {
  if (platform::detail::Headless()) {
    script::IdleKeyPass();
    platform::detail::AdvanceVirtualClock(platform::detail::kIdlePassMicros);
    return;
  }
  PaceWindowPass();
}

}  // namespace

void PaceWindowPass() {
  using platform::detail::NowMicros;
  // Paced against a running deadline, so the passes average out to the
  // intended length even when single sleeps overshoot. A wake-up costs
  // more than a pass, so passes run on until they are a nap ahead of the
  // clock, and then sleep that nap at once.
  const uint64_t now = NowMicros();
  const bool resting = now - platform::detail::LastActivityMicros() > platform::detail::kRestAfterMicros;
  const uint64_t pass = resting ? platform::detail::kRestPassMicros : platform::detail::kIdlePassMicros;
  if (st.paceAt + platform::detail::kPaceSlackMicros < now) st.paceAt = now;
  st.paceAt += pass;
  if (st.paceAt >= now + platform::detail::kNapMicros) display::SleepUntil(st.paceAt);
}

uint64_t KeyTests() { return st.keyTests; }

Key Translate(HostKey key, uint8_t flags) {
  for (const auto& v : kTable) {
    if (v.key != key) continue;
    if (flags & kAlt) return v.alt;
    if (flags & kCtrl) return v.ctrl;
    if (flags & (kLeftShift | kRightShift)) return v.shift;
    return v.plain;
  }
  return {};
}

Key TranslateChord(char usKey, uint8_t flags) {
  if (flags & kAlt) {
    for (int r = 0; r < 4; ++r)
      for (int i = 0; kRows[r][i]; ++i)
        if (kRows[r][i] == usKey) return Ext(static_cast<uint8_t>(kRowStart[r] + i));
    return {};
  }
  if (flags & kCtrl) {
    if (usKey >= 'a' && usKey <= 'z') return Ch(static_cast<uint8_t>(usKey - 'a' + 1));
    switch (usKey) {
      case '[': return Ch(27);
      case '\\': return Ch(28);
      case ']': return Ch(29);
      case '6': return Ch(30);
      case '-': return Ch(31);
      case '2': return Ext(3);
      default: return {};
    }
  }
  return {};
}

void Reset() {
  // The live modifier source belongs to the window, set and cleared by it.
  st = State{};
}

void Push(Key key) {
  if (st.live.size() < kBufferKeys) st.live.push_back(key);
}

void SetLiveFlagsSource(uint8_t (*source)()) { liveFlags = source; }

void ToggleInsert() { st.insert = !st.insert; }

void ReleaseScriptedFlags() {
  if (st.scriptFlagsDone) {
    st.scriptFlags = 0;
    st.scriptFlagsDone = false;
  }
}

}  // namespace keyboard

namespace dos {

bool KeyPressed() {
  ++keyboard::st.keyTests;
  keyboard::ReleaseScriptedFlags();
  display::Poll();
  if (keyboard::KeyWaiting()) return true;
  keyboard::IdlePass();
  return false;
}

uint8_t ReadKey() {
  using keyboard::st;
  for (;;) {
    if (st.pendingScan >= 0) {
      const auto scan = static_cast<uint8_t>(st.pendingScan);
      st.pendingScan = -1;
      st.scriptFlagsDone = true;
      return scan;
    }
    display::Poll();
    keyboard::Key key;
    bool found = false;
    if (const script::Token* t = script::FrontKey()) {
      key = {t->ch, t->scan};
      st.scriptFlags = t->flags;
      script::TakeKey();
      found = true;
    } else if (script::Done()) {
      st.scriptFlags = 0;
      if (!st.live.empty()) {
        key = st.live.front();
        st.live.pop_front();
        found = true;
      } else if (platform::detail::Headless()) {
        key = {27, 0};
        found = true;
      }
    }
    if (found) {
      platform::detail::NoteActivity();
      if (key.ch == 0) {
        st.pendingScan = key.scan;
        st.scriptFlagsDone = false;
        return 0;
      }
      st.scriptFlagsDone = true;
      return key.ch;
    }
    KeyPressed();  // paces the wait
  }
}

uint8_t ShiftFlags() {
  using keyboard::st;
  uint8_t flags = st.scriptFlags;
  if (keyboard::liveFlags) flags |= keyboard::liveFlags();
  if (st.insert) flags |= keyboard::kInsert;
  return flags;
}

}  // namespace dos
