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
  // The step the fast-forward takes this frame, as the frame step reckons it; the logo is
  // never scrubbed.
  if (c.scene_number != kLogo) {
    if (c.hayaokuri_flag == 1) {
      if (auto step = scrub::fast_forward_step_for(c.delta_key)) s.scrub_step = *step;
    } else if (c.makimodoshi_flag == 1 && c.delta_key > scrub::kRewindAfter) {
      s.scrub_step = -scrub::kRewindStep;
    }
  }
  s.scrubbing = s.scrub_step != 0;
  if (const platform::MoviePlayer* p = c.main_player(); p != nullptr && p->frame_rate() > 0) {
    s.time = p->time();
    s.length = static_cast<double>(p->frame_count()) / p->frame_rate();
  }
  return s;
}

}  // namespace mav
