#pragma once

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

 private:
  void handle(const SDL_Event& e, engine::Runtime& runtime);

  float wheel_rest_ = 0;  // fractions of a notch from precise wheels
  SDL_FingerID finger_ = 0;
  bool finger_down_ = false;
  bool redraw_ = true;
};

// The logical position of a point of the window's pixels (as SDL reports mouse positions once
// a logical size is set), origin bottom-left.
platform::Vec2 logical_point(float x, float y);

}  // namespace mav::desktop
