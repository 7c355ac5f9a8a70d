/*
 * Glides Scrollbar towards order_scroll_value, covering part of the remaining distance each frame
 * while order_scroll_value_flag is 1. A wheel turn clears the flag, so it ends a running glide and
 * moves the bar itself.
 */
#include <algorithm>

#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::scroll_easing_step() {
  if (order_scroll_value_flag == 1) {
    const float d = order_scroll_value - Scrollbar->value();
    // Each step covers a fraction of d, so a tolerance ends the glide and the bar lands exactly on
    // its target.
    if (-0.001f < d && d < 0.001f) {
      order_scroll_value_flag = 0;
      Scrollbar->set_value(order_scroll_value);
    } else {
      // delta_scroll counts from the start of the glide: it starts gently and speeds up.
      Scrollbar->set_value(Scrollbar->value() + delta_scroll * d / 10);
    }
  } else if (order_scroll_value_flag == 0) {
    // Update adds to this every frame; without the reset a glide after a long idle spell would
    // start with a jump.
    delta_scroll = 0;
  }
}

void NewBehaviourScript::OnGUI() {
  constexpr float kStep = 0.0075f;
  const float wheel = services().input.axis("Mouse ScrollWheel");
  if (wheel < 0) {
    order_scroll_value_flag = 0;
    const float value = Scrollbar->value();
    // Clamped at the end: from 0.005 a step down gives 0, not -0.0025.
    Scrollbar->set_value(value > 0 ? std::max(value - kStep, 0.0f) : 0.0f);
  } else if (wheel > 0) {
    order_scroll_value_flag = 0;
    const float value = Scrollbar->value();
    Scrollbar->set_value(value < 1 ? std::min(value + kStep, 1.0f) : 1.0f);
  }
}

}  // namespace mav
