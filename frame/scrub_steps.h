#pragma once

#include <optional>

namespace mav::scrub {

// Seconds of clip time one frame of rewind moves back.
inline constexpr double kRewindStep = 0.9;

// The fast-forward step grows with the hold; the bounds themselves take no step.
inline std::optional<double> fast_forward_step_for(float held_for) {
  if (held_for > 0.5f && held_for < 1.5f) return 0.9;
  if (held_for > 1.5f && held_for < 2.5f) return 1.9;
  if (held_for > 2.5f) return 3.9;
  return std::nullopt;
}

// Rewind steps once the hold passes this.
inline constexpr float kRewindAfter = 0.5f;

}  // namespace mav::scrub
