// Palette PNG images (colour type 3, 8 bits) of surfaces, compressed with zlib.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"
#include "preview/surface.h"

// The image of width x height pixels starting at `pixels` (rows `stride` bytes apart), each pixel
// drawn as a scale x scale square, with all 256 palette entries (the indices as they are); the
// palette's 6-bit intensities become v*255/63, rounded.
std::string EncodePng(const uint8_t* pixels, int width, int height, int stride, const PaletteEntry palette[256],
                      int scale = 1);
// The whole 320x200 surface.
std::string EncodePng(Surface surface, const PaletteEntry palette[256], int scale = 1);
// Written atomically; returns 0 or the error number.
int WritePng(const std::string& path, Surface surface, const PaletteEntry palette[256], int scale = 1);
