#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "backends/desktop/plane_scaler.h"

namespace mav::desktop {
namespace {

struct Plane {
  int w, h;
  std::ptrdiff_t stride;
  std::vector<std::uint8_t> bytes;
  Plane(int w_, int h_, std::ptrdiff_t stride_)
      : w(w_), h(h_), stride(stride_), bytes(static_cast<size_t>(stride_ * h_), 0xAB) {}
  std::uint8_t& at(int x, int y) { return bytes[static_cast<size_t>(y * stride + x)]; }
};

struct Case {
  int sw, sh, dw, dh;
  int dst_pad;  // bytes past the row in the destination's stride
};

// The sizes a picture meets: shrunk into a view (odd ones too, to a half, a third and less than
// a quarter), enlarged, kept, and destinations with no room past their rows.
const Case kCases[] = {
    {1920, 1080, 1080, 606, 8}, {1920, 1080, 730, 410, 6}, {960, 540, 540, 303, 4},
    {17, 5, 9, 3, 0},           {100, 1, 37, 1, 0},        {1, 1, 3, 2, 0},
    {20, 20, 45, 40, 3},        {64, 64, 64, 64, 0},       {300, 200, 100, 50, 0},
    {300, 200, 60, 40, 0},      {33, 7, 31, 7, 0},         {31, 9, 16, 9, 0},
};

TEST(PlaneScaler, BothPathsGiveTheSameBytesAndKeepToTheirRows) {
  std::mt19937 rng(7);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    Plane src(c.sw, c.sh, c.sw + 5);
    for (auto& b : src.bytes) b = static_cast<std::uint8_t>(rng());
    PlaneScaler scaler(c.sw, c.sh, c.dw, c.dh);
    Plane fast(c.dw, c.dh, c.dw + c.dst_pad), plain(c.dw, c.dh, c.dw + c.dst_pad);
    scaler.scale(src.bytes.data(), src.stride, fast.bytes.data(), fast.stride);
    scaler.scale_plain(src.bytes.data(), src.stride, plain.bytes.data(), plain.stride);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) ASSERT_EQ(fast.at(x, y), plain.at(x, y)) << x << "," << y;
    }
    // The plain path writes nothing past a row.
    for (int y = 0; y < c.dh; ++y) {
      for (int x = c.dw; x < plain.stride; ++x) ASSERT_EQ(plain.at(x, y), 0xAB);
    }
  }
}

TEST(PlaneScaler, SamplesAtThePixelCentresAndKeepsWhatNeedsNoScaling) {
  for (const Case& c : kCases) {
    if (c.sw > 120 || c.sh > 120) continue;  // ramps of 2 per pixel stay within a byte
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    Plane src(c.sw, c.sh, c.sw);
    for (int y = 0; y < c.sh; ++y) {
      for (int x = 0; x < c.sw; ++x) src.at(x, y) = static_cast<std::uint8_t>(x + y);
    }
    PlaneScaler scaler(c.sw, c.sh, c.dw, c.dh);
    Plane out(c.dw, c.dh, c.dw + c.dst_pad);
    scaler.scale(src.bytes.data(), src.stride, out.bytes.data(), out.stride);
    auto centre = [](int x, int src_n, int dst_n) {
      return std::clamp((x + 0.5) * src_n / dst_n - 0.5, 0.0, src_n - 1.0);
    };
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        // A linear ramp stays one: the value at the output pixel's centre.
        const double want = centre(x, c.sw, c.dw) + centre(y, c.sh, c.dh);
        ASSERT_NEAR(out.at(x, y), want, 1.0) << x << "," << y;
        if (c.sw == c.dw && c.sh == c.dh) {
          ASSERT_EQ(out.at(x, y), src.at(x, y));
        }
      }
    }
  }
}

}  // namespace
}  // namespace mav::desktop
