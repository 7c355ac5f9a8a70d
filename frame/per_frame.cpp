#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::Update() {}

}  // namespace mav
