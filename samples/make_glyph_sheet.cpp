// Writes GLYPHS.PLT: every character of the plot font, sixteen to a row,
// each row labelled with the code of its first character, and a line of
// large letters below for a closer look.
#include <cstdio>
#include <string>

#include "../tests/plot_builder.h"
#include "platform/cp866.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "GLYPHS.PLT";
  constexpr int kHeight = 100;          // text height, drawing units
  constexpr int kCell = kHeight * 3 / 4; // one character advance
  constexpr int kRowStep = 170;
  constexpr int kRows = (241 - 32) / 16 + 1;
  constexpr int kLeft = 100;
  constexpr int kWidth = kLeft + 5 * kCell + 32 * kCell + 100;
  constexpr int kTop = 1150 + kRows * kRowStep + 100;

  plotbuild::Plot plot;
  plot.Header(0, 0, kWidth, kTop);
  plot.Color(14);
  plot.Rect(20, 20, kWidth - 20, kTop - 20, 4);
  for (int row = 0; row < kRows; ++row) {
    const int first = 32 + 16 * row;
    const int y = kTop - 220 - row * kRowStep;
    char label[8];
    std::snprintf(label, sizeof label, "%3d", first);
    plot.Color(3);
    plot.Text(kLeft, y, label, kHeight);
    // Each character followed by a space, so neighbours never touch.
    std::string line;
    for (int c = first; c < first + 16 && c <= 241; ++c) {
      line.push_back(static_cast<char>(c));
      line.push_back(' ');
    }
    plot.Color(15);
    plot.Text(kLeft + 5 * kCell, y, line, kHeight);
  }
  // A few words large enough to judge the shapes without zooming.
  plot.Color(5);
  plot.Text(kLeft, 880, "Ёлка, съешь же ещё?"_866, 180);
  plot.Text(kLeft, 600, "The quick brown fox"_866, 180);
  plot.Text(kLeft, 380, "jumps: @ & $ % # 0123456789"_866, 130);
  plot.Text(kLeft, 160, "(g, j, p, q, y) [1 + 2 = 3] {a < b > c}"_866, 95);
  if (!plot.Save(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
