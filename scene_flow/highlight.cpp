#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::side_panel_reset() {}

}  // namespace mav
