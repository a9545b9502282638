// Draws the application icon from a plot: the plot's records, through the
// viewer's own reader and record handlers, into the headless screen at a
// transform that fits the plot window into a square, saved as PNG.
//
//   pltview_make_icon PLOTFILE SIZE OUT.png
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/render_fixture.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// Fits the plot window into the square, centred, with a margin of a
// sixteenth of the side, so the board's outline does not touch the edge.
pv::ViewTransform FitSquare(const pv::PlotHeader& h, int size) {
  const int margin = std::max(1, size / 16);
  const double inner = size - 2 * margin - 1;
  const double w = std::max(1, h.plotRight - h.plotLeft);
  const double ht = std::max(1, h.plotTop - h.plotBottom);
  const double k = inner / std::max(w, ht);
  const double padX = margin + (inner - w * k) / 2;
  const double padY = margin + (inner - ht * k) / 2;
  return {k, k, k, h.plotLeft - padX / k, h.plotTop + padY / k};
}

int Draw(const std::string& plot, int size, const std::string& out) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(plot, ec);
  if (ec) {
    std::cerr << "pltview_make_icon: " << plot << ": " << ec.message() << "\n";
    return 1;
  }

  // The program's state before a drawing pass, with the plot as its stream.
  renderfix::PrepareDrawPass(plot, std::min<uintmax_t>(bytes, 1u << 30));
  const int code = dos::ExitCodeOf([&] {
    pv::reader.stream.Reset();
    pv::reader.bytesLeft = pv::startup.fileBytes;
    pv::ReadPlotHeader();
    if (pv::plotHeader.magic != pv::kPlotMagic) dos::Exit(100);
    pv::view.plotLeft = pv::plotHeader.plotLeft;
    pv::view.plotBottom = pv::plotHeader.plotBottom;
    pv::view.plotRight = pv::plotHeader.plotRight;
    pv::view.plotTop = pv::plotHeader.plotTop;
    pv::xform = FitSquare(pv::plotHeader, size);
    bgi::setviewport(0, 0, size - 1, size - 1, true);
    bgi::setbkcolor(0);
    bgi::clearviewport();
    pv::RunRecordLoop();
  });
  pv::reader.stream.Close();
  if (code == 100) {
    std::cerr << "pltview_make_icon: " << plot << " is not a plot file\n";
    return 1;
  }
  if (code != -1) return code;

  std::string error;
  const bgi::Screen& s = bgi::screen();
  std::vector<uint8_t> square(std::size_t(size) * size);
  for (int y = 0; y < size; ++y)
    std::copy_n(s.pixels + std::size_t(y) * s.width, size, square.begin() + std::size_t(y) * size);
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = bgi::egacolorrgb(s.palette[i]);
  platform::Shutdown();
  if (!platform::detail::WritePng(out, size, size, square.data(), palette, &error)) {
    std::cerr << "pltview_make_icon: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  const std::string sizeText = argc == 4 ? argv[2] : "";
  const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  // The square must fit on the 640 x 480 screen it is drawn on.
  if (argc != 4 || ec != std::errc{} || end != sizeText.data() + sizeText.size() || size < 16 ||
      size > 480) {
    std::cerr << "usage: pltview_make_icon PLOTFILE SIZE OUT.png (SIZE 16..480)\n";
    return 64;
  }
  return Draw(argv[1], size, argv[3]);
}
