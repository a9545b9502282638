// Code page 866, the one place where text changes encoding.
//
// The program's own texts are written in the sources as UTF-8 literals and
// turned into CP866 bytes at compile time with the _866 suffix:
//     outtextxy(x, y, "Справка о работе"_866.c_str());
// Text for the host (terminal, file names) goes through ToUtf8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp866 {

// Unicode code point of each CP866 byte 0x80..0xFF.
inline constexpr char32_t kHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// CP866 byte of a code point; '?' when the code page has none.
constexpr char FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// Decodes one UTF-8 sequence at s[i], advancing i. Malformed bytes decode as
// U+FFFD one byte at a time.
constexpr char32_t DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) { ++i; return b0; }
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra >= n + (extra ? 0 : 1)) { ++i; return 0xFFFD; }
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= n) { ++i; return 0xFFFD; }
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// A CP866 string made at compile time from a UTF-8 literal.
template <std::size_t N>
struct Text {
  char data[N] = {};
  std::size_t size = 0;
  constexpr const char* c_str() const { return data; }
  constexpr operator std::string_view() const { return {data, size}; }
  std::string str() const { return std::string(data, size); }
};

template <std::size_t N>
struct Utf8Literal {
  char s[N] = {};
  consteval Utf8Literal(const char (&a)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
  }
};

template <Utf8Literal L>
consteval auto Encode() {
  Text<sizeof(L.s)> t{};
  std::size_t i = 0, n = sizeof(L.s) - 1;
  while (i < n) t.data[t.size++] = FromCodePoint(DecodeUtf8(L.s, n, i));
  return t;
}

template <Utf8Literal L>
inline constexpr auto kEncoded = Encode<L>();

// Run-time conversions for text that is not a literal.
std::string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::string_view cp866);

// Host text (UTF-8) as a message repeats what it was given, in quotes or
// not. A text of more than maxChars characters keeps its first maxChars and
// says how many bytes it had, so that no message echoes a huge argument
// whole.
std::string ForMessage(std::string_view utf8, bool quoted, std::size_t maxChars = 40);

}  // namespace cp866

template <cp866::Utf8Literal L>
consteval const auto& operator""_866() {
  return cp866::kEncoded<L>;
}
