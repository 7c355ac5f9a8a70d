#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::wire_pointer_bindings() {}

}  // namespace mav
