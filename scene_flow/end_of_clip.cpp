#include <array>

#include "controller/new_behaviour_script.h"

namespace mav {

namespace {

// What follows a scene when its clip ends. Rows with an angle start a scene afresh; the others
// are the passes of a looping family, which keep the viewer's angle.
struct Successor {
  int playing;
  int next;
  bool with_angle;
};

constexpr std::array<Successor, 28> kSuccessors = {{
    {9999, 0, true},   {0, 1, true},      {10, 1, true},     {130, 1, true},    {20, 40, true},
    {40, 43, false},   {42, 43, false},   {43, 42, false},   {50, 60, true},    {60, 63, false},
    {62, 63, false},   {63, 62, false},   {70, 80, true},    {80, 83, false},   {82, 83, false},
    {83, 82, false},   {90, 95, true},    {95, 98, false},   {97, 98, false},   {98, 97, false},
    {100, 110, true},  {110, 113, false}, {112, 113, false}, {113, 112, false}, {120, 125, true},
    {125, 128, false}, {127, 128, false}, {128, 127, false},
}};

const Successor* successor_of(int scene) {
  for (const Successor& s : kSuccessors) {
    if (s.playing == scene) return &s;
  }
  return nullptr;
}

}  // namespace

void NewBehaviourScript::FinishPlayingVideo() {
  // The players of a set end together: only the first of their notifications moves on.
  if (!(static_cast<double>(delta) > 0.2)) return;
  const Successor* next = successor_of(scene_number);
  if (next == nullptr) {
    delta = 0;
    return;
  }
  order_scene_number = next->next;
  if (next->with_angle) order_angle_number = 1;
  ChangeScene();
  delta = 0;
}

#define MAV_FINISH_HANDLER(suffix, player)                             \
  void NewBehaviourScript::FinishPlayingVideo_##suffix(MoviePlayer&) { \
    if (!(static_cast<double>(delta) > 0.1)) return;                   \
    services().log.write("動画終了" #suffix);                          \
    FinishPlayingVideo();                                              \
    delta = 0;                                                         \
  }
MAV_FINISH_HANDLERS(MAV_FINISH_HANDLER)
#undef MAV_FINISH_HANDLER

}  // namespace mav
