// Screenshots as PNG files through libpng.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/dos.h"
#include "platform/outputs.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace platform {
namespace {

// Writes and reads back screenshots as RGB PNG files through libpng. Writing turns palette indices
// into colours, enlarges each pixel to a square and streams rows into an output file that replaces
// the target when everything has succeeded. Reading brings the image to 8-bit RGB and packs it
// into 0xRRGGBB values. In both directions libpng reports errors by jumping back to a setjmp
// point, so that point must be set before the first call that does I/O.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
}

}  // namespace

namespace detail {

bool WritePng(const std::string& path, int width, int height, const uint8_t* pixels,
              const uint32_t palette[16], std::string* error, int* dosError, int scale) {
  scale = std::max(1, scale);
  int code = 0;
  const bool ok = [&] {
    dos::OutputFile out;
    std::string why;
    if ((code = out.Open(path, dos::Output::Screenshot, &why)) != 0) {
      Fail(error, "cannot write " + path + ": " + why);
      return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failed allocations, as info stays null when png is. The destroy call
    // accepts a null png.
    if (!info) {
      png_destroy_write_struct(&png, nullptr);
      Fail(error, "cannot write " + path + ": out of memory");
      code = dos::errNotEnoughMemory;
      return false;
    }
    // One enlarged row at three bytes a pixel: width 640 at scale 2 needs 3840 bytes.
    std::vector<png_byte> row(std::size_t(width) * scale * 3);
    // An error in any libpng call below comes back here with a nonzero value. The row and the
    // output file already exist at this point, so the return destroys both, and the uncommitted
    // file is removed.
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      Fail(error, "cannot write " + path);
      code = dos::errDiskWrite;
      return false;
    }
    png_init_io(png, out.Stream());
    png_set_IHDR(png, info, width * scale, height * scale, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Nearest neighbour: every pixel a scale x scale square.
    for (int y = 0; y < height; ++y) {
      png_byte* out = row.data();
      for (int x = 0; x < width; ++x) {
        const uint32_t c = palette[pixels[std::size_t(y) * width + x] & 15];
        for (int i = 0; i < scale; ++i) {
          *out++ = png_byte(c >> 16);
          *out++ = png_byte(c >> 8);
          *out++ = png_byte(c);
        }
      }
      // The enlarged row is written scale times, which gives the squares their height.
      for (int i = 0; i < scale; ++i) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    // libpng is finished with the stream here, so a failed commit has nothing of it left to free.
    png_destroy_write_struct(&png, &info);
    // A full disk shows only when the data reaches the disk.
    if ((code = out.Commit(&why)) != 0) {
      Fail(error, "cannot write " + path + ": " + why);
      return false;
    }
    return true;
  }();
  if (dosError) *dosError = ok ? 0 : code;
  return ok;
}

}  // namespace detail

bool LoadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& rgb,
             std::string* error) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    Fail(error, "cannot read " + path + ": " + std::strerror(errno));
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    Fail(error, "cannot read " + path + ": out of memory");
    return false;
  }
  // Everything that owns memory lives outside the reach of png_error's jump.
  std::vector<png_byte> row;
  std::vector<png_bytep> rows;
  std::vector<uint32_t> out;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    Fail(error, "cannot read " + path + ": not a PNG file");
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  // These transforms bring palette, grey, 16-bit and alpha images to plain 8-bit RGB. They must be
  // requested before png_read_update_info, which makes the row size queried below reflect them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int w = int(png_get_image_width(png, info));
  const int h = int(png_get_image_height(png, info));
  // The row offsets and the packing rely on exactly three bytes a pixel, 1920 for a width of 640.
  // Another size jumps to the error branch above.
  if (png_get_rowbytes(png, info) != std::size_t(w) * 3) png_error(png, "format");
  row.resize(std::size_t(w) * 3 * h);
  rows.resize(h);
  for (int y = 0; y < h; ++y) rows[y] = row.data() + std::size_t(y) * w * 3;
  png_read_image(png, rows.data());
  out.resize(std::size_t(w) * h);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = uint32_t(row[i * 3]) << 16 | uint32_t(row[i * 3 + 1]) << 8 | row[i * 3 + 2];
  png_destroy_read_struct(&png, &info, nullptr);
  // The caller's values are set only now, so a failed read leaves them as they were.
  width = w;
  height = h;
  rgb = std::move(out);
  return true;
}

}  // namespace platform
