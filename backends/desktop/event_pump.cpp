#include "backends/desktop/event_pump.h"

#include <cmath>
#include <optional>

#include "backends/desktop/window.h"

namespace mav::desktop {

namespace {

std::optional<platform::Key> key_of(SDL_Scancode code) {
  using platform::Key;
  static const std::pair<SDL_Scancode, Key> keys[] = {
      {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_S, Key::S},
      {SDL_SCANCODE_C, Key::C},
      {SDL_SCANCODE_F, Key::F},
      {SDL_SCANCODE_P, Key::P},
      {SDL_SCANCODE_RIGHT, Key::Right},
      {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_UP, Key::Up},
      {SDL_SCANCODE_DOWN, Key::Down},
      {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_Q, Key::Q},
      {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_M, Key::M},
      {SDL_SCANCODE_TAB, Key::Tab},
      {SDL_SCANCODE_1, Key::Num1},
      {SDL_SCANCODE_2, Key::Num2},
      {SDL_SCANCODE_3, Key::Num3},
      {SDL_SCANCODE_4, Key::Num4},
      {SDL_SCANCODE_5, Key::Num5},
      {SDL_SCANCODE_6, Key::Num6},
      {SDL_SCANCODE_7, Key::Num7},
      {SDL_SCANCODE_8, Key::Num8},
      {SDL_SCANCODE_9, Key::Num9},
      {SDL_SCANCODE_COMMA, Key::Comma},
      {SDL_SCANCODE_PERIOD, Key::Period},
      {SDL_SCANCODE_HOME, Key::Home},
      {SDL_SCANCODE_END, Key::End},
      {SDL_SCANCODE_PAGEUP, Key::PageUp},
      {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
      {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
      {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket}};
  for (const auto& [c, k] : keys) {
    if (c == code) return k;
  }
  return std::nullopt;
}

}  // namespace

platform::Vec2 logical_point(float x, float y) {
  // The centre of the pixel, flipped so that y runs upward.
  return {x + 0.5f, static_cast<float>(kLogicalHeight) - (y + 0.5f)};
}

bool EventPump::pump(engine::Runtime& runtime, bool take_input) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      open = false;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
         e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)) {
      redraw_ = true;
    }
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) redraw_ = true;
    if (take_input) handle(e, runtime);
  }
  return open;
}

void EventPump::handle(const SDL_Event& e, engine::Runtime& rt) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      const bool down = e.type == SDL_KEYDOWN;
      if (auto k = key_of(e.key.keysym.scancode)) {
        rt.input().key_event(*k, down);
      } else if (down) {
        rt.input().other_key_down();
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      rt.pointer_move(
          logical_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button != SDL_BUTTON_LEFT) {
        // Any button counts as a press of "a pointer button"; only the left one acts.
        if (down) rt.input().pointer_button_down();
        return;
      }
      rt.pointer_move(
          logical_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      if (down) {
        rt.pointer_press();
      } else {
        rt.pointer_release();
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      float turn = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turn = -turn;
      wheel_rest_ += turn;
      // One GUI event per whole notch; the rest of a precise wheel's turn waits for more.
      while (std::fabs(wheel_rest_) >= 1) {
        const float sign = wheel_rest_ > 0 ? 1.0f : -1.0f;
        rt.queue_wheel(sign * kWheelStep);
        wheel_rest_ -= sign;
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The first finger down is the pointer until it lifts; SDL gives finger positions as
      // fractions of the logical screen.
      if (e.type == SDL_FINGERDOWN && !finger_down_) {
        finger_down_ = true;
        finger_ = e.tfinger.fingerId;
      } else if (!finger_down_ || e.tfinger.fingerId != finger_) {
        return;
      }
      const platform::Vec2 p{e.tfinger.x * kLogicalWidth,
                             static_cast<float>(kLogicalHeight) * (1 - e.tfinger.y)};
      rt.pointer_move(p);
      if (e.type == SDL_FINGERDOWN) rt.pointer_press();
      if (e.type == SDL_FINGERUP) {
        rt.pointer_release();
        finger_down_ = false;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace mav::desktop
