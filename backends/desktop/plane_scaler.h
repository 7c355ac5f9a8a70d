#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mav::desktop {

// Scales one 8-bit plane by sampling it as a GPU samples a texture with linear filtering: each
// output pixel blends the two nearest source pixels each way, with weights in 64ths. swscale's
// filters, wider, cost twice as much, which shows where every picture is scaled on the CPU.
// With SSSE3 both passes take 16 pixels at a time (the horizontal one while the picture keeps
// more than about a quarter of its width); both paths give the same bytes.
class PlaneScaler {
 public:
  PlaneScaler(int src_w, int src_h, int dst_w, int dst_h);

  // dst holds dst_h rows of dst_stride bytes each; the 16-pixel path may write a row's last block
  // whole, past dst_w, where the stride leaves room for it.
  void scale(const std::uint8_t* src, std::ptrdiff_t src_stride, std::uint8_t* dst,
             std::ptrdiff_t dst_stride);

  // Without the 16-pixel path, for comparison.
  void scale_plain(const std::uint8_t* src, std::ptrdiff_t src_stride, std::uint8_t* dst,
                   std::ptrdiff_t dst_stride);

  // Whether scale() takes the 16-pixel path.
  bool fast() const { return simd_ && fast_; }

  int src_w() const { return src_w_; }
  int src_h() const { return src_h_; }
  int dst_w() const { return dst_w_; }
  int dst_h() const { return dst_h_; }

 private:
  struct Taps {
    std::vector<std::int32_t> at;  // the first of the two source pixels
    std::vector<std::uint8_t> w;   // the second one's weight, of 64
  };
  static Taps taps(int src, int dst);
  void blend_rows(const std::uint8_t* a, const std::uint8_t* b, unsigned wb, bool simd);
  void scale_row_plain(std::uint8_t* out) const;
  void scale_row_fast(std::uint8_t* out) const;
  void run(const std::uint8_t* src, std::ptrdiff_t src_stride, std::uint8_t* dst,
           std::ptrdiff_t dst_stride, bool simd);

  int src_w_, src_h_, dst_w_, dst_h_;
  Taps h_, v_;
  std::vector<std::uint8_t> row_;  // one source row blended vertically, padded for wide loads
  std::vector<std::uint8_t> out_;  // an output row, where the destination is not wide enough
  // The 16-pixel path's tables, per 8 output pixels: where their source pixels start, the byte
  // shuffles that pick each pixel's pair out of the 32 from there, and the pairs' weights.
  bool simd_ = false;  // the CPU has SSSE3
  bool fast_ = false;  // and the tables fit the picture's scale
  std::vector<std::int32_t> half_at_;
  std::vector<std::uint8_t> masks_;    // 2 x 16 bytes per 8 pixels
  std::vector<std::uint8_t> weights_;  // 16 bytes per 8 pixels
};

}  // namespace mav::desktop
