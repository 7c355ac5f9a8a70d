#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::MyPointerClickUI_timeSlider(const PointerEvent&) {}

}  // namespace mav
