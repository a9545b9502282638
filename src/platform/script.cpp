// The --keys script: tokens taken strictly in order, one at a time, as the
// program asks for input.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/cp866.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace script {
namespace {

// The tokens stay in the list after use: next only moves past them, and the remaining fields
// describe how far the front token has got. Pop clears that progress, so nothing of one token
// carries over to the one behind it.
struct State {
  std::vector<Token> tokens;
  std::size_t next = 0;
  bool waitStarted = false;
  // Means something only while waitStarted is set; in microseconds of NowMicros.
  uint64_t waitUntil = 0;
  bool clickPressed = false;    // a click's press has been seen by a read
  uint64_t stalledPasses = 0;   // empty key tests with a mouse token in front
} st;

// Mended: a mouse token nobody reads for about ten seconds of the virtual
// clock is dropped, so that a script always ends.
constexpr uint64_t kStallLimit = 60000;

// The casts matter: tolower on a negative char, as a non-ASCII byte may be, is undefined.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

// The whole text must be one decimal number in the range of int: "-3" passes, while "+5", "12x"
// and an empty string fail. After a failure v may have changed, since "12x" still stores 12.
bool ParseInt(std::string_view s, int& v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

struct NamedKey {
  const char* name;
  keyboard::HostKey key;
};
// Names are compared whole, so the order here does not matter: "F1" does not catch "F10".
constexpr NamedKey kNames[] = {
    {"F1", keyboard::HostKey::F1},     {"F2", keyboard::HostKey::F2},
    {"F3", keyboard::HostKey::F3},     {"F4", keyboard::HostKey::F4},
    {"F5", keyboard::HostKey::F5},     {"F6", keyboard::HostKey::F6},
    {"F7", keyboard::HostKey::F7},     {"F8", keyboard::HostKey::F8},
    {"F9", keyboard::HostKey::F9},     {"F10", keyboard::HostKey::F10},
    {"F11", keyboard::HostKey::F11},   {"F12", keyboard::HostKey::F12},
    {"Home", keyboard::HostKey::Home}, {"End", keyboard::HostKey::End},
    {"PgUp", keyboard::HostKey::PgUp}, {"PgDn", keyboard::HostKey::PgDn},
    {"Up", keyboard::HostKey::Up},     {"Down", keyboard::HostKey::Down},
    {"Left", keyboard::HostKey::Left}, {"Right", keyboard::HostKey::Right},
    {"Ins", keyboard::HostKey::Ins},   {"Del", keyboard::HostKey::Del},
    {"Enter", keyboard::HostKey::Enter}, {"Esc", keyboard::HostKey::Esc},
    {"Tab", keyboard::HostKey::Tab},   {"Backspace", keyboard::HostKey::Backspace},
};

// Strips modifier prefixes in whatever order they come, then tries the rest as a key name and last
// as a single character. On failure t may be partly filled.
bool ParseKey(std::string_view tok, Token& t) {
  std::string_view rest = tok;
  uint8_t flags = 0;
  // A lone "+" is the character; "Ctrl++" is Ctrl with "+".
  for (;;) {
    // The size test is strict so that a prefix is removed only when something follows it. "Shift+"
    // alone stays whole and is refused below as more than one character.
    if (rest.size() > 6 && StartsNoCase(rest, "Shift+")) {
      flags |= keyboard::kLeftShift;
      rest.remove_prefix(6);
    } else if (rest.size() > 5 && StartsNoCase(rest, "Ctrl+")) {
      flags |= keyboard::kCtrl;
      rest.remove_prefix(5);
    } else if (rest.size() > 4 && StartsNoCase(rest, "Alt+")) {
      flags |= keyboard::kAlt;
      rest.remove_prefix(4);
    } else {
      break;
    }
  }
  t.kind = Kind::Key;
  t.flags = flags;
  for (const auto& n : kNames) {
    if (EqualNoCase(rest, n.name)) {
      keyboard::Key k = keyboard::Translate(n.key, flags);
      // A key with neither character nor scan code would give the program nothing, so the token is
      // refused while the script is read.
      if (k.ch == 0 && k.scan == 0) return false;
      t.ch = k.ch;
      t.scan = k.scan;
      return true;
    }
  }
  char32_t cp = U' ';
  if (!EqualNoCase(rest, "Space")) {
    std::size_t i = 0;
    if (rest.empty()) return false;
    cp = cp866::DecodeUtf8(rest.data(), rest.size(), i);
    // Exactly one character must remain, so "ab" fails. A blank cannot be written as itself,
    // because Parse splits there; it goes by the name Space.
    if (i != rest.size() || cp == 0xFFFD || cp <= 0x20 || cp == 0x7F) return false;
  }
  uint8_t ch = static_cast<uint8_t>(cp866::FromCodePoint(cp));
  if (ch == '?' && cp != U'?') return false;  // not in the code page
  if (flags & (keyboard::kCtrl | keyboard::kAlt)) {
    // Chords are looked up by ASCII character in lower case, so Ctrl+A and Ctrl+a give the same
    // key.
    if (cp >= 0x80) return false;
    keyboard::Key k = keyboard::TranslateChord(
        static_cast<char>(std::tolower(static_cast<int>(cp))), flags);
    if (k.ch == 0 && k.scan == 0) return false;
    t.ch = k.ch;
    t.scan = k.scan;
    return true;
  }
  // Shift changes only the letters a to z here: Shift+a gives 'A', but Shift+1 stays '1'.
  if ((flags & keyboard::kLeftShift) && cp >= 'a' && cp <= 'z')
    ch = static_cast<uint8_t>(cp - 'a' + 'A');
  t.ch = ch;
  return true;
}

// Splits at the first comma, so in "10,20,30" the second part is "20,30", which ParseInt refuses.
// The coordinates are not checked against the screen size.
bool ParseMouse(std::string_view args, Token& t) {
  const auto comma = args.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseInt(args.substr(0, comma), t.x) && ParseInt(args.substr(comma + 1), t.y);
}

// The colon keeps the mouse token "up:5,5" apart from the key "Up". Once a prefix matches, bad
// arguments fail the token; it is not tried as a key.
bool ParseToken(std::string_view tok, Token& t) {
  struct Prefix {
    const char* text;
    Kind kind;
  };
  static constexpr Prefix kMouse[] = {
      {"move:", Kind::Move},     {"click:", Kind::Click}, {"rclick:", Kind::RClick},
      {"mclick:", Kind::MClick}, {"down:", Kind::Down},   {"up:", Kind::Up},
      {"wheel:", Kind::Wheel},
  };
  for (const auto& p : kMouse) {
    if (StartsNoCase(tok, p.text)) {
      t.kind = p.kind;
      std::string_view args = tok.substr(std::char_traits<char>::length(p.text));
      if (p.kind == Kind::Wheel) {
        // wheel:X,Y,N: N notches at (X, Y), away from the user positive.
        const auto last = args.rfind(',');
        // The count is cut off at the last comma: "10,20,-3" gives -3 notches and leaves "10,20"
        // for ParseMouse.
        if (last == std::string_view::npos || !ParseInt(args.substr(last + 1), t.notches) ||
            t.notches == 0 || t.notches < -100 || t.notches > 100)
          return false;
        args = args.substr(0, last);
      }
      return ParseMouse(args, t);
    }
  }
  if (StartsNoCase(tok, "wait:")) {
    int ms = 0;
    t.kind = Kind::Wait;
    if (!ParseInt(tok.substr(5), ms) || ms < 0) return false;
    t.ms = static_cast<unsigned>(ms);
    return true;
  }
  if (StartsNoCase(tok, "shot:")) {
    t.kind = Kind::Shot;
    t.file = std::string(tok.substr(5));
    return !t.file.empty();
  }
  return ParseKey(tok, t);
}

// Does not check for the end of the script; callers make sure there is a front token. Nothing is
// erased, so a reference to the popped token stays valid.
void Pop() {
  ++st.next;
  st.waitStarted = false;
  st.clickPressed = false;
  st.stalledPasses = 0;
}

// Works by exclusion: a new Kind counts as a mouse token unless it is added here.
bool IsMouse(Kind k) { return k != Kind::Key && k != Kind::Wait && k != Kind::Shot; }

}  // namespace

// Stops at the first bad token, with those before it already in out; error may be null.
bool Parse(std::string_view text, std::vector<Token>& out, std::string* error) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    const std::string_view tok = text.substr(i, j - i);
    Token t;
    if (!ParseToken(tok, t)) {
      // Mended: a long token is cut in the message (one of 131 KB was
      // echoed whole).
      if (error) *error = "--keys: unknown token " + cp866::ForMessage(tok, true);
      return false;
    }
    if (t.kind == Kind::Shot) {
      // Checked here so that a wrong file name is reported when the script is read, not when the
      // shot is due.
      if (const std::string problem = platform::ScreenshotNameProblem(t.file); !problem.empty()) {
        if (error) *error = "--keys: shot: " + problem;
        return false;
      }
    }
    out.push_back(std::move(t));
    i = j;
  }
  return true;
}

void Reset() { st = State{}; }

// All or nothing: tokens are parsed into a list of their own first, so a bad script leaves the
// queue as it was. Growing the queue may move it, which invalidates a pointer from FrontKey.
bool Append(std::string_view text, std::string* error) {
  std::vector<Token> parsed;
  if (!Parse(text, parsed, error)) return false;
  for (auto& t : parsed) st.tokens.push_back(std::move(t));
  return true;
}

bool Done() { return st.next >= st.tokens.size(); }

// Works off the tokens that need no reader: finished waits, shots, and mouse tokens when the mouse
// is off. It stops at a key, a mouse token or a wait still running.
void Advance() {
  while (!Done()) {
    Token& t = st.tokens[st.next];
    if (t.kind == Kind::Wait) {
      const uint64_t now = platform::detail::NowMicros();
      // The time runs from the first pass that finds the wait in front: wait:50 first seen at
      // 1000000 ends at 1050000.
      if (!st.waitStarted) {
        st.waitStarted = true;
        st.waitUntil = now + uint64_t{t.ms} * 1000;
      }
      if (now < st.waitUntil) return;
      Pop();
    } else if (t.kind == Kind::Shot) {
      const std::string file = t.file;
      // Popped before saving, so that the shot is already behind us while SaveScreenshot runs.
      Pop();
      platform::SaveScreenshot(file);
    } else if (IsMouse(t.kind) && platform::CurrentOptions().noMouse) {
      Pop();
    } else {
      return;
    }
  }
}

const Token* FrontKey() {
  if (Done() || st.tokens[st.next].kind != Kind::Key) return nullptr;
  return &st.tokens[st.next];
}

void TakeKey() {
  if (FrontKey()) Pop();
}

bool FrontIsWait() { return !Done() && st.tokens[st.next].kind == Kind::Wait; }

// Applies at most one step per call to the caller's mouse state, and returns false when no mouse
// token is in front.
bool ApplyMouse(int& x, int& y, int& buttons, int& wheel) {
  // Reset whatever token is in front, since the call itself shows that the mouse is being read.
  st.stalledPasses = 0;
  if (Done()) return false;
  const Token& t = st.tokens[st.next];
  if (!IsMouse(t.kind)) return false;
  // A click releases where the mouse is then: if the program warped the
  // mouse while the button was down (a thumb drag does), a real mouse that
  // was not moved would stay there.
  const bool releasing = st.clickPressed &&
      (t.kind == Kind::Click || t.kind == Kind::RClick || t.kind == Kind::MClick);
  if (!releasing) {
    x = t.x;
    y = t.y;
  }
  switch (t.kind) {
    case Kind::Move:
      Pop();
      break;
    case Kind::Click:
    case Kind::RClick:
    case Kind::MClick: {
      const int bit = t.kind == Kind::Click ? 1 : t.kind == Kind::RClick ? 2 : 4;
      // A click takes two calls, so that the program can see the button down. With click:10,20 the
      // first call sets the position and the bit and keeps the token; the second clears the bit
      // and pops it.
      if (!st.clickPressed) {
        buttons |= bit;
        st.clickPressed = true;
      } else {
        buttons &= ~bit;
        Pop();
      }
      break;
    }
    case Kind::Down:
      buttons |= 1;
      Pop();
      break;
    case Kind::Up:
      buttons &= ~1;
      Pop();
      break;
    case Kind::Wheel:
      // Added, not assigned, so notches the caller has not used yet are kept.
      wheel += t.notches;
      Pop();
      break;
    default:
      break;
  }
  return true;
}

// Counts key tests that find a mouse token blocking the queue. The 60000th in a row without a call
// of ApplyMouse drops the token, and the next one starts from zero.
void IdleKeyPass() {
  if (Done() || !IsMouse(st.tokens[st.next].kind)) return;
  if (++st.stalledPasses < kStallLimit) return;
  std::fprintf(stderr, "pltview: --keys: a mouse token was skipped: the program is not reading the mouse\n");
  Pop();
}

}  // namespace script
