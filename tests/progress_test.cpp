/*
 * Checks what a frame update does to the progress bar and to the room's hint colours. Each test
 * starts a World, sets controller fields, the pointer or node states directly, runs single frames
 * and reads back the slider or the colours. The hint tests share in_the_room, which has to run
 * before the fields are set, because it starts the world and requests the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::color_is;
using test::request_scene;
using test::World;

TEST(ProgressBar, FollowsTheMainPlayerOfTheScene) {
  // The index sets the position: VideoPlayer_2 is at index 2, so it stands at 5 + 9 * 2 = 23 s,
  // frame 690, and the bar must read 0.23. No two candidates share a position, so a wrong choice
  // of player can't pass.
  const std::vector<std::string> candidates = {
      "VideoPlayer_0", "VideoPlayer_1",  "VideoPlayer_2",  "VideoPlayer_5", "VideoPlayer_7",
      "VideoPlayer_9", "VideoPlayer_10", "VideoPlayer_13", "mPlayer_a",     "mPlayer_a2"};
  struct Case {
    int scene;
    const char* player;
  };
  // Covers scenes on both sides of a change of player, such as 42 and 43; 0 and the unknown 9999
  // both give mPlayer_a2.
  const std::vector<Case> cases = {
      {1, "VideoPlayer_0"},    {10, "VideoPlayer_1"},   {20, "VideoPlayer_2"},
      {40, "mPlayer_a"},       {42, "mPlayer_a"},       {43, "mPlayer_a2"},
      {50, "VideoPlayer_5"},   {61, "mPlayer_a"},       {63, "mPlayer_a2"},
      {70, "VideoPlayer_7"},   {82, "mPlayer_a"},       {83, "mPlayer_a2"},
      {90, "VideoPlayer_9"},   {96, "mPlayer_a"},       {98, "mPlayer_a2"},
      {100, "VideoPlayer_10"}, {111, "mPlayer_a"},      {113, "mPlayer_a2"},
      {120, "mPlayer_a"},      {121, "mPlayer_a2"},     {127, "mPlayer_a"},
      {128, "mPlayer_a2"},     {130, "VideoPlayer_13"}, {0, "mPlayer_a2"},
      {9999, "mPlayer_a2"},
  };
  World w;
  w.start();
  // These two players are given clips here so that they have frames to report; the test below
  // shows the result without one.
  w.player("mPlayer_a").set_clip(w.scene().movie_clip("movie_4_a"));
  w.player("mPlayer_a2").set_clip(w.scene().movie_clip("movie_4_a2"));
  // Every candidate at its own position, 100 s clips of 3000 frames.
  for (size_t k = 0; k < candidates.size(); ++k) w.player(candidates[k]).set_time(5.0 + 9 * k);
  auto& c = w.c();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scene);
    c.scene_number = k.scene;
    w.frame(0);
    // Read after the update, so it is compared with the position the bar was set from.
    const float frame = static_cast<float>(w.player(k.player).frame());
    EXPECT_EQ(c.a, 3000);
    EXPECT_EQ(c.b, frame);
    EXPECT_FLOAT_EQ(c.timeSlider->value(), frame / 3000);
  }
}

TEST(ProgressBar, AMainPlayerWithoutAClipShowsTheStart) {
  World w;
  w.start();
  w.c().scene_number = 0;  // the opening: mPlayer_a2 holds no clip
  // Moves the bar off the start, so the zero below must have been written by the frame.
  w.c().timeSlider->set_value(0.5f);
  w.frame(0);
  EXPECT_EQ(w.c().a, 0);
  EXPECT_EQ(w.c().c, 0);
  // Dividing zero frames by zero would give NaN, which equals nothing and would fail here.
  EXPECT_EQ(w.c().timeSlider->value(), 0);
}

// The room with the bar in use (skip target off), the hint counter at the start.
World& in_the_room(World& w) {
  w.start();
  request_scene(w, 1);
  // Set after the scene request, so whatever the request did to these two is overridden.
  w.c().delta_skip = 0;
  w.node("btn_skip").set_active(false);
  return w;
}

TEST(RoomHint, ShownInTheBottomStripOrOffThePictureWithExclusiveBounds) {
  struct Case {
    float x, y;
    bool skip_target;
    bool shown;
  };
  // The strip is 0 < x < 1080 with 0 < y < 100, and off the picture means below 0 or above 1080.
  // The edge values 0 and 1080 themselves belong to neither. The last case is mid-picture and
  // shows the hint only because the skip target is on.
  const std::vector<Case> cases = {
      {540, 50, false, true},     {1, 1, false, true},      {1079, 99, false, true},
      {0, 50, false, false},      {1080, 50, false, false}, {540, 0, false, false},
      {540, 100, false, false},   {540, 500, false, false}, {540, 1080, false, false},
      {1080, 1080, false, false}, {-1, 500, false, true},   {1081, 500, false, true},
      {540, -1, false, true},     {540, 1081, false, true}, {540, 500, true, true},
  };
  World w;
  in_the_room(w);
  auto& c = w.c();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y));
    // Back to the start for each case, so the expected alpha is always that of one step, 1 / 200 =
    // 0.005.
    c.i = 0;
    w.node("btn_skip").set_active(k.skip_target);
    w.rt->input().set_pointer({k.x, k.y});
    w.frame(0);
    EXPECT_EQ(c.i, 1);
    // The guide colour is the same in every case; only image_click depends on the pointer.
    EXPECT_TRUE(color_is(w, "guide", {1, 0.9924793f, 0.6273585f, 0.005f}));
    EXPECT_TRUE(color_is(w, "image_click", {1, 1, 1, k.shown ? 0.005f : 0}));
  }
}

TEST(RoomHint, PulsesOverTwoHundredFramesAndRestsOneFrame) {
  World w;
  in_the_room(w);
  auto& c = w.c();
  w.rt->input().set_pointer({540, 50});
  // One step before the peak: the next frame reaches 200 * 0.005 = 1, the one after rests, and the
  // third starts again at 0.005.
  c.i = 199;
  w.frame(0);
  EXPECT_EQ(c.i, 200);
  EXPECT_TRUE(color_is(w, "image_click", {1, 1, 1, 1}));
  w.frame(0);
  EXPECT_EQ(c.i, 0);
  EXPECT_TRUE(color_is(w, "image_click", {1, 1, 1, 1}));  // unchanged in the resting frame
  w.frame(0);
  EXPECT_TRUE(color_is(w, "guide", {1, 0.9924793f, 0.6273585f, 0.005f}));
}

TEST(RoomHint, OutsideTheRoomTransparentAndAfterTheLastSceneLeftAlone) {
  World w;
  in_the_room(w);
  auto& c = w.c();
  c.Panel_over_20_flag = 1;
  // Odd colours that no pulse step produces, so any write to either element would show.
  w.node("guide").set_color({0.1f, 0.2f, 0.3f, 0.4f});
  w.node("image_click").set_color({0.4f, 0.3f, 0.2f, 0.1f});
  w.frame(0);
  EXPECT_TRUE(color_is(w, "guide", {0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(color_is(w, "image_click", {0.4f, 0.3f, 0.2f, 0.1f}));

  // The flag is still 1 here, yet both colours are now written: leaving them alone applies only
  // while the room is active.
  w.node("Image_s0_room").set_active(false);
  w.node("obj_daimei").set_active(true);
  w.frame(0);
  EXPECT_TRUE(color_is(w, "guide", {1, 0.9924793f, 0.6273585f, 0}));
  EXPECT_TRUE(color_is(w, "image_click", {1, 1, 0.75f, 0}));
  EXPECT_FALSE(w.node("obj_daimei").active());
}

}  // namespace
}  // namespace mav
