/*
 * Locates the demo scene in the build folder and parses it anew on each call.
 */
#include "support/demo_scene.h"

#include <fstream>

namespace mav::test {

std::string demo_scene_path() { return std::string(MAV_BINARY_DIR) + "/demo/demo.scene.json"; }

nlohmann::json demo_scene_json() {
  std::ifstream in(demo_scene_path());
  return nlohmann::json::parse(in);
}

}  // namespace mav::test
