#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::Start() {}

void NewBehaviourScript::register_end_of_clip() {}

void NewBehaviourScript::Image_s0_room_active() {}

void NewBehaviourScript::load_picture(std::string_view, UiImage*) {}

}  // namespace mav
