#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::MyPointerClickUI_skip(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_seek(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_seek(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_timeSlider(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_timeSlider(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_next(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_next(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_next(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_prev(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_prev(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_prev(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_cam(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_cam(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_cam(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_pause(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_pause(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_pause(const PointerEvent&) {}

}  // namespace mav
