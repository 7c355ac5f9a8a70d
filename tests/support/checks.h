// Small assertions shared by the controller tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/color.h"
#include "support/world.h"

namespace mav::test {

inline std::string to_string(platform::Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

// EXPECT_TRUE(color_is(w, "Fill", {1, 1, 1, 0})) names the element and both colours on failure.
inline ::testing::AssertionResult color_is(World& w, const std::string& name,
                                           platform::Color want) {
  const platform::Color got = w.node(name).color();
  if (platform::colors_equal(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << name << " is " << to_string(got) << ", expected " << to_string(want);
}

// Requests a scene the way every caller does.
inline void request_scene(World& w, int scene) {
  w.c().order_scene_number = scene;
  w.c().ChangeScene();
}

inline void request_angle(World& w, int angle) {
  w.c().order_angle_number = angle;
  w.c().ChangeAngle();
}

inline std::string clip_of(World& w, const std::string& player) {
  const platform::MovieClip* clip = w.player(player).clip();
  return clip == nullptr ? "-" : clip->name();
}

inline std::string sound_clip_of(World& w, int channel) {
  const platform::SoundClip* clip = w.sound(channel).clip();
  return clip == nullptr ? "-" : clip->name();
}

}  // namespace mav::test
