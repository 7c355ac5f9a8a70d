#pragma once

#include <string>
#include <vector>

#include "controller/new_behaviour_script.h"
#include "engine/scene.h"

namespace mav::engine {

// One message per reference of the controller that the scene lacks or gives with the wrong kind.
std::vector<std::string> check_references(const Scene& scene);

// Fills every reference of the controller from the scene object or asset of the field's name;
// returns the same messages as check_references (and leaves such references null).
std::vector<std::string> attach_references(Scene& scene, NewBehaviourScript& controller);

// The objects the controller looks up by name, and the pictures it loads by name.
extern const char* const kSyncRotatorNames[7];
extern const char* const kControllerPictureNames[5];

// Checks what the controller expects of a scene beyond its references: the looked-up objects
// with their rotators, the pictures of the sync indicators, the pictures loaded by name and five
// sound channels.
std::vector<std::string> check_controller_needs(const Scene& scene);

}  // namespace mav::engine
