#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::Scrollbar_sousa() {}

void NewBehaviourScript::MyPointerDownUI_Scrollbar(const PointerEvent&) {}

void NewBehaviourScript::MyPointerUpUI_Scrollbar(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_Scrollbar(const PointerEvent&) {}

void NewBehaviourScript::MyDragUI_Scrollbar(const PointerEvent&) {}

}  // namespace mav
