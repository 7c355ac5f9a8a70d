// The scene-menu buttons that have handlers, in wiring order.
// X(suffix, requested scene, angle of the letter, keeps the shown set of takes)
#pragma once

// X is expanded once per row. The suffix is both pasted into identifiers and turned into text, so
// X(4_b, 40, 2, true) yields MyPointerClickUI_4_b, image_btn_4_b and the log text "btn_4_b". A new
// row therefore needs its image_btn_ field and its three handlers declared in NewBehaviourScript.
// The last row ends in a continuation too, so the line after it must stay blank.
#define MAV_MENU_BUTTONS(X) \
  X(0_a, 1, 1, false) \
  X(1_a, 10, 1, false) \
  X(2_a, 20, 1, false) \
  X(2_5_a, 25, 1, false) \
  X(3_a, 30, 1, false) \
  X(3_5_a, 35, 1, false) \
  X(3_b, 30, 2, false) \
  X(3_c, 30, 3, false) \
  X(3_d, 30, 4, false) \
  X(4_a, 40, 1, true) \
  X(4_b, 40, 2, true) \
  X(4_c, 40, 3, false) \
  X(4_d, 40, 4, false) \
  X(5_a, 50, 1, false) \
  X(6_a, 60, 1, true) \
  X(6_b, 60, 2, true) \
  X(7_a, 70, 1, false) \
  X(7_b, 70, 2, false) \
  X(7_c, 70, 3, false) \
  X(8_a, 80, 1, false) \
  X(8_b, 80, 2, false) \
  X(9_a, 90, 1, false) \
  X(9_b, 90, 2, false) \
  X(9_c, 90, 3, false) \
  X(9_5_a, 95, 1, false) \
  X(9_5_b, 95, 2, false) \
  X(10_a, 100, 1, false) \
  X(11_a, 110, 1, true) \
  X(11_b, 110, 2, true) \
  X(11_c, 110, 3, true) \
  X(11_d, 110, 4, false) \
  X(12_a, 120, 1, true) \
  X(12_b, 120, 2, true) \
  X(12_c, 120, 3, true) \
  X(12_5_a, 125, 1, true) \
  X(12_5_b, 125, 2, true) \
  X(12_5_c, 125, 3, true) \
  X(13_a, 130, 1, false) \
  X(13_b, 130, 2, false) \
  X(14_a, 140, 1, false) \
  X(14_b, 140, 2, false) \
  X(15_a, 150, 1, false) \
  X(15_b, 150, 2, false) \
  X(15_c, 150, 3, false) \
  X(16_a, 160, 1, false) \
  X(17_a, 170, 1, false) \
  X(17_b, 170, 2, false) \
  X(17_c, 170, 3, false) \
  X(17_d, 170, 4, false) \
  X(18_a, 180, 1, false) \
  X(19_a, 190, 1, false) \
  X(19_b, 190, 2, false) \
  X(19_c, 190, 3, false) \
  X(20_a, 200, 1, false) \

