/*
 * Drives the controller one frame at a time through a test world and checks what it does on its
 * own: counting idle time, fading the control bar, easing the scrollbar and answering the wheel.
 * The tests write the controller's public fields and node colours directly, run one or more
 * frames, then read the same fields and nodes back. The fade tests share one table of expected
 * colours, used both to dirty the bar and to judge it. The last test runs no frame: it calls the
 * method that picks a glide's target directly.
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

// A node's name and the full colour it must have once the bar has faded, not just its alpha.
struct Faded {
  const char* element;
  platform::Color color;
};

// Fading takes alpha to 0 but each node keeps its own base colour: black backgrounds, white icons
// and texts, half grey for the two image buttons. A node that joins the fade must be added here,
// or show_bar and bar_faded will pass it by.
const std::vector<Faded> kFadedLook = {
    {"Fill", {1, 1, 1, 0}},
    {"Background", {1, 1, 1, 0}},
    {"Background_back", {0, 0, 0, 0}},
    {"Image_next", {0, 0, 0, 0}},
    {"Image_next_icon", {1, 1, 1, 0}},
    {"Image_prev", {0, 0, 0, 0}},
    {"Image_prev_icon", {1, 1, 1, 0}},
    {"Image_cam", {0, 0, 0, 0}},
    {"Image_cam_icon", {1, 1, 1, 0}},
    {"Image_pause", {0, 0, 0, 0}},
    {"Image_pause_icon", {1, 1, 1, 0}},
    {"canvas_back", {1, 1, 1, 0}},
    {"Text_D", {1, 1, 1, 0}},
    {"Text_A", {1, 1, 1, 0}},
    {"Text_W", {1, 1, 1, 0}},
    {"Text_S", {1, 1, 1, 0}},
    {"image_config", {0.5f, 0.5f, 0.5f, 0}},
    {"image_fullscreen", {0.5f, 0.5f, 0.5f, 0}},
};

// A started world whose control bar is visible, with btn_skip off.
World& show_bar(World& w, int scene) {
  // The world starts before the colours are set, so that nothing done at the start can overwrite
  // them. The dark grey at half alpha matches no entry of kFadedLook, so a node the fade missed
  // cannot pass for a faded one.
  w.start();
  w.c().scene_number = scene;
  for (const Faded& f : kFadedLook) w.node(f.element).set_color({0.2f, 0.2f, 0.2f, 0.5f});
  w.node("btn_skip").set_active(false);
  return w;
}

// True when the whole table matches and btn_skip is on. False means at least one part is not
// faded, not that the bar is untouched, so a caller expecting no fade has to check that
// separately.
bool bar_faded(World& w) {
  for (const Faded& f : kFadedLook) {
    if (!platform::colors_equal(w.node(f.element).color(), f.color)) return false;
  }
  return w.node("btn_skip").active();
}

// The three timers checked for their sum start at different values, so that a mix-up between them
// would show.
TEST(FrameUpdate, AdvancesTheFourTimers) {
  World w;
  w.start();
  auto& c = w.c();
  c.delta = 1;
  c.delta_key = 2;
  c.delta_skip = 0.5f;
  w.frame(0.25f);
  EXPECT_FLOAT_EQ(c.delta, 1.25f);
  EXPECT_FLOAT_EQ(c.delta_key, 2.25f);
  EXPECT_FLOAT_EQ(c.delta_skip, 0.75f);
  // No glide runs, so the easing step holds its clock at 0 after the frame advanced it.
  EXPECT_FLOAT_EQ(c.delta_scroll, 0);
}

TEST(FrameUpdate, FadesTheBarOnlyAfterThreeIdleSecondsOutsideLogoAndOpening) {
  struct Case {
    int scene;
    float idle_before;  // delta_skip before a frame of 0.25 s
    bool faded;
  };
  // The frame's own time counts before the comparison: 2.75 + 0.25 is exactly 3 and keeps the bar,
  // 2.8 + 0.25 is 3.05 and fades it. Scenes 0 and 9999 keep it even at 10.25 s.
  const std::vector<Case> cases = {
      {40, 2.75f, false},  // 3 exactly keeps the bar
      {40, 2.8f, true},   {1, 10, true},  {20, 10, true},
      {43, 100, true},    {0, 10, false}, {9999, 10, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "scene " << tc.scene << " idle " << tc.idle_before);
    World w;
    show_bar(w, tc.scene);
    w.c().delta_skip = tc.idle_before;
    w.frame(0.25f);
    EXPECT_EQ(bar_faded(w), tc.faded);
    if (tc.faded) {
      for (const Faded& f : kFadedLook) EXPECT_TRUE(color_is(w, f.element, f.color));
    } else {
      // bar_faded being false would also fit a half-done fade, so the colour from show_bar and the
      // inactive btn_skip are checked as well.
      EXPECT_TRUE(color_is(w, "Fill", {0.2f, 0.2f, 0.2f, 0.5f}));
      EXPECT_FALSE(w.node("btn_skip").active());
    }
  }
}

TEST(FrameUpdate, FadeIsReappliedEveryFrameAndLeavesTheSettingsHints) {
  World w;
  show_bar(w, 40);
  w.node("Text_C").set_color({1, 1, 1, 1});
  w.c().delta_skip = 10;
  w.frame();
  EXPECT_TRUE(bar_faded(w));
  // Writing the colour leaves delta_skip above 3, so the next frame must fade the node again.
  w.node("Image_cam").set_color({0, 0, 0, 0.5f});  // shown again without restarting the clock
  w.frame();
  EXPECT_TRUE(color_is(w, "Image_cam", {0, 0, 0, 0}));
  EXPECT_TRUE(color_is(w, "Text_C", {1, 1, 1, 1}));
}

// Both expected values fit a step of remaining distance x time into the glide x frame time: 1 x
// 0.1 x 0.1 = 0.01, then 0.99 x 0.2 x 0.1 = 0.0198, which brings the bar to 0.0298.
TEST(ScrollEasing, GlidesFasterAsTheGlideGoesOn) {
  World w;
  w.start();
  auto& c = w.c();
  w.node("Scrollbar").set_value(0);
  c.order_scroll_value = 1;
  c.order_scroll_value_flag = 1;
  w.frame(0.1f);  // 0.1 s into the glide: a hundredth of the way
  EXPECT_NEAR(w.node("Scrollbar").value(), 0.01f, 1e-6);
  w.frame(0.1f);  // 0.2 s in: another 2 % of what is left
  EXPECT_NEAR(w.node("Scrollbar").value(), 0.01f + 0.2f * 0.99f / 10, 1e-6);
  EXPECT_EQ(c.order_scroll_value_flag, 1);
  // The limit of 600 frames turns a glide that never lands into a failed check instead of an
  // endless loop. The landing must then be exact, with the bar at 1 and not merely near it.
  for (int k = 0; k < 600 && c.order_scroll_value_flag == 1; ++k) w.frame();
  EXPECT_EQ(c.order_scroll_value_flag, 0);
  EXPECT_EQ(w.node("Scrollbar").value(), 1.0f);
  w.frame();
  EXPECT_EQ(c.delta_scroll, 0);
}

// The distance is 0.0009. The exact comparison shows that the bar is put on the target itself,
// since an eased step would leave it a little short.
TEST(ScrollEasing, TargetWithinAThousandthLandsInTheFirstFrame) {
  World w;
  w.start();
  w.node("Scrollbar").set_value(0.5f);
  w.c().order_scroll_value = 0.5009f;
  w.c().order_scroll_value_flag = 1;
  w.frame();
  EXPECT_EQ(w.c().order_scroll_value_flag, 0);
  EXPECT_EQ(w.node("Scrollbar").value(), 0.5009f);
}

TEST(Wheel, StepsTheBarWithinItsBoundsAndStopsAGlide) {
  struct Case {
    float start;
    std::vector<float> events;  // delivered in one frame
    float expected;
  };
  // The sign of an event counts, not its size: 2 moves the bar as far as 0.1 does, and three
  // events in one frame make three steps. Near the ends the result is clamped: 0.005 - 0.0075
  // gives 0 and 0.998 + 0.0075 gives 1.
  const std::vector<Case> cases = {
      {0.5f, {-1}, 0.5f - 0.0075f},
      {0.5f, {2}, 0.5f + 0.0075f},
      {0.5f, {0.1f, 0.1f, 0.1f}, 0.5f + 3 * 0.0075f},
      {0.5f, {0}, 0.5f},
      {0, {-1}, 0},
      {1, {1}, 1},
      {0.005f, {-1}, 0},
      {0.998f, {1}, 1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << tc.start << " x" << tc.events.size());
    World w;
    w.start();
    auto& c = w.c();
    w.node("Scrollbar").set_value(tc.start);
    // A turned wheel must stop a glide far away, or the frame would move the bar toward it.
    const bool turned = tc.events != std::vector<float>{0};
    // The glide's target is the far end, or 1 from the middle. The case with a zero event starts
    // without a glide, because a running one would move the bar by itself.
    c.order_scroll_value = tc.start > 0.5f ? 0.0f : 1.0f;
    c.order_scroll_value_flag = turned ? 1 : 0;
    for (float v : tc.events) w.rt->queue_wheel(v);
    w.frame();
    EXPECT_NEAR(w.node("Scrollbar").value(), tc.expected, 1e-6);
    EXPECT_EQ(c.order_scroll_value_flag, 0);
  }
}

TEST(GlideTarget, RequestedSceneSetsTheTarget) {
  struct Case {
    int scene;
    bool glides;
    float target;
  };
  // Targets fall by 0.085 a row, starting from 1, which scenes 1 and 10 share. Scene 125 would
  // come to 1 - 12 x 0.085 = -0.02 and is held at 0. Scenes inside a group, such as 42 or 113, set
  // no target.
  const std::vector<Case> cases = {
      {1, true, 1},        {10, true, 1},           {20, true, 0.915f},  {40, true, 0.83f},
      {50, true, 0.745f},  {60, true, 0.65999997f}, {70, true, 0.575f},  {80, true, 0.49f},
      {90, true, 0.405f},  {95, true, 0.32f},       {100, true, 0.235f}, {110, true, 0.15f},
      {120, true, 0.065f}, {125, true, 0},          {130, true, 0},      {0, false, 0},
      {42, false, 0},      {113, false, 0},         {25, false, 0},      {30, false, 0},
      {35, false, 0},      {140, false, 0},         {200, false, 0},     {9999, false, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.scene);
    World w;
    auto& c = w.c();
    c.order_scroll_value = 0.123f;  // a glide already under way keeps its target
    // 7 is neither off nor on, so a flag left alone can be told from one that was written.
    c.order_scroll_value_flag = 7;
    c.order_scene_number = tc.scene;
    c.Scrollbar_jidou_sousa();
    if (tc.glides) {
      EXPECT_NEAR(c.order_scroll_value, tc.target, 2e-7f);
      EXPECT_EQ(c.order_scroll_value_flag, 1);
    } else {
      EXPECT_EQ(c.order_scroll_value, 0.123f);
      EXPECT_EQ(c.order_scroll_value_flag, 7);
    }
  }
  // Reckoned in single precision, row 4 lands just short of 0.66.
  World w;
  // The tolerance of 2e-7 in the table would accept 0.66f as well, so the exact value is checked
  // here.
  w.c().order_scene_number = 60;
  w.c().Scrollbar_jidou_sousa();
  EXPECT_EQ(w.c().order_scroll_value, 0.65999997f);
  EXPECT_NE(w.c().order_scroll_value, 0.66f);
}

}  // namespace
}  // namespace mav
