#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::Scrollbar_sousa() {
  const float value = Scrollbar->value();
  platform::Vec3 position = Image_side_panel->position();
  position.y = 1080 + 5400.5f * value;
  Image_side_panel->set_position(position);
  if (value < 0) {
    Scrollbar->set_value(0);
  } else if (value > 1) {
    Scrollbar->set_value(1);
  }
}

// The viewer's own use of the bar ends a glide, so the bar stays where it is put.
void NewBehaviourScript::MyPointerDownUI_Scrollbar(const PointerEvent&) {
  order_scroll_value_flag = 0;
}

void NewBehaviourScript::MyPointerUpUI_Scrollbar(const PointerEvent&) {
  order_scroll_value_flag = 0;
}

void NewBehaviourScript::MyPointerClickUI_Scrollbar(const PointerEvent&) {
  order_scroll_value_flag = 0;
}

void NewBehaviourScript::MyDragUI_Scrollbar(const PointerEvent&) { order_scroll_value_flag = 0; }

}  // namespace mav
