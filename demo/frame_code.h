#pragma once

#include <cstdint>

namespace mav::demo {

// Every generated video frame carries its frame number and a clip tag as a short strip of black
// and white cells inside the time-code box in its top-left corner, so that tests and benchmarks
// can read from decoded pixels which frame of which clip is shown. Every place is a fraction of
// the picture's size, so that the strip reads the same from the clip and from any scaled copy of
// it. Cells are read from the luma plane.
struct FrameCode {
  static constexpr int kFrameBits = 16;
  static constexpr int kTagBits = 4;
  static constexpr int kCells = kFrameBits + kTagBits;

  // The time-code box, and the strip inside it, as fractions of the width and height.
  // The box lies under the line of feedback that the viewer shows at the top of the picture, so
  // that the strip stays readable while that line is up.
  static constexpr double kBoxLeft = 0.03, kBoxRight = 0.37;
  static constexpr double kBoxTop = 0.115, kBoxBottom = 0.195;
  static constexpr double kStripLeft = 0.05, kCellWidth = 0.015;
  static constexpr double kStripTop = 0.163, kStripBottom = 0.183;

  // Pixel edges of cell k (left inclusive, right exclusive) and of the strip.
  static int cell_left(int k, int width) { return edge((kStripLeft + k * kCellWidth) * width); }
  static int strip_top(int height) { return edge(kStripTop * height); }
  static int strip_bottom(int height) { return edge(kStripBottom * height); }

  // Bit k of the code is cell k from the left: the frame number first, then the tag.
  static std::uint32_t value(std::uint32_t frame, std::uint32_t tag) {
    return (frame & ((1u << kFrameBits) - 1)) | ((tag & ((1u << kTagBits) - 1)) << kFrameBits);
  }

  struct Read {
    int frame = -1;
    int tag = -1;
  };

  // Reads the strip from a luma plane (8 bits per pixel, top row first), at each cell's centre.
  static Read read(const std::uint8_t* luma, int stride, int width, int height) {
    if (kCellWidth * width < 2 || (kStripBottom - kStripTop) * height < 2) return {};
    const int y = edge((kStripTop + kStripBottom) / 2 * height);
    std::uint32_t v = 0;
    for (int k = 0; k < kCells; ++k) {
      const int x = edge((kStripLeft + (k + 0.5) * kCellWidth) * width);
      if (luma[y * stride + x] > 128) v |= 1u << k;
    }
    return {static_cast<int>(v & ((1u << kFrameBits) - 1)), static_cast<int>(v >> kFrameBits)};
  }

 private:
  static int edge(double v) { return static_cast<int>(v + 0.5); }
};

}  // namespace mav::demo
