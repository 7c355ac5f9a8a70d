#pragma once

#include <string>

namespace mav::engine {

// "0:10 / 0:14": whole seconds elapsed and the clip's length, minutes and seconds (hours when a
// clip is that long). Empty when there is no length to show.
std::string playback_time_text(double time, double length);

// "▶▶ 54×" or "◀◀ 54×": clip seconds moved in a frame over the frame time, to the nearest whole
// speed. Empty when nothing moved.
std::string scrub_speed_text(double moved, double frame_time);

}  // namespace mav::engine
