#include "app/headless.h"

#include <iostream>

#include "backends/sim/sim_media.h"
#include "engine/launch.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/script.h"

namespace mav::app {

int run_headless(const Options& options) {
  auto script = engine::load_script_file(options.script, std::cerr);
  if (!script) return 2;
  sim::SimBackend backend;
  auto loaded = engine::load_scene_reporting(options.scene, backend, std::cerr);
  if (!loaded) return 2;
  engine::MemoryStore store;
  if (!options.store.empty()) {
    const std::string message = engine::load_store_file(options.store, store);
    if (!message.empty()) std::cerr << "mav: " << message << "\n";
  }
  engine::SinkLog log([](std::string_view line) {
    std::cout << engine::log_json_line(line) << "\n" << std::flush;
  });
  engine::Runtime runtime(backend, std::move(loaded->scene), store, log);
  engine::install_scene(*loaded, runtime);
  engine::ScriptHooks hooks;
  const int status = engine::run_script(*script, runtime, std::cout, std::cerr, hooks);
  if (!options.store.empty()) {
    std::string error;
    if (!engine::save_store_file(options.store, store, error)) {
      std::cerr << "mav: the store was not saved: " << error << "\n";
      return status == 0 ? 1 : status;
    }
  }
  return status;
}

#ifndef MAV_HAVE_DESKTOP
int run_windowed(const Options&) {
  std::cerr
      << "mav: this build has no desktop engine; run a script with --headless --script FILE\n";
  return 2;
}
int restore_erased(const Options&) {
  std::cerr << "mav: this build has no desktop engine, and so no store of its own\n";
  return 2;
}
#endif

}  // namespace mav::app
