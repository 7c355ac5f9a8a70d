/*
 * Words playback time and scrubbing speed as short texts for display, giving an empty string when
 * the numbers cannot be shown.
 */
#include "engine/playback_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mav::engine {

namespace {

std::string clock_text(long long s) {
  char buf[64];
  if (s >= 3600) {
    // 3725 s gives "1:02:05".
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  }
  return buf;
}

}  // namespace

std::string playback_time_text(double time, double length) {
  // Written as a negated test so that a NaN length is turned away too.
  if (!(length > 0) || !std::isfinite(length) || !std::isfinite(time)) return "";
  // The length rounds (a clip of 13.97 s is "0:14"); the time counts whole seconds and never
  // passes the length.
  const auto total = static_cast<long long>(std::llround(std::min(length, 1e9)));
  const auto now = std::min(total, static_cast<long long>(std::floor(std::max(0.0, time))));
  return clock_text(now) + " / " + clock_text(total);
}

std::string scrub_speed_text(double moved, double frame_time) {
  if (!(frame_time > 0) || !std::isfinite(moved)) return "";
  // 0.9 s moved in a frame of 1/60 s is 54; a speed below 0.5 rounds to 0 and shows nothing.
  const long long speed = std::llround(std::min(std::fabs(moved) / frame_time, 1e6));
  if (speed == 0) return "";
  return (moved > 0 ? "\u25b6\u25b6 " : "\u25c0\u25c0 ") + std::to_string(speed) + "\u00d7";
}

}  // namespace mav::engine
