#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::scroll_easing_step() {}

void NewBehaviourScript::OnGUI() {}

}  // namespace mav
