/*
 * Checks the code page 866 conversions: literals encoded at compile time, the round trip of the
 * byte values through UTF-8, and the question mark for what cannot be encoded.
 */
#include "platform/cp866.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp866, LiteralsEncodeAtCompileTime) {
  constexpr auto& t = "Ёё ─√░▓ Aя"_866;
  static_assert(t.size == 10);
  const unsigned char expect[] = {0xF0, 0xF1, ' ', 0xC4, 0xFB, 0xB0, 0xB2, ' ', 'A', 0xEF};
  for (std::size_t i = 0; i < t.size; ++i)
    EXPECT_EQ(static_cast<unsigned char>(t.data[i]), expect[i]) << i;
}

TEST(Cp866, EveryHighByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(cp866::FromUtf8(cp866::ToUtf8(all)), all);
}

TEST(Cp866, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(cp866::FromUtf8("a€b"), "a?b");
  // A UTF-8 lead byte without its continuation gives one question mark.
  EXPECT_EQ(cp866::FromUtf8(std::string("x\xC3", 2)), "x?");
}

}  // namespace
