#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "demo/media_writer.h"

namespace mav::test {

// A screenshot of a scripted window run as RGB pixels, top row first.
struct Shot {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;

  static Shot load(const std::string& path);
  // At logical coordinates, origin top-left as the file stores it.
  demo::Rgb at(int x, int y) const;
  // The same with the scene's origin at the bottom-left.
  demo::Rgb at_scene(int x, int y) const { return at(x, h - 1 - y); }
  // The frame code of a video shown in the square of the given side at the top-left.
  int frame_code(int side) const;
  // How many pixels of the scene rectangle (origin bottom-left) are nearly white.
  int white_pixels(int x, int y, int width, int height) const;
};

// Colours within a tolerance (the sum of the three differences).
::testing::AssertionResult near(demo::Rgb got, demo::Rgb want, float tolerance = 0.06f);

// The JSON lines of a scripted run's output, dumps only.
std::vector<nlohmann::json> dumps(const std::string& out);

}  // namespace mav::test
