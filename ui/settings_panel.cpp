/*
 * Handles pointer events for the settings controls: hovering recolours the overlay, clicks open or
 * close the panel or switch full screen, and the subtitle switch and sliders apply a choice and
 * save it at once. Handlers share the widget colours, delta, delta_skip and subtitles_flag as
 * members, so each event builds on what earlier ones left. Settings go to the store under string
 * keys, and code that reads them back must use the same keys.
 */
#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::MyPointerClickUI_config(const PointerEvent&) {
  toggle_settings_panel(false);
}

// Shows the whole overlay, with the hovered icon white and the other one at half grey. The
// fullscreen counterpart swaps these two tints and uses a white canvas_back instead of black.
void NewBehaviourScript::MyPointerEnterUI_config(const PointerEvent&) {
  Fill->set_color({1, 1, 1, 0.5f});
  Background->set_color({1, 1, 1, 0.25f});
  Background_back->set_color({0, 0, 0, 0.25f});
  image_config->set_color({1, 1, 1, 1});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 1});
  Text_C->set_color({1, 1, 1, 1});
  canvas_back->set_color({0, 0, 0, 1});
  delta_skip = 0;
}

// Hides by alpha alone: every colour set here ends in 0. A widget made visible on enter needs a
// matching line here, or it stays on screen after the pointer leaves.
void NewBehaviourScript::MyPointerExitUI_config(const PointerEvent&) {
  Fill->set_color({1, 1, 1, 0});
  Background->set_color({1, 1, 1, 0});
  Background_back->set_color({0, 0, 0, 0});
  image_config->set_color({1, 1, 1, 0});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 0});
  Text_C->set_color({1, 1, 1, 0});
  canvas_back->set_color({0, 0, 0, 0});
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerClickUI_config_close(const PointerEvent&) {
  toggle_settings_panel(true);
}

void NewBehaviourScript::MyPointerEnterUI_config_close(const PointerEvent&) {}

void NewBehaviourScript::MyPointerExitUI_config_close(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_config_close_2(const PointerEvent&) {
  toggle_settings_panel(true);
}

void NewBehaviourScript::MyPointerClickUI_fullscreen(const PointerEvent&) {
  // Unlike the F key: no debounce, and the window comes back at 60 Hz.
  if (switch_full_screen(60)) delta = 0;
  // Runs whatever switch_full_screen returned, whereas delta restarts only on a true result.
  image_fullscreen->set_color({1, 1, 1, 1});
}

void NewBehaviourScript::MyPointerEnterUI_fullscreen(const PointerEvent&) {
  Fill->set_color({1, 1, 1, 0.5f});
  Background->set_color({1, 1, 1, 0.25f});
  Background_back->set_color({0, 0, 0, 0.25f});
  image_config->set_color({0.5f, 0.5f, 0.5f, 1});
  image_fullscreen->set_color({1, 1, 1, 1});
  Text_F->set_color({1, 1, 1, 1});
  canvas_back->set_color({1, 1, 1, 1});
}

void NewBehaviourScript::MyPointerExitUI_fullscreen(const PointerEvent&) {
  Fill->set_color({1, 1, 1, 0});
  Background->set_color({1, 1, 1, 0});
  Background_back->set_color({0, 0, 0, 0});
  image_config->set_color({1, 1, 1, 0});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 0});
  Text_F->set_color({1, 1, 1, 0});
  canvas_back->set_color({1, 1, 1, 0});
}

void NewBehaviourScript::MyPointerExitUI_config_panel(const PointerEvent&) {}

void NewBehaviourScript::MyPointerClickUI_subtitles(const PointerEvent&) {
  // Flips 0 and 1; any other value passes through unchanged, yet is still painted and stored.
  if (subtitles_flag == 0) {
    subtitles_flag = 1;
  } else if (subtitles_flag == 1) {
    subtitles_flag = 0;
  }
  paint_subtitles_switch();
  services().store.set_int("subtitles_flag", subtitles_flag);
}

// Only a switched-off switch answers the pointer: it lightens to invite a click.
void NewBehaviourScript::MyPointerEnterUI_subtitles(const PointerEvent&) {
  if (subtitles_flag != 0) return;
  image_subtitles->set_color({0.75f, 0.75f, 0.75f, 1});
  btn_subtitles->set_color({0.5f, 0.5f, 0.5f, 1});
}

void NewBehaviourScript::MyPointerExitUI_subtitles(const PointerEvent&) {
  // Undoes the hover tint. When the flag is nonzero, entering changed nothing, and a click has
  // already repainted the switch.
  if (subtitles_flag == 0) paint_subtitles_switch();
}

// Each slider sets its channels' volume and stores its own value, at every click and drag event.
void NewBehaviourScript::MyPointerClickUI_Slider_F(const PointerEvent&) {
  sounds[0]->set_volume(Slider_F->value());
  services().store.set_float("Slider_F_value", Slider_F->value());
}

void NewBehaviourScript::MyDragUI_Slider_F(const PointerEvent& event) {
  MyPointerClickUI_Slider_F(event);
}

void NewBehaviourScript::MyPointerClickUI_Slider_M(const PointerEvent&) {
  // Halves the volume but stores the raw slider position: at 0.8 the channel gets 0.4 and the
  // store 0.8. Storing the scaled figure would shrink the setting if it were loaded back into the
  // slider.
  sounds[1]->set_volume(Slider_M->value() * 0.5f);
  services().store.set_float("Slider_M_value", Slider_M->value());
}

void NewBehaviourScript::MyDragUI_Slider_M(const PointerEvent& event) {
  MyPointerClickUI_Slider_M(event);
}

void NewBehaviourScript::MyPointerClickUI_Slider_SE(const PointerEvent&) {
  sounds[2]->set_volume(Slider_SE->value());
  services().store.set_float("Slider_SE_value", Slider_SE->value());
}

void NewBehaviourScript::MyDragUI_Slider_SE(const PointerEvent& event) {
  MyPointerClickUI_Slider_SE(event);
}

void NewBehaviourScript::MyPointerClickUI_Slider_BGM(const PointerEvent&) {
  // Two channels share this slider and must get the same level: a position of 0.8 gives both 0.2,
  // while 0.8 is stored.
  const float volume = Slider_BGM->value() * 0.25f;
  sounds[3]->set_volume(volume);
  sounds[4]->set_volume(volume);
  services().store.set_float("Slider_BGM_value", Slider_BGM->value());
}

void NewBehaviourScript::MyDragUI_Slider_BGM(const PointerEvent& event) {
  // Dragging reuses the click handler, so scaling and storage key stay in one place.
  MyPointerClickUI_Slider_BGM(event);
}

}  // namespace mav
