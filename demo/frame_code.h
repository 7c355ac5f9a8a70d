#pragma once

#include <cstdint>

namespace mav::demo {

// Every generated video frame carries its frame number and a clip tag as a strip of black and
// white cells along its top edge, so that tests and benchmarks can read from decoded pixels which
// frame of which clip is shown. Cells are read from the luma plane.
struct FrameCode {
  static constexpr int kFrameBits = 16;
  static constexpr int kTagBits = 4;
  static constexpr int kCells = kFrameBits + kTagBits;

  static int cell_width(int frame_width) { return frame_width / kCells; }
  static int strip_height(int frame_height) {
    const int h = frame_height / 40;
    return h < 8 ? 8 : h;
  }
  // Bit k of the code is cell k from the left: the frame number first, then the tag.
  static std::uint32_t value(std::uint32_t frame, std::uint32_t tag) {
    return (frame & ((1u << kFrameBits) - 1)) | ((tag & ((1u << kTagBits) - 1)) << kFrameBits);
  }

  struct Read {
    int frame = -1;
    int tag = -1;
  };

  // Reads the strip from a luma plane (8 bits per pixel, top row first).
  static Read read(const std::uint8_t* luma, int stride, int width, int height) {
    const int cw = cell_width(width);
    const int sy = strip_height(height) / 2;
    if (cw < 2) return {};
    std::uint32_t v = 0;
    for (int k = 0; k < kCells; ++k) {
      const std::uint8_t y = luma[sy * stride + k * cw + cw / 2];
      if (y > 128) v |= 1u << k;
    }
    return {static_cast<int>(v & ((1u << kFrameBits) - 1)), static_cast<int>(v >> kFrameBits)};
  }
};

}  // namespace mav::demo
