#include <array>

#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

using C = NewBehaviourScript;

// Scenes [first, last] and the player whose position they show.
struct MainPlayer {
  int first, last;
  platform::MoviePlayer* C::*player;
};

constexpr std::array<MainPlayer, 15> kMainPlayers = {{
    {1, 1, &C::VideoPlayer_0},
    {10, 10, &C::VideoPlayer_1},
    {20, 20, &C::VideoPlayer_2},
    {40, 42, &C::mPlayer_a},
    {50, 50, &C::VideoPlayer_5},
    {60, 62, &C::mPlayer_a},
    {70, 70, &C::VideoPlayer_7},
    {80, 82, &C::mPlayer_a},
    {90, 90, &C::VideoPlayer_9},
    {95, 97, &C::mPlayer_a},
    {100, 100, &C::VideoPlayer_10},
    {110, 112, &C::mPlayer_a},
    {120, 120, &C::mPlayer_a},
    {125, 127, &C::mPlayer_a},
    {130, 130, &C::VideoPlayer_13},
}};

}  // namespace

NewBehaviourScript::MoviePlayer* NewBehaviourScript::main_player() const {
  for (const MainPlayer& entry : kMainPlayers) {
    if (entry.first <= scene_number && scene_number <= entry.last) return this->*entry.player;
  }
  // The second-take variants, and every number without a player of its own.
  return mPlayer_a2;
}

void NewBehaviourScript::seek_tracking_step() {
  const MoviePlayer* player = main_player();
  a = static_cast<float>(player->frame_count());
  b = static_cast<float>(player->frame());
  // A player without a clip has no frames: the bar then rests at the start.
  c = a > 0 ? b / a : 0.0f;
  timeSlider->set_value(c);
}

void NewBehaviourScript::room_hint_step() {
  obj_daimei->set_active(false);
  if (!Image_s0_room->active()) {
    guide->set_color({1, 0.9924793f, 0.6273585f, 0});
    image_click->set_color({1, 1, 0.75f, 0});
    return;
  }
  // Once the last scene has been watched the room needs no hint.
  if (Panel_over_20_flag != 0) return;

  // The hint pulses while the bar is away, or the pointer is off the picture's controls.
  const platform::Vec2 p = services().input.pointer_position();
  const bool in_bottom_strip = 0 < p.x && p.x < 1080 && 0 < p.y && p.y < 100;
  const bool off_picture = p.x < 0 || p.x > 1080 || p.y < 0 || p.y > 1080;
  const bool hint_shown = btn_skip->active() || in_bottom_strip || off_picture;

  if (i < 200) {
    i += 1;
    guide_alpha = i * 0.005f;
    guide->set_color({1, 0.9924793f, 0.6273585f, guide_alpha});
    image_click->set_color({1, 1, 1, hint_shown ? guide_alpha : 0});
  } else {
    i = 0;
  }
}

}  // namespace mav
