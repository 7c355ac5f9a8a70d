#include "controller/new_behaviour_script.h"

namespace mav {

bool NewBehaviourScript::fast_forward_step() { return false; }

}  // namespace mav
