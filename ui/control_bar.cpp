#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

// The logo and the opening have no control bar: a click on the picture skips them instead.
bool has_control_bar(int scene) { return scene != 0 && scene != 9999; }

// The scenes in which the camera has another angle to switch to.
bool has_camera_choice(int scene) {
  return (scene >= 40 && scene <= 43) || (scene >= 60 && scene <= 63) ||
         (scene >= 110 && scene <= 113) || scene == 120 || (scene >= 125 && scene <= 128);
}

}  // namespace

void NewBehaviourScript::MyPointerClickUI_skip(const PointerEvent&) {
  if (!debounce_accepts()) {
    delta = 0;
    return;
  }
  if (scene_number == 0) {
    order_scene_number = 1;
    ChangeScene();
  } else if (scene_number == 9999) {
    order_scene_number = 0;
    ChangeScene();
  } else {
    delta_skip = 0;
    btn_skip->set_active(false);
    set_shown_look();
  }
  delta = 0;
}

// The seek bar has nothing to seek in the room.
void NewBehaviourScript::MyPointerEnterUI_seek(const PointerEvent&) {
  if (!has_control_bar(scene_number) || scene_number == 1) return;
  set_shown_look();
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerExitUI_seek(const PointerEvent&) { delta_skip = 0; }

void NewBehaviourScript::MyPointerEnterUI_timeSlider(const PointerEvent& event) {
  MyPointerEnterUI_seek(event);
}

void NewBehaviourScript::MyPointerExitUI_timeSlider(const PointerEvent&) { delta_skip = 0; }

void NewBehaviourScript::MyPointerEnterUI_next(const PointerEvent&) {
  if (!has_control_bar(scene_number)) return;
  set_shown_look();
  set_button_highlight(Image_next, Image_next_icon, Text_D);
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerExitUI_next(const PointerEvent&) {
  set_hidden_look_right();
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerClickUI_next(const PointerEvent&) { D_key(); }

void NewBehaviourScript::MyPointerEnterUI_prev(const PointerEvent&) {
  if (!has_control_bar(scene_number)) return;
  set_shown_look();
  set_button_highlight(Image_prev, Image_prev_icon, Text_A);
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerExitUI_prev(const PointerEvent&) {
  set_hidden_look_right();
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerClickUI_prev(const PointerEvent&) { A_key(); }

void NewBehaviourScript::MyPointerEnterUI_cam(const PointerEvent&) {
  if (!has_control_bar(scene_number)) return;
  set_shown_look();
  if (has_camera_choice(scene_number)) set_button_highlight(Image_cam, Image_cam_icon, Text_W);
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerExitUI_cam(const PointerEvent&) { delta_skip = 0; }

void NewBehaviourScript::MyPointerClickUI_cam(const PointerEvent&) { W_key(); }

void NewBehaviourScript::MyPointerEnterUI_pause(const PointerEvent&) {
  if (!has_control_bar(scene_number)) return;
  set_shown_look();
  set_button_highlight(Image_pause, Image_pause_icon, Text_S);
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerExitUI_pause(const PointerEvent&) { delta_skip = 0; }

void NewBehaviourScript::MyPointerClickUI_pause(const PointerEvent&) { S_key(); }

// --- Looks, kept here until the shared ones land ---

void NewBehaviourScript::set_shown_look() {
  Fill->set_color({1, 1, 1, 0.5f});
  Background->set_color({1, 1, 1, 0.25f});
  Background_back->set_color({0, 0, 0, 0.25f});
  for (UiImage* plate : {Image_next, Image_prev, Image_cam, Image_pause}) {
    plate->set_color({0, 0, 0, 0.1f});
  }
  for (UiImage* icon : {Image_next_icon, Image_prev_icon, Image_cam_icon, Image_pause_icon}) {
    icon->set_color({1, 1, 1, 0.25f});
  }
  canvas_back->set_color({1, 1, 1, 1});
  for (UiText* hint : {Text_D, Text_A, Text_W, Text_S}) hint->set_color({1, 1, 1, 0.25f});
  image_config->set_color({0.5f, 0.5f, 0.5f, 1});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 1});
}

void NewBehaviourScript::set_button_highlight(UiImage* plate, UiImage* icon, UiText* hint) {
  plate->set_color({0, 0, 0, 0.5f});
  icon->set_color({1, 1, 1, 1});
  if (hint != nullptr) hint->set_color({1, 1, 1, 1});
}

void NewBehaviourScript::set_hidden_look_right() {
  Fill->set_color({1, 1, 1, 0});
  Background->set_color({1, 1, 1, 0});
  Background_back->set_color({0, 0, 0, 0});
  for (UiImage* plate : {Image_next, Image_prev, Image_cam, Image_pause}) {
    plate->set_color({0, 0, 0, 0});
  }
  for (UiImage* icon : {Image_next_icon, Image_prev_icon, Image_cam_icon, Image_pause_icon}) {
    icon->set_color({1, 1, 1, 0});
  }
  canvas_back->set_color({1, 1, 1, 0});
  for (UiText* hint : {Text_D, Text_A, Text_W, Text_S}) hint->set_color({1, 1, 1, 0});
  image_config->set_color({0.5f, 0.5f, 0.5f, 0});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 0});
}

}  // namespace mav
