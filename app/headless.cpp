/*
 * Plays a scene from a script on the simulated backend, with no window. The script, scene and
 * store are loaded first, then a Runtime built on them is driven by run_script, whose output and
 * the JSON log lines share stdout. A signal handler and a frame hook share one flag, so a stop
 * request leaves the script by exception and still reaches the saving of the store.
 */
#include "app/headless.h"

#include <signal.h>

#include <atomic>
#include <iostream>

#include "backends/sim/sim_media.h"
#include "engine/exit_status.h"
#include "engine/launch.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/script.h"

namespace mav::app {

namespace {

// The signal that asked the run to stop (SIGTERM, SIGINT or SIGHUP), or 0: the run stops before
// its next frame and still saves its store.
std::atomic<int> g_signal{0};

void on_signal(int s) { g_signal = s; }

// Carries no data, since the signal's number stays in g_signal.
struct Stopped {};

class StopOnSignal final : public engine::ScriptHooks {
 public:
  void before_frame(engine::Runtime&) override {
    if (g_signal != 0) throw Stopped{};
  }
};

}  // namespace

int run_headless(const Options& options) {
  auto script = engine::load_script_file(options.script, std::cerr);
  if (!script) return exit_status::kBadInput;
  sim::SimBackend backend;
  auto loaded = engine::load_scene_reporting(options.scene, backend, std::cerr);
  if (!loaded) return exit_status::kBadInput;
  engine::MemoryStore store;
  bool writable = true;
  if (!options.store.empty()) {
    const std::string message = engine::load_store_file(options.store, store, writable);
    if (!message.empty()) std::cerr << "mav: " << message << "\n";
  }
  engine::SinkLog log([](std::string_view line) {
    std::cout << engine::log_json_line(line) << "\n" << std::flush;
  });
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // Installed after loading, so until here these signals keep the disposition the process started
  // with.
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
  engine::Runtime runtime(backend, std::move(loaded->scene), store, log);
  engine::install_scene(*loaded, runtime);
  StopOnSignal hooks;
  int status = exit_status::kSuccess;
  try {
    status = engine::run_script(*script, runtime, std::cout, std::cerr, hooks);
  } catch (const Stopped&) {
    // The shell's convention for a signal: SIGTERM (15) gives 143, SIGINT (2) gives 130.
    status = 128 + g_signal;
  }
  if (!options.store.empty()) {
    // Used when writable is false, as save_store_file then isn't called to set a message.
    std::string error = options.store + " is not a regular file";
    // A path that is not a regular file is left untouched; only changes are lost.
    const bool saved =
        writable ? engine::save_store_file(options.store, store, error) : store.generation() == 0;
    if (!saved) {
      std::cerr << "mav: the store was not saved: " << error << "\n";
      // A failed or stopped run keeps its own status.
      if (status == exit_status::kSuccess) status = exit_status::kStoreNotSaved;
    }
  }
  return status;
}

#ifndef MAV_HAVE_DESKTOP
int run_windowed(const Options&) {
  std::cerr
      << "mav: this build has no desktop engine; run a script with --headless --script FILE\n";
  return exit_status::kBadInput;
}
int restore_erased(const Options&) {
  std::cerr << "mav: this build has no desktop engine, and so no store of its own\n";
  return 2;
}
#endif

}  // namespace mav::app
