/*
 * Shows the subtitle lines that belong to the current scene and clip time. Each frame,
 * subtitles_step hides every scheduled line and then turns on those whose window contains the time
 * of main_player(). Update calls it last, and not at all in a frame where fast_forward_step
 * returns true.
 */
#include <array>
#include <limits>

#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

using C = NewBehaviourScript;

constexpr double kToTheEnd = std::numeric_limits<double>::infinity();

// A line is shown while its scene's main player is strictly inside the window (seconds).
struct TimedLine {
  int scene;
  platform::SceneObject* C::*line;
  // Both bounds are exclusive: in scene 10 at exactly 25, neither subtitles_1_1 nor subtitles_1_2
  // shows.
  double from, to;
};

// The size must equal the number of rows: a larger one would leave entries with a null line
// pointer, which subtitles_step dereferences.
constexpr std::array<TimedLine, 34> kSchedule = {{
    {10, &C::subtitles_1_1, 21, 25},
    {10, &C::subtitles_1_2, 25, 31},
    {20, &C::subtitles_2_1, 18, 25.3},
    {20, &C::subtitles_2_2, 27.5, 32},
    {20, &C::subtitles_2_3, 44.9, 50.9},
    {20, &C::subtitles_2_4, 59, 63.43},
    {20, &C::subtitles_2_5, 63.43, 73.43},
    {40, &C::subtitles_4_1, 0, 9.5},
    {40, &C::subtitles_4_2, 9.5, kToTheEnd},
    {50, &C::subtitles_5_1, 0, 9.667},
    {50, &C::subtitles_5_2, 15.6667, kToTheEnd},
    {60, &C::subtitles_6_1, 0, 9},
    {60, &C::subtitles_6_2, 9, 17},
    {70, &C::subtitles_7_1, 0, 5.5},
    {70, &C::subtitles_7_2, 5.5, 12},
    {70, &C::subtitles_7_3, 12, kToTheEnd},
    {80, &C::subtitles_8_1, 0, 5.5},
    {80, &C::subtitles_8_2, 5.5, 13},
    {90, &C::subtitles_9_1, 0, 13.2},
    {90, &C::subtitles_9_2, 19.5, 24},
    {90, &C::subtitles_9_3, 24, 32},
    {90, &C::subtitles_9_4, 43, 48},
    {90, &C::subtitles_9_5, 48, 62},
    {100, &C::subtitles_10_1, 0, 5.5},
    {100, &C::subtitles_10_2, 16, 23},
    {100, &C::subtitles_10_3, 23, kToTheEnd},
    {110, &C::subtitles_11_1, 0, 6.5},
    {110, &C::subtitles_11_2, 10, 18},
    {120, &C::subtitles_12_1, 0, 9},
    {120, &C::subtitles_12_2, 29, 40.5},
    {120, &C::subtitles_12_3, 45, 56},
    {130, &C::subtitles_13_1, 6, 11.5},
    {130, &C::subtitles_13_2, 13, 20.5},
    {130, &C::subtitles_13_3, 21.5, 27},
}};

}  // namespace

void NewBehaviourScript::subtitles_step() {
  // Switched off, the schedule leaves every line as it is.
  if (subtitles_flag != 1) return;
  // Covers all scenes, so a line left on by the previous scene goes away after a change.
  for (const TimedLine& entry : kSchedule) (this->*entry.line)->set_active(false);

  bool has_lines = false;
  // The match is exact: scene 41 shares its player with 40 but has no rows, so it shows no lines.
  for (const TimedLine& entry : kSchedule) has_lines = has_lines || entry.scene == scene_number;
  if (!has_lines) return;

  const double t = main_player()->time();
  for (const TimedLine& entry : kSchedule) {
    if (entry.scene == scene_number && entry.from < t && t < entry.to) {
      (this->*entry.line)->set_active(true);
    }
  }
}

}  // namespace mav
