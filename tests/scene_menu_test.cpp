#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using platform::EventKind;
using test::color_is;
using test::request_angle;
using test::request_scene;
using test::World;

void click(World& w, const std::string& suffix) {
  w.node("image_btn_" + suffix).fire(EventKind::Click, {});
}

// Brings the flow to `scene` at `angle` the way the viewer can: the family's base at an angle
// of its first set, then the variant, which carries the angle across.
void reach(World& w, int base, int first_set_angle, int variant) {
  request_scene(w, base);
  request_angle(w, first_set_angle);
  if (variant != 0) request_scene(w, variant);
  w.c().delta = 1;
}

TEST(SceneMenu, HoverLightensIdleButtonsAndLeavesTheLitOne) {
  struct Case {
    platform::Color before;
    platform::Color after_enter;
    platform::Color after_exit;
  };
  const platform::Color idle{0.5f, 0.5f, 0.5f, 1}, hover{0.75f, 0.75f, 0.75f, 1}, lit{1, 1, 1, 1},
      nearly_lit{1, 1, 1, 1 - 1e-6f};
  const std::vector<Case> cases = {
      {idle, hover, idle},
      {lit, lit, lit},
      {nearly_lit, nearly_lit, nearly_lit},  // white as a renderer reads it back
      {{0.9f, 0.9f, 0.9f, 1}, hover, idle},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(test::to_string(tc.before));
    World w;
    w.start();
    engine::Node& b = w.node("image_btn_12_5_c");
    b.set_color(tc.before);
    b.fire(EventKind::Enter, {});
    EXPECT_TRUE(color_is(w, "image_btn_12_5_c", tc.after_enter));
    b.fire(EventKind::Exit, {});
    EXPECT_TRUE(color_is(w, "image_btn_12_5_c", tc.after_exit));
  }
}

TEST(SceneMenu, LitButtonSurvivesHoverUntilAnotherSceneRepaints) {
  World w;
  w.start();
  request_scene(w, 20);
  w.node("image_btn_2_a").fire(EventKind::Enter, {});
  EXPECT_TRUE(color_is(w, "image_btn_2_a", {1, 1, 1, 1}));
  w.c().delta = 1;
  click(w, "5_a");
  EXPECT_TRUE(color_is(w, "image_btn_2_a", {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(color_is(w, "image_btn_5_a", {1, 1, 1, 1}));
}

TEST(SceneMenu, ClickTooSoonOnlyLogs) {
  World w;
  w.start();
  request_scene(w, 20);
  w.c().delta = 0.05f;
  click(w, "4_b");
  EXPECT_EQ(w.log, std::vector<std::string>{"btn_4_b"});
  EXPECT_EQ(w.c().scene_number, 20);
  EXPECT_EQ(w.c().delta, 0.05f);
}

TEST(SceneMenu, ClicksRequestTheRowsSceneAndTheButtonsAngle) {
  struct Case {
    int base, first_set_angle, variant;  // what plays before the click
    const char* button;
    int scene, angle;  // afterwards
    const char* views;
  };
  const std::vector<Case> cases = {
      // A row whose scene does not play starts it, then switches to the button's angle.
      {20, 1, 0, "4_b", 40, 2, "RawImage_b"},
      {20, 1, 0, "0_a", 1, 1, ""},
      {20, 1, 0, "12_c", 120, 3, "RawImage_c"},
      {40, 1, 43, "6_b", 60, 2, "RawImage_b"},
      // The playing family's row restarts nothing: set-keeping buttons stay in the shown set...
      {40, 1, 43, "4_b", 43, 6, "RawImage_b2"},
      {40, 1, 42, "4_b", 42, 2, "RawImage_b"},
      {110, 3, 113, "11_a", 113, 5, "RawImage_a2"},
      {125, 2, 128, "12_5_c", 128, 7, "RawImage_c2"},
      {60, 2, 63, "6_a", 63, 5, "RawImage_a2"},
      // ... plain buttons always switch within the first set.
      {80, 1, 83, "8_b", 83, 2, "RawImage_b RawImage_a2"},
      {110, 3, 113, "11_d", 113, 4, "RawImage_d RawImage_c2"},
      {40, 1, 43, "4_c", 43, 3, "RawImage_c RawImage_a2"},
      // A row without a scene starts nothing; its angle still applies to what plays.
      {20, 1, 0, "14_b", 20, 2, "RawImage_b RawImage_2"},
      {40, 1, 0, "3_5_a", 40, 1, "RawImage_a"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (tc.variant ? tc.variant : tc.base) << " click " << tc.button);
    World w;
    w.start();
    reach(w, tc.base, tc.first_set_angle, tc.variant);
    const int playing = w.c().scene_number;
    w.player(playing == 20 ? "VideoPlayer_2" : "mPlayer_a").set_time(3);
    w.log.clear();
    click(w, tc.button);
    EXPECT_EQ(w.log, std::vector<std::string>{std::string("btn_") + tc.button});
    EXPECT_EQ(w.c().scene_number, tc.scene);
    EXPECT_EQ(w.c().angle_number, tc.angle);
    std::string views;
    for (const char* v : {"RawImage_a", "RawImage_b", "RawImage_c", "RawImage_d", "RawImage_a2",
                          "RawImage_b2", "RawImage_c2", "RawImage_d2", "RawImage_2"}) {
      if (w.node(v).enabled()) views += (views.empty() ? "" : " ") + std::string(v);
    }
    EXPECT_EQ(views, tc.views);
    EXPECT_EQ(w.c().delta, 0);
    if (tc.scene == playing) {
      EXPECT_EQ(w.player(playing == 20 ? "VideoPlayer_2" : "mPlayer_a").time(), 3)
          << "nothing restarts";
    }
  }
}

TEST(SceneMenu, RowWithoutSceneKeepsThePlayingRowLit) {
  World w;
  w.start();
  request_scene(w, 20);
  w.c().delta = 1;
  click(w, "14_b");
  EXPECT_TRUE(color_is(w, "image_btn_2_a", {1, 1, 1, 1}));
  EXPECT_TRUE(color_is(w, "image_btn_14_b", {0.5f, 0.5f, 0.5f, 1}));
}

TEST(SceneMenu, ClickOnThePlayingRowScrollsTheMenuBackToIt) {
  World w;
  w.start();
  request_scene(w, 40);
  w.c().order_scroll_value = 0.2f;
  w.c().order_scroll_value_flag = 0;
  w.c().delta = 1;
  click(w, "4_a");
  EXPECT_EQ(w.c().order_scroll_value_flag, 1);
  EXPECT_FLOAT_EQ(w.c().order_scroll_value, 0.83f);
}

TEST(SceneMenu, AngleChosenInASecondSetVariantStaysVisibleThroughTheNextPass) {
  World w;
  w.start();
  reach(w, 40, 1, 43);  // angle 5
  click(w, "4_c");      // plain: angle 3, the first set's view over the paused player
  ASSERT_EQ(w.c().angle_number, 3);
  w.frames(20);
  w.player("mPlayer_a2").reach_end();  // the pass of 43 ends: 42 restarts the first set
  EXPECT_EQ(w.c().scene_number, 42);
  EXPECT_EQ(w.c().angle_number, 3);
  EXPECT_TRUE(w.node("RawImage_c").enabled());
  EXPECT_TRUE(w.player("mPlayer_a").is_playing());
  EXPECT_TRUE(color_is(w, "image_btn_4_c", {1, 1, 1, 1}));
  w.frames(20);
  w.player("mPlayer_a").reach_end();  // and the next pass carries it to the second set
  EXPECT_EQ(w.c().scene_number, 43);
  EXPECT_EQ(w.c().angle_number, 7);
  EXPECT_TRUE(w.node("RawImage_c2").enabled());
  EXPECT_FALSE(w.node("RawImage_c").enabled());
}

}  // namespace
}  // namespace mav
