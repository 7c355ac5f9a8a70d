#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::Scrollbar_jidou_sousa() {}

}  // namespace mav
