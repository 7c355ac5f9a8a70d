#include "controller/new_behaviour_script.h"

namespace mav {

void NewBehaviourScript::FinishPlayingVideo() {}

#define MAV_FINISH_STUB(suffix, player) void NewBehaviourScript::FinishPlayingVideo_##suffix(MoviePlayer&) {}
MAV_FINISH_HANDLERS(MAV_FINISH_STUB)
#undef MAV_FINISH_STUB

}  // namespace mav
