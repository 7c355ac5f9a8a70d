/*
 * Repaints the side menu so that it shows the current scene and camera angle. side_panel_reset
 * first puts the menu back into its idle look, then lit_row finds the row whose block holds
 * scene_number and lit_button picks that row's button from angle_number. What was lit before plays
 * no part, so repeating the call is harmless. ChangeScene and ChangeAngle call it last, once both
 * numbers are settled, and also after a request they ignored.
 */
#include <array>

#include "controller/new_behaviour_script.h"
#include "decor/axis_rotator.h"
#include "ui/menu_rows.h"

namespace mav {

namespace {

using C = NewBehaviourScript;
using ButtonRef = platform::UiImage* C::*;

// The rows whose sync indicator turns while their scene plays.
struct SyncIndicator {
  const char* rotator_object;
  platform::SceneObject* C::*picture_object;
};

// LitRow::sync indexes this table, so the order matters: the row for scenes 40 to 43 holds 1 and
// turns Image_btn_4_a_sync. An entry added in the middle shifts the numbers of those after it.
constexpr std::array<SyncIndicator, 7> kSyncIndicators = {{
    {"Image_btn_0_a_sync", &C::Image_s0_a_sync},
    {"Image_btn_4_a_sync", &C::Image_s4_a_sync},
    {"Image_btn_6_a_sync", &C::Image_s6_a_sync},
    {"Image_btn_8_a_sync", &C::Image_s8_a_sync},
    {"Image_btn_9_5_a_sync", &C::Image_s9_5_a_sync},
    {"Image_btn_11_a_sync", &C::Image_s11_a_sync},
    {"Image_btn_12_5_a_sync", &C::Image_s12_5_a_sync},
}};

constexpr int kNoSync = -1;

// Which row a scene lights. A scene's block of numbers shares its row, so a looping family
// stays lit through its variants; both sets of takes light the same button.
struct LitRow {
  int first_scene, last_scene;
  platform::UiImage* C::*highlight;
  platform::UiImage* C::*mark;
  bool any_angle;                      // the row's one button whatever the angle
  // Letters the row has no button for stay null, since missing initializers of the array become
  // null member pointers.
  std::array<ButtonRef, 4> by_letter;  // angles 1 and 5 light a, 2 and 6 b, ...
  int sync;                            // index into kSyncIndicators, or kNoSync
};

// Blocks must not overlap, as lit_row takes the first match. Scenes in no block, such as 0, 94 or
// 9999, light nothing.
constexpr std::array<LitRow, 15> kLitRows = {{
    {1, 1, &C::Panel_0_a, &C::Panel_play_0_a, true, {&C::image_btn_0_a}, 0},
    {10, 10, &C::Panel_1_a, &C::Panel_play_1_a, true, {&C::image_btn_1_a}, kNoSync},
    {20, 20, &C::Panel_2_a, &C::Panel_play_2_a, true, {&C::image_btn_2_a}, kNoSync},
    {40,
     43,
     &C::Panel_4_a,
     &C::Panel_play_4_a,
     false,
     {&C::image_btn_4_a, &C::image_btn_4_b, &C::image_btn_4_c, &C::image_btn_4_d},
     1},
    {50, 50, &C::Panel_5_a, &C::Panel_play_5_a, true, {&C::image_btn_5_a}, kNoSync},
    {60, 63, &C::Panel_6_a, &C::Panel_play_6_a, false, {&C::image_btn_6_a, &C::image_btn_6_b}, 2},
    {70,
     73,
     &C::Panel_7_a,
     &C::Panel_play_7_a,
     false,
     {&C::image_btn_7_a, &C::image_btn_7_b, &C::image_btn_7_c},
     kNoSync},
    {80, 83, &C::Panel_8_a, &C::Panel_play_8_a, false, {&C::image_btn_8_a, &C::image_btn_8_b}, 3},
    {90,
     93,
     &C::Panel_9_a,
     &C::Panel_play_9_a,
     false,
     {&C::image_btn_9_a, &C::image_btn_9_b, &C::image_btn_9_c},
     kNoSync},
    {95,
     98,
     &C::Panel_9_5_a,
     &C::Panel_play_9_5_a,
     false,
     {&C::image_btn_9_5_a, &C::image_btn_9_5_b},
     4},
    {100, 100, &C::Panel_10_a, &C::Panel_play_10_a, true, {&C::image_btn_10_a}, kNoSync},
    {110,
     113,
     &C::Panel_11_a,
     &C::Panel_play_11_a,
     false,
     {&C::image_btn_11_a, &C::image_btn_11_b, &C::image_btn_11_c, &C::image_btn_11_d},
     5},
    {120,
     123,
     &C::Panel_12_a,
     &C::Panel_play_12_a,
     false,
     {&C::image_btn_12_a, &C::image_btn_12_b, &C::image_btn_12_c},
     kNoSync},
    {125,
     128,
     &C::Panel_12_5_a,
     &C::Panel_play_12_5_a,
     false,
     {&C::image_btn_12_5_a, &C::image_btn_12_5_b, &C::image_btn_12_5_c},
     6},
    {130,
     133,
     &C::Panel_13_a,
     &C::Panel_play_13_a,
     false,
     {&C::image_btn_13_a, &C::image_btn_13_b},
     kNoSync},
}};

const LitRow* lit_row(int scene) {
  for (const LitRow& row : kLitRows) {
    if (row.first_scene <= scene && scene <= row.last_scene) return &row;
  }
  return nullptr;
}

// Null means that no button is lit. Angle 6 gives (6 - 1) % 4 = 1, the b button; angle 3 in the
// row for 60 to 63 gives index 2, which is null there. A row with any_angle answers before the
// range check, so even angle 0 lights its button.
ButtonRef lit_button(const LitRow& row, int angle) {
  if (row.any_angle) return row.by_letter[0];
  if (angle < 1 || angle > 8) return nullptr;
  return row.by_letter[(angle - 1) % 4];
}

}  // namespace

void NewBehaviourScript::side_panel_reset() {
  // The highlight neither greys nor lights these two.
  for (ButtonRef button : menu::kButtons) {
    if (button == &C::image_btn_3_d || button == &C::image_btn_9_5_c) continue;
    (this->*button)->set_color(menu::kButtonIdle);
  }
  for (const menu::Row& row : menu::kRows) (this->*row.highlight)->set_color({1, 1, 1, 0});
  for (const menu::Row& row : menu::kRows) (this->*row.mark)->set_color({1, 1, 1, 0});

  // script is not local to the lambda, so it keeps the result of the last lookup after the call.
  auto set_rotator_speed = [this](const SyncIndicator& sync, float speed) {
    SceneObject* object = services().scene.find(sync.rotator_object);
    if (object == nullptr) return;  // the scene check at load names the missing object
    script = platform::get_component<AxisRotator>(*object);
    if (script != nullptr) script->_angleSpeed = speed;
  };
  auto set_sync_alpha = [this](const SyncIndicator& sync, float alpha) {
    if (UiImage* picture = (this->*sync.picture_object)->image()) {
      picture->set_color({1, 1, 1, alpha});
    }
  };
  // All indicators stop and dim first, else the one of the scene just left would go on turning; at
  // most one starts again below.
  for (const SyncIndicator& sync : kSyncIndicators) set_rotator_speed(sync, 0);
  for (const SyncIndicator& sync : kSyncIndicators) set_sync_alpha(sync, 0.25f);

  const LitRow* row = lit_row(scene_number);
  if (row == nullptr) return;
  // The row's highlight and mark depend on the button too: scene 60 at angle 3 leaves all three
  // idle.
  if (ButtonRef button = lit_button(*row, angle_number)) {
    (this->*button)->set_color(menu::kButtonLit);
    (this->*row->highlight)->set_color({1, 1, 1, 0.15f});
    (this->*row->mark)->set_color({1, 1, 1, 0.5f});
  }
  // The indicator turns also when the angle lights no button of the row.
  if (row->sync != kNoSync) {
    set_rotator_speed(kSyncIndicators[row->sync], 90);
    set_sync_alpha(kSyncIndicators[row->sync], 0.75f);
  }
}

}  // namespace mav
