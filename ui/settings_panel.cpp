#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::MyPointerClickUI_config(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_config(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_config(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_config_close(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_config_close(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_config_close(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_config_close_2(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_fullscreen(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_fullscreen(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_fullscreen(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_config_panel(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_subtitles(const PointerEvent&) {}

void NewBehaviourScript::MyPointerEnterUI_subtitles(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_subtitles(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_Slider_F(const PointerEvent&) {}

void NewBehaviourScript::MyDragUI_Slider_F(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_Slider_M(const PointerEvent&) {}

void NewBehaviourScript::MyDragUI_Slider_M(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_Slider_SE(const PointerEvent&) {}

void NewBehaviourScript::MyDragUI_Slider_SE(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_Slider_BGM(const PointerEvent&) {}

void NewBehaviourScript::MyDragUI_Slider_BGM(const PointerEvent&) {}

}  // namespace mav
