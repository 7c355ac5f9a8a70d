#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend.h"
#include "engine/scene.h"
#include "platform/ui.h"

namespace mav::engine {

class Runtime;

// A binding the scene itself makes, by handler name; it is installed before the controller's
// start-up wires its own, so it stays in front of them.
struct SceneBinding {
  std::string node;
  platform::EventKind kind;
  std::string handler;
};

struct LoadedScene {
  std::unique_ptr<Scene> scene;
  std::map<std::string, int> presets;  // watched flags the scene supplies
  std::vector<SceneBinding> bindings;
};

// Either a complete scene or every problem found, each with the file and JSON path.
struct LoadResult {
  std::unique_ptr<LoadedScene> loaded;
  std::vector<std::string> errors;
};

LoadResult load_scene_file(const std::string& path, Backend& backend);
// base_dir resolves the files the scene names; label prefixes the messages.
LoadResult load_scene_text(std::string_view text, const std::string& base_dir,
                           const std::string& label, Backend& backend);

// A production's id, which names its store: 1 to 64 of A-Z a-z 0-9 . _ -.
bool is_production_id(std::string_view id);
// The id a scene file gives, "" when it gives none or cannot be read: enough to find the
// production's store without loading the scene.
std::string read_production_id(const std::string& path);

// Gives the controller of the runtime its references, presets and the scene's own bindings.
// The scene must come from a successful load (so nothing can be missing).
void install_scene(LoadedScene& loaded, Runtime& runtime);

}  // namespace mav::engine
