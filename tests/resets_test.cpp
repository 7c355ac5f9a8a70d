/*
 * Puts the controller's reset functions to work on a freshly started World and checks both what
 * they clear and what they must leave alone. The usual pattern is to move the state away from its
 * reset value first, so that a reset which did nothing would fail, then to call the function and
 * read back players, sound channels, nodes and controller fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/registry.h"
#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::World;

// Suffixes shared by the mPlayer_ players and their RawImage_ views, so one loop can build both
// names: "a2" gives mPlayer_a2 and RawImage_a2.
const std::vector<std::string> kMulti = {"a", "b", "c", "d", "a2", "b2", "c2", "d2"};

// Every player, channel and view running somewhere in its clip.
void everything_running(World& w) {
  for (const std::string& m : kMulti) {
    w.player("mPlayer_" + m).set_clip(w.scene().movie_clip("movie_4_a"));
    w.player("mPlayer_" + m).play();
    // The position must not be 0, here and in the loops below, or a missing rewind would go
    // unnoticed.
    w.player("mPlayer_" + m).set_time(12);
    w.node("RawImage_" + m).set_enabled(true);
  }
  for (int k = 0; k <= 13; ++k) {
    const std::string n = std::to_string(k);
    w.player("VideoPlayer_" + n).play();
    w.player("VideoPlayer_" + n).set_time(7);
    w.node("RawImage_" + n).set_enabled(true);
  }
  for (int k = 0; k < 5; ++k) {
    w.sound(k).set_clip(w.scene().sound_clip("kansei_BGM"));
    w.sound(k).play();
    w.sound(k).set_time(5);
  }
}

TEST(Resets, PlayerResetsHideEverythingAndRewindAllButTheMusicOfChannelFour) {
  World w;
  w.start();
  everything_running(w);
  w.player("VideoPlayer_3").set_looping(true);  // as the scene might give it
  // Both resets run before anything is checked, so the expectations hold for the pair and do not
  // tell which of them stops, rewinds or hides what.
  w.c().VideoPlayer_reset();
  w.c().VideoPlayer_play_reset();
  for (const std::string& m : kMulti) {
    SCOPED_TRACE(m);
    EXPECT_FALSE(w.player("mPlayer_" + m).is_playing());
    EXPECT_EQ(w.player("mPlayer_" + m).time(), 0);
    EXPECT_EQ(test::clip_of(w, "mPlayer_" + m), "movie_4_a");
    EXPECT_FALSE(w.node("RawImage_" + m).enabled());
  }
  for (int k = 0; k <= 13; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(w.player("VideoPlayer_" + std::to_string(k)).is_playing());
    EXPECT_EQ(w.player("VideoPlayer_" + std::to_string(k)).time(), 0);
    EXPECT_FALSE(w.node("RawImage_" + std::to_string(k)).enabled());
  }
  EXPECT_TRUE(w.player("VideoPlayer_3").looping());
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(w.sound(k).is_playing());
    // Channel 4 is stopped like the others but keeps its position of 5, so its music can go on
    // from there later; channels 0 to 3 go back to 0.
    EXPECT_EQ(w.sound(k).time(), k == 4 ? 5.0f : 0.0f);
    EXPECT_EQ(test::sound_clip_of(w, k), "kansei_BGM");
  }
}

TEST(Resets, LoopingSwitchesOnlyTheMultiAnglePlayers) {
  World w;
  w.start();
  // Turned on by hand so that an off call reaching the numbered players would show at the end of
  // the test.
  w.player("VideoPlayer_0").set_looping(true);
  w.c().VideoPlayer_Looping_on();
  for (const std::string& m : kMulti) EXPECT_TRUE(w.player("mPlayer_" + m).looping()) << m;
  w.c().VideoPlayer_Looping_off();
  for (const std::string& m : kMulti) EXPECT_FALSE(w.player("mPlayer_" + m).looping()) << m;
  EXPECT_TRUE(w.player("VideoPlayer_0").looping());
  EXPECT_FALSE(w.player("VideoPlayer_1").looping());
}

TEST(Resets, FlagResetForgetsThePreviousScene) {
  World w;
  w.start();
  auto& c = w.c();
  // Every number flag_reset owns, set to something else.
  std::vector<std::string> cleared = {"pause_flag",           "mPlayer_a_pause_flag",
                                      "mPlayer_b_pause_flag", "mPlayer_c_pause_flag",
                                      "sounds_0_pause_flag",  "sounds_1_pause_flag",
                                      "sounds_2_pause_flag",  "sounds_3_pause_flag",
                                      "hayaokuri_flag",       "psuse_flag"};
  for (int k = 0; k <= 13; ++k)
    cleared.push_back("VideoPlayer_" + std::to_string(k) + "_psuse_flag");
  for (const std::string& m : kMulti) cleared.push_back("mPlayer_" + m + "_psuse_flag");
  // With these the list holds 37 names: 10 written out, 14 for the numbered players, 8 for the
  // multi-angle ones and 5 for the channels.
  for (int k = 0; k < 5; ++k) cleared.push_back("sound_psuse_flag_" + std::to_string(k));
  // The lookup result is dereferenced at once, so each name in the list has to match an int field
  // of the controller.
  for (const std::string& f : cleared) *find_int_field(c, f) = 1;
  // Kept out of the list because flag_reset leaves this flag alone: it must still be 1 afterwards.
  c.makimodoshi_flag = 1;
  c.delta = c.i = c.timer_side_panel = c.timer_hayaokuri = 5;
  w.node("obj_daimei").set_active(true);
  w.node("click").set_color({1, 1, 1, 1});
  w.node("subtitles_0_1").set_active(true);
  w.node("subtitles_F_20_2").set_active(true);
  w.node("subtitles_1_1").set_active(true);  // the timed subtitles own this one
  w.node("Image_pause_icon").set_picture(w.scene().picture("play_tex"));

  c.flag_reset();

  for (const std::string& f : cleared) EXPECT_EQ(*find_int_field(c, f), 0) << f;
  EXPECT_EQ(c.makimodoshi_flag, 1);
  EXPECT_EQ(c.delta, 0);
  EXPECT_EQ(c.i, 0);
  EXPECT_EQ(c.timer_side_panel, 0);
  EXPECT_EQ(c.timer_hayaokuri, 0);
  // This timer's reset value is 1.9, unlike the four numbers above, which go to 0.
  EXPECT_FLOAT_EQ(c.timer_scroll, 1.9f);
  EXPECT_FALSE(w.node("obj_daimei").active());
  EXPECT_TRUE(test::color_is(w, "click", {1, 1, 1, 0}));
  EXPECT_FALSE(w.node("subtitles_0_1").active());
  EXPECT_FALSE(w.node("subtitles_F_20_2").active());
  EXPECT_TRUE(w.node("subtitles_1_1").active());
  ASSERT_NE(w.node("Image_pause_icon").picture(), nullptr);
  EXPECT_EQ(w.node("Image_pause_icon").picture()->name(), "pause_tex");
  EXPECT_EQ(c.sprite, w.node("Image_pause_icon").picture());
}

TEST(Resets, SubtitleLinesHiddenAtEveryStartAreExactlyTheResetList) {
  World w;
  w.start();
  std::vector<std::string> all;
  for (const RefInfo& ref : scene_refs()) {
    if (std::string(ref.name).rfind("subtitles_", 0) == 0) all.emplace_back(ref.name);
  }
  ASSERT_EQ(all.size(), 95u);
  for (const std::string& s : all) w.node(s).set_active(true);
  w.c().main_panel_reset2();  // the pointer is off the picture: it only hides the lines
  const std::vector<std::string> timed = {
      "subtitles_1_1",  "subtitles_1_2",  "subtitles_2_1",  "subtitles_2_2",  "subtitles_2_3",
      "subtitles_2_4",  "subtitles_2_5",  "subtitles_4_1",  "subtitles_4_2",  "subtitles_7_1",
      "subtitles_7_2",  "subtitles_7_3",  "subtitles_9_1",  "subtitles_9_2",  "subtitles_9_3",
      "subtitles_9_4",  "subtitles_9_5",  "subtitles_10_3", "subtitles_11_1", "subtitles_11_2",
      "subtitles_13_1", "subtitles_13_2", "subtitles_13_3"};
  int hidden = 0;
  for (const std::string& s : all) {
    const bool stays = std::find(timed.begin(), timed.end(), s) != timed.end();
    EXPECT_EQ(w.node(s).active(), stays) << s;
    hidden += stays ? 0 : 1;
  }
  // 95 lines less the 23 timed ones. A name in timed that matched no scene reference would push
  // this to 73.
  EXPECT_EQ(hidden, 72);
}

}  // namespace
}  // namespace mav
