#include "decor/axis_rotator.h"

#include <cmath>

namespace mav {

void AxisRotator::frame_step(float elapsed_seconds) {
  if (_transform == nullptr) return;  // not woken: its object was never active
  const float angle = _angleSpeed * elapsed_seconds;
  const float half = angle * 0.5f * 3.14159265358979323846f / 180.0f;
  const float len = std::sqrt(_axis.x * _axis.x + _axis.y * _axis.y + _axis.z * _axis.z);
  const float s = std::sin(half) / len;
  const platform::Quat inc{_axis.x * s, _axis.y * s, _axis.z * s, std::cos(half)};
  const platform::Quat c = _transform->rotation();
  // Increment on the left: the turn is about the world axis, not the object's own.
  _transform->set_rotation({inc.w * c.x + inc.x * c.w + inc.y * c.z - inc.z * c.y,
                            inc.w * c.y + inc.y * c.w + inc.z * c.x - inc.x * c.z,
                            inc.w * c.z + inc.z * c.w + inc.x * c.y - inc.y * c.x,
                            inc.w * c.w - inc.x * c.x - inc.y * c.y - inc.z * c.z});
}

}  // namespace mav
