/*
 * Checks what a click on the seek bar does to the movie players and sound channels. Each test puts
 * them all at 5 s, sets scene_number and the slider by hand, calls the click handler directly and
 * reads the times back. The scene number picks a group of players, the group's lead turns the
 * slider's fraction into a time, and that time goes to the whole group and to channels 0 to 3. No
 * frame runs in between, so a time other than 5 comes from the handler or from the setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/world.h"

namespace mav {
namespace {

using test::World;

const std::vector<std::string> kFirstTakes = {"mPlayer_a", "mPlayer_b", "mPlayer_c", "mPlayer_d"};
const std::vector<std::string> kSecondTakes = {"mPlayer_a2", "mPlayer_b2", "mPlayer_c2",
                                               "mPlayer_d2"};

// 22 names: both sets of four and VideoPlayer_0 to VideoPlayer_13. The tests walk the full list to
// catch a seek that moves a player outside its group.
std::vector<std::string> all_players() {
  std::vector<std::string> all = kFirstTakes;
  all.insert(all.end(), kSecondTakes.begin(), kSecondTakes.end());
  for (int k = 0; k <= 13; ++k) all.push_back("VideoPlayer_" + std::to_string(k));
  return all;
}

// Every player paused with a clip (the lead's is 100 s, mPlayer_b's and mPlayer_b2's 200 s) at
// 5 s; every channel at 5 s.
World& everything_at_5(World& w) {
  // The start comes first because it sets the logo playing on mPlayer_a. Clips go in before the
  // times, since a player without a clip has no position to hold.
  w.start();
  for (const auto& p : kFirstTakes) {
    w.player(p).set_clip(w.scene().movie_clip(p == "mPlayer_b" ? "movie_4_b" : "movie_4_a"));
  }
  for (const auto& p : kSecondTakes) {
    w.player(p).set_clip(w.scene().movie_clip(p == "mPlayer_b2" ? "movie_4_b2" : "movie_4_a2"));
  }
  for (const auto& p : all_players()) {
    w.player(p).pause();  // the logo played on mPlayer_a
    w.player(p).set_time(5);
  }
  for (int k = 0; k < 5; ++k) {
    w.sound(k).set_clip(w.scene().sound_clip("sound_4_CV"));
    w.sound(k).set_time(5);
  }
  return w;
}

TEST(SeekBar, MovesTheSceneGroupAndChannelsZeroToThreeToTheFraction) {
  struct Case {
    int scene;
    std::vector<std::string> moved;
  };
  // Variants of one family can use different sets: 97 moves the first takes and 98 the second. The
  // numbers 1 and 9999 also end up with the second takes.
  const std::vector<Case> cases = {
      {0, {"VideoPlayer_0"}},    {10, {"VideoPlayer_1"}},   {20, {"VideoPlayer_2"}},
      {50, {"VideoPlayer_5"}},   {70, {"VideoPlayer_7"}},   {90, {"VideoPlayer_9"}},
      {100, {"VideoPlayer_10"}}, {130, {"VideoPlayer_13"}}, {40, kFirstTakes},
      {62, kFirstTakes},         {80, kFirstTakes},         {97, kFirstTakes},
      {111, kFirstTakes},        {120, kFirstTakes},        {126, kFirstTakes},
      {43, kSecondTakes},        {98, kSecondTakes},        {121, kSecondTakes},
      {1, kSecondTakes},         {9999, kSecondTakes},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scene);
    World w(test::WorldOptions{{{"movie_4_b", 200.0}, {"movie_4_b2", 200.0}}, {}});
    everything_at_5(w);
    auto& c = w.c();
    // Set directly rather than through a scene request, which would start the scene and disturb
    // the clips and times just prepared.
    c.scene_number = k.scene;
    // A quarter of the lead's 100 s is 25 s. mPlayer_b is 200 s long and would land on 50 if its
    // own length counted.
    c.timeSlider2->set_value(0.25f);
    c.delta_skip = 2;
    c.MyPointerClickUI_timeSlider({});
    for (const auto& p : all_players()) {
      const bool moved = std::find(k.moved.begin(), k.moved.end(), p) != k.moved.end();
      // Every player of the group takes the lead's target, whatever its own length.
      EXPECT_DOUBLE_EQ(w.player(p).time(), moved ? 25 : 5) << p;
    }
    for (int ch = 0; ch < 4; ++ch) EXPECT_FLOAT_EQ(w.sound(ch).time(), 25) << ch;
    EXPECT_FLOAT_EQ(w.sound(4).time(), 5);
    EXPECT_EQ(c.delta_skip, 0);
  }
}

TEST(SeekBar, EndsOfTheBarAndAPausedScene) {
  World w;
  everything_at_5(w);
  auto& c = w.c();
  c.scene_number = 40;
  c.timeSlider2->set_value(1);
  c.MyPointerClickUI_timeSlider({});
  EXPECT_DOUBLE_EQ(w.player("mPlayer_a").time(), 100);
  EXPECT_FLOAT_EQ(w.sound(0).time(), 100);
  c.timeSlider2->set_value(0);
  c.MyPointerClickUI_timeSlider({});
  EXPECT_DOUBLE_EQ(w.player("mPlayer_c").time(), 0);
  EXPECT_FLOAT_EQ(w.sound(3).time(), 0);
  // Nothing was playing, and nothing is started by a seek.
  for (const auto& p : kFirstTakes) EXPECT_FALSE(w.player(p).is_playing()) << p;
}

// Scene 1 seeks the second takes, led by mPlayer_a2. The other three still have clips but stay at
// 5 s, because without the lead's length there is no target. The lead itself reads 0 for want of a
// clip, not because the seek moved it.
TEST(SeekBar, ALeadPlayerWithoutAClipMovesNothing) {
  World w;
  everything_at_5(w);
  auto& c = w.c();
  w.player("mPlayer_a2").set_clip(nullptr);  // as in the room
  c.scene_number = 1;
  c.timeSlider2->set_value(0.5f);
  c.delta_skip = 2;
  c.MyPointerClickUI_timeSlider({});
  for (const auto& p : all_players())
    EXPECT_DOUBLE_EQ(w.player(p).time(), p == "mPlayer_a2" ? 0 : 5) << p;
  for (int ch = 0; ch < 5; ++ch) EXPECT_FLOAT_EQ(w.sound(ch).time(), 5) << ch;
  EXPECT_EQ(c.delta_skip, 0);  // the bar is still in use
}

}  // namespace
}  // namespace mav
