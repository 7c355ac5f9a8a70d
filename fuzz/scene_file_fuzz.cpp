// Any byte string either loads into a complete scene (every reference of the controller filled)
// or gives errors and no scene; never a crash, a hang or a partial load.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backends/sim/sim_media.h"
#include "controller/registry.h"
#include "engine/attach.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "fuzz/fuzz_check.h"

using namespace mav;

namespace {

struct NullCheck {
  template <class T>
  void operator()(std::string_view name, T*& slot) {
    fuzz::check(slot != nullptr, "a loaded scene left a reference empty", std::string(name));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sim::SimBackend backend;
  // A folder that does not exist: relative file names never resolve, absolute ones may.
  engine::LoadResult r = engine::load_scene_text(text, "/nonexistent-scene-dir", "fuzz", backend);
  if (!r.loaded) {
    fuzz::check(!r.errors.empty(), "a failed load gave no error");
    for (const std::string& e : r.errors) {
      fuzz::check(e.rfind("fuzz: ", 0) == 0, "an error does not name the file", e);
    }
    return 0;
  }
  if (!r.errors.empty()) fuzz::fail("a load gave a scene and errors", r.errors.front());
  fuzz::check(r.loaded->scene != nullptr, "a load gave no scene and no errors");
  const engine::SceneIndex index = engine::index_of(*r.loaded->scene);
  for (const std::string& e : engine::check_references(index)) {
    fuzz::fail("a loaded scene lacks a reference", e);
  }
  for (const std::string& e : engine::check_controller_needs(index)) {
    fuzz::fail("a loaded scene lacks what the controller looks up", e);
  }
  for (const engine::SceneBinding& b : r.loaded->bindings) {
    fuzz::check(r.loaded->scene->node(b.node) != nullptr, "a binding names no object", b.node);
  }

  // Installing fills every reference of the controller.
  engine::MemoryStore store;
  engine::SinkLog log([](std::string_view) {});
  engine::Runtime runtime(backend, std::move(r.loaded->scene), store, log);
  engine::install_scene(*r.loaded, runtime);
  visit_refs(runtime.controller(), NullCheck{});
  return 0;
}
