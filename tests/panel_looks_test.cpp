/*
 * Checks the colours and visibility that two panel resets leave on the scene's elements. Each test
 * starts a World, gives elements marker colours and active states, calls one reset on the
 * controller and reads the nodes back, so a painted element that the reset skipped still shows its
 * marker. main_panel_reset2 depends on the pointer, which therefore has to be moved before the
 * call; main_panel_reset is checked without placing the pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::color_is;
using test::World;

const std::vector<std::string> kPlates = {"Image_cam", "Image_prev", "Image_next", "Image_pause"};

TEST(PanelLooks, SceneStartShowsTheBarLitUnderThePointer) {
  struct Case {
    float x, y;
    bool shown;
    const char* lit;  // plate lit, or "" for none
  };
  // The points sit on and beside the edges: (540, 1079.9) still lights Image_cam while (540, 1080)
  // counts as outside, and at y = 600 the value x = 540 belongs to neither Image_prev nor
  // Image_next.
  const std::vector<Case> cases = {
      {540, 900, true, "Image_cam"},
      {100, 600, true, "Image_prev"},
      {800, 600, true, "Image_next"},
      {540, 200, true, "Image_pause"},
      {540, 1079.9f, true, "Image_cam"},
      {1, 1, true, ""},
      // Every bound is exclusive.
      {540, 752.5f, true, ""},
      {540, 427.5f, true, ""},
      {540, 600, true, ""},
      {540, 100, true, ""},
      {540, 50, true, ""},
      {0, 500, false, ""},
      {1080, 500, false, ""},
      {540, 0, false, ""},
      {540, 1080, false, ""},
      {1200, 500, false, ""},
      {-1, -1, false, ""},
  };
  // Equals none of the colours expected after a reset, so both a missed write and an unwanted one
  // show up.
  const platform::Color before{0.3f, 0.3f, 0.3f, 0.3f};
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << tc.x << ", " << tc.y << ")");
    // A fresh world for each point, so no plate lit by an earlier case carries over.
    World w;
    w.start();
    for (const char* e : {"Fill", "canvas_back", "Text_D", "Text_C", "Image_cam", "Image_prev",
                          "Image_next", "Image_pause", "Image_cam_icon", "image_config"}) {
      w.node(e).set_color(before);
    }
    w.node("subtitles_6_1").set_active(true);
    w.node("obj_daimei").set_active(true);
    w.rt->pointer_move({tc.x, tc.y});
    w.c().main_panel_reset2();

    // These two hold wherever the pointer is, so they are checked before the cases split.
    EXPECT_FALSE(w.node("subtitles_6_1").active());
    EXPECT_TRUE(w.node("obj_daimei").active());
    if (!tc.shown) {
      for (const char* e : {"Fill", "canvas_back", "Text_C", "Image_cam"}) {
        EXPECT_TRUE(color_is(w, e, before));
      }
      continue;
    }
    EXPECT_TRUE(color_is(w, "Fill", {1, 1, 1, 0.5f}));
    EXPECT_TRUE(color_is(w, "canvas_back", {0, 0, 0, 1}));
    EXPECT_TRUE(color_is(w, "Text_D", {1, 1, 1, 0.25f}));  // hints are never lit here
    EXPECT_TRUE(color_is(w, "Text_C", {0.5f, 0.5f, 0.5f, 0}));
    EXPECT_TRUE(color_is(w, "image_config", {0.5f, 0.5f, 0.5f, 1}));
    for (const std::string& plate : kPlates) {
      // Compares text, so the empty string matches no plate and all four must be dim.
      const bool lit = plate == tc.lit;
      EXPECT_TRUE(color_is(w, plate, {0, 0, 0, lit ? 0.5f : 0.1f}));
      EXPECT_TRUE(color_is(w, plate + "_icon", {1, 1, 1, lit ? 1.0f : 0.25f}));
    }
  }
}

TEST(PanelLooks, ResetHidesTheBarTheRoomTitleAndItsHints) {
  World w;
  w.start();
  // Alpha starts at 1 everywhere, so each zero alpha below must have been written by the reset.
  for (const char* e : {"Fill", "Image_next", "canvas_back", "Text_S", "Text_F", "image_fullscreen",
                        "click", "guide"}) {
    w.node(e).set_color({0.3f, 0.3f, 0.3f, 1});
  }
  w.node("obj_daimei").set_active(true);
  w.node("subtitles_0_1").set_active(true);
  w.node("btn_skip").set_active(false);
  w.c().delta_skip = 1;
  w.c().main_panel_reset();
  EXPECT_TRUE(color_is(w, "Fill", {1, 1, 1, 0}));
  EXPECT_TRUE(color_is(w, "Image_next", {1, 1, 1, 0}));
  EXPECT_TRUE(color_is(w, "canvas_back", {0, 0, 0, 0}));
  EXPECT_TRUE(color_is(w, "Text_S", {1, 1, 1, 0}));
  EXPECT_TRUE(color_is(w, "Text_F", {0.5f, 0.5f, 0.5f, 0}));
  EXPECT_TRUE(color_is(w, "image_fullscreen", {0.5f, 0.5f, 0.5f, 0}));
  EXPECT_TRUE(color_is(w, "click", {1, 1, 1, 0}));
  EXPECT_TRUE(color_is(w, "guide", {1, 1, 1, 0}));
  EXPECT_FALSE(w.node("obj_daimei").active());
  EXPECT_FALSE(w.node("subtitles_0_1").active());
  // The skip target and the idle clock belong to the callers.
  EXPECT_FALSE(w.node("btn_skip").active());
  EXPECT_EQ(w.c().delta_skip, 1);
}

}  // namespace
}  // namespace mav
