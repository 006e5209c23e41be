#include "tests/support/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct Input {
  const std::string* Bytes;
  size_t Position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t size) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  if (in->Position + size > in->Bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, in->Bytes->data() + in->Position, size);
  in->Position += size;
}

void OnError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Runs libpng over the bytes: `read` gets the header's info and the row pointers to fill, and reads the
// image; an error anywhere ends in `error` and false. The rows live out here, so that the jump out of a
// libpng error skips no destructor.
template <typename Read>
bool ReadPng(const std::string& bytes, std::string& error, Read read) {
  Input in{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &in, ReadFromMemory);
  png_read_info(png, info);
  read(png, info, rows);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

DecodedPng DecodePng(const std::string& bytes) {
  DecodedPng result;
  result.Ok = ReadPng(bytes, result.Error, [&](png_structp png, png_infop info, std::vector<png_bytep>& rows) {
    result.Width = int(png_get_image_width(png, info));
    result.Height = int(png_get_image_height(png, info));
    result.BitDepth = png_get_bit_depth(png, info);
    result.ColourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count))
      for (int i = 0; i < count; ++i)
        result.PaletteRgb.insert(result.PaletteRgb.end(), {palette[i].red, palette[i].green, palette[i].blue});
    if (png_get_rowbytes(png, info) != size_t(result.Width)) png_error(png, "not an 8-bit single-channel image");
    result.Indices.assign(size_t(result.Width) * result.Height, 0);
    rows.resize(result.Height);
    for (int y = 0; y < result.Height; ++y) rows[y] = result.Indices.data() + size_t(y) * result.Width;
  });
  return result;
}

DecodedRgbPng DecodePngRgb(const std::string& bytes) {
  DecodedRgbPng result;
  result.Ok = ReadPng(bytes, result.Error, [&](png_structp png, png_infop info, std::vector<png_bytep>& rows) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    result.Width = int(png_get_image_width(png, info));
    result.Height = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(result.Width) * 3) png_error(png, "not RGB after the transforms");
    result.Rgb.assign(size_t(result.Width) * result.Height * 3, 0);
    rows.resize(result.Height);
    for (int y = 0; y < result.Height; ++y) rows[y] = result.Rgb.data() + size_t(y) * result.Width * 3;
  });
  return result;
}
