#include <charconv>

#include "controller/new_behaviour_script.h"

namespace mav {

using platform::Key;

void NewBehaviourScript::DownKeyCheck() {
  const platform::Input& in = services().input;

  // A hold is engaged only in a frame in which something went down, so a hold cleared by a
  // scene change stays off until the next press.
  if (in.any_went_down()) {
    for (Key key : {Key::D, Key::Right}) {
      if (in.held(key)) {
        delta_key = 0;
        hayaokuri_flag = 1;
      }
    }
    for (Key key : {Key::A, Key::Left}) {
      if (in.held(key)) {
        delta_key = 0;
        makimodoshi_flag = 1;
      }
    }

    // One command per frame; the scene keys act on their release instead.
    if (in.went_down(Key::A) || in.went_down(Key::Left)) {
    } else if (in.went_down(Key::D) || in.went_down(Key::Right)) {
    } else if (in.went_down(Key::W) || in.went_down(Key::Up)) {
      W_key();
    } else if (in.went_down(Key::S)) {
      S_key();
    } else if (in.went_down(Key::Down)) {
      S_key();
    } else if (in.went_down(Key::C)) {
      C_key();
    } else if (in.went_down(Key::F)) {
      F_key();
    } else if (in.went_down(Key::P)) {
      services().store.delete_all();
    }
  }

  if (in.released(Key::D)) release_scene_key(true);
  if (in.released(Key::Right)) release_scene_key(true);
  if (in.released(Key::A)) release_scene_key(false);
  if (in.released(Key::Left)) release_scene_key(false);
}

void NewBehaviourScript::release_scene_key(bool next) {
  const float held_for = delta_key;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, held_for);
  services().log.write(std::string_view(text, written.ptr - text));

  if (next) {
    hayaokuri_flag = 0;
  } else {
    makimodoshi_flag = 0;
  }
  delta_key = 0;

  // A tap runs the scene command; a hold has already moved the picture and muted the sound.
  if (held_for < 0.5f) {
    // Another key pressed during a hold restarts the hold time, so a long hold, muted by its
    // scrubbing, can end looking like a tap; the sound it muted must still come back.
    if (services().listener.volume() == 0) services().listener.set_volume(1);
    main_panel_reset();
    if (next) {
      D_key();
    } else {
      A_key();
    }
  } else {
    services().listener.set_volume(1);
    main_panel_reset();
  }
}

}  // namespace mav
