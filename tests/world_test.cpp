/*
 * Checks the controller's initial field values in a World that has not been started, and that two
 * sample references are already attached by World's constructor.
 */
#include <gtest/gtest.h>

#include "support/world.h"

namespace mav {

TEST(ControllerRecord, ConstructionValues) {
  test::World w;
  auto& c = w.c();
  EXPECT_EQ(c.scene_number, 9999);
  EXPECT_EQ(c.order_scene_number, 9999);
  EXPECT_EQ(c.angle_number, 1);
  EXPECT_EQ(c.order_angle_number, 1);
  EXPECT_EQ(c.screen_w, 1440);
  EXPECT_EQ(c.screen_h, 1080);
  EXPECT_EQ(c.subtitles_flag, 1);
  EXPECT_EQ(c.delta, 0);
  EXPECT_EQ(c.script, nullptr);
  EXPECT_NE(c.mPlayer_a, nullptr);
  EXPECT_NE(c.subtitles_F_20_2, nullptr);
}

}  // namespace mav
