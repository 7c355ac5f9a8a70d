#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mav::demo {

struct PictureImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
};

// The demo's pictures, drawn by name: icons in white on transparent (the scene tints them), the
// room, and a labelled card for any other name.
PictureImage draw_picture(const std::string& name);

}  // namespace mav::demo
