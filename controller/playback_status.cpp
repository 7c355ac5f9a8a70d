#include "controller/playback_status.h"

#include "frame/scrub_steps.h"

namespace mav {

namespace {

constexpr int kLogo = 9999;

}  // namespace

engine::PlaybackStatus playback_status(const NewBehaviourScript& c) {
  engine::PlaybackStatus s;
  s.paused = c.psuse_flag == 1;
  // Angles 1 to 4 are the first takes a to d, 5 to 8 the second takes of the same cameras.
  s.angle = c.angle_number >= 1 ? (c.angle_number - 1) % 4 : 0;
  s.scene = c.scene_number == kLogo ? engine::PlaybackStatus::kNoScene : c.scene_number;
  s.settings_open = c.config_flag == 1;
  const platform::MoviePlayer* p = c.main_player();
  const bool timed = p != nullptr && p->frame_rate() > 0 && p->frame_count() > 0;
  if (timed) {
    s.time = p->time();
    s.length = static_cast<double>(p->frame_count()) / p->frame_rate();
  }
  // The step the fast-forward takes this frame, as the frame step reckons it; the logo is
  // never scrubbed, a stopped player not moved, and one too close to an end for the step plays
  // on at its own speed.
  if (c.scene_number != kLogo) {
    if (c.hayaokuri_flag == 1) {
      if (auto step = scrub::fast_forward_step_for(c.delta_key)) s.scrub_step = *step;
    } else if (c.makimodoshi_flag == 1 && c.delta_key > scrub::kRewindAfter) {
      s.scrub_step = -scrub::kRewindStep;
    }
    if (timed &&
        (!p->is_playing() || s.time + s.scrub_step >= s.length || s.time + s.scrub_step <= 0)) {
      s.scrub_step = 0;
    }
  }
  s.scrubbing = s.scrub_step != 0;
  return s;
}

}  // namespace mav
