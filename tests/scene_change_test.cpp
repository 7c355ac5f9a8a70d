/*
 * Requests scenes and angles from the controller in a started World and compares the outcome with
 * tables of expected clips, playing players, sounding channels and visible views. The helpers at
 * the top flatten each of these into one string in a fixed order, so a table row can hold it as
 * plain text. Variant tests request the base scene first and the variant after it, and the angle
 * test starts from scene 40. Each table case gets a new World, so no row depends on the one
 * before.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "controller/registry.h"
#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::color_is;
using test::request_angle;
using test::request_scene;
using test::World;

// The order matters: it fixes the columns of the clip strings in the tables, first a to d, then a2
// to d2.
const std::vector<std::string> kMulti = {"a", "b", "c", "d", "a2", "b2", "c2", "d2"};

std::string joined(const std::vector<std::string>& parts) {
  std::string s;
  // The space goes in front of a part once something has been written, so "0", "1", "3" become "0
  // 1 3" and an empty list gives an empty string.
  for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
  return s;
}

std::string multi_clips(World& w) {
  std::vector<std::string> clips;
  for (const std::string& m : kMulti) clips.push_back(test::clip_of(w, "mPlayer_" + m));
  return joined(clips);
}

// Channel 4 is left out because the base scenes all have the same clip there; their test checks it
// separately.
std::string channel_clips(World& w) {
  std::vector<std::string> clips;
  for (int k = 0; k < 4; ++k) clips.push_back(test::sound_clip_of(w, k));
  return joined(clips);
}

std::string playing_players(World& w) {
  std::vector<std::string> names;
  for (const std::string& m : kMulti) {
    if (w.player("mPlayer_" + m).is_playing()) names.push_back("mPlayer_" + m);
  }
  for (int k = 0; k <= 13; ++k) {
    const std::string n = "VideoPlayer_" + std::to_string(k);
    if (w.player(n).is_playing()) names.push_back(n);
  }
  return joined(names);
}

std::string playing_channels(World& w) {
  std::vector<std::string> on;
  for (int k = 0; k < 5; ++k) {
    if (w.sound(k).is_playing()) on.push_back(std::to_string(k));
  }
  return joined(on);
}

std::string enabled_views(World& w) {
  std::vector<std::string> names;
  for (const std::string& m : kMulti) {
    if (w.node("RawImage_" + m).enabled()) names.push_back("RawImage_" + m);
  }
  for (int k = 0; k <= 13; ++k) {
    const std::string n = "RawImage_" + std::to_string(k);
    if (w.node(n).enabled()) names.push_back(n);
  }
  return joined(names);
}

// In this table a request goes through when it moves forward, or back by at least 4. The same
// number again and steps back of 1 to 3 are refused, except from a second variant to the first. So
// 44 to 40 applies and 43 to 40 does not, while 43 to 42 does. 100 to 97 is refused too, though 97
// belongs to another base.
TEST(SceneChange, GuardAppliesForwardBackByABlockAndSecondToFirstVariant) {
  struct Case {
    int playing, requested;
    bool applied;
  };
  const std::vector<Case> cases = {
      {9999, 0, true},  {0, 1, true},      {1, 10, true},   {10, 1, true},     {20, 40, true},
      {40, 20, true},   {43, 1, true},     {44, 40, true},  {40, 43, true},    {42, 43, true},
      {43, 42, true},   {63, 62, true},    {83, 82, true},  {98, 97, true},    {113, 112, true},
      {128, 127, true}, {130, 125, true},  {1, 0, false},   {40, 40, false},   {41, 40, false},
      {42, 40, false},  {43, 40, false},   {63, 60, false}, {127, 125, false}, {128, 125, false},
      {100, 97, false}, {125, 125, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << tc.playing << " -> " << tc.requested);
    World w;
    w.start();
    // Written straight into the field instead of requested, so the guard can be tried from numbers
    // such as 41 that load no scene.
    w.c().scene_number = tc.playing;
    request_scene(w, tc.requested);
    EXPECT_EQ(w.c().scene_number, tc.applied ? tc.requested : tc.playing);
    EXPECT_EQ(w.c().order_scene_number, tc.requested) << "the request is never cleared";
  }
}

struct BaseCase {
  int scene;
  const char* clips;     // mPlayer_a ... mPlayer_d2
  const char* channels;  // clips on channels 0 to 3
  const char* playing;
  const char* sounding;  // channels playing
  const char* view;
  bool looping;
  bool bar_under_pointer;
  const char* flag;
  // The one key the scene start writes to the store, with the value 1.
  const char* key;
  const char* cover;  // "" for none
};

// Some rows hold clips ahead of their use: 20 plays VideoPlayer_2 but already has the movie_4
// clips that 40 plays. From scene 10 on, a row without a clip on channel 3 sounds channel 4
// instead, as 60 does with "0 1 4". Scene 120 stands out among those that play multi-angle
// players: it neither loops nor lights the bar.
const std::vector<BaseCase> kBaseCases = {
    {0, "movie_0_a - - - - - - -", "- - sound_0_SE -", "VideoPlayer_0", "2", "RawImage_0", false,
     false, "Panel_over_0_flag", "Data_0", ""},
    {1, "- - - - - - - -", "- - - room_BGM", "", "3", "", false, false, "Panel_over_0_flag",
     "Data_1", "Panel_over_0"},
    {10, "- - - - - - - -", "sound_1_CV sound_1_CV_M - sound_1_BGM", "VideoPlayer_1", "0 1 3",
     "RawImage_1", false, false, "Panel_over_1_flag", "Data_10", "Panel_over_1"},
    {20, "movie_4_a movie_4_b - - movie_4_a2 movie_4_b2 - -",
     "sound_2_CV sound_2_CV_M - sound_2_BGM", "VideoPlayer_2", "0 1 3", "RawImage_2", false, false,
     "Panel_over_2_flag", "Data_20", "Panel_over_2"},
    {40, "movie_4_a movie_4_b - - movie_4_a2 movie_4_b2 - -",
     "sound_4_CV sound_4_CV_M - sound_4_SE", "mPlayer_a mPlayer_b", "0 1 3", "RawImage_a", true,
     true, "Panel_over_4_flag", "Data_40", "Panel_over_4"},
    {50, "movie_6_a movie_6_b - - movie_6_a2 movie_6_b2 - -",
     "sound_5_CV sound_5_CV_M - sound_5_BGM", "VideoPlayer_5", "0 1 3", "RawImage_5", false, false,
     "Panel_over_5_flag", "Data_50", "Panel_over_5"},
    {60, "movie_6_a movie_6_b - - movie_6_a2 movie_6_b2 - -", "sound_6_CV sound_6_CV_M - -",
     "mPlayer_a mPlayer_b", "0 1 4", "RawImage_a", true, true, "Panel_over_6_flag", "Data_60",
     "Panel_over_6"},
    {70, "movie_8_a - - - movie_8_a2 - - -", "sound_7_CV sound_7_CV_M - sound_7_BGM",
     "VideoPlayer_7", "0 1 3", "RawImage_7", false, false, "Panel_over_7_flag", "Data_70",
     "Panel_over_7"},
    {80, "movie_8_a movie_8_b - - movie_8_a2 movie_8_b2 - -", "sound_8_CV sound_8_CV_M - -",
     "mPlayer_a mPlayer_b", "0 1 4", "RawImage_a", true, true, "Panel_over_8_flag", "Data_80",
     "Panel_over_8"},
    {90, "movie_9_a2 movie_9_b2 - - movie_9_a2 movie_9_b2 - -",
     "sound_9_CV sound_9_CV_M sound_9_SE sound_9_BGM", "VideoPlayer_9", "0 1 2 3", "RawImage_9",
     false, false, "Panel_over_9_flag", "Data_90", "Panel_over_9"},
    {95, "movie_9_a2 movie_9_b2 - - movie_9_a2 movie_9_b2 - -", "sound_9_5_CV - - -",
     "mPlayer_a mPlayer_b", "0 4", "RawImage_a", true, true, "Panel_over_9_5_flag", "Data_95",
     "Panel_over_9_5"},
    {100, "movie_11_a movie_11_b movie_11_c - movie_11_a2 movie_11_b2 movie_11_c2 -",
     "sound_10_CV sound_10_CV_M - sound_10_BGM", "VideoPlayer_10", "0 1 3", "RawImage_10", false,
     false, "Panel_over_10_flag", "Data_100", "Panel_over_10"},
    {110, "movie_11_a movie_11_b movie_11_c - movie_11_a2 movie_11_b2 movie_11_c2 -",
     "sound_11_CV sound_11_CV_M - -", "mPlayer_a mPlayer_b mPlayer_c", "0 1 4", "RawImage_a", true,
     true, "Panel_over_11_flag", "Data_110", "Panel_over_11"},
    {120, "movie_12_a movie_12_b movie_12_c - movie_12_a2 movie_12_b2 movie_12_c2 -",
     "sound_12_CV sound_12_CV_M sound_12_SE sound_12_BGM", "mPlayer_a mPlayer_b mPlayer_c",
     "0 1 2 3", "RawImage_a", false, false, "Panel_over_12_flag", "Data_120", "Panel_over_12"},
    {125, "movie_12_a2 movie_12_b2 movie_12_c2 - movie_12_a2 movie_12_b2 movie_12_c2 -",
     "sound_12_5_CV - - -", "mPlayer_a mPlayer_b mPlayer_c", "0 4", "RawImage_a", true, true,
     "Panel_over_12_5_flag", "Data_125", "Panel_over_12_5"},
    {130, "- - - - - - - -", "sound_13_CV sound_13_CV_M - sound_13_BGM", "VideoPlayer_13", "0 1 3",
     "RawImage_13", false, false, "Panel_over_13_flag", "Data_130", "Panel_over_13"},
};

TEST(SceneChange, EveryBaseSceneLoadsAndStartsItsCatalogueEntry) {
  for (const BaseCase& tc : kBaseCases) {
    SCOPED_TRACE(tc.scene);
    World w;
    w.start();
    auto& c = w.c();
    // State the scene start must replace: another angle, a paused viewer, a shown bar.
    c.angle_number = 6;
    c.psuse_flag = 1;
    c.delta = 5;
    w.node("btn_skip").set_active(false);
    // Starts as the opposite of what is expected below, so the scene start has to switch it in
    // both directions.
    w.node("Image_s0_room").set_active(tc.scene != 1);
    // The pointer must be in place before the request, since it is not moved again and the bar's
    // colour is checked straight after.
    w.rt->pointer_move({540, 900});  // over the camera button
    request_scene(w, tc.scene);

    EXPECT_EQ(c.scene_number, tc.scene);
    EXPECT_EQ(c.angle_number, 1);
    EXPECT_EQ(multi_clips(w), tc.clips);
    EXPECT_EQ(channel_clips(w), tc.channels);
    EXPECT_EQ(test::sound_clip_of(w, 4), "kansei_BGM");
    EXPECT_EQ(playing_players(w), tc.playing);
    EXPECT_EQ(playing_channels(w), tc.sounding);
    EXPECT_EQ(enabled_views(w), tc.view);
    EXPECT_EQ(w.player("mPlayer_a").looping(), tc.looping);
    // mPlayer_d2 holds no clip in any row, yet it must follow the looping setting; with mPlayer_a
    // this checks both ends of the set.
    EXPECT_EQ(w.player("mPlayer_d2").looping(), tc.looping);
    EXPECT_EQ(w.node("Image_s0_room").active(), tc.scene == 1);
    // The bar is shown lit under the pointer, or hidden.
    EXPECT_TRUE(color_is(w, "Image_cam", {0, 0, 0, tc.bar_under_pointer ? 0.5f : 0.0f}));
    EXPECT_TRUE(w.node("btn_skip").active());
    EXPECT_EQ(c.delta_skip, 10);
    EXPECT_EQ(c.delta, 0);
    EXPECT_EQ(c.psuse_flag, 0);
    EXPECT_EQ(*find_int_field(c, tc.flag), 1);
    EXPECT_EQ(w.store.values().size(), 1u);
    EXPECT_EQ(w.store.get_int(tc.key, 0), 1);
    if (*tc.cover != '\0') {
      EXPECT_FALSE(w.node(tc.cover).active());
    } else {
      EXPECT_TRUE(w.node("Panel_over_0").active()) << "the opening uncovers nothing";
    }
  }
}

// The guard refuses 40 to 40, so nothing is loaded or restarted. What remains are two side
// effects, the scroll order and the button colour, which are set to other values before the second
// request.
TEST(SceneChange, RequestForTheSceneAlreadyPlayingOnlyScrollsAndRelights) {
  World w;
  w.start();
  request_scene(w, 40);
  // Lets the clip move on from 0, otherwise a restart would leave the same position and go
  // unnoticed.
  w.frames(30);
  const double time = w.player("mPlayer_a").time();
  w.c().order_scroll_value_flag = 0;
  w.node("image_btn_4_a").set_color({0.5f, 0.5f, 0.5f, 1});
  w.store.delete_all();
  request_scene(w, 40);
  EXPECT_EQ(w.player("mPlayer_a").time(), time);
  EXPECT_TRUE(w.player("mPlayer_a").is_playing());
  EXPECT_EQ(w.c().order_scroll_value_flag, 1);
  EXPECT_TRUE(color_is(w, "image_btn_4_a", {1, 1, 1, 1}));
  EXPECT_TRUE(w.store.values().empty());
}

TEST(SceneChange, NumbersWithoutASceneChangeNothing) {
  // These all lie above 20, so the guard against stepping back does not stop them; they change
  // nothing because no scene has that number.
  for (int requested : {25, 30, 35, 140, 150, 160, 170, 180, 190, 200, 41, 9998}) {
    SCOPED_TRACE(requested);
    World w;
    w.start();
    request_scene(w, 20);
    w.frames(10);
    w.store.delete_all();
    const std::string views = enabled_views(w), players = playing_players(w);
    request_scene(w, requested);
    EXPECT_EQ(w.c().scene_number, 20);
    EXPECT_EQ(enabled_views(w), views);
    EXPECT_EQ(playing_players(w), players);
    EXPECT_TRUE(w.store.values().empty());
  }
}

TEST(SceneChange, ChannelFourMusicGoesOnWhereItStopped) {
  World w;
  w.start();
  request_scene(w, 60);
  w.frames(60);
  const float music = w.sound(4).time();
  // Makes sure the music has really advanced; at position 0 a restart and a resume would look
  // alike.
  ASSERT_GT(music, 0.9f);
  request_scene(w, 80);
  EXPECT_TRUE(w.sound(4).is_playing());
  EXPECT_EQ(w.sound(4).time(), music);
  EXPECT_EQ(w.sound(0).time(), 0);
}

struct VariantCase {
  int variant, base;
  const char* clips;     // mPlayer_a ... mPlayer_d2 afterwards
  const char* channels;  // channels 0 to 3 afterwards
  const char* playing;
  const char* sounding;
};

TEST(SceneChange, VariantsRestartOneSetWithTheirVoice) {
  // From 62 on, the first set holds the second set's clips too: 62 has movie_6_a2 on both
  // mPlayer_a and mPlayer_a2. Channel 1 keeps the base's clip but falls silent, so 62 sounds "0 4"
  // where 60 had "0 1 4". 98 and 128 use the same voice clip as their base.
  const std::vector<VariantCase> cases = {
      {42, 40, "movie_4_a movie_4_b - - movie_4_a2 movie_4_b2 - -",
       "sound_4_CV2 sound_4_CV_M - sound_4_SE2", "mPlayer_a mPlayer_b", "0 3"},
      {43, 40, "movie_4_a movie_4_b - - movie_4_a2 movie_4_b2 - -",
       "sound_4_CV3 sound_4_CV_M - sound_4_SE3", "mPlayer_a2 mPlayer_b2", "0 3"},
      {62, 60, "movie_6_a2 movie_6_b2 - - movie_6_a2 movie_6_b2 - -",
       "sound_6_CV2 sound_6_CV_M - -", "mPlayer_a mPlayer_b", "0 4"},
      {63, 60, "movie_6_a2 movie_6_b2 - - movie_6_a2 movie_6_b2 - -",
       "sound_6_CV3 sound_6_CV_M - -", "mPlayer_a2 mPlayer_b2", "0 4"},
      {82, 80, "movie_8_a2 movie_8_b2 - - movie_8_a2 movie_8_b2 - -",
       "sound_8_CV2 sound_8_CV_M - -", "mPlayer_a mPlayer_b", "0 4"},
      {83, 80, "movie_8_a2 movie_8_b2 - - movie_8_a2 movie_8_b2 - -",
       "sound_8_CV3 sound_8_CV_M - -", "mPlayer_a2 mPlayer_b2", "0 4"},
      {97, 95, "movie_9_a2 movie_9_b2 - - movie_9_a2 movie_9_b2 - -", "sound_9_5_CV2 - - -",
       "mPlayer_a mPlayer_b", "0 4"},
      {98, 95, "movie_9_a2 movie_9_b2 - - movie_9_a2 movie_9_b2 - -", "sound_9_5_CV - - -",
       "mPlayer_a2 mPlayer_b2", "0 4"},
      {112, 110, "movie_11_a2 movie_11_b2 movie_11_c2 - movie_11_a2 movie_11_b2 movie_11_c2 -",
       "sound_11_CV2 sound_11_CV_M - -", "mPlayer_a mPlayer_b mPlayer_c", "0 4"},
      {113, 110, "movie_11_a2 movie_11_b2 movie_11_c2 - movie_11_a2 movie_11_b2 movie_11_c2 -",
       "sound_11_CV3 sound_11_CV_M - -", "mPlayer_a2 mPlayer_b2 mPlayer_c2", "0 4"},
      {127, 125, "movie_12_a2 movie_12_b2 movie_12_c2 - movie_12_a2 movie_12_b2 movie_12_c2 -",
       "sound_12_5_CV2 - - -", "mPlayer_a mPlayer_b mPlayer_c", "0 4"},
      {128, 125, "movie_12_a2 movie_12_b2 movie_12_c2 - movie_12_a2 movie_12_b2 movie_12_c2 -",
       "sound_12_5_CV - - -", "mPlayer_a2 mPlayer_b2 mPlayer_c2", "0 4"},
  };
  for (const VariantCase& tc : cases) {
    SCOPED_TRACE(tc.variant);
    World w;
    w.start();
    request_scene(w, tc.base);
    w.frames(30);
    auto& c = w.c();
    // A variant leaves everything of the scene start alone.
    w.store.delete_all();
    // This and the next two settings differ from what a base start leaves (10, 0 and a visible
    // skip button), so a variant that ran the start again would be noticed.
    c.delta_skip = 1.5f;
    c.psuse_flag = 1;
    w.node("btn_skip").set_active(false);
    w.node("Panel_over_20").set_active(true);
    request_scene(w, tc.variant);

    EXPECT_EQ(c.scene_number, tc.variant);
    EXPECT_EQ(multi_clips(w), tc.clips);
    EXPECT_EQ(channel_clips(w), tc.channels);
    EXPECT_EQ(playing_players(w), tc.playing);
    EXPECT_EQ(playing_channels(w), tc.sounding);
    for (const std::string& m : kMulti) {
      if (w.player("mPlayer_" + m).is_playing()) {
        EXPECT_EQ(w.player("mPlayer_" + m).time(), 0);
      }
    }
    // Holds for second-set variants too, where mPlayer_a is not playing: the looping of the base
    // stays on.
    EXPECT_TRUE(w.player("mPlayer_a").looping());
    EXPECT_EQ(w.sound(0).time(), 0);
    EXPECT_TRUE(w.store.values().empty());
    EXPECT_EQ(c.delta_skip, 1.5f);
    EXPECT_EQ(c.psuse_flag, 1);
    EXPECT_FALSE(w.node("btn_skip").active());
    EXPECT_TRUE(w.node("Panel_over_20").active());
  }
}

// First-set variants are the base + 2, second-set ones the base + 3; bases end in 0 or 5.
int family_base(int variant) { return variant - (variant % 5 == 3 ? 3 : 2); }

// Angles 1 to 4 stand for views a to d, and 5 to 8 for a2 to d2. A variant that starts the other
// set moves the angle by 4, so the letter stays the same: 43 turns 2 into 6, and 42 turns 7 into
// 3.
TEST(SceneChange, VariantCarriesTheAngleToTheSetItStarts) {
  struct Case {
    int variant;
    int angle_before, angle_after;
    const char* views;
  };
  const std::vector<Case> cases = {
      {43, 1, 5, "RawImage_a2"},
      {43, 2, 6, "RawImage_b2"},
      {43, 4, 8, "RawImage_d2"},
      {42, 5, 1, "RawImage_a"},
      {42, 7, 3, "RawImage_c"},
      {113, 3, 7, "RawImage_c2"},
      {62, 6, 2, "RawImage_b"},
      // Already an angle of the set that starts: its view comes back instead of a blank picture.
      {42, 3, 3, "RawImage_c"},
      {42, 1, 1, "RawImage_a"},
      {43, 7, 7, "RawImage_c2"},
      {128, 6, 6, "RawImage_b2"},
      // No angle at all: nothing to show.
      {42, 0, 0, ""},
      {43, 9, 9, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << tc.variant << " from angle " << tc.angle_before);
    World w;
    w.start();
    // The remainder by 5 finds the base: 43 leaves 3, so it is 40; 62 leaves 2, so it is 60; 128
    // leaves 3, so it is 125.
    request_scene(w, family_base(tc.variant));
    // Has to follow the base request, which sets the angle to 1.
    w.c().angle_number = tc.angle_before;
    request_scene(w, tc.variant);
    EXPECT_EQ(w.c().angle_number, tc.angle_after);
    // The base start has shown RawImage_a, so a row without it also proves that the variant hides
    // the old view.
    EXPECT_EQ(enabled_views(w), tc.views);
  }
}

// A request swaps views within one set and leaves the other set alone. With RawImage_a and
// RawImage_b2 enabled, angle 3 replaces RawImage_a by RawImage_c, while angle 8 replaces
// RawImage_b2 by RawImage_d2.
TEST(ChangeAngle, ShowsTheRequestedViewOfItsSet) {
  struct Case {
    int angle_before;
    int requested;
    // A valid order is used up and goes back to 0, whereas 9 and -1 stay in the field and change
    // neither angle nor views.
    int angle_after, order_after;
    const char* views;  // enabled afterwards; RawImage_a and RawImage_b2 start enabled
  };
  const std::vector<Case> cases = {
      {1, 1, 1, 0, "RawImage_a RawImage_b2"},   {6, 2, 2, 0, "RawImage_b RawImage_b2"},
      {1, 3, 3, 0, "RawImage_c RawImage_b2"},   {2, 8, 8, 0, "RawImage_a RawImage_d2"},
      {1, 0, 1, 0, "RawImage_a RawImage_b2"},   {1, 9, 1, 9, "RawImage_a RawImage_b2"},
      {1, -1, 1, -1, "RawImage_a RawImage_b2"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << tc.angle_before << " -> " << tc.requested);
    World w;
    w.start();
    request_scene(w, 40);  // mPlayer_c and mPlayer_d hold no clip, yet their views can be shown
    // Sets the number without touching the views, so the two may disagree: the row from 6 to 2
    // still begins with RawImage_a shown.
    w.c().angle_number = tc.angle_before;
    w.node("RawImage_b2").set_enabled(true);
    w.node("image_btn_4_a").set_color({0.5f, 0.5f, 0.5f, 1});
    request_angle(w, tc.requested);
    EXPECT_EQ(w.c().angle_number, tc.angle_after);
    EXPECT_EQ(w.c().order_angle_number, tc.order_after);
    EXPECT_EQ(enabled_views(w), tc.views);
    // The highlight is redrawn every time.
    const bool a_lit = tc.angle_after == 1;
    // This button goes with angle 1. It is lit again even when the request was 0, 9 or -1, and
    // keeps the grey set above when the angle ends elsewhere.
    EXPECT_TRUE(
        color_is(w, "image_btn_4_a",
                 a_lit ? platform::Color{1, 1, 1, 1} : platform::Color{0.5f, 0.5f, 0.5f, 1}));
  }
}

}  // namespace
}  // namespace mav
