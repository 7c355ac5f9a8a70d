#pragma once

namespace mav::platform {

// Components run from 0 to 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// Colours read back from a renderer drift by rounding, so equality is approximate.
inline bool colors_equal(const Color& x, const Color& y) {
  const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// Unit quaternion.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
};

}  // namespace mav::platform
