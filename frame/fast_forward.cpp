#include <array>
#include <cstdint>
#include <optional>

#include "controller/new_behaviour_script.h"
#include "frame/scrub_steps.h"
#include "scene_flow/catalogue.h"

namespace mav {

namespace {

using catalogue::kMultiPlayers;
using catalogue::kSinglePlayers;
using platform::MoviePlayer;
using platform::SoundSource;

// Player times are double; the channels take the step in single precision.
using scrub::fast_forward_step_for;
using scrub::kRewindStep;

// Channels 0 to 3 jump with the picture: to the frame shown before the jump, plus the step. Our
// players report the new frame as soon as a time is set, so the frame is read before the jump;
// read after it, the step would count twice and the sound would run ahead of the picture.
// Channel 4 keeps its own music.
void move_channels(const std::vector<SoundSource*>& sounds, std::int64_t frame, float rate,
                   float offset) {
  for (int k = 0; k < 4; ++k) {
    if (sounds[k]->is_playing()) {
      sounds[k]->set_time(static_cast<float>(frame) / rate + offset);
    }
  }
}

void advance(const std::vector<SoundSource*>& sounds, MoviePlayer* p, double step) {
  if (!p->is_playing()) return;
  // A player too close to its end plays on to it at normal speed.
  const float length = static_cast<float>(p->frame_count()) / p->frame_rate();
  if (p->time() + step >= length) return;
  const std::int64_t frame = p->frame();
  p->set_time(p->time() + step);
  move_channels(sounds, frame, p->frame_rate(), static_cast<float>(step));
}

void move_back(const std::vector<SoundSource*>& sounds, MoviePlayer* p) {
  if (!p->is_playing()) return;
  if (p->time() - kRewindStep <= 0) return;
  const std::int64_t frame = p->frame();
  p->set_time(p->time() - kRewindStep);
  move_channels(sounds, frame, p->frame_rate(), -static_cast<float>(kRewindStep));
}

// The other angles of a set take the first angle's time, so the set stays in step.
void follow(MoviePlayer* lead, std::initializer_list<MoviePlayer*> others) {
  for (MoviePlayer* p : others) {
    if (p->is_playing()) p->set_time(lead->time());
  }
}

}  // namespace

bool NewBehaviourScript::fast_forward_step() {
  const bool forward = hayaokuri_flag == 1;
  if (!forward && makimodoshi_flag != 1) return false;
  // The logo cannot be scrubbed; while a hold lasts there, the rest of the frame waits.
  if (scene_number == 9999) return true;

  const float held_for = delta_key;
  if (forward) {
    if (auto step = fast_forward_step_for(held_for)) {
      for (auto p : kSinglePlayers) advance(sounds, this->*p, *step);
      advance(sounds, mPlayer_a, *step);
      follow(mPlayer_a, {mPlayer_b, mPlayer_c, mPlayer_d});
      advance(sounds, mPlayer_a2, *step);
      follow(mPlayer_a2, {mPlayer_b2, mPlayer_c2, mPlayer_d2});
    }
  } else if (held_for > scrub::kRewindAfter) {
    for (auto p : kSinglePlayers) move_back(sounds, this->*p);
    // Every angle player moves back on its own.
    for (auto p : kMultiPlayers) move_back(sounds, this->*p);
  }

  if (held_for > 0.5f) {
    services().listener.set_volume(0);
    set_scrubbing_look();
  }
  return false;
}

void NewBehaviourScript::set_scrubbing_look() {
  Fill->set_color({1, 1, 1, 1});
  Background->set_color({1, 1, 1, 0.5f});
  Background_back->set_color({0, 0, 0, 0.5f});
  for (UiImage* plate : {Image_next, Image_prev, Image_cam, Image_pause}) {
    plate->set_color({0, 0, 0, 0});
  }
  for (UiImage* icon : {Image_next_icon, Image_prev_icon, Image_cam_icon, Image_pause_icon}) {
    icon->set_color({1, 1, 1, 0});
  }
  canvas_back->set_color({1, 1, 1, 1});
  for (UiText* hint : {Text_D, Text_A, Text_W, Text_S}) hint->set_color({1, 1, 1, 0});
  image_config->set_color({0.5f, 0.5f, 0.5f, 1});
  image_fullscreen->set_color({0.5f, 0.5f, 0.5f, 1});
}

}  // namespace mav
