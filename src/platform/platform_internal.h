// State shared between the pieces of the platform layer (clock, script,
// keyboard, mouse, display backends). Nothing outside src/platform/ includes
// this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/mouse.h"

namespace sound {
class Device;
}

namespace platform::detail {

bool Headless();
// Size of the emulated screen: chosen by the adapter, fixed by initgraph.
int ScreenWidth();
int ScreenHeight();

// The program's clock in microseconds since Init: real time in a window,
// virtual time (advanced by pacing and delays) headless.
uint64_t NowMicros();
void AdvanceVirtualClock(uint64_t micros);
// Sleeps until the given point of the real clock (window runs only).
void SleepUntilMicros(uint64_t micros);

// One empty pass of the key-waiting test lasts this long, so that 2500 of
// them make a quiet period of about 0.4 s.
inline constexpr uint64_t kIdlePassMicros = 160;
// The shortest sleep of the passes of a window run: they run on until they
// are this far ahead of the clock; and how far they may fall behind it
// before the running deadline is given up. A browser wakes a sleeper no
// sooner than a few milliseconds after it asked (its timers are that
// coarse), so the page naps about a frame at a time, and its late wake-ups
// do not cost the passes they held.
#ifdef __EMSCRIPTEN__
inline constexpr uint64_t kNapMicros = 16000;
inline constexpr uint64_t kPaceSlackMicros = 8000;
#else
inline constexpr uint64_t kNapMicros = 2000;
inline constexpr uint64_t kPaceSlackMicros = 2000;
#endif
// A window left alone this long, with nothing typed, moved or drawn, has no
// quiet period running; its passes then sleep longer to save the CPU (host
// input still wakes them at once). Every wake-up of the page costs it the
// unwinding and rewinding of the program's stack, so its passes sleep
// longer still.
inline constexpr uint64_t kRestAfterMicros = 2000000;
#ifdef __EMSCRIPTEN__
inline constexpr uint64_t kRestPassMicros = 250000;
#else
inline constexpr uint64_t kRestPassMicros = 50000;
#endif
// Input arrived or the picture changed (window runs).
void NoteActivity();
uint64_t LastActivityMicros();
// The window was closed: the program ends with code 0 at the polling point
// that called the backend.
void RequestQuit();
// The speaker of window runs, loaded with the window backend when that has
// not been asked for yet; null when there is none.
sound::Device* WindowSpeaker();

// PNG of palette-indexed pixels; palette holds 0xRRGGBB per index, and
// each pixel becomes a scale x scale square. Written beside the target and
// renamed over it; dosError receives the DOS error number of a failure.
bool WritePng(const std::string& path, int width, int height,
              const uint8_t* pixels, const uint32_t palette[16],
              std::string* error, int* dosError = nullptr, int scale = 1);

}  // namespace platform::detail

// --- scripted input --------------------------------------------------------
namespace script {

enum class Kind { Key, Wait, Move, Click, RClick, MClick, Down, Up, Wheel, Shot };

struct Token {
  Kind kind = Kind::Key;
  uint8_t ch = 0;      // key: character, 0 for an extended key
  uint8_t scan = 0;    // key: scan code of an extended key
  uint8_t flags = 0;   // key: shift-flag bits held with it
  int x = 0, y = 0;    // mouse tokens
  int notches = 0;     // wheel
  unsigned ms = 0;     // wait
  std::string file;    // shot
};

// Parses --keys text into tokens. False with a message on a bad token.
bool Parse(std::string_view text, std::vector<Token>& out, std::string* error);

void Reset();
bool Append(std::string_view text, std::string* error);
// True when every token has been taken.
bool Done();
// Takes the tokens that need no reader and are due: finished waits, shots,
// mouse tokens when no driver is installed.
void Advance();
// The key the script offers now (the front token is a key), or null.
const Token* FrontKey();
// The front key has been read completely.
void TakeKey();
// A mouse read: applies the front mouse token to the driver's state.
// Returns false when the front token is not a mouse token.
bool ApplyMouse(int& x, int& y, int& buttons, int& wheel);
// The front token is a pause.
bool FrontIsWait();
// Headless: the key-waiting test found nothing once more. After a long time
// with a mouse token in front and no mouse read, the token is dropped so that
// the run still ends.
void IdleKeyPass();

}  // namespace script

// --- keyboard ---------------------------------------------------------------
namespace keyboard {

// A key as the BIOS buffer holds it: a character, or 0 and a scan code.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// The BIOS shift-flag bits, by their one name.
using dos::kAlt;
using dos::kCapsLock;
using dos::kCtrl;
using dos::kInsert;
using dos::kLeftShift;
using dos::kNumLock;
using dos::kRightShift;
using dos::kScrollLock;

// Host keys that are not plain characters.
enum class HostKey {
  None, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, Center,
  Enter, Esc, Backspace, Tab,
};

// The one table from host keys to what the PC keyboard delivers, with the
// Shift, Ctrl and Alt variants. flags: shift-flag bits held.
Key Translate(HostKey key, uint8_t flags);
// A letter, digit or punctuation key pressed with Ctrl or Alt (physical key
// of a US layout, given as its lowercase ASCII character); ch 0 and scan 0
// when the PC delivers nothing for it.
Key TranslateChord(char usKey, uint8_t flags);

void Reset();
// Live keys typed in the window (kept behind the script's tokens).
void Push(Key key);
// Live modifier state (window runs); headless it stays 0.
void SetLiveFlagsSource(uint8_t (*source)());
void ToggleInsert();
// The modifiers of a scripted key stay in the flags until the program's next
// poll after it has read that key.
void ReleaseScriptedFlags();
// One pass of a window run's waiting, paced as the key-waiting test paces
// its empty passes; and how many key-waiting tests the run has made.
void PaceWindowPass();
uint64_t KeyTests();

}  // namespace keyboard

// --- mouse driver internals ---------------------------------------------------
namespace mousedrv::detail {
void ResetAll();
// Live host pointer, in pixels of the emulated screen (window runs).
void HostMotion(int x, int y);
void HostButton(int bit, bool down);
// Wheel notches, away from the user positive.
void HostWheel(int notches);
// Set by the window backend: warps the host pointer to an emulated pixel.
void SetWarpHook(void (*warp)(int x, int y));
// Increments whenever the cursor's look or place changes.
uint64_t Version();
// Bit rows of the default arrow (screen mask, then cursor mask).
const uint16_t* DefaultArrow();
}  // namespace mousedrv::detail

// --- speaker -------------------------------------------------------------------
namespace sound {
// A new run: silent; a window run sounds through the window's speaker
// (none: silent too), asked for at its first tone.
void Reset();
void Start(unsigned hertz);
void Stop();
void Close();
}  // namespace sound
