#pragma once

#include "platform/color.h"
#include "platform/ui.h"

namespace mav {

// Turns its object about a fixed world axis at a set number of degrees per second.
class AxisRotator : public platform::Component {
 public:
  float _angleSpeed = 90;

  void wake(platform::SceneTransform& transform) override { _transform = &transform; }
  void frame_step(float elapsed_seconds) override;

 private:
  platform::Vec3 _axis{0, 0, 1};
  platform::SceneTransform* _transform = nullptr;
};

}  // namespace mav
