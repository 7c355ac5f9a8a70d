#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::color_is;
using test::World;

// Scene 40 by hand: the first set playing at the given times, channels 0 and 1 playing.
void scene_40(World& w, double a_time, double b_time = 0) {
  w.start();
  auto& c = w.c();
  c.scene_number = 40;
  for (const char* p : {"mPlayer_a", "mPlayer_b", "mPlayer_c", "mPlayer_d"}) {
    w.player(p).set_clip(w.scene().movie_clip("movie_4_a"));  // 100 s at 30 fps
    w.player(p).pause();                                      // the logo played on mPlayer_a
  }
  w.player("mPlayer_a").set_time(a_time);
  w.player("mPlayer_b").set_time(b_time);
  w.player("mPlayer_a").play();
  w.player("mPlayer_b").play();
  for (int k = 0; k < 5; ++k) {
    w.sound(k).set_clip(w.scene().sound_clip("sound_4_CV"));
    w.sound(k).set_time(3);
    w.sound(k).pause();
  }
  w.sound(0).play();
  w.sound(1).play();
  w.backend.listener().set_volume(1);
}

// One frame of no duration with the hold at h: the players move only by the step.
void hold_frame(World& w, float h, bool forward = true) {
  (forward ? w.c().hayaokuri_flag : w.c().makimodoshi_flag) = 1;
  w.c().delta_key = h;
  w.frame(0);
}

TEST(FastForward, StepGrowsWithTheHoldAndTheBoundsTakeNoStep) {
  struct Case {
    float hold;
    double step;
  };
  const std::vector<Case> cases = {
      {0.25f, 0},     {0.5f, 0}, {0.5001f, 0.9}, {1, 0.9},       {1.5f, 0},
      {1.5001f, 1.9}, {2, 1.9},  {2.5f, 0},      {2.5001f, 3.9}, {30, 3.9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hold);
    World w;
    scene_40(w, 10);
    hold_frame(w, k.hold);
    EXPECT_NEAR(w.player("mPlayer_a").time(), 10 + k.step, 1e-9);
    // Muted from above 0.5 s on, also at the bounds that take no step.
    EXPECT_FLOAT_EQ(w.backend.listener().volume(), k.hold > 0.5f ? 0 : 1);
  }
}

TEST(FastForward, APlayerTooNearItsEndStaysWhileTheOtherAnglesTakeItsTime) {
  struct Case {
    double start;
    float hold;
    double want;
  };
  const std::vector<Case> cases = {
      {96.0, 3, 99.9}, {96.2, 3, 96.2}, {99.0, 1, 99.9}, {99.2, 1, 99.2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start);
    World w;
    scene_40(w, k.start, 50);
    hold_frame(w, k.hold);
    EXPECT_NEAR(w.player("mPlayer_a").time(), k.want, 1e-9);
    EXPECT_EQ(w.player("mPlayer_b").time(), w.player("mPlayer_a").time());
    if (k.want == k.start) {
      EXPECT_FLOAT_EQ(w.sound(0).time(), 3);  // not advanced: not moved
    }
  }
}

TEST(FastForward, PlayingChannelsFollowTheLastAdvancedPlayersFrame) {
  World w;
  scene_40(w, 10.05);
  w.player("VideoPlayer_3").play();
  w.player("VideoPlayer_3").set_time(50);
  w.player("mPlayer_c").set_time(70);  // not playing: neither advanced nor put in step
  w.sound(4).play();
  for (const char* p : {"mPlayer_a2", "mPlayer_b2"}) {
    w.player(p).set_clip(w.scene().movie_clip("movie_4_a2"));
    w.player(p).play();
  }
  w.player("mPlayer_a2").set_time(20.05);
  hold_frame(w, 1);

  EXPECT_NEAR(w.player("VideoPlayer_3").time(), 50.9, 1e-9);
  EXPECT_NEAR(w.player("mPlayer_a").time(), 10.95, 1e-9);
  EXPECT_EQ(w.player("mPlayer_b").time(), w.player("mPlayer_a").time());
  EXPECT_EQ(w.player("mPlayer_c").time(), 70);
  EXPECT_NEAR(w.player("mPlayer_a2").time(), 20.95, 1e-9);
  EXPECT_EQ(w.player("mPlayer_b2").time(), w.player("mPlayer_a2").time());
  // mPlayer_a2 is advanced last: the frame it showed before the step (601 at 30 fps), plus the
  // step, in single precision; so the sound lands where the picture is.
  const float want = 601.0f / 30.0f + 0.9f;
  EXPECT_NEAR(w.sound(0).time(), w.player("mPlayer_a2").time(), 1.0 / 30);
  EXPECT_FLOAT_EQ(w.sound(0).time(), want);
  EXPECT_FLOAT_EQ(w.sound(1).time(), want);
  EXPECT_FLOAT_EQ(w.sound(2).time(), 3);  // not playing
  EXPECT_FLOAT_EQ(w.sound(4).time(), 3);  // never moved with the picture
}

TEST(FastForward, TheSoundStaysWithThePictureThroughAHold) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "fast-forward" : "rewind");
    World w;
    const double start = forward ? 10 : 90;
    scene_40(w, start, start);
    w.sound(0).set_time(static_cast<float>(start));
    (forward ? w.c().hayaokuri_flag : w.c().makimodoshi_flag) = 1;
    w.c().delta_key = 0;
    w.frames(100);  // a hold of 1.7 s: the first two step sizes
    EXPECT_NEAR(w.sound(0).time(), w.player("mPlayer_a").time(), 2.0 / 30);
  }
}

TEST(Rewind, MovesEachPlayingPlayerBackOnItsOwn) {
  World w;
  scene_40(w, 10, 20.05);
  w.player("VideoPlayer_3").play();
  w.player("VideoPlayer_3").set_time(0.9);
  w.player("VideoPlayer_4").play();
  w.player("VideoPlayer_4").set_time(0.95);
  w.player("mPlayer_c").set_time(30);
  hold_frame(w, 1, false);

  EXPECT_EQ(w.player("VideoPlayer_3").time(), 0.9);  // would reach 0: stays
  EXPECT_NEAR(w.player("VideoPlayer_4").time(), 0.05, 1e-9);
  EXPECT_NEAR(w.player("mPlayer_a").time(), 9.1, 1e-9);
  EXPECT_NEAR(w.player("mPlayer_b").time(), 19.15, 1e-9);
  EXPECT_EQ(w.player("mPlayer_c").time(), 30);
  // mPlayer_b is moved last, from frame 601.
  EXPECT_FLOAT_EQ(w.sound(0).time(), 601.0f / 30.0f - 0.9f);
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 0);

  // Up to 0.5 s of hold nothing moves back.
  hold_frame(w, 0.5f, false);
  EXPECT_NEAR(w.player("mPlayer_a").time(), 9.1, 1e-9);
}

TEST(FastForward, BothHoldsTogetherRunFastForwardOnly) {
  World w;
  scene_40(w, 10);
  w.c().makimodoshi_flag = 1;
  hold_frame(w, 1);
  EXPECT_NEAR(w.player("mPlayer_a").time(), 10.9, 1e-9);
}

TEST(FastForward, APausedSceneStaysButIsMutedAndShowsTheScrubbingLook) {
  struct Look {
    const char* element;
    platform::Color color;
  };
  const std::vector<Look> scrubbing = {
      {"Fill", {1, 1, 1, 1}},
      {"Background", {1, 1, 1, 0.5f}},
      {"Background_back", {0, 0, 0, 0.5f}},
      {"Image_next", {0, 0, 0, 0}},
      {"Image_prev", {0, 0, 0, 0}},
      {"Image_cam", {0, 0, 0, 0}},
      {"Image_pause", {0, 0, 0, 0}},
      {"Image_next_icon", {1, 1, 1, 0}},
      {"Image_prev_icon", {1, 1, 1, 0}},
      {"Image_cam_icon", {1, 1, 1, 0}},
      {"Image_pause_icon", {1, 1, 1, 0}},
      {"canvas_back", {1, 1, 1, 1}},
      {"Text_D", {1, 1, 1, 0}},
      {"Text_A", {1, 1, 1, 0}},
      {"Text_W", {1, 1, 1, 0}},
      {"Text_S", {1, 1, 1, 0}},
      {"image_config", {0.5f, 0.5f, 0.5f, 1}},
      {"image_fullscreen", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "rewind");
    World w;
    scene_40(w, 10);
    w.player("mPlayer_a").pause();
    w.player("mPlayer_b").pause();
    // An idle bar is faded in this frame first: the scrubbing look is what stays.
    w.c().delta_skip = 10;
    hold_frame(w, 2, forward);
    EXPECT_EQ(w.player("mPlayer_a").time(), 10);
    EXPECT_FLOAT_EQ(w.backend.listener().volume(), 0);
    for (const Look& l : scrubbing) EXPECT_TRUE(color_is(w, l.element, l.color));
  }
}

TEST(FastForward, InTheLogoAHoldEndsEveryFrameAtTheGate) {
  World w;
  w.start();  // the logo plays on mPlayer_a
  auto& c = w.c();
  w.node("obj_daimei").set_active(true);
  c.timeSlider->set_value(0.75f);
  c.hayaokuri_flag = 1;
  c.delta = 0;
  w.frames(3, 0.25f);
  EXPECT_FLOAT_EQ(c.delta, 0.75f);  // the timers still ran
  EXPECT_FLOAT_EQ(c.timeSlider->value(), 0.75f);
  EXPECT_TRUE(w.node("obj_daimei").active());
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 1);

  c.hayaokuri_flag = 0;
  w.frame(0.25f);
  EXPECT_FALSE(w.node("obj_daimei").active());
  EXPECT_NE(c.timeSlider->value(), 0.75f);
}

}  // namespace
}  // namespace mav
