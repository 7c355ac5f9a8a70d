#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::Update() {
  const float dt = services().clock.delta_time();
  delta += dt;
  delta_scroll += dt;
  delta_key += dt;
  delta_skip += dt;

  // The bar fades 3 s after its last use. The logo and the opening have no bar: there a click
  // on the picture skips ahead instead.
  if (delta_skip > 3 && scene_number != 0 && scene_number != 9999) {
    btn_skip->set_active(true);
    set_hidden_look(HiddenLook::Fade);
  }

  DownKeyCheck();
  scroll_easing_step();
  if (fast_forward_step()) return;
  seek_tracking_step();
  room_hint_step();
  subtitles_step();
}

}  // namespace mav
