/*
 * Maps between shared timeline time and each angle's own frames, and works out the mosaic's
 * geometry. An offset is where an angle begins on the timeline; subtracting it gives local time,
 * from which the frame follows. The range is computed anew from the offsets on each call, so a
 * changed offset needs no refresh.
 */
#include "recordings/timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mav::recordings {

namespace {
// How far past a frame's timestamp a step lands. Far above the rounding of t - offset (about
// 1e-15 s for an hour), far below any frame's duration.
constexpr double kPastStamp = 1e-7;
}  // namespace

double Timeline::length_of(size_t k) const {
  const Angle& a = angles_[k];
  return a.frame_rate > 0 ? static_cast<double>(a.frame_count) / a.frame_rate : 0;
}

// Can be negative when an offset is; an empty set gives 0 here and in end(), not infinity.
double Timeline::start() const {
  if (angles_.empty()) return 0;
  double s = std::numeric_limits<double>::infinity();
  for (const Angle& a : angles_) s = std::min(s, a.offset);
  return s;
}

double Timeline::end() const {
  if (angles_.empty()) return 0;
  double e = -std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < angles_.size(); ++k) e = std::max(e, angles_[k].offset + length_of(k));
  return e;
}

double Timeline::clamp(double t) const {
  // std::clamp would hand NaN straight back, as its comparisons are all false.
  if (std::isnan(t)) return start();
  return std::clamp(t, start(), end());
}

Timeline::At Timeline::at(size_t k, double t) const {
  const Angle& a = angles_[k];
  const double local = t - a.offset;
  const std::int64_t last = std::max<std::int64_t>(a.frame_count - 1, 0);
  // Must come before the frame lookup, which would give a negative index here.
  if (local < 0) return {Place::Before, 0, local};
  // The same expression the players use for the frame of a time.
  const auto f =
      a.times != nullptr && !a.times->empty()
          ? std::upper_bound(a.times->begin(), a.times->end(), local) - a.times->begin() - 1
          : static_cast<std::int64_t>(std::floor(local * a.frame_rate));
  // At 25 frames a second, 100 frames last 4 s: with offset 2, t = 5 gives frame 75 inside, and t
  // = 6 gives After with frame 99. An angle without a frame rate has length 0 and is over as soon
  // as it starts.
  if (f > last || local >= length_of(k)) return {Place::After, last, local};
  return {Place::Inside, f, local};
}

double Timeline::time_of_frame(size_t k, std::int64_t i) const {
  const Angle& a = angles_[k];
  const std::int64_t last = std::max<std::int64_t>(a.frame_count - 1, 0);
  i = std::clamp<std::int64_t>(i, 0, last);
  const double stamp = a.times != nullptr && static_cast<size_t>(i) < a.times->size()
                           ? (*a.times)[static_cast<size_t>(i)]
                           : static_cast<double>(i) / a.frame_rate;
  // With offset 2 at 25 frames a second, frame 50 gives 4.0000001, which at() maps back to 50; an
  // exact 4.0 could round down to 49.
  return a.offset + stamp + kPastStamp;
}

Grid grid_for(int count, double aspect) {
  const bool tall = aspect < 0.9;
  if (count <= 1) return {1, 1};
  if (count == 2) return {2, 1};
  // Tall pictures differ only for 3, 4, 7 and 8 angles; other counts fall through to the common
  // rules, so seven give 4 x 2 when tall and 3 x 3 otherwise.
  if (tall) {
    if (count == 3) return {3, 1};
    if (count == 4) return {4, 1};
    if (count <= 6) return {3, 2};
    if (count <= 8) return {4, 2};
  }
  if (count <= 4) return {2, 2};
  if (count <= 6) return {3, 2};
  if (count <= 9) return {3, 3};
  if (count <= 12) return {4, 3};
  return {4, 4};
}

Box tile_of(const Grid& grid, int k, const Box& area) {
  const int column = k % grid.columns;
  const int row = k / grid.columns;  // 0 at the top
  const float w = area.w / static_cast<float>(grid.columns);
  const float h = area.h / static_cast<float>(grid.rows);
  // Rows count from the top but y grows upwards, hence the subtraction. In a 3 x 2 grid over 1440
  // x 1080, tile 4 is column 1, row 1: x = 480, y = 1080 - 2 * 540 = 0.
  return {area.x + w * static_cast<float>(column),
          area.y + area.h - h * static_cast<float>(row + 1), w, h};
}

}  // namespace mav::recordings
