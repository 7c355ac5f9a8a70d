#include "app/headless.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "backends/sim/sim_media.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/script.h"

namespace mav::app {

namespace {

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

}  // namespace

int run_headless(const Options& options) {
  std::string text;
  if (!read_file(options.script, text)) {
    std::cerr << "mav: cannot read the script " << options.script << "\n";
    return 2;
  }
  std::vector<std::string> errors;
  auto script = engine::parse_script(text, errors);
  if (!script) {
    for (const auto& e : errors) std::cerr << e << "\n";
    return 2;
  }
  sim::SimBackend backend;
  auto result = engine::load_scene_file(options.scene, backend);
  if (!result.loaded) {
    for (const auto& e : result.errors) std::cerr << e << "\n";
    std::cerr << "mav: the scene was not loaded (" << result.errors.size() << " problem"
              << (result.errors.size() == 1 ? "" : "s") << ")\n";
    return 2;
  }
  engine::MemoryStore store;
  if (!options.store.empty()) {
    const std::string message = engine::load_store_file(options.store, store);
    if (!message.empty()) std::cerr << "mav: " << message << "\n";
  }
  engine::SinkLog log([](std::string_view line) {
    std::cout << engine::log_json_line(line) << "\n" << std::flush;
  });
  engine::Runtime runtime(backend, std::move(result.loaded->scene), store, log);
  engine::install_scene(*result.loaded, runtime);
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
#endif

}  // namespace mav::app
