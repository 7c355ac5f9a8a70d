/*
 * Runs the controller's key commands in a started test world and checks what they leave behind:
 * scene, angle, pause memory, saved preferences and screen requests. The commands share one clock,
 * delta, which has to pass 0.1 s before most of them act, so the tests set it to 1 before a press
 * that should count. Many tests also write scene_number and angle_number directly, which reaches a
 * state without playing through the scenes before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::request_scene;
using test::World;

// A number that no scene in the tables uses. Put into order_scene_number before the press, it is
// still there afterwards if the key asked for nothing.
constexpr int kNone = -7;

// Variants of a looping family behave like their base: 40 and 43 both lead on to 50 and back to
// 20. The request is compared rather than the scene reached, since ChangeScene may ignore a
// request.
TEST(SceneCommands, NextAndPreviousFollowTheirTables) {
  struct Case {
    int scene, next, previous;
  };
  const std::vector<Case> cases = {
      {9999, 0, kNone},   {0, 1, kNone},       {1, 10, kNone},  {10, 1, 1},      {20, 40, 10},
      {40, 50, 20},       {43, 50, 20},        {50, 60, 40},    {60, 70, 50},    {63, 70, 50},
      {70, 80, 60},       {80, 90, 70},        {83, 90, 70},    {90, 95, 80},    {95, 100, 90},
      {98, 100, 90},      {100, 110, 95},      {110, 120, 100}, {113, 120, 100}, {120, 125, 110},
      {123, 125, kNone},  {125, 130, 120},     {128, 130, 120}, {130, 1, 125},   {25, kNone, kNone},
      {44, kNone, kNone}, {140, kNone, kNone},
  };
  World w;
  w.start();
  auto& c = w.c();
  for (const Case& k : cases) {
    SCOPED_TRACE("scene " + std::to_string(k.scene));
    for (bool next : {true, false}) {
      c.scene_number = k.scene;
      c.order_scene_number = kNone;
      c.delta = 1;
      next ? c.D_key() : c.A_key();
      EXPECT_EQ(c.order_scene_number, next ? k.next : k.previous) << (next ? "next" : "previous");
      // The wait restarts even when the table has no scene to go to.
      EXPECT_EQ(c.delta, 0);
    }
  }
}

// The letter is kept, not the angle number: angle 6 is (6 - 1) % 4 = 1, letter b, so scene 120
// opens at angle 2. enter_base always sets angle 1, so the kept angle has to be applied after the
// scene change.
TEST(SceneCommands, NextIntoScenesThatKeepTheCameraLetter) {
  struct Case {
    int scene, angle;
    int want_scene, want_angle;
  };
  const std::vector<Case> cases = {
      {113, 6, 120, 2},  // b of the second takes becomes b of the first
      {110, 3, 120, 3}, {112, 7, 120, 3}, {120, 2, 125, 2},
      {120, 4, 125, 4}, {125, 3, 130, 1},  // no camera kept: the scene change starts at angle 1
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.scene) + " angle " + std::to_string(k.angle));
    World w;
    w.start();
    auto& c = w.c();
    c.scene_number = k.scene;
    c.angle_number = k.angle;
    c.delta = 1;
    c.D_key();
    EXPECT_EQ(c.scene_number, k.want_scene);
    EXPECT_EQ(c.angle_number, k.want_angle);
  }
}

// Scenes of the first set cycle through angles from 1 and those of the second set from 5: 110 goes
// 1, 2, 3 and back to 1, while 113 goes from 7 back to 5.
TEST(CameraCommand, StepsThroughTheSceneCycle) {
  struct Case {
    int scene, angle, want;
  };
  const std::vector<Case> cases = {
      {40, 1, 2},
      {40, 2, 1},
      {42, 2, 1},
      {62, 1, 2},
      {43, 5, 6},
      {63, 6, 5},
      {110, 1, 2},
      {110, 2, 3},
      {110, 3, 1},
      {120, 3, 1},
      {127, 2, 3},
      {113, 7, 5},
      {128, 5, 6},
      // An angle outside the cycle, or a scene without one, asks for nothing.
      {40, 3, 3},
      {40, 4, 4},
      {110, 4, 4},
      {43, 1, 1},
      {50, 1, 1},
      {1, 1, 1},
      {121, 1, 1},
  };
  World w;
  w.start();
  auto& c = w.c();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.scene) + " angle " + std::to_string(k.angle));
    c.scene_number = k.scene;
    c.angle_number = k.angle;
    // A request left over from an earlier row would be applied by this press and hide the step
    // under test.
    c.order_angle_number = 0;
    c.delta = 1;
    c.delta_skip = 2;
    c.W_key();
    EXPECT_EQ(c.angle_number, k.want);
    EXPECT_EQ(c.delta_skip, 0);  // the bar stays up, with or without a camera choice
  }
}

// Within 0.1 s of the last accepted action nothing acts; some commands restart the window.
TEST(Debounce, CommandsWithinATenthOfASecondAreRefused) {
  struct Case {
    const char* name;
    std::function<void(NewBehaviourScript&)> run;
    // Whether a refused press also sets delta back to 0.
    bool restarts_window;
  };
  const std::vector<Case> cases = {
      {"D", [](NewBehaviourScript& c) { c.D_key(); }, true},
      {"A", [](NewBehaviourScript& c) { c.A_key(); }, true},
      {"W", [](NewBehaviourScript& c) { c.W_key(); }, true},
      {"S", [](NewBehaviourScript& c) { c.S_key(); }, false},
      {"C", [](NewBehaviourScript& c) { c.C_key(); }, false},
      {"F", [](NewBehaviourScript& c) { c.F_key(); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    w.start();
    // Scene 110 has a next scene, a previous one and a camera cycle, so D, A and W would each
    // change something if they were accepted.
    request_scene(w, 110);
    auto& c = w.c();
    c.delta = 0.09f;
    k.run(c);
    EXPECT_EQ(c.scene_number, 110);
    EXPECT_EQ(c.angle_number, 1);
    EXPECT_EQ(c.psuse_flag, 0);
    EXPECT_EQ(c.config_flag, 0);
    EXPECT_FALSE(w.screen().full_screen());
    // After a refused D, A, W or F the full tenth of a second has to pass again; after S or C only
    // the remaining 0.01 s.
    EXPECT_FLOAT_EQ(c.delta, k.restarts_window ? 0 : 0.09f);
  }
}

// Widened to double, 0.1f is about 0.1000000015. A strict comparison in single precision would
// find the two equal and refuse the press.
TEST(Debounce, ComparesInDoublePrecision) {
  World w;
  w.start();
  auto& c = w.c();
  request_scene(w, 40);
  // 0.1f is a little above 0.1 in double precision, so it is accepted.
  c.delta = 0.1f;
  c.S_key();
  EXPECT_EQ(c.psuse_flag, 1);
}

TEST(CameraCommand, ARefusedPressStillAppliesAPendingAngle) {
  World w;
  w.start();
  request_scene(w, 40);
  auto& c = w.c();
  c.order_angle_number = 2;
  c.delta = 0.05f;
  c.delta_skip = 2;
  c.W_key();
  EXPECT_EQ(c.angle_number, 2);
  EXPECT_EQ(c.delta_skip, 0);
}

// One player and one channel are stopped by hand and an unrelated player is started, so the pause
// has to note what is really playing; a list of what scene 40 normally plays would fail here.
TEST(PauseCommand, ResumesExactlyWhatThePauseStopped) {
  World w;
  w.start();
  request_scene(w, 40);  // first set plays, channels 0, 1 and 3
  auto& c = w.c();
  w.player("mPlayer_b").pause();
  w.sound(1).pause();
  w.player("VideoPlayer_6").play();
  // mPlayer_c and mPlayer_d hold no clip in scene 40, so they do not play.
  const std::vector<std::string> were_playing = {"mPlayer_a", "VideoPlayer_6"};

  c.delta = 1;
  c.S_key();
  EXPECT_EQ(c.psuse_flag, 1);
  // The icon shows what the next press will do, so it offers play while paused.
  EXPECT_EQ(w.node("Image_pause_icon").picture()->name(), "play_tex");
  EXPECT_EQ(c.sprite, w.node("Image_pause_icon").picture());
  for (const auto& p : were_playing) EXPECT_FALSE(w.player(p).is_playing()) << p;
  EXPECT_EQ(c.mPlayer_a_psuse_flag, 1);
  EXPECT_EQ(c.mPlayer_b_psuse_flag, 0);
  EXPECT_EQ(c.VideoPlayer_6_psuse_flag, 1);
  EXPECT_EQ(c.sound_psuse_flag_0, 1);
  EXPECT_EQ(c.sound_psuse_flag_1, 0);
  EXPECT_EQ(c.sound_psuse_flag_3, 1);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(w.sound(k).is_playing()) << k;

  c.delta = 1;
  c.delta_skip = 2;
  c.S_key();
  EXPECT_EQ(c.psuse_flag, 0);
  EXPECT_EQ(w.node("Image_pause_icon").picture()->name(), "pause_tex");
  for (const auto& p : were_playing) EXPECT_TRUE(w.player(p).is_playing()) << p;
  // It was already stopped when the pause came, so its memory flag is 0 and the resume leaves it
  // alone.
  EXPECT_FALSE(w.player("mPlayer_b").is_playing());
  EXPECT_TRUE(w.sound(0).is_playing());
  EXPECT_FALSE(w.sound(1).is_playing());
  EXPECT_TRUE(w.sound(3).is_playing());
  EXPECT_EQ(c.mPlayer_a_psuse_flag, 0);
  EXPECT_EQ(c.sound_psuse_flag_0, 0);
  EXPECT_EQ(c.delta_skip, 0);
  EXPECT_EQ(c.delta, 0);
}

TEST(PauseCommand, ASceneChangeForgetsThePause) {
  World w;
  w.start();
  request_scene(w, 40);
  auto& c = w.c();
  c.delta = 1;
  c.S_key();
  request_scene(w, 50);
  EXPECT_EQ(c.psuse_flag, 0);
  EXPECT_EQ(w.node("Image_pause_icon").picture()->name(), "pause_tex");
  EXPECT_TRUE(w.player("VideoPlayer_5").is_playing());
  // The first pause's memory is gone: resuming the second pause starts only what it stopped.
  c.delta = 1;
  c.S_key();
  EXPECT_EQ(c.psuse_flag, 1);
  EXPECT_FALSE(w.player("VideoPlayer_5").is_playing());
  c.delta = 1;
  c.S_key();
  EXPECT_TRUE(w.player("VideoPlayer_5").is_playing());
  // Its flag was set by the pause in scene 40. Had flag_reset not cleared it, this resume would
  // start it under scene 50.
  EXPECT_FALSE(w.player("mPlayer_a").is_playing());
}

// No scene is requested after the start, so the logo is still playing. S must neither stop it nor
// touch delta_skip, which a resume in a scene sets to 0.
TEST(PauseCommand, InTheLogoOnlyRestartsTheDebounce) {
  World w;
  w.start();
  auto& c = w.c();
  c.delta = 1;
  c.delta_skip = 2;
  c.S_key();
  EXPECT_EQ(c.psuse_flag, 0);
  EXPECT_TRUE(w.player("mPlayer_a").is_playing());
  EXPECT_EQ(c.delta, 0);
  EXPECT_EQ(c.delta_skip, 2);
}

TEST(SettingsCommand, TogglesThePanelAndSavesTheFivePreferences) {
  World w;
  w.start();
  request_scene(w, 40);
  auto& c = w.c();
  c.Slider_F->set_value(0.1f);
  c.Slider_M->set_value(0.2f);
  c.Slider_SE->set_value(0.3f);
  c.Slider_BGM->set_value(0.4f);
  c.subtitles_flag = 0;
  for (int want : {1, 0}) {
    // The store is emptied before each press, so both opening and closing must save all five
    // values. The default of -1 tells a missing entry from the saved subtitles_flag of 0.
    w.store.delete_all();
    w.node("btn_skip").set_active(false);
    c.delta = 1;
    c.C_key();
    EXPECT_EQ(c.config_flag, want);
    EXPECT_EQ(w.node("config_panel").active(), want == 1);
    EXPECT_FLOAT_EQ(w.store.get_float("Slider_F_value", -1), 0.1f);
    EXPECT_FLOAT_EQ(w.store.get_float("Slider_M_value", -1), 0.2f);
    EXPECT_FLOAT_EQ(w.store.get_float("Slider_SE_value", -1), 0.3f);
    EXPECT_FLOAT_EQ(w.store.get_float("Slider_BGM_value", -1), 0.4f);
    EXPECT_EQ(w.store.get_int("subtitles_flag", -1), 0);
    EXPECT_TRUE(w.node("btn_skip").active());
    // Above 3 the frame loop fades the bar, so the button shown here goes again at the next frame;
    // the pause command sets 0 instead, which keeps the bar up.
    EXPECT_EQ(c.delta_skip, 10);
    EXPECT_EQ(c.delta, 0);
  }
}

TEST(FullScreenCommand, EntersWithTheWindowSizeAndLeavesBackToIt) {
  World w;
  w.start();
  auto& c = w.c();
  w.screen().request_resolution(1000, 700, false, 60);  // the viewer's window
  // The start and the line above may have made requests of their own, so the two made by the key
  // are found by counting from here.
  const size_t before = w.rt->screen().requests().size();

  c.delta = 1;
  c.F_key();
  EXPECT_TRUE(w.screen().full_screen());
  EXPECT_EQ(c.screen_w, 1000);
  EXPECT_EQ(c.screen_h, 700);
  EXPECT_EQ(w.node("image_fullscreen").picture()->name(), "full_screen_exit_w");

  c.delta = 1;
  c.F_key();
  EXPECT_FALSE(w.screen().full_screen());
  EXPECT_EQ(w.node("image_fullscreen").picture()->name(), "switch_to_full_screen_button_w");
  EXPECT_EQ(c.sprite, w.node("image_fullscreen").picture());

  const auto& requests = w.rt->screen().requests();
  ASSERT_EQ(requests.size(), before + 2);
  const auto& enter = requests[before];
  const auto& leave = requests[before + 1];
  // Both requests carry full_screen 0 although the screen is full after the first: the mode is
  // switched apart from the size. Leaving asks for the remembered 1000 x 700, at 120 Hz rather
  // than 60.
  EXPECT_EQ(std::vector<int>({enter.width, enter.height, enter.full_screen, enter.refresh_hz}),
            std::vector<int>({1440, 1080, 0, 60}));
  EXPECT_EQ(std::vector<int>({leave.width, leave.height, leave.full_screen, leave.refresh_hz}),
            std::vector<int>({1000, 700, 0, 120}));
}

// No press of F has stored a window size in such a run, so leaving falls back to 1440 x 1080. Full
// screen is set before the start so that the controller begins in it.
TEST(FullScreenCommand, LeavingARunThatStartedInFullScreenGivesTheDefaultWindow) {
  World w;
  w.screen().set_full_screen(true);
  w.start();
  w.c().delta = 1;
  w.c().F_key();
  EXPECT_FALSE(w.screen().full_screen());
  const auto& leave = w.rt->screen().requests().back();
  EXPECT_EQ(leave.width, 1440);
  EXPECT_EQ(leave.height, 1080);
  EXPECT_EQ(leave.refresh_hz, 120);
}

}  // namespace
}  // namespace mav
