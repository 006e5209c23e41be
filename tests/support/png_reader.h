// Reads palette PNG files with libpng, for checking pictures independently of our own writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"

struct DecodedPng {
  bool Ok = false;
  std::string Error;
  int Width = 0, Height = 0, BitDepth = 0, ColourType = 0;
  std::vector<uint8_t> Indices;         // Width * Height, row-major
  std::vector<uint8_t> PaletteRgb;      // 3 bytes per entry, 8-bit
};

DecodedPng DecodePng(const std::string& bytes);

// Any PNG as 8-bit RGB, three bytes a pixel (palettes expanded, alpha and 16-bit depth dropped).
struct DecodedRgbPng {
  bool Ok = false;
  std::string Error;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
};

DecodedRgbPng DecodePngRgb(const std::string& bytes);
