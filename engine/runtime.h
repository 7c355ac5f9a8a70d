#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/new_behaviour_script.h"
#include "engine/backend.h"
#include "engine/controller.h"
#include "engine/input_state.h"
#include "engine/playback_status.h"
#include "engine/pointer_dispatch.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"

namespace mav::engine {

class SinkLog final : public platform::Log {
 public:
  explicit SinkLog(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}
  void write(std::string_view line) override { sink_(line); }

 private:
  std::function<void(std::string_view)> sink_;
};

class FixedClock final : public platform::FrameClock {
 public:
  float delta_time() const override { return dt_; }
  void set(float dt) { dt_ = dt; }

 private:
  float dt_ = 0;
};

// Forwards to the backend's screen and remembers what was asked of it.
class RecordingScreen final : public platform::Screen {
 public:
  struct Request {
    int width, height;
    bool full_screen;
    int refresh_hz;
  };
  explicit RecordingScreen(platform::Screen& inner) : inner_(inner) {}
  bool full_screen() const override { return inner_.full_screen(); }
  void set_full_screen(bool on) override { inner_.set_full_screen(on); }
  int width() const override { return inner_.width(); }
  int height() const override { return inner_.height(); }
  void request_resolution(int width, int height, bool full_screen, int refresh_hz) override {
    requests_.push_back({width, height, full_screen, refresh_hz});
    inner_.request_resolution(width, height, full_screen, refresh_hz);
  }
  void set_frame_rate_cap(int fps) override {
    frame_cap_ = fps;
    inner_.set_frame_rate_cap(fps);
  }
  const std::vector<Request>& requests() const { return requests_; }
  int frame_cap() const { return frame_cap_; }

 private:
  platform::Screen& inner_;
  std::vector<Request> requests_;
  int frame_cap_ = 0;
};

// The viewer's own keys, beside the scene's: read by the letter they carry, not by position.
// For the production, Space pauses and resumes as S does; Q (and Ctrl+Q) quits; Escape leaves
// full screen as F does, else closes the open settings panel as C does, else quits. Another
// controller reads them as the keys Space, Q and Escape.
enum class ViewerKey { Space, Quit, Escape };

// Hosts one scene and the controller that drives it, and runs the frame loop. Each frame, in this
// order:
//   1. the clock and the players advance (end-of-clip notifications are delivered here), then
//      the sound channels;
//   2. the frame's GUI events (the wheel) go to the controller's GUI handler;
//   3. the controller's per-frame update, then the texts that show the playback time;
//   4. the frame step of every component (the rotators) on an active object.
// Pointer events are dispatched as they arrive, between frames.
class Runtime {
 public:
  // Makes the hosted controller from the services the engine offers it.
  using ControllerFactory = std::function<std::unique_ptr<Controller>(platform::Services&)>;

  // Hosts the production's controller.
  Runtime(Backend& backend, std::unique_ptr<Scene> scene, MemoryStore& store, platform::Log& log);
  // Hosts the controller the factory makes.
  Runtime(Backend& backend, std::unique_ptr<Scene> scene, MemoryStore& store, platform::Log& log,
          const ControllerFactory& make_controller);

  Scene& scene() { return *scene_; }
  Controller& hosted() { return *controller_; }
  const Controller& hosted() const { return *controller_; }
  // The production's controller; only for a runtime that hosts it.
  NewBehaviourScript& controller() { return *production_; }
  bool hosts_production() const { return production_ != nullptr; }
  InputState& input() { return input_; }
  PointerDispatch& pointer() { return pointer_; }
  RecordingScreen& screen() { return screen_; }
  MemoryStore& store() { return store_; }
  Backend& backend() { return backend_; }
  float frame_time() const { return clock_.delta_time(); }
  // The controller's sound channels as the engine offers them (before the start-up takes them).
  const std::vector<platform::SoundSource*>& services_channels() const {
    return services_->own_sound_channels;
  }
  long frames() const { return frames_; }

  void start();
  bool started() const { return started_; }
  void queue_wheel(float value) { wheel_events_.push_back(value); }
  void frame(float dt);

  // A viewer key went down or up, as a backend or a script delivers it; it takes effect in the
  // next frame, as the scene's keys do.
  void viewer_key(ViewerKey key, bool down);
  // Whether a viewer key (or the hosted controller) asked to quit; the host then ends the run as
  // a closed window does.
  bool quit_requested() const { return quit_requested_ || controller_->quit_requested(); }
  // The playback as the on-screen feedback shows it.
  PlaybackStatus status() const;

  // Pointer input, as a backend or a script delivers it.
  void pointer_move(platform::Vec2 p);
  void pointer_press();
  void pointer_release();

 private:
  Backend& backend_;
  std::unique_ptr<Scene> scene_;
  MemoryStore& store_;
  InputState input_;
  FixedClock clock_;
  RecordingScreen screen_;
  PointerDispatch pointer_;
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<Controller> controller_;
  NewBehaviourScript* production_ = nullptr;
  std::vector<float> wheel_events_;
  std::vector<Node*> time_texts_;  // the texts that show the playback time or speed
  bool started_ = false;
  long frames_ = 0;
  bool quit_requested_ = false;
  // The scene key that each viewer key stands for while it is down (none: it quit, or is up).
  std::array<std::optional<platform::Key>, 3> viewer_keys_down_{};
  float mean_frame_time_ = 0;  // the frame time, steadied over the last frames

  // The main player and its time before the frame's update, and the frame time.
  void show_playback_time(const platform::MoviePlayer* before, double time_before, float dt);
};

}  // namespace mav::engine
