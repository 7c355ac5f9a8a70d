#pragma once

#include <cstdint>
#include <string>

#include "engine/player_clock.h"

namespace mav::recordings {

// One angle of a set: a video stream of one of the files, as probing found it.
struct AngleSource {
  std::string path;   // the file, as given
  std::string label;  // its file name, for the tile
  int stream = -1;    // the video stream's index in the file
  double frame_rate = 0;
  std::int64_t frame_count = 0;
  int width = 0, height = 0;
  int rotation = 0;  // degrees clockwise the picture is turned for showing (0, 90, 180, 270)
  // Each frame's time from the first, for footage whose frames do not come at a constant rate;
  // frame_rate is then their average, so that length() is the stream's.
  engine::FrameTimes frame_times;
  bool has_sound = false;  // the file holds a sound stream
  double sound_length = 0;

  double length() const {
    return frame_rate > 0 ? static_cast<double>(frame_count) / frame_rate : 0;
  }
  // Width over height as shown, after the rotation.
  double aspect() const {
    if (width <= 0 || height <= 0) return 16.0 / 9;
    const bool turned = rotation == 90 || rotation == 270;
    return turned ? static_cast<double>(height) / width : static_cast<double>(width) / height;
  }
};

// The most angles a set may have.
inline constexpr int kMaxAngles = 16;

}  // namespace mav::recordings
