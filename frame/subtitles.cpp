#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::subtitles_step() {}

}  // namespace mav
