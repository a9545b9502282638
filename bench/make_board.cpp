// Writes the synthetic benchmark board: make_board [RECORDS] BOARD.PLT [BOARD.GBR]
#include <charconv>
#include <cstdio>
#include <string>

#include "board_gen.h"

int main(int argc, char** argv) {
  int records = boardgen::kDefaultRecords;
  int arg = 1;
  if (argc > 1) {
    const std::string first = argv[1];
    int n = 0;
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), n);
    // The argument counts as a record count only if all of it parses: "500" does, while "500.PLT"
    // stops at the dot and stays the plot path. A number too large for int also falls through as a
    // file name.
    if (ec == std::errc{} && end == first.data() + first.size()) {
      if (n < 1) {
        std::fprintf(stderr, "make_board: the record count must be at least 1\n");
        return 64;
      }
      records = n;
      ++arg;
    }
  }
  // With "500 A.PLT B.GBR", argc is 4 and arg is 2, which leaves the two names allowed at most.
  if (argc - arg < 1 || argc - arg > 2) {
    std::fprintf(stderr, "usage: make_board [RECORDS] BOARD.PLT [BOARD.GBR]\n");
    return 64;
  }
  const std::string plot = argv[arg], gerber = argc - arg == 2 ? argv[arg + 1] : "";
  if (!boardgen::WriteBoard(records, plot, gerber)) {
    std::perror("make_board");
    return 1;
  }
  return 0;
}
