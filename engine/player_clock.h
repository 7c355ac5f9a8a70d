#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/media.h"

namespace mav::engine {

// Each frame's time from the clip's first frame, ascending, for a clip whose frames do not come
// at a constant rate (a phone's footage); null where frame i is at i / frame rate.
using FrameTimes = std::shared_ptr<const std::vector<double>>;

// A video player's time on the engine's frame clock, the same in every backend: it moves only
// while playing, wraps at the clip's end when looping and otherwise stops there. Lengths are the
// clip's, in seconds, passed in by the player that owns the clip.
class PlayerClock {
 public:
  double time() const { return time_; }
  bool playing() const { return playing_; }
  bool looping() const { return looping_; }
  void set_looping(bool looping) { looping_ = looping; }

  // Back to the start, as with a new clip.
  void rewind() { time_ = 0; }
  void stop() { playing_ = false; }
  // Starts playing; a finished clip that does not loop starts over. Returns whether it did.
  bool play(double length);
  // A time within the clip; not a number leaves the time as it is.
  void set_time(double seconds, double length);
  // Moves a playing clock on. Returns whether it reached the end (and has wrapped or stopped).
  bool advance(double seconds, double length);
  // The end, now: 0 when looping, else the end, stopped.
  void reach_end(double length);
  // The index of the frame for the time, within the clip's frames: the one with the greatest
  // time at or before it.
  std::int64_t frame(float frame_rate, std::uint64_t frame_count,
                     const std::vector<double>* times = nullptr) const;

 private:
  bool playing_ = false;
  bool looping_ = false;
  double time_ = 0;
};

// The end-of-clip handlers of a player.
class EndHandlers {
 public:
  void add(platform::MoviePlayer::EndHandler handler) { handlers_.push_back(std::move(handler)); }
  void notify(platform::MoviePlayer& player) const {
    // Copy: a handler may restart this very player.
    auto handlers = handlers_;
    for (auto& h : handlers) h(player);
  }

 private:
  std::vector<platform::MoviePlayer::EndHandler> handlers_;
};

}  // namespace mav::engine
