/*
 * Handles the pointer over the playing picture's control bar: the skip button, the seek areas and
 * the next, previous, camera and pause buttons. Entering an area repaints the whole bar in its
 * shown look and then highlights the button concerned; clicks on the four buttons are passed to
 * the matching key methods. The handlers share delta_skip, which enter and exit set back to 0
 * whenever they act.
 */
#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

// The logo and the opening have no control bar: a click on the picture skips them instead.
bool has_control_bar(int scene) { return scene != 0 && scene != 9999; }

// The scenes in which the camera has another angle to switch to.
bool has_camera_choice(int scene) {
  // Both ends of each range count: 43 has a choice and 44 has none.
  return (scene >= 40 && scene <= 43) || (scene >= 60 && scene <= 63) ||
         (scene >= 110 && scene <= 113) || scene == 120 || (scene >= 125 && scene <= 128);
}

}  // namespace

void NewBehaviourScript::MyPointerClickUI_skip(const PointerEvent&) {
  if (!debounce_accepts()) {
    delta = 0;
    return;
  }
  // Skipping steps from 9999 to 0 and from 0 to 1. In other scenes the click requests no scene; it
  // hides the skip button and shows the bar.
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
  // This must follow set_shown_look(), which repaints every plate, icon and hint and would wipe
  // out the highlight.
  set_button_highlight(Image_next, Image_next_icon, Text_D);
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerExitUI_next(const PointerEvent&) {
  // Leaving this button or the previous one hides the whole bar at once, whereas leaving the seek,
  // camera or pause area keeps the current look. There is no scene check on the way out.
  set_hidden_look(HiddenLook::Fade);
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
  set_hidden_look(HiddenLook::Fade);
  delta_skip = 0;
}

void NewBehaviourScript::MyPointerClickUI_prev(const PointerEvent&) { A_key(); }

void NewBehaviourScript::MyPointerEnterUI_cam(const PointerEvent&) {
  if (!has_control_bar(scene_number)) return;
  set_shown_look();
  // In a scene without a choice, such as 50, the bar still appears but the camera button keeps its
  // plain shown look.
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

}  // namespace mav
