// The browser's key events in PC terms: named keys by their key value
// (what the key does on the user's layout), Ctrl and Alt chords by the
// physical key (as a US keyboard labels it), characters by their text in
// code page 866.
#include "platform/web/page_keys.h"

#include <utility>

#include "platform/cp866.h"
#include "platform/platform_internal.h"

namespace display::web {
namespace {

struct NamedKey {
  std::string_view name;  // the DOM's KeyboardEvent.key
  keyboard::HostKey key;
};
constexpr NamedKey kKeys[] = {
    {"Home", keyboard::HostKey::Home},      {"ArrowUp", keyboard::HostKey::Up},
    {"PageUp", keyboard::HostKey::PgUp},    {"ArrowLeft", keyboard::HostKey::Left},
    {"ArrowRight", keyboard::HostKey::Right}, {"End", keyboard::HostKey::End},
    {"ArrowDown", keyboard::HostKey::Down}, {"PageDown", keyboard::HostKey::PgDn},
    {"Insert", keyboard::HostKey::Ins},     {"Delete", keyboard::HostKey::Del},
    {"Enter", keyboard::HostKey::Enter},    {"Escape", keyboard::HostKey::Esc},
    {"Backspace", keyboard::HostKey::Backspace}, {"Tab", keyboard::HostKey::Tab},
};

// The key value names what the key does on the user's layout: the keypad
// says "Home" with Num Lock off and "7" with it on. F1 to F12 as such.
keyboard::HostKey HostKeyOf(std::string_view key) {
  for (const NamedKey& k : kKeys)
    if (k.name == key) return k.key;
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
    if (n >= 1 && n <= 12 && key[1] != '0')
      return static_cast<keyboard::HostKey>(static_cast<int>(keyboard::HostKey::F1) + n - 1);
  }
  return keyboard::HostKey::None;
}

// The key of a US layout at this physical place (KeyboardEvent.code), for
// Ctrl and Alt chords.
char UsKeyOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5];
  static constexpr std::pair<std::string_view, char> kPunctuation[] = {
      {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'},
      {"Backslash", '\\'},
  };
  for (const auto& [name, us] : kPunctuation)
    if (name == code) return us;
  return 0;
}

// A printable key value is one character (the DOM's names are longer).
bool IsCharacter(std::string_view key) {
  std::size_t i = 0;
  const char32_t cp = cp866::DecodeUtf8(key.data(), key.size(), i);
  return i == key.size() && cp >= 0x20 && cp != 0x7F;
}

}  // namespace

void PageKeyDown(int mods, std::string_view key, std::string_view code) {
  uint8_t flags = 0;
  if (mods & kModShift) flags |= keyboard::kLeftShift;
  if (mods & kModCtrl) flags |= keyboard::kCtrl;
  if (mods & kModAlt) flags |= keyboard::kAlt;
  const keyboard::HostKey hk = HostKeyOf(key);
  if (hk != keyboard::HostKey::None) {
    const keyboard::Key k = keyboard::Translate(hk, flags);
    if (k.ch || k.scan) keyboard::Push(k);
    if (hk == keyboard::HostKey::Ins && !(flags & (keyboard::kCtrl | keyboard::kAlt)))
      keyboard::ToggleInsert();
    return;
  }
  // AltGr (reported as Ctrl+Alt on some systems) types the character it shows.
  const uint8_t chord = (mods & kModAltGr) ? 0 : flags & (keyboard::kCtrl | keyboard::kAlt);
  if (chord) {
    if (const char us = UsKeyOf(code)) {
      const keyboard::Key k = keyboard::TranslateChord(us, chord);
      if (k.ch || k.scan) keyboard::Push(k);
    }
    return;
  }
  if (!IsCharacter(key)) return;
  for (char c : cp866::FromUtf8(key))
    if (c) keyboard::Push({static_cast<uint8_t>(c), 0});
}

}  // namespace display::web
