#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::menu_enter(UiImage*) {}

void NewBehaviourScript::menu_exit(UiImage*) {}

void NewBehaviourScript::menu_click(std::string_view, UiImage*, int, int, bool) {}

#define MAV_MENU_STUB(suffix, scene, angle, keeps) \
  void NewBehaviourScript::MyPointerEnterUI_##suffix(const PointerEvent&) {} \
  void NewBehaviourScript::MyPointerExitUI_##suffix(const PointerEvent&) {} \
  void NewBehaviourScript::MyPointerClickUI_##suffix(const PointerEvent&) {}
MAV_MENU_BUTTONS(MAV_MENU_STUB)
#undef MAV_MENU_STUB

}  // namespace mav
