#pragma once

#include <array>
#include <string_view>

#include "platform/services.h"

namespace mav::engine {

// Per-frame key and pointer state, fed by a backend's events or a script and read by the
// controller. Changes made between frames take effect when the next frame begins.
class InputState final : public platform::Input {
 public:
  bool held(platform::Key key) const override { return held_[index(key)]; }
  bool went_down(platform::Key key) const override { return down_[index(key)]; }
  bool released(platform::Key key) const override { return up_[index(key)]; }
  bool any_went_down() const override { return any_down_; }
  platform::Vec2 pointer_position() const override { return pointer_; }
  float axis(std::string_view name) const override {
    return name == "Mouse ScrollWheel" ? wheel_ : 0.0f;
  }

  void key_event(platform::Key key, bool down);
  // Some key the controller does not read went down: it still counts as "any key".
  void other_key_down() { pending_any_ = true; }
  void pointer_button_down() { pending_any_ = true; }
  void set_pointer(platform::Vec2 p) { pointer_ = p; }
  void set_wheel(float value) { wheel_ = value; }
  void begin_frame();

 private:
  static size_t index(platform::Key key) { return static_cast<size_t>(key); }

  std::array<bool, platform::kKeyCount> held_{}, down_{}, up_{};
  std::array<bool, platform::kKeyCount> next_held_{}, pending_down_{}, pending_up_{};
  bool any_down_ = false, pending_any_ = false;
  platform::Vec2 pointer_{-1, -1};
  float wheel_ = 0;
};

}  // namespace mav::engine
