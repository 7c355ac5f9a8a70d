/*
 * Checks how the side menu shows the current scene and camera angle. Each case starts a fresh
 * world, sets the scene and angle on the controller, calls side_panel_reset directly and then
 * reads back button colours, panel alphas and the state of the turning indicators. Buttons and
 * panels are found by name prefix in the scene's reference list, so the check also covers those
 * that must stay unlit.
 */
#include <gtest/gtest.h>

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

// Rows with an indicator the controller handles. 12_5 stands last, and its rotator is the one
// expected in the controller when no indicator turns.
const std::vector<std::string> kSyncRows = {"0", "4", "6", "8", "9_5", "11", "12_5"};

// The match is at the start of the name and case-sensitive: "image_btn_" finds the buttons but not
// the "Image_btn_..._sync" nodes that carry the rotators.
std::vector<std::string> names_with_prefix(const std::string& prefix) {
  std::vector<std::string> names;
  for (const RefInfo& ref : scene_refs()) {
    if (std::string(ref.name).rfind(prefix, 0) == 0) names.emplace_back(ref.name);
  }
  return names;
}

// The component is used without a null check, so each row passed in needs an AxisRotator on its
// sync node.
float rotator_speed(World& w, const std::string& row) {
  return platform::get_component<AxisRotator>(w.node("Image_btn_" + row + "_a_sync"))->_angleSpeed;
}

TEST(MenuHighlight, LightsTheRowAndButtonOfTheSceneAndAngle) {
  struct Case {
    int scene, angle;
    const char* button;  // lit button suffix, or "" for none
    const char* row;     // row whose highlight and mark are lit, or ""
    const char* sync;    // row whose indicator turns, or ""
  };
  // The button needs both scene and angle, the indicator just the scene: scene 60 at angle 3
  // lights no button, yet indicator 6 turns. Scene 43 at angle 6 lights 4_b together with row 4
  // and its indicator. Scene 10 lights row 1, which has no turning indicator.
  const std::vector<Case> cases = {
      {43, 6, "4_b", "4", "4"},
      {40, 1, "4_a", "4", "4"},
      {42, 8, "4_d", "4", "4"},
      {60, 3, "", "", "6"},
      {63, 5, "6_a", "6", "6"},
      {120, 4, "", "", ""},
      {121, 7, "12_c", "12", ""},
      {0, 1, "", "", ""},
      {9999, 1, "", "", ""},
      {1, 3, "0_a", "0", "0"},
      {1, 0, "0_a", "0", "0"},
      {10, 7, "1_a", "1", ""},
      {20, 2, "2_a", "2", ""},
      {50, 9, "5_a", "5", ""},
      {100, 1, "10_a", "10", ""},
      {73, 7, "7_c", "7", ""},
      {82, 2, "8_b", "8", "8"},
      {92, 3, "9_c", "9", ""},
      {97, 6, "9_5_b", "9_5", "9_5"},
      {98, 7, "", "", "9_5"},
      {113, 8, "11_d", "11", "11"},
      {128, 7, "12_5_c", "12_5", "12_5"},
      {130, 2, "13_b", "13", ""},
      {131, 3, "", "", ""},
      {70, 0, "", "", ""},
      {44, 1, "", "", ""},
      {25, 1, "", "", ""},
      {140, 1, "", "", ""},
  };
  // Differs from both the grey and the white that the reset paints, so a button it skipped is
  // recognisable.
  const platform::Color sentinel{0.1f, 0.2f, 0.3f, 1};
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "scene " << tc.scene << " angle " << tc.angle);
    World w;
    w.start();
    for (const std::string& b : names_with_prefix("image_btn_")) w.node(b).set_color(sentinel);
    w.c().scene_number = tc.scene;
    w.c().angle_number = tc.angle;
    w.c().side_panel_reset();

    // With an empty suffix this is the bare prefix, which matches no suffixed button, so the
    // buttons are expected grey.
    const std::string lit = std::string("image_btn_") + tc.button;
    for (const std::string& b : names_with_prefix("image_btn_")) {
      if (b == "image_btn_3_d" || b == "image_btn_9_5_c") {
        EXPECT_TRUE(color_is(w, b, sentinel));  // neither greyed nor lit
      } else if (b == lit) {
        EXPECT_TRUE(color_is(w, b, {1, 1, 1, 1}));
      } else {
        EXPECT_TRUE(color_is(w, b, {0.5f, 0.5f, 0.5f, 1}));
      }
    }
    for (const std::string& p : names_with_prefix("Panel_")) {
      // These share the "Panel_" prefix but are not part of the highlight checked here.
      if (p.rfind("Panel_over_", 0) == 0) continue;
      const bool is_mark = p.rfind("Panel_play_", 0) == 0;
      // For row 4 this gives Panel_4_a, expected at alpha 0.15, and Panel_play_4_a, expected at
      // 0.5. The other panels must be fully transparent.
      const std::string row_panel = std::string(is_mark ? "Panel_play_" : "Panel_") + tc.row + "_a";
      const float alpha = *tc.row != '\0' && p == row_panel ? (is_mark ? 0.5f : 0.15f) : 0.0f;
      EXPECT_TRUE(color_is(w, p, {1, 1, 1, alpha}));
    }
    for (const std::string& row : kSyncRows) {
      const bool turns = row == tc.sync;
      // Speed and brightness sit on two different nodes, Image_btn_..._sync and Image_s..._sync,
      // and must change together.
      EXPECT_EQ(rotator_speed(w, row), turns ? 90 : 0) << row;
      EXPECT_TRUE(color_is(w, "Image_s" + row + "_a_sync", {1, 1, 1, turns ? 0.75f : 0.25f}));
    }
    // The controller keeps the rotator it looked up last.
    const std::string last = *tc.sync != '\0' ? tc.sync : "12_5";
    // In scene 43 this is the rotator of row 4, in scene 10 that of row 12_5.
    EXPECT_EQ(w.c().script,
              platform::get_component<AxisRotator>(w.node("Image_btn_" + last + "_a_sync")));
  }
}

// Scene 10 lights row 1, so this is the row whose indicator would change if the reset touched it.
// Opaque black is neither of the two looks it gives an indicator.
TEST(MenuHighlight, UnusedSyncIndicatorsAreLeftAlone) {
  World w;
  w.start();
  w.node("Image_s1_a_sync").set_color({0, 0, 0, 1});
  w.c().scene_number = 10;
  w.c().side_panel_reset();
  EXPECT_TRUE(color_is(w, "Image_s1_a_sync", {0, 0, 0, 1}));
}

}  // namespace
}  // namespace mav
