#include "backends/desktop/desktop_app.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "backends/desktop/desktop_backend.h"
#include "backends/desktop/disk_store.h"
#include "backends/desktop/event_pump.h"
#include "backends/desktop/scene_renderer.h"
#include "backends/desktop/sdl_handles.h"
#include "backends/desktop/text.h"
#include "backends/desktop/thread_latency.h"
#include "backends/desktop/window.h"
#include "engine/exit_status.h"
#include "engine/launch.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/script.h"

extern "C" {
#include <libavutil/log.h>
}

namespace mav::desktop {

namespace {

using Clock = std::chrono::steady_clock;

// The signal (SIGTERM, SIGINT or SIGHUP) that asked the run to end, or 0: the run ends at the
// next frame, flushes the store and exits with 128 + the signal's number.
std::atomic<int> g_signal{0};

void on_signal(int s) { g_signal = s; }

void catch_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

void say(const std::string& line) {
  const std::string out = "mav: " + line + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

// Thrown out of a scripted run when the window is closed or a signal asks the viewer to stop.
struct StopRequested {};

// How long a view may wait for a picture still being decoded: in a window, a little, so that a
// seek shows its target frame rather than a stale one without holding the frame up; in a
// scripted run, until it is there, so that screenshots show exactly the frame for the time.
constexpr auto kWindowWait = std::chrono::milliseconds(12);
constexpr auto kScriptWait = std::chrono::seconds(5);

class DesktopHooks final : public engine::ScriptHooks {
 public:
  DesktopHooks(EventPump& pump, SceneRenderer& renderer, SDL_Renderer* sdl)
      : pump_(pump), renderer_(renderer), sdl_(sdl) {}

  void before_frame(engine::Runtime& rt) override {
    if (!pump_.pump(rt, false) || g_signal != 0) throw StopRequested{};
  }
  void after_frame(engine::Runtime& rt) override {
    if (renderer_.draw(rt.scene(), Clock::now() + kScriptWait, pump_.take_redraw())) {
      SDL_RenderPresent(sdl_);
    }
  }
  bool command(const engine::ScriptCommand& c, engine::Runtime& rt, std::string& error) override {
    if (c.verb != "screenshot") return ScriptHooks::command(c, rt, error);
    return renderer_.screenshot(rt.scene(), Clock::now() + kScriptWait, c.args.at(0), error);
  }

 private:
  EventPump& pump_;
  SceneRenderer& renderer_;
  SDL_Renderer* sdl_;
};

// The sound device, or none. Without a sound card libasound and OpenAL write their own complaints
// straight to stderr; the viewer says it once, clearly, instead.
std::unique_ptr<AudioDevice> open_audio() {
  std::string warning;
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
  auto device = AudioDevice::open_default([&](std::string m) { warning = std::move(m); });
  std::fflush(stderr);
  if (saved >= 0) {
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
  if (!warning.empty()) say(warning);
  return device;
}

int play(engine::Runtime& rt, EventPump& pump, SceneRenderer& renderer, Window& window,
         DesktopScreen& screen) {
  ask_for_short_slices();
  Clock::time_point last = Clock::now();
  while (g_signal == 0) {
    const Clock::time_point start = Clock::now();
    if (!pump.pump(rt, true)) break;
    // The frame's elapsed time; a long stall (a dragged window) counts as a short one.
    const float dt = std::min(std::chrono::duration<float>(start - last).count(), 0.25f);
    last = start;
    rt.frame(dt);
    if (rt.hosted().quit_requested()) break;
    // A frame that looks as the last one is not drawn again: the screen already shows it.
    if (renderer.draw(rt.scene(), Clock::now() + kWindowWait, pump.take_redraw())) {
      SDL_RenderPresent(window.renderer());
    }
    const int cap = screen.frame_cap();
    if (cap > 0) std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / cap));
  }
  return 0;
}

}  // namespace

int run_desktop(const DesktopOptions& options) {
  // FFmpeg's own complaints about damaged files would flood the log; the viewer reports what
  // matters itself.
  av_log_set_level(AV_LOG_FATAL);
  catch_signals();

  std::optional<engine::Script> script;
  if (!options.script.empty()) {
    script = engine::load_script_file(options.script, std::cerr);
    if (!script) return exit_status::kBadInput;
  }

  std::unique_ptr<AudioDevice> audio = options.silent ? AudioDevice::silent() : open_audio();
  DesktopBackend backend(std::move(audio), say);
  std::unique_ptr<engine::LoadedScene> loaded;
  std::optional<HostedScene> hosted;
  if (options.host) {
    hosted = options.host(backend);
    if (!hosted) return exit_status::kBadInput;
  } else {
    loaded = engine::load_scene_reporting(options.scene, backend, std::cerr);
    if (!loaded) return exit_status::kBadInput;
  }
  engine::Scene& scene = hosted ? *hosted->scene : *loaded->scene;

  std::unique_ptr<SdlLibrary> sdl;
  std::unique_ptr<Window> window;
  try {
    sdl = std::make_unique<SdlLibrary>();
    window = std::make_unique<Window>(WindowOptions{false, options.hidden, true});
    say("drawing with " + window->renderer_name());
  } catch (const std::exception& e) {
    say(e.what());
    return exit_status::kBadInput;
  }
  TextRenderer text(scene.text_style.font);
  if (std::string error; !text.usable(error)) {
    say(error);
    return exit_status::kBadInput;
  }

  std::unique_ptr<engine::MemoryStore> store;
  std::string store_path = options.store;
  if (store_path.empty() && !script && hosted) {
    store_path = hosted->store;
  } else if (store_path.empty() && !script) {
    store_path = default_store_path(options.scene);
    if (store_path.empty()) say("no home folder: the settings are not kept after this run");
  }
  if (store_path.empty()) {
    store = std::make_unique<engine::MemoryStore>();
  } else {
    store = std::make_unique<DiskStore>(store_path, say);
  }

  engine::SinkLog log([&](std::string_view line) {
    if (script) {
      std::cout << engine::log_json_line(line) << "\n" << std::flush;
    } else {
      std::string out(line);
      out += "\n";
      std::fwrite(out.data(), 1, out.size(), stderr);
      std::fflush(stderr);
    }
  });

  int status = 0;
  {
    backend.desktop_screen().attach(window.get());
    std::unique_ptr<engine::Runtime> runtime;
    if (hosted) {
      runtime = std::make_unique<engine::Runtime>(backend, std::move(hosted->scene), *store, log,
                                                  hosted->controller);
    } else {
      runtime = std::make_unique<engine::Runtime>(backend, std::move(loaded->scene), *store, log);
      engine::install_scene(*loaded, *runtime);
    }
    engine::Runtime& rt = *runtime;
    SceneRenderer renderer(window->renderer(), text);
    EventPump pump;
    if (script) {
      DesktopHooks hooks(pump, renderer, window->renderer());
      try {
        status = engine::run_script(*script, rt, std::cout, std::cerr, hooks);
      } catch (const StopRequested&) {
        status = 0;
      }
    } else {
      rt.start();
      status = play(rt, pump, renderer, *window, backend.desktop_screen());
    }
    backend.desktop_screen().attach(nullptr);
  }
  if (g_signal != 0) status = 128 + g_signal;
  if (auto* disk = dynamic_cast<DiskStore*>(store.get())) {
    disk->flush();
    if (!disk->saved()) {
      say("the store " + disk->path() + " was not saved");
      if (status == exit_status::kSuccess) status = exit_status::kStoreNotSaved;
    }
  }
  return status;
}

}  // namespace mav::desktop
