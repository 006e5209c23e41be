// A small kitty graphics decoder for tests: images (PNG through libpng, or zlib-compressed RGB or
// RGBA), root frame edits (replacing pixels, or blended: only opaque and fully transparent pixels
// are expected) and deletions.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"

struct KittyScreen {
  struct Image {
    int Width = 0, Height = 0, Column = 0, Row = 0;
    std::vector<uint8_t> Rgb;
  };
  std::map<uint32_t, Image> Images;
  int Commands = 0;
  size_t PngBytes = 0;  // of the images sent as PNG
  int Column = 0, Row = 0;  // the cursor
  std::string PendingKeys, PendingPayload;

  static std::map<std::string, std::string> Keys(const std::string& control) {
    std::map<std::string, std::string> keys;
    std::stringstream in(control);
    std::string pair;
    while (std::getline(in, pair, ',')) {
      size_t eq = pair.find('=');
      if (eq == std::string::npos) ADD_FAILURE() << "bad key " << pair;
      else keys[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return keys;
  }

  static std::vector<uint8_t> Unbase64(const std::string& s) {
    std::vector<uint8_t> out;
    uint32_t v = 0;
    int bits = 0;
    for (char c : s) {
      int d = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
              : c == '+' ? 62 : c == '/' ? 63 : -1;
      if (d < 0) continue;
      v = v << 6 | uint32_t(d);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out.push_back(uint8_t(v >> bits));
      }
    }
    return out;
  }

  static std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in, size_t size) {
    std::vector<uint8_t> out(size);
    uLongf got = size;
    if (uncompress(out.data(), &got, in.data(), uLong(in.size())) != Z_OK || got != size) {
      ADD_FAILURE() << "bad zlib data";
      return {};
    }
    return out;
  }

  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes.compare(i, 3, "\x1b_G") == 0) {
        size_t end = bytes.find("\x1b\\", i);
        ASSERT_NE(end, std::string::npos);
        std::string body = bytes.substr(i + 3, end - i - 3);
        size_t semicolon = body.find(';');
        Command(body.substr(0, semicolon), semicolon == std::string::npos ? "" : body.substr(semicolon + 1));
        i = end + 2;
      } else if (bytes.compare(i, 2, "\x1b[") == 0) {
        size_t end = bytes.find_first_of("ABCDHJKfmlh", i + 2);
        ASSERT_NE(end, std::string::npos);
        if (bytes[end] == 'H') {
          int row = 1, column = 1;  // CUP's parameters default to 1
          sscanf(bytes.c_str() + i + 2, "%d;%d", &row, &column);
          Row = row - 1;
          Column = column - 1;
        }
        i = end + 1;
      } else {
        ADD_FAILURE() << "unexpected byte " << int(bytes[i]) << " at " << i;
        return;
      }
    }
  }

  void Command(const std::string& control, const std::string& payload) {
    auto keys = Keys(control);
    if (!PendingKeys.empty()) {
      // A later chunk carries only m and q: kitty takes any other key for a new command.
      for (auto& [k, v] : keys) EXPECT_TRUE(k == "m" || k == "q") << control;
      PendingPayload += payload;
      if (keys["m"] == "1") return;
      std::string first = PendingKeys;
      PendingKeys.clear();
      Apply(Keys(first), PendingPayload);
      return;
    }
    if (keys["m"] == "1") {
      PendingKeys = control;
      PendingPayload = payload;
      return;
    }
    Apply(keys, payload);
  }

  void Apply(std::map<std::string, std::string> keys, const std::string& payload) {
    ++Commands;
    EXPECT_EQ(keys["q"], "2");  // the program reads no replies while it draws
    uint32_t id = uint32_t(std::stoul(keys["i"]));
    std::string action = keys["a"];
    if (action == "d") {
      EXPECT_EQ(keys["d"], "I");  // the data freed too, not only the placement
      Images.erase(id);
      return;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    std::vector<bool> opaque;  // of a blended edit: the pixels it writes
    if (keys["f"] == "100") {
      std::vector<uint8_t> bytes = Unbase64(payload);
      DecodedRgbPng png = DecodePngRgb(std::string(bytes.begin(), bytes.end()));
      ASSERT_TRUE(png.Ok) << png.Error;
      w = png.Width;
      h = png.Height;
      rgb = png.Rgb;
      PngBytes += bytes.size();
    } else if (keys["f"] == "32") {
      EXPECT_EQ(keys["o"], "z");
      EXPECT_EQ(keys.count("X"), 0u) << "a blended edit leaves the composition at its default";
      w = std::stoi(keys["s"]);
      h = std::stoi(keys["v"]);
      std::vector<uint8_t> rgba = Inflate(Unbase64(payload), size_t(w) * h * 4);
      for (size_t p = 0; p < rgba.size(); p += 4) {
        EXPECT_TRUE(rgba[p + 3] == 0 || rgba[p + 3] == 255) << "alpha " << int(rgba[p + 3]);
        rgb.insert(rgb.end(), rgba.begin() + long(p), rgba.begin() + long(p) + 3);
        opaque.push_back(rgba[p + 3] == 255);
      }
    } else {
      EXPECT_EQ(keys["f"], "24");
      EXPECT_EQ(keys["o"], "z");
      w = std::stoi(keys["s"]);
      h = std::stoi(keys["v"]);
      rgb = Inflate(Unbase64(payload), size_t(w) * h * 3);
    }
    if (action == "T") {
      EXPECT_EQ(keys["C"], "1");
      Images[id] = Image{w, h, Column, Row, rgb};
    } else if (action == "f") {
      EXPECT_EQ(keys["r"], "1");
      if (opaque.empty()) {
        EXPECT_EQ(keys["X"], "1");
      }
      ASSERT_TRUE(Images.count(id));
      Image& image = Images[id];
      int x = std::stoi(keys["x"]), y = std::stoi(keys["y"]);
      ASSERT_LE(x + w, image.Width);
      ASSERT_LE(y + h, image.Height);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
          if (opaque.empty() || opaque[size_t(r) * w + c])
            std::copy_n(rgb.begin() + (size_t(r) * w + c) * 3, 3, image.Rgb.begin() + (size_t(y + r) * image.Width + x + c) * 3);
    } else {
      ADD_FAILURE() << "unknown action " << action;
    }
  }
};

// The kitty commands of a terminal's output and the cursor positions they are placed at (CUP), the
// rest (text, colours, other controls, the probe's query) left out, for KittyScreen.
inline std::string KittyCommandsIn(const std::string& output) {
  std::string commands;
  for (size_t i = 0; i < output.size();) {
    if (output.compare(i, 3, "\x1b_G") == 0) {
      size_t end = output.find("\x1b\\", i);
      if (end == std::string::npos) break;
      std::string command = output.substr(i, end + 2 - i);
      if (command.find("a=q") == std::string::npos) commands += command;  // the probe's query
      i = end + 2;
    } else if (output.compare(i, 2, "\x1b[") == 0) {
      size_t end = output.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos) break;
      if (output[end] == 'H') commands += output.substr(i, end + 1 - i);
      i = end + 1;
    } else {
      ++i;
    }
  }
  return commands;
}
