#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::main_panel_reset() {}

void NewBehaviourScript::main_panel_reset2() {}

}  // namespace mav
