#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::seek_tracking_step() {}

void NewBehaviourScript::room_hint_step() {}

}  // namespace mav
