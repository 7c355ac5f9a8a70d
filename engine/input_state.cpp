#include "engine/input_state.h"

namespace mav::engine {

void InputState::key_event(platform::Key key, bool down) {
  const size_t k = index(key);
  if (down) {
    if (!next_held_[k]) pending_down_[k] = true;
    pending_any_ = true;
  } else if (next_held_[k] || pending_down_[k]) {
    pending_up_[k] = true;
  }
  next_held_[k] = down;
}

void InputState::begin_frame() {
  for (size_t k = 0; k < held_.size(); ++k) {
    down_[k] = pending_down_[k];
    up_[k] = pending_up_[k];
    // A key pressed and let go between two frames is still held in the frame it went down.
    held_[k] = next_held_[k] || pending_down_[k];
    pending_down_[k] = pending_up_[k] = false;
  }
  any_down_ = pending_any_;
  pending_any_ = false;
}

}  // namespace mav::engine
