/*
 * Connects the pointer events of the on-screen elements to the controller's handler methods. One
 * local helper wraps a member function in a callback and adds it to an element; the menu buttons
 * are bound from their declaring list, the other controls one by one. Start calls this once the
 * saved settings are loaded. The elements are used without null checks, so the scene references
 * must be filled by then.
 */
#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::wire_pointer_bindings() {
  using platform::EventKind;
  using Handler = void (NewBehaviourScript::*)(const PointerEvent&);
  // Appended: a binding the scene made on the element keeps running first.
  auto bind = [this](platform::PointerTarget* element, EventKind kind, Handler handler) {
    // The handler is captured by value because the callback runs long after bind has returned;
    // this is captured as a bare pointer, so the controller must outlive the bindings.
    element->add_binding(kind, [this, handler](const PointerEvent& e) { (this->*handler)(e); });
  };
  constexpr EventKind kEnter = EventKind::Enter, kExit = EventKind::Exit, kClick = EventKind::Click,
                      kDrag = EventKind::Drag;
  using C = NewBehaviourScript;

  bind(btn_skip, kClick, &C::MyPointerClickUI_skip);

// For the suffix 3_d this binds image_btn_3_d to MyPointerEnterUI_3_d, MyPointerExitUI_3_d and
// MyPointerClickUI_3_d. A list entry without that field and those three methods fails to compile.
// The other three parameters go unused here.
#define MAV_BIND_MENU_BUTTON(suffix, scene, angle, keeps_set)      \
  bind(image_btn_##suffix, kEnter, &C::MyPointerEnterUI_##suffix); \
  bind(image_btn_##suffix, kExit, &C::MyPointerExitUI_##suffix);   \
  bind(image_btn_##suffix, kClick, &C::MyPointerClickUI_##suffix);
  MAV_MENU_BUTTONS(MAV_BIND_MENU_BUTTON)
#undef MAV_BIND_MENU_BUTTON

  // The settings elements take their click first.
  bind(btn_config, kClick, &C::MyPointerClickUI_config);
  bind(btn_config, kEnter, &C::MyPointerEnterUI_config);
  bind(btn_config, kExit, &C::MyPointerExitUI_config);
  bind(btn_config_close, kClick, &C::MyPointerClickUI_config_close);
  bind(btn_config_close, kEnter, &C::MyPointerEnterUI_config_close);
  bind(btn_config_close, kExit, &C::MyPointerExitUI_config_close);
  bind(btn_config_close_2, kClick, &C::MyPointerClickUI_config_close_2);
  bind(btn_fullscreen, kClick, &C::MyPointerClickUI_fullscreen);
  bind(btn_fullscreen, kEnter, &C::MyPointerEnterUI_fullscreen);
  bind(btn_fullscreen, kExit, &C::MyPointerExitUI_fullscreen);
  // The panel itself reacts only to the pointer leaving it; clicks are bound on the controls.
  bind(config_panel, kExit, &C::MyPointerExitUI_config_panel);
  bind(btn_subtitles, kClick, &C::MyPointerClickUI_subtitles);
  bind(btn_subtitles, kEnter, &C::MyPointerEnterUI_subtitles);
  bind(btn_subtitles, kExit, &C::MyPointerExitUI_subtitles);

  // The strip gets hover events only; the click that seeks is bound to timeSlider2, which the demo
  // scene nests inside btn_seek.
  bind(btn_seek, kEnter, &C::MyPointerEnterUI_seek);
  bind(btn_seek, kExit, &C::MyPointerExitUI_seek);
  bind(timeSlider2, kEnter, &C::MyPointerEnterUI_timeSlider);
  bind(timeSlider2, kExit, &C::MyPointerExitUI_timeSlider);
  bind(timeSlider2, kClick, &C::MyPointerClickUI_timeSlider);

  // Both events are bound, so a click without a drag also reaches a handler. No change event is
  // bound for these sliders, and Start sets the initial volumes itself.
  bind(Slider_F, kClick, &C::MyPointerClickUI_Slider_F);
  bind(Slider_F, kDrag, &C::MyDragUI_Slider_F);
  bind(Slider_M, kClick, &C::MyPointerClickUI_Slider_M);
  bind(Slider_M, kDrag, &C::MyDragUI_Slider_M);
  bind(Slider_SE, kClick, &C::MyPointerClickUI_Slider_SE);
  bind(Slider_SE, kDrag, &C::MyDragUI_Slider_SE);
  bind(Slider_BGM, kClick, &C::MyPointerClickUI_Slider_BGM);
  bind(Slider_BGM, kDrag, &C::MyDragUI_Slider_BGM);

  bind(btn_next, kEnter, &C::MyPointerEnterUI_next);
  bind(btn_next, kExit, &C::MyPointerExitUI_next);
  bind(btn_next, kClick, &C::MyPointerClickUI_next);
  bind(btn_prev, kEnter, &C::MyPointerEnterUI_prev);
  bind(btn_prev, kExit, &C::MyPointerExitUI_prev);
  bind(btn_prev, kClick, &C::MyPointerClickUI_prev);
  bind(btn_cam, kEnter, &C::MyPointerEnterUI_cam);
  bind(btn_cam, kExit, &C::MyPointerExitUI_cam);
  bind(btn_cam, kClick, &C::MyPointerClickUI_cam);
  bind(btn_pause, kEnter, &C::MyPointerEnterUI_pause);
  bind(btn_pause, kExit, &C::MyPointerExitUI_pause);
  bind(btn_pause, kClick, &C::MyPointerClickUI_pause);
}

}  // namespace mav
