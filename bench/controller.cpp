// The controller on the simulated engine, timed with Google Benchmark: the per-frame update of
// a playing four-angle family, and a scene change (the room to a family and back).
//
// Usage: controller --scene FILE [Google Benchmark's options]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "backends/sim/sim_media.h"
#include "controller/new_behaviour_script.h"
#include "engine/launch.h"
#include "engine/runtime.h"

namespace {

using namespace mav;

std::string g_scene;

// The demo scene started on the simulated engine, past the logo.
struct Viewer {
  sim::SimBackend backend;
  engine::MemoryStore store;
  engine::SinkLog log{[](std::string_view) {}};
  std::unique_ptr<engine::Runtime> rt;

  Viewer() {
    auto loaded = engine::load_scene_reporting(g_scene, backend, std::cerr);
    if (!loaded) throw std::runtime_error("the scene did not load");
    rt = std::make_unique<engine::Runtime>(backend, std::move(loaded->scene), store, log);
    engine::install_scene(*loaded, *rt);
    rt->start();
    for (int k = 0; k < 10; ++k) rt->frame(1.0f / 60);
  }
  void go_to(int scene) {
    rt->controller().order_scene_number = scene;
    rt->controller().ChangeScene();
  }
};

void FrameUpdateInAFamily(benchmark::State& state) {
  Viewer v;
  v.go_to(40);
  if (v.rt->controller().scene_number != 40) state.SkipWithError("the family did not start");
  for (auto _ : state) v.rt->frame(1.0f / 60);
}
BENCHMARK(FrameUpdateInAFamily)->Unit(benchmark::kMicrosecond);

void SceneChange(benchmark::State& state) {
  Viewer v;
  bool family = false;
  for (auto _ : state) {
    family = !family;
    v.go_to(family ? 40 : 1);
    v.rt->frame(1.0f / 60);
  }
  if (v.rt->controller().scene_number != (family ? 40 : 1)) state.SkipWithError("no change");
}
BENCHMARK(SceneChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--scene") == 0 && k + 1 < argc) {
      g_scene = argv[k + 1];
      for (int j = k; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  }
  if (g_scene.empty()) {
    std::fprintf(stderr, "usage: controller --scene FILE [benchmark options]\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
