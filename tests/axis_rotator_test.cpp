#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decor/axis_rotator.h"
#include "engine/node.h"

namespace mav {
namespace {

using platform::Quat;
using platform::Vec3;

constexpr float kPi = 3.14159265358979f;

// The world direction of a local vector under the orientation q.
Vec3 rotate(Quat q, Vec3 v) {
  const Quat p{v.x, v.y, v.z, 0};
  auto mul = [](Quat a, Quat b) {
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  };
  const Quat r = mul(mul(q, p), Quat{-q.x, -q.y, -q.z, q.w});
  return {r.x, r.y, r.z};
}

// Angle turned about the depth axis, in degrees, from where the local x axis points.
float turn_about_z(Quat q) {
  const Vec3 x = rotate(q, {1, 0, 0});
  return std::atan2(x.y, x.x) * 180 / kPi;
}

TEST(AxisRotator, TurnsAtItsSpeedAboutTheDepthAxis) {
  struct Case {
    float speed;
    int frames;
    float degrees;  // expected turn, within (-180, 180]
  };
  const std::vector<Case> cases = {
      {90, 1, 1.5f}, {90, 60, 90}, {90, 100, 150}, {-90, 60, -90}, {0, 60, 0}, {45, 60, 45},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << tc.speed << " deg/s, " << tc.frames << " frames");
    engine::Node object("sync", engine::NodeKind::Object);
    AxisRotator rotator;
    rotator._angleSpeed = tc.speed;
    rotator.wake(object);
    for (int k = 0; k < tc.frames; ++k) rotator.frame_step(1.0f / 60);
    EXPECT_NEAR(turn_about_z(object.rotation()), tc.degrees, 1e-3);
    const Quat q = object.rotation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
  }
}

TEST(AxisRotator, FullTurnInFourSecondsAtDefaultSpeed) {
  engine::Node object("sync", engine::NodeKind::Object);
  AxisRotator rotator;
  EXPECT_EQ(rotator._angleSpeed, 90);
  rotator.wake(object);
  for (int k = 0; k < 240; ++k) rotator.frame_step(1.0f / 60);
  const Vec3 x = rotate(object.rotation(), {1, 0, 0});
  EXPECT_NEAR(x.x, 1, 1e-4);
  EXPECT_NEAR(x.y, 0, 1e-3);
}

TEST(AxisRotator, TiltedObjectStillTurnsAboutTheWorldAxis) {
  engine::Node object("sync", engine::NodeKind::Object);
  const float h = std::sqrt(0.5f);
  object.set_rotation({h, 0, 0, h});  // tilted 90 degrees about x: its own z axis lies along -y
  const Vec3 own_z = rotate(object.rotation(), {0, 0, 1});
  ASSERT_NEAR(own_z.y, -1, 1e-6);
  AxisRotator rotator;
  rotator.wake(object);
  rotator.frame_step(1.0f);  // 90 degrees
  // Turned about the world z axis, the object's own z axis swings from -y to +x; turning about
  // its own axis would have left it where it was.
  const Vec3 z = rotate(object.rotation(), {0, 0, 1});
  EXPECT_NEAR(z.x, 1, 1e-5);
  EXPECT_NEAR(z.y, 0, 1e-5);
  EXPECT_NEAR(z.z, 0, 1e-5);
}

TEST(AxisRotator, SpeedZeroWritesTheOrientationBackUnchanged) {
  engine::Node object("sync", engine::NodeKind::Object);
  object.set_rotation({0, 0, 0.6f, 0.8f});
  AxisRotator rotator;
  rotator._angleSpeed = 0;
  rotator.wake(object);
  rotator.frame_step(0.5f);
  EXPECT_FLOAT_EQ(object.rotation().z, 0.6f);
  EXPECT_FLOAT_EQ(object.rotation().w, 0.8f);
}

}  // namespace
}  // namespace mav
