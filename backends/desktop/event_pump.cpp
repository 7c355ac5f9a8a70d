#include "backends/desktop/event_pump.h"

#include <cmath>
#include <optional>

#include "backends/desktop/window.h"

namespace mav::desktop {

namespace {

// The scene's keys, by their position on the keyboard.
std::optional<platform::Key> key_of(SDL_Scancode code) {
  using platform::Key;
  static const std::pair<SDL_Scancode, Key> keys[] = {
      {SDL_SCANCODE_D, Key::D},   {SDL_SCANCODE_A, Key::A},         {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_S, Key::S},   {SDL_SCANCODE_C, Key::C},         {SDL_SCANCODE_F, Key::F},
      {SDL_SCANCODE_P, Key::P},   {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_UP, Key::Up}, {SDL_SCANCODE_DOWN, Key::Down}};
  for (const auto& [c, k] : keys) {
    if (c == code) return k;
  }
  return std::nullopt;
}

// The recordings player's keys, by what they carry: a digit, M, a bracket are where the layout
// puts them.
std::optional<platform::Key> recordings_key_of(SDL_Keycode sym) {
  using platform::Key;
  static const std::pair<SDL_Keycode, Key> keys[] = {{SDLK_m, Key::M},
                                                     {SDLK_TAB, Key::Tab},
                                                     {SDLK_1, Key::Num1},
                                                     {SDLK_2, Key::Num2},
                                                     {SDLK_3, Key::Num3},
                                                     {SDLK_4, Key::Num4},
                                                     {SDLK_5, Key::Num5},
                                                     {SDLK_6, Key::Num6},
                                                     {SDLK_7, Key::Num7},
                                                     {SDLK_8, Key::Num8},
                                                     {SDLK_9, Key::Num9},
                                                     {SDLK_COMMA, Key::Comma},
                                                     {SDLK_PERIOD, Key::Period},
                                                     {SDLK_HOME, Key::Home},
                                                     {SDLK_END, Key::End},
                                                     {SDLK_PAGEUP, Key::PageUp},
                                                     {SDLK_PAGEDOWN, Key::PageDown},
                                                     {SDLK_LEFTBRACKET, Key::LeftBracket},
                                                     {SDLK_RIGHTBRACKET, Key::RightBracket}};
  for (const auto& [c, k] : keys) {
    if (c == sym) return k;
  }
  return std::nullopt;
}

// The viewer's own keys, by the letter they carry.
std::optional<engine::ViewerKey> viewer_key_of(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_SPACE:
      return engine::ViewerKey::Space;
    case SDLK_q:
      return engine::ViewerKey::Quit;
    case SDLK_ESCAPE:
      return engine::ViewerKey::Escape;
    default:
      return std::nullopt;
  }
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

void EventPump::hide_idle_cursor(Clock::time_point now) {
  // Hidden only in the window: a pointer that has left it shows as ever, and comes back shown,
  // since it moves.
  if (cursor_hidden_ || !over_picture_ || now - moved_at_ < kCursorIdle) return;
  SDL_ShowCursor(SDL_DISABLE);
  cursor_hidden_ = true;
}

void EventPump::handle(const SDL_Event& e, engine::Runtime& rt) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      const bool down = e.type == SDL_KEYDOWN;
      // Ctrl+Q quits wherever Q lies on the layout; no scene key is read with Ctrl.
      if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) != 0) {
        rt.viewer_key(engine::ViewerKey::Quit, down);
        return;
      }
      // The scene's keys by their position; a key in one of those positions is the scene's
      // only, whatever letter it carries, so that no key does two things on any layout.
      if (auto k = key_of(e.key.keysym.scancode)) {
        rt.input().key_event(*k, down);
      } else if (auto v = viewer_key_of(e.key.keysym.sym)) {
        rt.viewer_key(*v, down);
      } else if (auto r = recordings_key_of(e.key.keysym.sym)) {
        rt.input().key_event(*r, down);
      } else if (down) {
        rt.input().other_key_down();
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      moved_at_ = Clock::now();
      over_picture_ = e.motion.x < kPictureWidth;
      if (cursor_hidden_) {
        SDL_ShowCursor(SDL_ENABLE);
        cursor_hidden_ = false;
      }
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
