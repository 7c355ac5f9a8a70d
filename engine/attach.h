#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/new_behaviour_script.h"
#include "engine/scene.h"

namespace mav::engine {

// What a scene holds by name, whether built or still being read from a file.
struct SceneIndex {
  std::function<bool(std::string_view)> has_movie_clip, has_sound_clip, has_player, has_picture;
  // The kind of the object of that name, or none.
  std::function<std::optional<NodeKind>(std::string_view)> node_kind;
  // Whether the object of that name carries a rotator.
  std::function<bool(std::string_view)> has_rotator;
  size_t sound_channels = 0;
};

SceneIndex index_of(const Scene& scene);

// One message per reference of the controller that the scene lacks or gives with the wrong kind.
std::vector<std::string> check_references(const SceneIndex& scene);

// Fills every reference of the controller from the scene object or asset of the field's name;
// returns the same messages as check_references (and leaves such references null).
std::vector<std::string> attach_references(Scene& scene, NewBehaviourScript& controller);

// The objects the controller looks up by name, and the pictures it loads by name.
extern const char* const kSyncRotatorNames[7];
extern const char* const kControllerPictureNames[5];

// Checks what the controller expects of a scene beyond its references: the looked-up objects
// with their rotators, the pictures of the sync indicators, the pictures loaded by name and five
// sound channels.
std::vector<std::string> check_controller_needs(const SceneIndex& scene);

}  // namespace mav::engine
