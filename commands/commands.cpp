#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::D_key() {}

void NewBehaviourScript::A_key() {}

void NewBehaviourScript::W_key() {}

void NewBehaviourScript::S_key() {}

void NewBehaviourScript::C_key() {}

void NewBehaviourScript::F_key() {}

}  // namespace mav
