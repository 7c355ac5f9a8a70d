#include "backends/desktop/desktop_app.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

#include "backends/desktop/desktop_backend.h"
#include "backends/desktop/disk_store.h"
#include "backends/desktop/event_pump.h"
#include "backends/desktop/overlay.h"
#include "backends/desktop/scene_renderer.h"
#include "backends/desktop/sdl_handles.h"
#include "backends/desktop/text.h"
#include "backends/desktop/thread_latency.h"
#include "backends/desktop/window.h"
#include "engine/exit_status.h"
#include "engine/launch.h"
#include "engine/log_file.h"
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

void to_stderr(std::string_view line) {
  std::string out(line);
  out += "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

// Where the viewer's words go: warnings and errors to stderr, each prefixed "mav:", and into
// the log; what is only of interest afterwards (the controller's lines, the renderer chosen,
// the libraries' messages) into the log, and to stderr as well with --verbose.
class Messages {
 public:
  Messages(bool verbose, bool log_to_file)
      : verbose_(verbose), file_(log_to_file ? engine::default_log_path() : "") {}
  void warn(const std::string& line) {
    to_stderr("mav: " + line);
    file_.write("mav: " + line);
  }
  void note(std::string_view line) {
    if (verbose_) to_stderr(line);
    file_.write(line);
  }
  bool verbose() const { return verbose_; }
  engine::LogFile& file() { return file_; }

 private:
  bool verbose_;
  engine::LogFile file_;
};

// Points stderr at the log (or nowhere) while a library starts that writes its own complaints
// straight to it (SDL's video drivers probing, the sound system without a sound card), so that
// the terminal stays quiet; the viewer says what matters itself.
class QuietStderr {
 public:
  QuietStderr(bool verbose, int log_fd) {
    if (verbose) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int target = log_fd >= 0 ? ::dup(log_fd) : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && target >= 0) ::dup2(target, STDERR_FILENO);
    if (target >= 0) ::close(target);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

Messages* g_messages = nullptr;  // for SDL's log callback, set while a run lasts

void sdl_log(void*, int, SDL_LogPriority, const char* message) {
  if (g_messages != nullptr && message != nullptr) g_messages->note(std::string("SDL: ") + message);
}

// SDL names a driver that shows nothing when no display can be reached; the viewer uses one
// only when asked for it (as the tests do).
bool invisible_driver(const char* name) {
  return name != nullptr &&
         (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool is_set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0';
}

constexpr const char* kNoDisplay =
    "no display to open a window on; to run without one, give a script: mav --headless --script "
    "FILE";

// Thrown out of a scripted run when the window is closed or a signal asks the viewer to stop.
struct StopRequested {};

// How long a view may wait for a picture still being decoded: in a window, a little, so that a
// seek shows its target frame rather than a stale one without holding the frame up; in a
// scripted run, until it is there, so that screenshots show exactly the frame for the time.
constexpr auto kWindowWait = std::chrono::milliseconds(12);
constexpr auto kScriptWait = std::chrono::seconds(5);

// Thrown out of a scripted run when a media file still being opened when the window showed
// the first picture turns out unusable.
struct MediaRefused {};

// The media files the backend still opens once the first picture is up: the scene does not run
// past its first frame with a file that cannot be played.
class LoadingCheck {
 public:
  LoadingCheck(const std::string& scene, engine::Backend& backend)
      : scene_(scene), backend_(backend) {}
  bool ok() {
    if (!done_) {
      done_ = true;
      ok_ = engine::finish_loading_reporting(scene_, backend_, std::cerr);
    }
    return ok_;
  }

 private:
  const std::string& scene_;
  engine::Backend& backend_;
  bool done_ = false;
  bool ok_ = true;
};

// The sound device, or none. Without a sound card libasound and OpenAL write their own complaints
// straight to stderr; the viewer says it once, clearly, instead (their words go to the log, or
// to stderr with -v): warning gets the line, to be said once the window is open (a run that
// cannot start says only why).
std::unique_ptr<AudioDevice> open_audio(Messages& messages, bool verbose, std::string& warning) {
  QuietStderr quiet(verbose, messages.file().fd());
  return AudioDevice::open_default([&](std::string m) { warning = std::move(m); });
}

// What the window shows beside the scene: the feedback line and the title.
class WindowFeedback {
 public:
  WindowFeedback(Window& window, Overlay& overlay) : window_(window), overlay_(overlay) {}
  void update(engine::Runtime& rt) {
    clock_ += rt.frame_time();
    const engine::PlaybackStatus status = rt.status();
    overlay_.observe(status, clock_);
    if (!titled_ || status.scene != scene_) {
      titled_ = true;
      scene_ = status.scene;
      SDL_SetWindowTitle(window_.sdl(), window_title(rt.scene().title, status.scene).c_str());
    }
  }

 private:
  Window& window_;
  Overlay& overlay_;
  double clock_ = 0;
  bool titled_ = false;
  int scene_ = engine::PlaybackStatus::kNoScene;
};

class DesktopHooks final : public engine::ScriptHooks {
 public:
  DesktopHooks(EventPump& pump, SceneRenderer& renderer, SDL_Renderer* sdl,
               WindowFeedback& feedback, LoadingCheck& loading)
      : pump_(pump), renderer_(renderer), sdl_(sdl), feedback_(feedback), loading_(loading) {}

  void before_frame(engine::Runtime& rt) override {
    if (!pump_.pump(rt, false) || g_signal != 0) throw StopRequested{};
  }
  void after_frame(engine::Runtime& rt) override {
    feedback_.update(rt);
    if (renderer_.draw(rt.scene(), Clock::now() + kScriptWait, pump_.take_redraw())) {
      SDL_RenderPresent(sdl_);
    }
    if (!loading_.ok()) throw MediaRefused{};
  }
  bool command(const engine::ScriptCommand& c, engine::Runtime& rt, std::string& error) override {
    if (c.verb != "screenshot") return ScriptHooks::command(c, rt, error);
    return renderer_.screenshot(rt.scene(), Clock::now() + kScriptWait, c.args.at(0), error);
  }

 private:
  EventPump& pump_;
  SceneRenderer& renderer_;
  SDL_Renderer* sdl_;
  WindowFeedback& feedback_;
  LoadingCheck& loading_;
};

int play(engine::Runtime& rt, EventPump& pump, SceneRenderer& renderer, Window& window,
         DesktopScreen& screen, WindowFeedback& feedback, LoadingCheck& loading,
         const DesktopOptions& options) {
  ask_for_short_slices();
  Clock::time_point last = Clock::now();
  while (g_signal == 0) {
    const Clock::time_point start = Clock::now();
    // A quit key ends the run as closing the window does.
    if (!pump.pump(rt, true) || rt.quit_requested()) break;
    // The frame's elapsed time; a long stall (a dragged window) counts as a short one.
    const float dt = std::min(std::chrono::duration<float>(start - last).count(), 0.25f);
    last = start;
    rt.frame(dt);
    // A quit key read by the controller in this frame ends the run before it is drawn.
    if (rt.quit_requested()) break;
    feedback.update(rt);
    pump.hide_idle_cursor(start);
    // A frame that looks as the last one is not drawn again: the screen already shows it.
    const bool presented =
        renderer.draw(rt.scene(), Clock::now() + kWindowWait, pump.take_redraw());
    if (presented) SDL_RenderPresent(window.renderer());
    if (!loading.ok()) return exit_status::kBadInput;
    if (options.after_frame && !options.after_frame(rt, window.renderer(), presented)) break;
    const int cap = screen.frame_cap();
    if (cap > 0) std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / cap));
  }
  return 0;
}

}  // namespace

namespace {

// The store a run uses: the one given, else for an interactive run the production's own in the
// config folder (taking over the one kept under the scene file's path before, once), else for a
// scripted run one in memory.
std::string store_path_for(const DesktopOptions& options, const std::string& id, bool scripted,
                           Messages& messages) {
  if (!options.store.empty() || scripted) return options.store;
  const std::string path = default_store_path(options.scene, id);
  if (path.empty()) {
    messages.warn("no home folder: the settings are not kept after this run");
    return path;
  }
  if (!id.empty()) {
    const std::string moved = adopt_store(path_keyed_store_path(options.scene), path);
    if (!moved.empty()) messages.note("mav: " + moved);
  }
  return path;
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
  // A scripted run prints as it always has (its log lines as JSON on stdout, the rest on
  // stderr); a window run keeps a log file and a quiet terminal.
  Messages messages(options.verbose || script.has_value(), !script);
  g_messages = &messages;
  struct Unhook {
    ~Unhook() {
      SDL_LogSetOutputFunction(nullptr, nullptr);
      g_messages = nullptr;
    }
  } unhook;
  SDL_LogSetOutputFunction(sdl_log, nullptr);
  // OpenAL Soft reads its settings when it loads, and would write its own errors to stderr while
  // playing; the viewer reports a missing device itself. (Its log file option would truncate
  // the viewer's log.)
  if (!messages.verbose()) ::setenv("ALSOFT_LOGLEVEL", "0", 0);
  auto warn = [&](const std::string& line) { messages.warn(line); };

  std::string audio_warning;
  std::unique_ptr<AudioDevice> audio =
      options.silent ? AudioDevice::silent() : open_audio(messages, options.verbose, audio_warning);
  DesktopBackend backend(std::move(audio), warn);
  backend.set_light_hidden_angles(options.light_hidden_angles);
  // The scene file loads (its videos and pictures checked) while the window opens: each takes a
  // good part of the launch. A bad scene is reported as before, whether a window could open or
  // not.
  std::unique_ptr<engine::LoadedScene> loaded;
  std::optional<HostedScene> hosted;
  std::ostringstream load_errors;
  std::thread loader;
  if (options.host) {
    hosted = options.host(backend);
    if (!hosted) return exit_status::kBadInput;
  } else {
    loader = std::thread(
        [&] { loaded = engine::load_scene_reporting(options.scene, backend, load_errors); });
  }
  auto loaded_well = [&] {
    if (loader.joinable()) loader.join();
    if (hosted || loaded) return true;
    std::cerr << load_errors.str() << std::flush;
    return false;
  };

  // Without a display nothing can be shown, and SDL would fall back on a driver that shows
  // nothing.
  const bool asked_invisible = invisible_driver(std::getenv("SDL_VIDEODRIVER"));
  if (!asked_invisible && !is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY")) {
    if (!loaded_well()) return exit_status::kBadInput;
    messages.warn(kNoDisplay);
    return exit_status::kBadInput;
  }

  std::unique_ptr<SdlLibrary> sdl;
  std::unique_ptr<Window> window;
  std::string window_error;
  try {
    QuietStderr quiet(messages.verbose(), messages.file().fd());
    sdl = std::make_unique<SdlLibrary>();
    if (!asked_invisible && invisible_driver(SDL_GetCurrentVideoDriver())) {
      throw std::runtime_error(kNoDisplay);
    }
    window = std::make_unique<Window>(WindowOptions{false, options.hidden, true});
  } catch (const std::exception& e) {
    // Without a video system there is no window at all: say how to run without one.
    const std::string hint = sdl == nullptr ? "; to run without a window, give a script: mav "
                                              "--headless --script FILE"
                                            : "";
    window_error = e.what() + hint;
  }
  if (!loaded_well()) return exit_status::kBadInput;
  if (window == nullptr) {
    messages.warn(window_error);
    return exit_status::kBadInput;
  }
  engine::Scene& scene = hosted ? *hosted->scene : *loaded->scene;
  messages.note("mav: drawing with " + window->renderer_name());
  if (!audio_warning.empty()) messages.warn(audio_warning);
  const engine::TextStyle& style = scene.text_style;
  TextRenderer text(style.font, style.font_pattern);
  if (std::string error; !text.usable(error)) {
    messages.warn(hosted ? error : options.scene + ": /font: " + error);
    return exit_status::kBadInput;
  }

  std::unique_ptr<engine::MemoryStore> store;
  // A scene made by the program names its own store (the recordings' resume file).
  const std::string store_path =
      hosted ? (options.store.empty() && !script ? hosted->store : options.store)
             : store_path_for(options, loaded->scene->id, script.has_value(), messages);
  if (store_path.empty()) {
    store = std::make_unique<engine::MemoryStore>();
  } else {
    store = std::make_unique<DiskStore>(store_path, warn);
  }

  engine::SinkLog log([&](std::string_view line) {
    if (script) {
      std::cout << engine::log_json_line(line) << "\n" << std::flush;
    } else {
      messages.note(line);
    }
  });

  int status = exit_status::kSuccess;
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
    Overlay overlay;
    if (hosted && hosted->picture_centre_x > 0) overlay.set_centre_x(hosted->picture_centre_x);
    renderer.set_overlay(&overlay);
    WindowFeedback feedback(*window, overlay);
    EventPump pump;
    LoadingCheck loading(options.scene, backend);
    if (script) {
      DesktopHooks hooks(pump, renderer, window->renderer(), feedback, loading);
      try {
        status = engine::run_script(*script, rt, std::cout, std::cerr, hooks);
      } catch (const StopRequested&) {
        status = exit_status::kSuccess;
      } catch (const MediaRefused&) {
        status = exit_status::kBadInput;
      }
      // A script that runs no frame still must not end well with a file that cannot be played.
      if (status == 0 && !loading.ok()) status = exit_status::kBadInput;
    } else {
      rt.start();
      status =
          play(rt, pump, renderer, *window, backend.desktop_screen(), feedback, loading, options);
    }
    backend.desktop_screen().attach(nullptr);
  }
  if (g_signal != 0) status = 128 + g_signal;
  if (auto* disk = dynamic_cast<DiskStore*>(store.get())) {
    disk->flush();
    if (!disk->saved()) {
      messages.warn("the store " + disk->path() + " was not saved");
      if (status == exit_status::kSuccess) status = exit_status::kStoreNotSaved;
    }
  }
  return status;
}

int restore_erased_store(const DesktopOptions& options) {
  std::string path = options.store;
  if (path.empty()) {
    path = default_store_path(options.scene, engine::read_production_id(options.scene));
  }
  if (path.empty()) {
    to_stderr("mav: no home folder, so no store to restore; name it with --store FILE");
    return exit_status::kBadInput;
  }
  if (const std::string error = restore_erased_copy(path); !error.empty()) {
    to_stderr("mav: " + error);
    return exit_status::kBadInput;
  }
  std::cout << "mav: the store erased last is back in " << path << "\n";
  return exit_status::kSuccess;
}

}  // namespace mav::desktop
