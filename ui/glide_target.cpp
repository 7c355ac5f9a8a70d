#include <array>

#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

struct GlideTarget {
  int scene;
  float value;
};

// Row k of the menu below the room's sits at 1 - 0.085 k, reckoned in single precision like the
// bar's own value.
constexpr float row_value(int k) { return 1.0f - 0.085f * static_cast<float>(k); }

constexpr std::array<GlideTarget, 15> kGlideTargets = {{
    {1, 1},
    {10, 1},
    {20, row_value(1)},
    {40, row_value(2)},
    {50, row_value(3)},
    {60, row_value(4)},
    {70, row_value(5)},
    {80, row_value(6)},
    {90, row_value(7)},
    {95, row_value(8)},
    {100, row_value(9)},
    {110, row_value(10)},
    {120, row_value(11)},
    {125, 0},
    {130, 0},
}};

}  // namespace

void NewBehaviourScript::Scrollbar_jidou_sousa() {
  for (const GlideTarget& target : kGlideTargets) {
    if (target.scene == order_scene_number) {
      order_scroll_value = target.value;
      order_scroll_value_flag = 1;
      return;
    }
  }
  // Variants and numbers without a scene leave a running glide heading where it was.
}

}  // namespace mav
