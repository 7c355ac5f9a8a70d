#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace mav::test {

// The demo scene as the build writes it, for tests that load a complete scene file.
std::string demo_scene_path();
nlohmann::json demo_scene_json();

}  // namespace mav::test
