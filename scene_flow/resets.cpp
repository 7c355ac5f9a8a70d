#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::VideoPlayer_Looping_off() {}

void NewBehaviourScript::VideoPlayer_Looping_on() {}

void NewBehaviourScript::VideoPlayer_reset() {}

void NewBehaviourScript::VideoPlayer_play_reset() {}

void NewBehaviourScript::flag_reset() {}

}  // namespace mav
