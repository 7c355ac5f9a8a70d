/*
 * Keeps a clip's playing time and turns it into a frame index, with the clip's length or frame
 * data passed in on each call.
 */
#include "engine/player_clock.h"

#include <algorithm>
#include <cmath>

namespace mav::engine {

bool PlayerClock::play(double length) {
  const bool over = !looping_ && time_ >= length;
  if (over) time_ = 0;
  playing_ = true;
  return over;
}

void PlayerClock::set_time(double seconds, double length) {
  if (std::isnan(seconds)) return;
  time_ = std::clamp(seconds, 0.0, length);
}

bool PlayerClock::advance(double seconds, double length) {
  if (!playing_) return false;
  time_ += seconds;
  if (time_ < length) return false;
  if (looping_) {
    // The overshoot is kept: 9.9 s plus 0.3 s in a 10 s clip goes on at 0.2 s.
    time_ = length > 0 ? std::fmod(time_, length) : 0;
  } else {
    time_ = length;
    playing_ = false;
  }
  return true;
}

void PlayerClock::reach_end(double length) {
  if (looping_) {
    time_ = 0;
  } else {
    time_ = length;
    playing_ = false;
  }
}

std::int64_t PlayerClock::frame(float frame_rate, std::uint64_t frame_count,
                                const std::vector<double>* times) const {
  // Also keeps the clamp below from getting an upper bound of -1.
  if (frame_count == 0) return 0;
  // upper_bound finds the first later frame, so the one before it is showing: times 0, 0.04 and
  // 0.1 at 0.05 s give frame 1. A clock stopped at the end runs one past: 2 s at 25 frames a
  // second gives 50, which the clamp holds to 49.
  const auto f = times != nullptr && !times->empty()
                     ? std::upper_bound(times->begin(), times->end(), time_) - times->begin() - 1
                     : static_cast<std::int64_t>(std::floor(time_ * frame_rate));
  return std::clamp<std::int64_t>(f, 0, static_cast<std::int64_t>(frame_count) - 1);
}

}  // namespace mav::engine
