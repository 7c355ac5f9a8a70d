/*
 * Calls the controller's pointer handlers directly and checks the bar colours, scene number and
 * timers they leave behind. The table-driven tests build a new World for each case, bring it into
 * a scene with in_scene, paint the bar with mark_bar and then call one handler. The painting has
 * to come after the scene is entered and before the handler runs, or the colours would not tell
 * what the handler itself did. The last test instead sends several clicks to one World, so each
 * click starts from the state the one before left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using platform::Color;
using test::color_is;
using test::request_scene;
using test::World;
using Handler = void (NewBehaviourScript::*)(const platform::PointerEvent&);

struct Look {
  const char* element;
  Color color;
};

// The bar's colours while it is shown and nothing is highlighted. mark_bar, shows_bar and
// untouched loop over this table, so an element missing here is neither painted nor checked by
// them.
const std::vector<Look> kShownLook = {
    {"Fill", {1, 1, 1, 0.5f}},
    {"Background", {1, 1, 1, 0.25f}},
    {"Background_back", {0, 0, 0, 0.25f}},
    {"Image_next", {0, 0, 0, 0.1f}},
    {"Image_prev", {0, 0, 0, 0.1f}},
    {"Image_cam", {0, 0, 0, 0.1f}},
    {"Image_pause", {0, 0, 0, 0.1f}},
    {"Image_next_icon", {1, 1, 1, 0.25f}},
    {"Image_prev_icon", {1, 1, 1, 0.25f}},
    {"Image_cam_icon", {1, 1, 1, 0.25f}},
    {"Image_pause_icon", {1, 1, 1, 0.25f}},
    {"canvas_back", {1, 1, 1, 1}},
    {"Text_D", {1, 1, 1, 0.25f}},
    {"Text_A", {1, 1, 1, 0.25f}},
    {"Text_W", {1, 1, 1, 0.25f}},
    {"Text_S", {1, 1, 1, 0.25f}},
    {"image_config", {0.5f, 0.5f, 0.5f, 1}},
    {"image_fullscreen", {0.5f, 0.5f, 0.5f, 1}},
};

// Equals no colour in kShownLook, so an element that still has it was not given its shown look.
constexpr Color kMarker = {0.3f, 0.3f, 0.3f, 0.3f};

void mark_bar(World& w) {
  for (const Look& l : kShownLook) w.node(l.element).set_color(kMarker);
}

// The shown look, with the given plate, icon and hint lit on top of it.
::testing::AssertionResult shows_bar(World& w, const std::vector<std::string>& lit) {
  for (const Look& l : kShownLook) {
    Color want = l.color;
    // A name in lit that is not in kShownLook matches nothing here and is passed over without a
    // failure.
    for (const std::string& e : lit) {
      if (e != l.element) continue;
      // The prefix without "_icon" picks out the plates, which are lit as half-opaque black; icons
      // and hints turn opaque white. So "Image_next" wants {0, 0, 0, 0.5} and "Image_next_icon"
      // wants {1, 1, 1, 1}.
      want = e.rfind("Image_", 0) == 0 && e.find("_icon") == std::string::npos
                 ? Color{0, 0, 0, 0.5f}
                 : Color{1, 1, 1, 1};
    }
    if (auto r = color_is(w, l.element, want); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

// One repainted element is enough to make this false.
bool untouched(World& w) {
  for (const Look& l : kShownLook) {
    if (!platform::colors_equal(w.node(l.element).color(), kMarker)) return false;
  }
  return true;
}

// Scene 9999 is not requested: the World stays where start() left it. delta is set last, to 1,
// which is well past the tenth of a second in which a skip click only restarts the window.
World& in_scene(World& w, int scene) {
  w.start();
  if (scene != 9999) request_scene(w, scene);
  w.c().delta = 1;
  return w;
}

TEST(SkipClick, SkipsTheLogoAndTheOpeningAndElsewhereShowsTheBar) {
  struct Case {
    int scene;
    int want_scene;
    bool shows_bar;
  };
  const std::vector<Case> cases = {{9999, 0, false}, {0, 1, false}, {1, 1, true}, {40, 40, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scene);
    World w;
    in_scene(w, k.scene);
    auto& c = w.c();
    mark_bar(w);
    w.node("btn_skip").set_active(true);
    // Not 0, so that the reset checked below can be seen.
    c.delta_skip = 5;
    c.MyPointerClickUI_skip({});
    EXPECT_EQ(c.scene_number, k.want_scene);
    EXPECT_EQ(c.delta, 0);
    if (k.shows_bar) {
      EXPECT_TRUE(shows_bar(w, {}));
      EXPECT_FALSE(w.node("btn_skip").active());
      EXPECT_EQ(c.delta_skip, 0);
    }
  }
}

TEST(SkipClick, WithinATenthOfASecondOnlyRestartsTheWindow) {
  World w;
  in_scene(w, 0);
  auto& c = w.c();
  // 0.05 is under a tenth of a second, so scene 0 does not move on to 1 as it does with delta at
  // 1. delta still drops to 0, so the wait begins again from this click.
  c.delta = 0.05f;
  c.MyPointerClickUI_skip({});
  EXPECT_EQ(c.scene_number, 0);
  EXPECT_EQ(c.delta, 0);
}

TEST(ControlBarHover, EnteringAControlShowsTheBarWithItsHighlight) {
  struct Case {
    const char* name;
    Handler enter;
    int scene;
    bool shows;
    std::vector<std::string> lit;
  };
  using C = NewBehaviourScript;
  // An empty lit with shows true expects the plain table, as for cam in scenes 50 and 1; with
  // shows false, lit is not read.
  const std::vector<Case> cases = {
      {"seek", &C::MyPointerEnterUI_seek, 40, true, {}},
      {"seek in the room", &C::MyPointerEnterUI_seek, 1, false, {}},
      {"slider", &C::MyPointerEnterUI_timeSlider, 50, true, {}},
      {"slider in the room", &C::MyPointerEnterUI_timeSlider, 1, false, {}},
      {"slider in the opening", &C::MyPointerEnterUI_timeSlider, 0, false, {}},
      {"next", &C::MyPointerEnterUI_next, 1, true, {"Image_next", "Image_next_icon", "Text_D"}},
      {"next in the logo", &C::MyPointerEnterUI_next, 9999, false, {}},
      {"prev", &C::MyPointerEnterUI_prev, 40, true, {"Image_prev", "Image_prev_icon", "Text_A"}},
      {"pause", &C::MyPointerEnterUI_pause, 1, true, {"Image_pause", "Image_pause_icon", "Text_S"}},
      {"pause in the opening", &C::MyPointerEnterUI_pause, 0, false, {}},
      {"cam", &C::MyPointerEnterUI_cam, 40, true, {"Image_cam", "Image_cam_icon", "Text_W"}},
      {"cam in 120",
       &C::MyPointerEnterUI_cam,
       120,
       true,
       {"Image_cam", "Image_cam_icon", "Text_W"}},
      {"cam in a single-angle scene", &C::MyPointerEnterUI_cam, 50, true, {}},
      {"cam in the room", &C::MyPointerEnterUI_cam, 1, true, {}},
      {"cam in the opening", &C::MyPointerEnterUI_cam, 0, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    in_scene(w, k.scene);
    mark_bar(w);
    w.c().delta_skip = 5;
    (w.c().*k.enter)({});
    if (k.shows) {
      EXPECT_TRUE(shows_bar(w, k.lit));
      EXPECT_EQ(w.c().delta_skip, 0);
    } else {
      // Both the paint and the 5 must survive, so a handler that reset the timer without drawing
      // would fail too.
      EXPECT_TRUE(untouched(w));
      EXPECT_EQ(w.c().delta_skip, 5);
    }
  }
}

TEST(ControlBarHover, LeavingNextOrPreviousHidesTheBarTheOthersKeepIt) {
  struct Case {
    const char* name;
    Handler exit;
    bool hides;
  };
  using C = NewBehaviourScript;
  const std::vector<Case> cases = {
      {"next", &C::MyPointerExitUI_next, true},  {"prev", &C::MyPointerExitUI_prev, true},
      {"cam", &C::MyPointerExitUI_cam, false},   {"pause", &C::MyPointerExitUI_pause, false},
      {"seek", &C::MyPointerExitUI_seek, false}, {"slider", &C::MyPointerExitUI_timeSlider, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    in_scene(w, 0);  // leaving acts in every scene
    mark_bar(w);
    // Cleared beforehand, so the check after the call tells that leaving does not bring the button
    // back.
    w.node("btn_skip").set_active(false);
    w.c().delta_skip = 5;
    (w.c().*k.exit)({});
    EXPECT_EQ(w.c().delta_skip, 0);
    EXPECT_FALSE(w.node("btn_skip").active());
    if (k.hides) {
      // The hidden look keeps the red, green and blue of the shown one and has alpha 0. Four
      // elements are sampled here, not the whole table.
      EXPECT_TRUE(color_is(w, "canvas_back", {1, 1, 1, 0}));
      EXPECT_TRUE(color_is(w, "Image_next", {0, 0, 0, 0}));
      EXPECT_TRUE(color_is(w, "Text_D", {1, 1, 1, 0}));
      EXPECT_TRUE(color_is(w, "image_config", {0.5f, 0.5f, 0.5f, 0}));
    } else {
      EXPECT_TRUE(untouched(w));
    }
  }
}

TEST(ControlBarButtons, ClicksRunTheirCommands) {
  World w;
  in_scene(w, 40);
  auto& c = w.c();
  c.MyPointerClickUI_cam({});
  EXPECT_EQ(c.angle_number, 2);
  // delta goes back to 1 before the next click that must act. The second prev click at the end
  // comes with no time passed, so the scene stays at 40.
  c.delta = 1;
  c.MyPointerClickUI_pause({});
  EXPECT_EQ(c.psuse_flag, 1);
  c.delta = 1;
  c.MyPointerClickUI_next({});
  EXPECT_EQ(c.scene_number, 50);
  c.delta = 1;
  c.MyPointerClickUI_prev({});
  EXPECT_EQ(c.scene_number, 40);
  // Each command keeps its own debounce.
  c.MyPointerClickUI_prev({});
  EXPECT_EQ(c.scene_number, 40);
}

}  // namespace
}  // namespace mav
