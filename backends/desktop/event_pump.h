#pragma once

#include <chrono>

#include "backends/desktop/sdl_handles.h"
#include "engine/runtime.h"

namespace mav::desktop {

// Turns SDL's events into the engine's input: keys into the per-frame key state, mouse and touch
// into the one pointer path of the runtime (positions on the logical screen, origin bottom-left),
// wheel turns into GUI events with the "Mouse ScrollWheel" axis.
class EventPump {
 public:
  // Handles every pending event. With take_input false (a scripted run) only the window's own
  // events count. Returns false once the viewer is asked to close.
  bool pump(engine::Runtime& runtime, bool take_input);

  // Whether the window's picture was lost or changed shape since the last call (it must be drawn
  // again even when the scene looks the same).
  bool take_redraw() {
    const bool r = redraw_;
    redraw_ = false;
    return r;
  }

  // One wheel notch as the wheel axis reads it.
  static constexpr float kWheelStep = 0.1f;

  using Clock = std::chrono::steady_clock;
  // The pointer hides over the picture after this long without moving; a move shows it again.
  static constexpr std::chrono::seconds kCursorIdle{2};
  void hide_idle_cursor(Clock::time_point now);

 private:
  void handle(const SDL_Event& e, engine::Runtime& runtime);

  // The picture is the square at the left of the logical screen; the scene menu is beside it.
  static constexpr int kPictureWidth = 1080;
  Clock::time_point moved_at_ = Clock::now();
  bool over_picture_ = false;
  bool cursor_hidden_ = false;
  float wheel_rest_ = 0;  // fractions of a notch from precise wheels
  SDL_FingerID finger_ = 0;
  bool finger_down_ = false;
  bool redraw_ = true;
};

// The logical position of a point of the window's pixels (as SDL reports mouse positions once
// a logical size is set), origin bottom-left.
platform::Vec2 logical_point(float x, float y);

}  // namespace mav::desktop
