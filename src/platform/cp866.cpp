/*
 * Converts run-time text between UTF-8 and CP866 through the kHigh table, and shortens host text
 * for messages without splitting a character.
 */
#include "platform/cp866.h"

namespace cp866 {

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // DecodeUtf8 moves i on by at least one byte, so the loop ends; code points CP866 lacks,
  // including U+FFFD from malformed input, become '?'.
  std::size_t i = 0;
  while (i < utf8.size()) out += FromCodePoint(DecodeUtf8(utf8.data(), utf8.size(), i));
  return out;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    const char32_t cp = b < 0x80 ? b : kHigh[b - 0x80];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // kHigh holds nothing above 0xFFFF, so three bytes are the longest case: byte 0xB0 is U+2591
      // and becomes E2 96 91.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string ForMessage(std::string_view utf8, bool quoted, std::size_t maxChars) {
  const std::string quote = quoted ? "'" : "";
  std::size_t end = 0, chars = 0;
  while (end < utf8.size() && chars < maxChars) {
    DecodeUtf8(utf8.data(), utf8.size(), end);
    ++chars;
  }
  // A text of exactly maxChars characters also ends here, uncut.
  if (end == utf8.size()) return quote + std::string(utf8) + quote;
  return quote + std::string(utf8.substr(0, end)) + "..." + quote + " (" +
         std::to_string(utf8.size()) + " bytes)";
}

}  // namespace cp866
