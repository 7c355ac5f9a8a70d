#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/player_clock.h"

namespace mav::recordings {

// The one timeline of a set of angles. Timeline time t shows, in angle k, its frame with the
// greatest timestamp at or before t - offset_k; frames are at i / frame rate, or at the times
// probing found for footage of a variable rate, as the players present them. The timeline runs from
// the earliest start to the latest end.
class Timeline {
 public:
  struct Angle {
    float frame_rate = 0;  // as the player reports it, so that both agree on every frame
    std::int64_t frame_count = 0;
    double offset = 0;
    engine::FrameTimes times;  // null: frame i at i / frame_rate
  };
  enum class Place { Before, Inside, After };
  struct At {
    Place place;
    std::int64_t frame;  // the frame shown: the first before the start, the last after the end
    double local;        // t - offset, the angle's own time
  };

  explicit Timeline(std::vector<Angle> angles) : angles_(std::move(angles)) {}

  size_t size() const { return angles_.size(); }
  const Angle& angle(size_t k) const { return angles_[k]; }
  void set_offset(size_t k, double offset) { angles_[k].offset = offset; }
  double length_of(size_t k) const;

  double start() const;
  double end() const;
  double clamp(double t) const;

  At at(size_t k, double t) const;
  // A timeline time that shows frame i of angle k, just past the frame's timestamp so that
  // rounding cannot show the one before.
  double time_of_frame(size_t k, std::int64_t i) const;

 private:
  std::vector<Angle> angles_;
};

// How the mosaic lays out its tiles.
struct Grid {
  int columns = 1, rows = 1;
};

// The grid for a count of angles whose pictures have the given width over height: 2 side by
// side, 3-4 in 2 x 2, 5-6 in 3 x 2, 7-9 in 3 x 3, 10-12 in 4 x 3, 13-16 in 4 x 4; tall pictures
// (phones held upright) take more columns: 3 in a row, 4 in 4 x 1, 7-8 in 4 x 2.
Grid grid_for(int count, double aspect);

struct Box {
  float x = 0, y = 0, w = 0, h = 0;  // origin bottom-left
};

// Tile k of the grid in the area, row by row from the top left.
Box tile_of(const Grid& grid, int k, const Box& area);

}  // namespace mav::recordings
