#pragma once

#include <cstdint>
#include <string>

namespace mav::engine {

// What the hosted controller says about playback, for the engine's on-screen feedback. The
// backends read this small view and never the controller's own fields.
struct PlaybackStatus {
  bool paused = false;
  int angle = 0;  // the chosen camera angle, 0 for the first
  // The catalogue scene playing, or kNoScene before the first one (during the logo).
  int scene = kNoScene;
  bool scrubbing = false;
  // Seconds of clip time moved per frame while scrubbing; negative when rewinding.
  double scrub_step = 0;
  bool full_screen = false;
  bool settings_open = false;
  // Time and length of the player the seek bar follows; length 0 when there is none.
  double time = 0;
  double length = 0;
  // The frame time of the last frame, which the scrub step is taken per.
  double frame_time = 0;
  // Counts the erasures of the store, so that a change shows that one happened.
  std::uint64_t erasures = 0;
  // A line the controller words itself for its latest action (a seek, a step, a view), and a
  // count that changes with each, so that the same line twice shows twice.
  std::string note = {};
  std::uint64_t notes = 0;

  static constexpr int kNoScene = -1;
};

}  // namespace mav::engine
