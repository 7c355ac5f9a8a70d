// The scene menu's rows and buttons as tables of the controller's fields.
#pragma once

#include <array>

#include "controller/new_behaviour_script.h"

namespace mav::menu {

using C = NewBehaviourScript;

// The 25 rows, top to bottom.
#define MAV_MENU_ROWS(X) \
  X(0)                   \
  X(1)                   \
  X(2)                   \
  X(2_5)                 \
  X(3)                   \
  X(3_5)                 \
  X(4)                   \
  X(5)                   \
  X(6)                   \
  X(7)                   \
  X(8)                   \
  X(9)                   \
  X(9_5)                 \
  X(10)                  \
  X(11)                  \
  X(12)                  \
  X(12_5)                \
  X(13)                  \
  X(14)                  \
  X(15)                  \
  X(16)                  \
  X(17)                  \
  X(18)                  \
  X(19)                  \
  X(20)

// The fields are pointers to members, not objects, so the table can be constexpr and holds nothing
// of a particular controller. Apply them to an instance, as in controller->*row.cover; what that
// yields is the controller's own pointer, or its int in the case of watched.
struct Row {
  const char* key;
  platform::UiImage* C::*highlight;
  platform::SceneObject* C::*cover;
  platform::UiImage* C::*mark;  // now playing
  int C::*watched;
};

// Row 2_5 expands to the key "2_5" with Panel_2_5_a, Panel_over_2_5, Panel_play_2_5_a and
// Panel_over_2_5_flag, so a new row needs four fields named this way. The size must match
// MAV_MENU_ROWS: an extra row fails to compile, but a missing one would leave a last entry of null
// pointers.
inline constexpr std::array<Row, 25> kRows = {{
#define MAV_MENU_ROW(k) \
  {#k, &C::Panel_##k##_a, &C::Panel_over_##k, &C::Panel_play_##k##_a, &C::Panel_over_##k##_flag},
    MAV_MENU_ROWS(MAV_MENU_ROW)
#undef MAV_MENU_ROW
}};

// All 55 buttons in declaration order, image_btn_9_5_c (which has no handlers) among them.
inline constexpr std::array<platform::UiImage * C::*, 55> kButtons = {
    &C::image_btn_0_a,    &C::image_btn_1_a,    &C::image_btn_2_a,   &C::image_btn_2_5_a,
    &C::image_btn_3_a,    &C::image_btn_3_b,    &C::image_btn_3_c,   &C::image_btn_3_d,
    &C::image_btn_3_5_a,  &C::image_btn_4_a,    &C::image_btn_4_b,   &C::image_btn_4_c,
    &C::image_btn_4_d,    &C::image_btn_5_a,    &C::image_btn_6_a,   &C::image_btn_6_b,
    &C::image_btn_7_a,    &C::image_btn_7_b,    &C::image_btn_7_c,   &C::image_btn_8_a,
    &C::image_btn_8_b,    &C::image_btn_9_a,    &C::image_btn_9_b,   &C::image_btn_9_c,
    &C::image_btn_9_5_a,  &C::image_btn_9_5_b,  &C::image_btn_9_5_c, &C::image_btn_10_a,
    &C::image_btn_11_a,   &C::image_btn_11_b,   &C::image_btn_11_c,  &C::image_btn_11_d,
    &C::image_btn_12_a,   &C::image_btn_12_b,   &C::image_btn_12_c,  &C::image_btn_12_5_a,
    &C::image_btn_12_5_b, &C::image_btn_12_5_c, &C::image_btn_13_a,  &C::image_btn_13_b,
    &C::image_btn_14_a,   &C::image_btn_14_b,   &C::image_btn_15_a,  &C::image_btn_15_b,
    &C::image_btn_15_c,   &C::image_btn_16_a,   &C::image_btn_17_a,  &C::image_btn_17_b,
    &C::image_btn_17_c,   &C::image_btn_17_d,   &C::image_btn_18_a,  &C::image_btn_19_a,
    &C::image_btn_19_b,   &C::image_btn_19_c,   &C::image_btn_20_a,
};

// Leaving a button that is not lit restores this grey.
inline constexpr platform::Color kButtonIdle{0.5f, 0.5f, 0.5f, 1};
inline constexpr platform::Color kButtonHover{0.75f, 0.75f, 0.75f, 1};
// White also serves as the mark of a lit button: the hover handlers compare a button's current
// colour with it and keep no separate flag. Idle and hover must stay different from it, or a
// hovered button would be taken for lit and never return to grey.
inline constexpr platform::Color kButtonLit{1, 1, 1, 1};

}  // namespace mav::menu
