/*
 * Generates the enter, exit and click handlers of the scene-menu buttons from MAV_MENU_BUTTONS and
 * routes them to three shared methods. Hovering changes the button's colour; a click logs its
 * name, then requests a scene and angle.
 */
#include "controller/new_behaviour_script.h"
#include "ui/menu_rows.h"

namespace mav {

// The lit button of the playing scene stays white under the pointer.
void NewBehaviourScript::menu_enter(UiImage* button) {
  if (!platform::colors_equal(button->color(), menu::kButtonLit)) {
    button->set_color(menu::kButtonHover);
  }
}

void NewBehaviourScript::menu_exit(UiImage* button) {
  if (!platform::colors_equal(button->color(), menu::kButtonLit)) {
    button->set_color(menu::kButtonIdle);
  }
}

void NewBehaviourScript::menu_click(std::string_view log_text, UiImage*, int scene, int angle,
                                    bool keeps_set) {
  services().log.write(log_text);
  // Clicks too soon after delta was last zeroed end here, already logged.
  if (!(static_cast<double>(delta) > 0.1)) return;
  order_scene_number = scene;
  // Button 4_b (scene 40, angle 2, keeps the set) clicked in scene 41 at angle 6 requests angle 6;
  // from scene 50 at angle 6 it requests 2. With an angle outside 1 to 8, the requested angle is
  // left alone.
  if (!keeps_set) {
    order_angle_number = angle;
  } else if (scene_number >= scene && scene_number <= scene + 3 && angle_number >= 5 &&
             angle_number <= 8) {
    // A scene of the row's block shows its second set: stay in that set.
    order_angle_number = angle + 4;
  } else if (angle_number >= 1 && angle_number <= 8) {
    order_angle_number = angle;
  }
  ChangeScene();
  ChangeAngle();
  delta = 0;
}

#define MAV_MENU_HANDLERS(suffix, scene, angle, keeps_set)                   \
  void NewBehaviourScript::MyPointerEnterUI_##suffix(const PointerEvent&) {  \
    menu_enter(image_btn_##suffix);                                          \
  }                                                                          \
  void NewBehaviourScript::MyPointerExitUI_##suffix(const PointerEvent&) {   \
    menu_exit(image_btn_##suffix);                                           \
  }                                                                          \
  void NewBehaviourScript::MyPointerClickUI_##suffix(const PointerEvent&) {  \
    menu_click("btn_" #suffix, image_btn_##suffix, scene, angle, keeps_set); \
  }
MAV_MENU_BUTTONS(MAV_MENU_HANDLERS)
#undef MAV_MENU_HANDLERS

}  // namespace mav
