/*
 * Pins the state the controller leaves behind after World::start(). Each test builds its own
 * World, seeds what the start-up reads (stored values, scene colours, watched flags, the screen
 * mode), calls start() and then inspects the controller's fields and the nodes, players and sound
 * channels. Seeding has to come before start(), because the checks look at what that one call made
 * of the seeds. The room picture test differs: it acts on a World that has already started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "controller/registry.h"
#include "decor/axis_rotator.h"
#include "engine/attach.h"
#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::color_is;
using test::World;

TEST(StartUp, EmptyStoreGivesDefaultsAndStartsTheLogo) {
  World w;
  w.start();
  auto& c = w.c();

  EXPECT_EQ(c.Panel_over_0_flag, 0);
  EXPECT_EQ(c.Panel_over_1_flag, 0);
  EXPECT_EQ(c.Panel_over_2_flag, 0);
  // With nothing stored, each slider falls back to the middle of its range, and the volumes below
  // follow from that 0.5.
  for (const char* slider : {"Slider_F", "Slider_M", "Slider_SE", "Slider_BGM"}) {
    EXPECT_FLOAT_EQ(w.node(slider).value(), 0.5f) << slider;
  }
  EXPECT_EQ(c.subtitles_flag, 1);
  // Channels 0 and 2 take their slider's value as it is, 1 and 3 take half and 4 a quarter, so 0.5
  // gives 0.5, 0.25, 0.5, 0.25 and 0.125.
  const float volumes[5] = {0.5f, 0.25f, 0.5f, 0.25f, 0.125f};
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(w.sound(k).volume(), volumes[k]) << "channel " << k;
  EXPECT_TRUE(color_is(w, "image_subtitles", {1, 1, 1, 1}));
  EXPECT_TRUE(color_is(w, "btn_subtitles", {0.75f, 0.75f, 0.75f, 1}));

  // Nothing has started yet: the logo plays on the first multi-angle player.
  EXPECT_EQ(c.scene_number, 9999);
  EXPECT_EQ(c.order_scene_number, 9999);
  EXPECT_EQ(c.angle_number, 1);
  EXPECT_EQ(c.order_angle_number, 1);
  EXPECT_EQ(test::clip_of(w, "mPlayer_a"), "movie_logo");
  EXPECT_TRUE(w.player("mPlayer_a").is_playing());
  // Looping is checked on all eight lettered players, not just on the one that plays the logo.
  for (const char* p : {"mPlayer_a", "mPlayer_b", "mPlayer_c", "mPlayer_d", "mPlayer_a2",
                        "mPlayer_b2", "mPlayer_c2", "mPlayer_d2"}) {
    EXPECT_FALSE(w.player(p).looping()) << p;
  }
  // The bound is inclusive: there are fourteen numbered players, 0 to 13, each with a RawImage of
  // the same number.
  for (int k = 0; k <= 13; ++k) {
    EXPECT_FALSE(w.player("VideoPlayer_" + std::to_string(k)).is_playing()) << k;
    EXPECT_FALSE(w.node("RawImage_" + std::to_string(k)).enabled()) << k;
  }
  // The logo is seen through RawImage_a, so of the eight lettered pictures this one alone is
  // enabled.
  EXPECT_TRUE(w.node("RawImage_a").enabled());
  for (const char* v : {"RawImage_b", "RawImage_c", "RawImage_d", "RawImage_a2", "RawImage_b2",
                        "RawImage_c2", "RawImage_d2"}) {
    EXPECT_FALSE(w.node(v).enabled()) << v;
  }
  EXPECT_TRUE(w.sound(2).is_playing());
  EXPECT_EQ(test::sound_clip_of(w, 2), "logo_SE");
  // Channel 4 already holds its clip but stays silent; the two checks together tell "loaded" from
  // "started".
  EXPECT_EQ(test::sound_clip_of(w, 4), "kansei_BGM");
  EXPECT_FALSE(w.sound(4).is_playing());

  EXPECT_EQ(c.config_flag, 0);
  EXPECT_FALSE(w.node("config_panel").active());
  EXPECT_FALSE(w.node("Image_s0_room").active());
  EXPECT_EQ(w.screen().frame_cap(), 60);
  // The highlight left the last rotator it looked up; none of them turns.
  ASSERT_NE(c.script, nullptr);
  // Each name in the list must be a node that carries an AxisRotator, since the component is used
  // directly.
  for (const char* name : engine::kSyncRotatorNames) {
    EXPECT_EQ(platform::get_component<AxisRotator>(w.node(name))->_angleSpeed, 0) << name;
  }
  // The control bar and the settings hints end transparent.
  EXPECT_TRUE(color_is(w, "image_fullscreen", {0.5f, 0.5f, 0.5f, 0}));
  EXPECT_TRUE(color_is(w, "Text_C", {0.5f, 0.5f, 0.5f, 0}));
  EXPECT_TRUE(color_is(w, "Text_T", {0, 0, 0, 0}));
  EXPECT_TRUE(color_is(w, "btn_config", {0.25f, 0.25f, 0.25f, 0}));
  EXPECT_TRUE(color_is(w, "canvas_back", {0, 0, 0, 0}));
  EXPECT_FALSE(w.node("subtitles_20_8").active());
  EXPECT_TRUE(w.store.values().empty()) << "the start-up only reads the store";
}

TEST(StartUp, MenuButtonsGreyExceptTheOneTheSceneColours) {
  World w;
  // A colour that is not grey, so a button that keeps it cannot be mistaken for one the start-up
  // painted.
  const platform::Color scene_colour{0.1f, 0.2f, 0.3f, 1};
  w.node("image_btn_3_d").set_color(scene_colour);
  w.node("image_btn_7_c").set_color(scene_colour);
  w.start();
  EXPECT_TRUE(color_is(w, "image_btn_3_d", scene_colour));
  // The highlight greys image_btn_7_c even though the start-up's own pass leaves it.
  EXPECT_TRUE(color_is(w, "image_btn_7_c", {0.5f, 0.5f, 0.5f, 1}));
  // These two were given no colour by the test, so they show the grey that menu buttons get by
  // default.
  EXPECT_TRUE(color_is(w, "image_btn_9_5_c", {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(color_is(w, "image_btn_20_a", {0.5f, 0.5f, 0.5f, 1}));
}

// One row of the table below: what is put in the store and in the flags before the start, and what
// must hold after it.
struct RestoreCase {
  const char* name;
  std::map<std::string, int> ints;         // in the store
  std::map<std::string, float> floats;     // in the store
  std::map<std::string, int> presets;      // watched flags the scene gives
  // Flags left out of this map are not compared, whereas the covers are checked in full.
  std::map<std::string, int> flags;        // expected after start-up
  std::vector<std::string> hidden_covers;  // all other covers stay shown
  // Whether image_btn_3_5_a has a picture after the start; in the table this goes with
  // Panel_over_4_flag ending at 1.
  bool row_3_5_picture;
};

// The number in a key is ten times the row's: Data_40 belongs to row 4 and Data_95 to row 9_5.
// Rows 0, 1 and 2 take whatever is stored, and 0 when the key is absent, even over a preset. The
// other rows change only on a stored integer 1 and otherwise keep the scene's value. A cover is
// hidden when its flag ends at 1, so a flag of 2 leaves it shown.
TEST(StartUp, RestoresWatchedRows) {
  const std::vector<RestoreCase> cases = {
      {"empty store", {}, {}, {}, {{"Panel_over_0_flag", 0}}, {}, false},
      {"Data_10 uncovers row 1",
       {{"Data_10", 1}},
       {},
       {},
       {{"Panel_over_1_flag", 1}},
       {"Panel_over_1"},
       false},
      {"the three read as stored",
       {{"Data_0", 1}, {"Data_20", 2}},
       {},
       {{"Panel_over_1_flag", 1}},
       {{"Panel_over_0_flag", 1}, {"Panel_over_1_flag", 0}, {"Panel_over_2_flag", 2}},
       {"Panel_over_0"},
       false},
      {"Data_1 is not read", {{"Data_1", 1}}, {}, {}, {{"Panel_over_0_flag", 0}}, {}, false},
      {"watched row 4 survives a restart",
       {{"Data_40", 1}},
       {},
       {},
       {{"Panel_over_4_flag", 1}},
       {"Panel_over_4"},
       true},
      {"other rows too",
       {{"Data_95", 1}, {"Data_125", 1}, {"Data_130", 1}, {"Data_50", 1}},
       {},
       {},
       {{"Panel_over_9_5_flag", 1},
        {"Panel_over_12_5_flag", 1},
        {"Panel_over_13_flag", 1},
        {"Panel_over_5_flag", 1}},
       {"Panel_over_9_5", "Panel_over_12_5", "Panel_over_13", "Panel_over_5"},
       false},
      {"another stored value keeps the scene's",
       {{"Data_40", 2}, {"Data_60", 0}},
       {},
       {{"Panel_over_6_flag", 2}},
       {{"Panel_over_4_flag", 0}, {"Panel_over_6_flag", 2}},
       {},
       false},
      {"a float under the key is not a mark",
       {},
       {{"Data_80", 1.0f}},
       {},
       {{"Panel_over_8_flag", 0}},
       {},
       false},
      {"scene preset row 4",
       {},
       {},
       {{"Panel_over_4_flag", 1}},
       {{"Panel_over_4_flag", 1}},
       {"Panel_over_4"},
       true},
      {"scene preset 2 leaves the cover",
       {},
       {},
       {{"Panel_over_15_flag", 2}},
       {{"Panel_over_15_flag", 2}},
       {},
       false},
      {"scene preset on a row without scene",
       {},
       {},
       {{"Panel_over_17_flag", 1}},
       {{"Panel_over_17_flag", 1}},
       {"Panel_over_17"},
       false},
  };
  for (const RestoreCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A new World for each case, so that no stored value or flag carries over to the next one.
    World w;
    for (const auto& [key, v] : tc.ints) w.store.set_int(key, v);
    for (const auto& [key, v] : tc.floats) w.store.set_float(key, v);
    // The flag's name must match an int field of the controller, because the result is
    // dereferenced at once.
    for (const auto& [flag, v] : tc.presets) *find_int_field(w.c(), flag) = v;
    w.start();
    for (const auto& [flag, v] : tc.flags) EXPECT_EQ(*find_int_field(w.c(), flag), v) << flag;
    // Walks the scene's own list of references instead of the expected names, so a cover that
    // vanishes unexpectedly fails too.
    for (const RefInfo& ref : scene_refs()) {
      const std::string name(ref.name);
      // Searching backwards from position 0 can match only at the start of the name, which makes
      // this a prefix test.
      if (name.rfind("Panel_over_", 0) != 0) continue;
      const bool hidden = std::find(tc.hidden_covers.begin(), tc.hidden_covers.end(), name) !=
                          tc.hidden_covers.end();
      EXPECT_EQ(w.node(name).active(), !hidden) << name;
    }
    const platform::Picture* picture = w.node("image_btn_3_5_a").picture();
    if (tc.row_3_5_picture) {
      // Must be an ASSERT: it leaves the test before the null picture would be dereferenced on the
      // next line.
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->name(), "s16.5 (0-00-24-26) 1");
    } else {
      EXPECT_EQ(picture, nullptr);
    }
  }
}

// The stored number is copied into the flag unchanged, and an absent key counts as 1. Colours are
// set for 1 and 0 only, so a stored 2 ends up in the flag while both elements keep what the scene
// gave them.
TEST(StartUp, SubtitlesSwitchFollowsTheStoredFlag) {
  struct Case {
    const char* stored;  // null: absent
    int value;
    int flag;
    platform::Color icon, button;
  };
  // Matches none of the colours the start-up writes, alpha included, so the last case can show
  // that nothing was painted.
  const platform::Color untouched{0.1f, 0.2f, 0.3f, 0.4f};
  const std::vector<Case> cases = {
      {nullptr, 0, 1, {1, 1, 1, 1}, {0.75f, 0.75f, 0.75f, 1}},
      {"subtitles_flag", 1, 1, {1, 1, 1, 1}, {0.75f, 0.75f, 0.75f, 1}},
      {"subtitles_flag", 0, 0, {0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1}},
      {"subtitles_flag", 2, 2, untouched, untouched},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.value);
    World w;
    if (tc.stored != nullptr) w.store.set_int(tc.stored, tc.value);
    w.node("image_subtitles").set_color(untouched);
    w.node("btn_subtitles").set_color(untouched);
    w.start();
    EXPECT_EQ(w.c().subtitles_flag, tc.flag);
    EXPECT_TRUE(color_is(w, "image_subtitles", tc.icon));
    EXPECT_TRUE(color_is(w, "btn_subtitles", tc.button));
  }
}

// The four sliders get different values, so that a mix-up between them shows in the volumes.
TEST(StartUp, StoredSlidersSetTheVolumes) {
  World w;
  w.store.set_float("Slider_F_value", 0.2f);
  w.store.set_float("Slider_M_value", 1.0f);
  w.store.set_float("Slider_SE_value", 0.7f);
  w.store.set_float("Slider_BGM_value", 0.8f);
  w.start();
  EXPECT_FLOAT_EQ(w.sound(0).volume(), 0.2f);
  EXPECT_FLOAT_EQ(w.sound(1).volume(), 0.5f);
  EXPECT_FLOAT_EQ(w.sound(2).volume(), 0.7f);
  // Slider_BGM drives two channels: 0.8 gives 0.4 on channel 3, which takes half, and 0.2 on
  // channel 4, which takes a quarter.
  EXPECT_FLOAT_EQ(w.sound(3).volume(), 0.4f);
  EXPECT_FLOAT_EQ(w.sound(4).volume(), 0.2f);
  EXPECT_FLOAT_EQ(w.node("Slider_BGM").value(), 0.8f);
}

TEST(StartUp, FullScreenIconMatchesTheScreenMode) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    World w;
    // The mode has to be set before the start, which is when the icon is chosen.
    w.screen().set_full_screen(full);
    w.start();
    ASSERT_NE(w.node("image_fullscreen").picture(), nullptr);
    EXPECT_EQ(w.node("image_fullscreen").picture()->name(),
              full ? "full_screen_exit_w" : "switch_to_full_screen_button_w");
    // Compares pointers: the controller's field refers to the very picture the node shows, not to
    // an equal one.
    EXPECT_EQ(w.c().sprite, w.node("image_fullscreen").picture());
  }
}

TEST(StartUp, RoomPictureEntryHidesIt) {
  World w;
  w.start();
  // The start leaves this node inactive, so it is switched on by hand to give the call something
  // to hide.
  w.node("Image_s0_room").set_active(true);
  w.c().Image_s0_room_active();
  EXPECT_FALSE(w.node("Image_s0_room").active());
  // The second call proves that the method hides and does not toggle, whatever its name suggests.
  w.c().Image_s0_room_active();
  EXPECT_FALSE(w.node("Image_s0_room").active());
}

}  // namespace
}  // namespace mav
