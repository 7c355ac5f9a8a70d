#pragma once

#include "controller/new_behaviour_script.h"
#include "engine/playback_status.h"

namespace mav {

// The production's playback as the engine shows it on screen: pause, camera, scrubbing, the
// settings panel and the followed player's time. The engine adds what it knows itself (the
// screen mode, the frame time, the store's erasures).
engine::PlaybackStatus playback_status(const NewBehaviourScript& controller);

}  // namespace mav
