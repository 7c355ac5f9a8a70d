#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/sim/sim_media.h"
#include "controller/new_behaviour_script.h"
#include "engine/runtime.h"

namespace mav::test {

// A complete scene built in memory: every reference of the controller present, every movie clip
// 100 s at 30 fps unless lengths says otherwise, five channels with the logo sound on channel 2.
struct WorldOptions {
  std::map<std::string, double> clip_lengths;  // by clip name
  std::map<std::string, double> sound_lengths;
};

class World {
 public:
  explicit World(WorldOptions options = {});

  NewBehaviourScript& c() { return rt->controller(); }
  engine::Scene& scene() { return rt->scene(); }
  engine::Node& node(const std::string& name);
  sim::SimPlayer& player(const std::string& name);
  sim::SimSound& sound(int channel);
  sim::SimScreen& screen() { return backend.sim_screen(); }

  void start() { rt->start(); }
  void frame(float dt = 1.0f / 60) { rt->frame(dt); }
  void frames(int n, float dt = 1.0f / 60) {
    for (int k = 0; k < n; ++k) frame(dt);
  }

  sim::SimBackend backend;
  engine::MemoryStore store;
  std::vector<std::string> log;
  engine::SinkLog logger{[this](std::string_view line) { log.emplace_back(line); }};
  std::unique_ptr<engine::Runtime> rt;
};

}  // namespace mav::test
