#include <gtest/gtest.h>

#include <vector>

#include "support/world.h"

namespace mav {
namespace {

using test::World;
using C = NewBehaviourScript;

// A bar that takes any value, as one without the engine's own limits would.
class LooseScrollbar final : public platform::UiScrollbar {
 public:
  float value() const override { return value_; }
  void set_value(float value) override { value_ = value; }
  void add_binding(platform::EventKind, platform::PointerHandler) override {}

 private:
  float value_ = 0;
};

TEST(MenuScrolling, PlacesThePanelFromTheBarValue) {
  struct Case {
    float value;
    float y;
    float value_after;
  };
  const std::vector<Case> cases = {
      {0, 1080, 0},
      {1, 1080 + 5400.5f, 1},
      {0.5f, 1080 + 2700.25f, 0.5f},
      // Out of range: placed for the value first, then the value is brought back.
      {-0.1f, 1080 - 540.05f, 0},
      {1.2f, 1080 + 6480.6f, 1},
  };
  World w;
  w.start();
  auto& c = w.c();
  LooseScrollbar bar;
  c.Scrollbar = &bar;
  w.node("Image_side_panel").set_position({12, 0, 3});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    bar.set_value(k.value);
    c.Scrollbar_sousa();
    const platform::Vec3 p = w.node("Image_side_panel").position();
    EXPECT_FLOAT_EQ(p.y, k.y);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_FLOAT_EQ(bar.value(), k.value_after);
  }
}

TEST(MenuScrolling, TheViewersOwnUseOfTheBarEndsAGlide) {
  World w;
  w.start();
  auto& c = w.c();
  for (auto handler : {&C::MyPointerDownUI_Scrollbar, &C::MyPointerUpUI_Scrollbar,
                       &C::MyPointerClickUI_Scrollbar, &C::MyDragUI_Scrollbar}) {
    c.order_scroll_value_flag = 1;
    (c.*handler)({});
    EXPECT_EQ(c.order_scroll_value_flag, 0);
  }
  // With the glide ended the next frame leaves the bar where the viewer put it.
  c.order_scroll_value = 1;
  c.Scrollbar->set_value(0.3f);
  w.frame();
  EXPECT_FLOAT_EQ(c.Scrollbar->value(), 0.3f);
}

}  // namespace
}  // namespace mav
