/*
 * Scales an 8-bit plane one output row at a time, in two passes: two source rows are blended into
 * row_, then neighbouring pixels of row_ are blended into the output row. The constructor works
 * out the source positions and weights once, with shuffle tables for the SSSE3 path, and run()
 * uses them for each plane it is given. Since row_ and out_ are overwritten at every row, one
 * scaler must not be used by two threads at once.
 */
#include "backends/desktop/plane_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define MAV_HAVE_SSSE3_PATH 1
#endif

namespace mav::desktop {

namespace {

constexpr int kBlock = 16;
constexpr int kOne = 64;  // weights are in 64ths: a pixel times a weight fits 16 signed bits

// Adding half of 64 before the shift rounds to nearest: 10 and 20 with wb 16 give (480 + 320 + 32)
// >> 6 = 13.
std::uint8_t blend(unsigned a, unsigned b, unsigned wb) {
  return static_cast<std::uint8_t>((a * (kOne - wb) + b * wb + kOne / 2) >> 6);
}

#ifdef MAV_HAVE_SSSE3_PATH
// The functions below are built for SSSE3 whatever the rest of the program is built for, so they
// may run only where this returns true.
bool has_ssse3() { return __builtin_cpu_supports("ssse3"); }

__attribute__((target("ssse3"))) void blend_rows_ssse3(const std::uint8_t* a, const std::uint8_t* b,
                                                       unsigned wb, std::uint8_t* out, int n) {
  // Each 16-bit lane holds a's weight in its low byte and b's in its high byte, the order in which
  // the unpacks interleave the pixels. The sums reach at most 255 * 64 = 16320, so maddubs does
  // not saturate.
  const __m128i w = _mm_set1_epi16(static_cast<short>((wb << 8) | (kOne - wb)));
  const __m128i half = _mm_set1_epi16(kOne / 2);
  int x = 0;
  for (; x + kBlock <= n; x += kBlock) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    __m128i lo = _mm_maddubs_epi16(_mm_unpacklo_epi8(va, vb), w);
    __m128i hi = _mm_maddubs_epi16(_mm_unpackhi_epi8(va, vb), w);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 6);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 6);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
  for (; x < n; ++x) out[x] = blend(a[x], b[x], wb);
}

__attribute__((target("ssse3"))) __m128i load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Eight output pixels: the pairs of source pixels they blend, side by side, picked out of the 32
// source pixels from their first one, then weighed.
__attribute__((target("ssse3"))) __m128i eight(const std::uint8_t* row, const std::uint8_t* masks,
                                               const std::uint8_t* weights) {
  // Reads 32 bytes whatever the pairs need, so near the row's end it relies on the padding of
  // row_.
  const __m128i lo = load(row), hi = load(row + kBlock);
  // A mask byte of 0x80 makes the shuffle give zero, so each slot is filled from one half only and
  // the OR joins them.
  const __m128i pairs =
      _mm_or_si128(_mm_shuffle_epi8(lo, load(masks)), _mm_shuffle_epi8(hi, load(masks + kBlock)));
  const __m128i sum = _mm_maddubs_epi16(pairs, load(weights));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(kOne / 2)), 6);
}

__attribute__((target("ssse3"))) void scale_row_ssse3(const std::uint8_t* row,
                                                      const std::int32_t* half_at,
                                                      const std::uint8_t* masks,
                                                      const std::uint8_t* weights, int blocks,
                                                      std::uint8_t* out) {
  for (int j = 0; j < blocks; ++j, half_at += 2, masks += 4 * kBlock, weights += 2 * kBlock) {
    const __m128i a = eight(row + half_at[0], masks, weights);
    const __m128i b = eight(row + half_at[1], masks + 2 * kBlock, weights + kBlock);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * kBlock), _mm_packus_epi16(a, b));
  }
}
#endif

}  // namespace

// Enlarging 2 pixels to 4, x = 0 maps to -0.25 and is held at 0. x = 3 maps to 1.25, but its pair
// must start at 0 to stay inside the source; the weight of 80 is then cut to 64, which gives the
// second pixel alone.
PlaneScaler::Taps PlaneScaler::taps(int src, int dst) {
  Taps t;
  t.at.resize(static_cast<size_t>(dst));
  t.w.resize(static_cast<size_t>(dst));
  for (int x = 0; x < dst; ++x) {
    // Pixel centres of the output, mapped onto the source's.
    const double s = std::max(0.0, (x + 0.5) * src / dst - 0.5);
    int at = static_cast<int>(s);
    if (at > src - 2) at = std::max(0, src - 2);
    // A single source pixel has no neighbour, so the second one gets no weight.
    const long w = src < 2 ? 0 : std::lround((s - at) * kOne);
    t.at[static_cast<size_t>(x)] = at;
    t.w[static_cast<size_t>(x)] = static_cast<std::uint8_t>(std::clamp(w, 0L, long{kOne}));
  }
  return t;
}

PlaneScaler::PlaneScaler(int src_w, int src_h, int dst_w, int dst_h)
    : src_w_(std::max(1, src_w)),
      src_h_(std::max(1, src_h)),
      dst_w_(std::max(1, dst_w)),
      dst_h_(std::max(1, dst_h)),
      h_(taps(src_w_, dst_w_)),
      v_(taps(src_h_, dst_h_)) {
  const int blocks = (dst_w_ + kBlock - 1) / kBlock;
  // Room for the 16-pixel path's loads past the last source pixel.
  row_.resize(static_cast<size_t>(src_w_) + 2 * kBlock + 1);
  out_.resize(static_cast<size_t>(blocks) * kBlock);
#ifdef MAV_HAVE_SSSE3_PATH
  simd_ = has_ssse3();
#endif
  fast_ = simd_;
  half_at_.resize(static_cast<size_t>(blocks) * 2);
  masks_.resize(static_cast<size_t>(blocks) * 4 * kBlock);
  weights_.resize(static_cast<size_t>(blocks) * 2 * kBlock);
  for (int half = 0; half < blocks * 2 && fast_; ++half) {
    // Pixels past the row's end repeat its last one; they are not kept.
    auto x_of = [&](int k) { return static_cast<size_t>(std::min(half * 8 + k, dst_w_ - 1)); };
    // Positions do not decrease along the row, so offsets from the first pixel's are not negative.
    const int base = h_.at[x_of(0)];
    half_at_[static_cast<size_t>(half)] = base;
    std::uint8_t* masks = &masks_[static_cast<size_t>(half) * 2 * kBlock];
    std::uint8_t* weights = &weights_[static_cast<size_t>(half) * kBlock];
    for (int k = 0; k < 8; ++k) {
      const int first = h_.at[x_of(k)] - base;
      // At a quarter of the width the last pair starts 28 pixels on and fits; at a fifth it starts
      // 35 on and does not.
      if (first + 1 >= 2 * kBlock) {
        fast_ = false;  // shrunk to less than about a quarter: 8 pixels span more than 32
        break;
      }
      const unsigned w = h_.w[x_of(k)];
      for (int e = 0; e < 2; ++e) {
        const int offset = first + e;
        const int slot = k * 2 + e;
        // A pair may straddle the two loads: offsets 15 and 16 take byte 15 of the first and byte
        // 0 of the second.
        masks[slot] = static_cast<std::uint8_t>(offset < kBlock ? offset : 0x80);
        masks[kBlock + slot] = static_cast<std::uint8_t>(offset >= kBlock ? offset - kBlock : 0x80);
        weights[slot] = static_cast<std::uint8_t>(e == 0 ? kOne - w : w);
      }
    }
  }
}

void PlaneScaler::blend_rows(const std::uint8_t* a, const std::uint8_t* b, unsigned wb,
                             [[maybe_unused]] bool simd) {
  std::uint8_t* out = row_.data();
  // With no weight on b, blend() would return a unchanged, so a copy gives the same bytes.
  if (wb == 0) {
    std::memcpy(out, a, static_cast<size_t>(src_w_));
  } else {
#ifdef MAV_HAVE_SSSE3_PATH
    // The else before the #endif takes the plain loop as its body; without the SSSE3 path that
    // loop stands alone.
    if (simd) {
      blend_rows_ssse3(a, b, wb, out, src_w_);
    } else
#endif
      for (int x = 0; x < src_w_; ++x) out[x] = blend(a[x], b[x], wb);
  }
  // The last pixel repeated into the padding: a defined value for the wide loads to read.
  std::memset(out + src_w_, out[src_w_ - 1], row_.size() - static_cast<size_t>(src_w_));
}

// Needs blend_rows() to have filled row_ first: for a source one pixel wide, p[1] is already
// padding.
void PlaneScaler::scale_row_plain(std::uint8_t* out) const {
  const std::uint8_t* row = row_.data();
  for (size_t x = 0; x < static_cast<size_t>(dst_w_); ++x) {
    const std::uint8_t* p = row + h_.at[x];
    out[x] = blend(p[0], p[1], h_.w[x]);
  }
}

// Writes whole blocks of 16, so out needs room for dst_w_ rounded up to the next multiple.
void PlaneScaler::scale_row_fast(std::uint8_t* out) const {
#ifdef MAV_HAVE_SSSE3_PATH
  scale_row_ssse3(row_.data(), half_at_.data(), masks_.data(), weights_.data(),
                  static_cast<int>(half_at_.size() / 2), out);
#else
  scale_row_plain(out);
#endif
}

void PlaneScaler::run(const std::uint8_t* src, std::ptrdiff_t src_stride, std::uint8_t* dst,
                      std::ptrdiff_t dst_stride, bool simd) {
  // The vertical pass depends on simd alone, so a picture shrunk too far for the tables still has
  // its rows blended 16 pixels at a time.
  const bool fast = simd && fast_;
  // The 16-pixel path writes whole blocks: straight into rows wide enough to take them.
  const bool direct = !fast || dst_stride >= static_cast<std::ptrdiff_t>(out_.size());
  for (int y = 0; y < dst_h_; ++y) {
    const std::int32_t at = v_.at[static_cast<size_t>(y)];
    const std::uint8_t* a = src + at * src_stride;
    // taps() keeps the pair inside the source, so this matters for a source of one row, which is
    // blended with itself.
    const std::uint8_t* b = at + 1 < src_h_ ? a + src_stride : a;
    if (y + 1 < dst_h_) {
      // A shrunk picture skips rows, which the CPU's own prefetch does not foresee: the next
      // output row's source rows are asked for while this one is blended.
      const std::int32_t next = v_.at[static_cast<size_t>(y + 1)];
      const std::uint8_t* na = src + next * src_stride;
      const std::uint8_t* nb = next + 1 < src_h_ ? na + src_stride : na;
      for (int x = 0; x < src_w_; x += 64) {
        __builtin_prefetch(na + x);
        __builtin_prefetch(nb + x);
      }
    }
    blend_rows(a, b, v_.w[static_cast<size_t>(y)], simd);
    std::uint8_t* row_out = dst + y * dst_stride;
    std::uint8_t* out = direct ? row_out : out_.data();
    if (fast) {
      scale_row_fast(out);
    } else {
      scale_row_plain(out);
    }
    // Copies the row's own pixels only, leaving the bytes after them in the destination as they
    // were.
    if (!direct) std::memcpy(row_out, out, static_cast<size_t>(dst_w_));
  }
}

void PlaneScaler::scale(const std::uint8_t* src, std::ptrdiff_t src_stride, std::uint8_t* dst,
                        std::ptrdiff_t dst_stride) {
  run(src, src_stride, dst, dst_stride, simd_);
}

void PlaneScaler::scale_plain(const std::uint8_t* src, std::ptrdiff_t src_stride, std::uint8_t* dst,
                              std::ptrdiff_t dst_stride) {
  run(src, src_stride, dst, dst_stride, false);
}

}  // namespace mav::desktop
