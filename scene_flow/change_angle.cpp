#include "controller/new_behaviour_script.h"
#include "scene_flow/catalogue.h"

namespace mav {

void NewBehaviourScript::ChangeAngle() {
  const int requested = order_angle_number;
  if (requested == angle_number) {
    order_angle_number = 0;
  } else if (requested >= 1 && requested <= 8) {
    // Only the views of the requested angle's set change; its players already run in step.
    const int set_start = requested <= 4 ? 0 : 4;
    for (int k = set_start; k < set_start + 4; ++k) {
      (this->*catalogue::kMultiViews[k])->set_enabled(k == requested - 1);
    }
    angle_number = requested;
    order_angle_number = 0;
  }
  // Any other request stays pending.
  side_panel_reset();
}

}  // namespace mav
