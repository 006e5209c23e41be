// Palette PNG images (colour type 3) of pictures of palette indices, compressed with zlib. Pure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"

// Which colours a palette PNG holds: all 256 entries at 8 bits a pixel, the picture's indices as they
// are (for files that other programs may read by index); or only the distinct colours the picture
// uses, at the fewest bits a pixel (1, 2, 4 or 8) that tell them apart (the smallest, to send).
enum class PngPalette : uint8_t { Every, Used };

// The width x height indices from `pixels` (rows `stride` bytes apart), each drawn as a zoom x zoom
// square, the palette's 6-bit intensities as v*255/63, rounded. A row that repeats the one above is
// filtered to zeros ("up"), every other row is left as it is. Throws std::bad_alloc where zlib has
// no memory.
std::string PalettePng(const uint8_t* pixels, int width, int height, int stride, const PaletteEntry palette[256],
                       int zoom = 1, PngPalette kept = PngPalette::Used);
