/*
 * Checks the subtitle schedule against a table of windows, each tying a line to a scene, a player
 * and a span of that player's time. The tests start a World through started(), place it at a scene
 * and time with at(), which also runs a frame so that the controller reacts, and read the visible
 * lines back with shown().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world.h"

namespace mav {
namespace {

using test::World;

// Negative, so it cannot equal a real end time.
constexpr double kEnd = -1;  // the window lasts to the end of the clip

// A line is on while its scene is current and its player's time lies strictly between from and to,
// in seconds.
struct Window {
  int scene;
  const char* player;
  const char* line;
  double from, to;
};

// Windows of one scene may touch but never overlap, as the test expects exactly one line at each
// midpoint. Where two touch, as at 63.43 in scene 20, neither line is on.
const std::vector<Window> kWindows = {
    {10, "VideoPlayer_1", "subtitles_1_1", 21, 25},
    {10, "VideoPlayer_1", "subtitles_1_2", 25, 31},
    {20, "VideoPlayer_2", "subtitles_2_1", 18, 25.3},
    {20, "VideoPlayer_2", "subtitles_2_2", 27.5, 32},
    {20, "VideoPlayer_2", "subtitles_2_3", 44.9, 50.9},
    {20, "VideoPlayer_2", "subtitles_2_4", 59, 63.43},
    {20, "VideoPlayer_2", "subtitles_2_5", 63.43, 73.43},
    {40, "mPlayer_a", "subtitles_4_1", 0, 9.5},
    {40, "mPlayer_a", "subtitles_4_2", 9.5, kEnd},
    {50, "VideoPlayer_5", "subtitles_5_1", 0, 9.667},
    {50, "VideoPlayer_5", "subtitles_5_2", 15.6667, kEnd},
    {60, "mPlayer_a", "subtitles_6_1", 0, 9},
    {60, "mPlayer_a", "subtitles_6_2", 9, 17},
    {70, "VideoPlayer_7", "subtitles_7_1", 0, 5.5},
    {70, "VideoPlayer_7", "subtitles_7_2", 5.5, 12},
    {70, "VideoPlayer_7", "subtitles_7_3", 12, kEnd},
    {80, "mPlayer_a", "subtitles_8_1", 0, 5.5},
    {80, "mPlayer_a", "subtitles_8_2", 5.5, 13},
    {90, "VideoPlayer_9", "subtitles_9_1", 0, 13.2},
    {90, "VideoPlayer_9", "subtitles_9_2", 19.5, 24},
    {90, "VideoPlayer_9", "subtitles_9_3", 24, 32},
    {90, "VideoPlayer_9", "subtitles_9_4", 43, 48},
    {90, "VideoPlayer_9", "subtitles_9_5", 48, 62},
    {100, "VideoPlayer_10", "subtitles_10_1", 0, 5.5},
    {100, "VideoPlayer_10", "subtitles_10_2", 16, 23},
    {100, "VideoPlayer_10", "subtitles_10_3", 23, kEnd},
    {110, "mPlayer_a", "subtitles_11_1", 0, 6.5},
    {110, "mPlayer_a", "subtitles_11_2", 10, 18},
    {120, "mPlayer_a", "subtitles_12_1", 0, 9},
    {120, "mPlayer_a", "subtitles_12_2", 29, 40.5},
    {120, "mPlayer_a", "subtitles_12_3", 45, 56},
    {130, "VideoPlayer_13", "subtitles_13_1", 6, 11.5},
    {130, "VideoPlayer_13", "subtitles_13_2", 13, 20.5},
    {130, "VideoPlayer_13", "subtitles_13_3", 21.5, 27},
};

// The lines of the schedule that are on, in schedule order.
std::vector<std::string> shown(World& w) {
  std::vector<std::string> on;
  for (const Window& win : kWindows) {
    if (w.node(win.line).active()) on.emplace_back(win.line);
  }
  return on;
}

// The clip is swapped after the start, which loads the logo into mPlayer_a; the longer clip has
// room for all the times used on that player.
World& started(World& w) {
  w.start();
  w.player("mPlayer_a").set_clip(w.scene().movie_clip("movie_4_a"));  // 100 s
  return w;
}

// Sets the scene number directly, without a scene change, so the player keeps the clip it has.
void at(World& w, int scene, const std::string& player, double t) {
  w.c().scene_number = scene;
  w.player(player).set_time(t);
  w.frame(0);
}

TEST(Subtitles, EachLineIsShownStrictlyInsideItsWindow) {
  World w;
  started(w);
  w.node("subtitles_3_1").set_active(true);  // not on the schedule: left alone
  for (const Window& win : kWindows) {
    SCOPED_TRACE(win.line);
    // An open end is taken as 100 to get a midpoint: subtitles_4_2 is sampled at (9.5 + 100) / 2 =
    // 54.75.
    const double to = win.to == kEnd ? 100 : win.to;
    at(w, win.scene, win.player, win.from);
    EXPECT_EQ(shown(w), std::vector<std::string>{});
    at(w, win.scene, win.player, (win.from + to) / 2);
    EXPECT_EQ(shown(w), std::vector<std::string>{win.line});
    if (win.to != kEnd) {
      at(w, win.scene, win.player, win.to);
      EXPECT_EQ(shown(w), std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(w.node("subtitles_3_1").active());
}

TEST(Subtitles, ScenesWithoutLinesShowNone) {
  World w;
  started(w);
  for (int scene : {0, 1, 42, 43, 95, 125, 9999}) {
    SCOPED_TRACE(scene);
    // Puts a line up first, so that the empty result afterwards proves it was taken down.
    at(w, 40, "mPlayer_a", 5);
    ASSERT_EQ(shown(w), std::vector<std::string>{"subtitles_4_1"});
    at(w, scene, "mPlayer_a", 5);
    EXPECT_EQ(shown(w), std::vector<std::string>{});
  }
}

TEST(Subtitles, SwitchedOffTheScheduleNeitherShowsNorHides) {
  World w;
  started(w);
  at(w, 10, "VideoPlayer_1", 22);
  w.c().subtitles_flag = 0;
  // At 26 the first line's window is over and the second's has begun, yet with the flag at 0 the
  // picture stays as it was.
  at(w, 10, "VideoPlayer_1", 26);
  EXPECT_EQ(shown(w), std::vector<std::string>{"subtitles_1_1"});
  w.c().subtitles_flag = 1;
  // The time is still 26; switching the flag back on is enough for the next frame to correct both
  // lines.
  w.frame(0);
  EXPECT_EQ(shown(w), std::vector<std::string>{"subtitles_1_2"});
}

}  // namespace
}  // namespace mav
