#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "platform/services.h"
#include "recordings/angle_source.h"
#include "recordings/recordings_scene.h"
#include "recordings/timeline.h"

namespace mav::recordings {

struct RecordingsSettings {
  std::vector<AngleSource> angles;
  // Offsets given on the command line, by angle number (from 1); they win over kept ones.
  std::map<int, double> offsets;
  // The angle (from 1) whose sound plays whatever is shown; 0: the chosen angle's.
  int sound_angle = 0;
  // Take up position, offsets, angle and view from the store.
  bool restore = true;
};

enum class View { Single, Mosaic };

// The player of one's own recordings: every angle of a set on one timeline, a single view and
// a mosaic, the transport keys of the production's viewer, offsets by hand, and resume through
// the store. It drives the scene that build_recordings_scene made.
class RecordingsController final : public engine::Controller {
 public:
  RecordingsController(platform::Services& services, engine::Scene& scene,
                       RecordingsSettings settings);

  void start() override;
  void update() override;
  void on_gui() override {}
  bool dump(std::string_view name, std::string& json) override;
  std::vector<platform::SoundSource*> sound_channels() const override {
    return services_.own_sound_channels;
  }
  engine::PlaybackStatus playback_status() const override;
  bool quit_requested() const override { return quit_; }

  double time() const { return t_; }
  size_t chosen() const { return chosen_; }
  View view() const { return view_; }
  bool playing() const { return playing_; }
  const Timeline& timeline() const { return timeline_; }

  // Seconds a hold of a seek key lasts before it scrubs; a shorter one is a tap.
  static constexpr float kHoldAfter = 0.5f;
  // The bar hides after this long without the pointer moving.
  static constexpr float kBarIdle = 3.0f;

 private:
  struct Tile {
    engine::Node* view;
    engine::Node* label;
    engine::Node* label_back;
    engine::Node* note;
    platform::MoviePlayer* player;
    platform::SoundClip* sound;
  };

  void keys(float dt);
  void seek(double t);
  void step_frame(int direction);
  void choose(size_t k, bool single);
  void shift_offset(int frames);
  void toggle_pause();
  void toggle_full_screen();
  void click_view(size_t k);

  // The on-screen line for an action.
  void note(std::string line);
  std::string angle_name(size_t k) const;

  void present();
  void sound();
  void layout();
  void bar(float dt);
  void keep(bool now);

  platform::Services& services_;
  engine::Scene& scene_;
  RecordingsSettings settings_;
  Timeline timeline_;
  std::vector<Tile> tiles_;
  engine::Node* outline_[4] = {};
  engine::Node *bar_, *seek_, *time_text_, *info_text_;

  double t_ = 0;
  size_t chosen_ = 0;
  View view_ = View::Single;
  bool playing_ = true;
  bool quit_ = false;
  // A hold of a seek key: its direction (+1, -1, 0 for none) and how long it lasts.
  int hold_ = 0;
  float held_for_ = 0;
  double scrub_step_ = 0;
  // The wall of the run, for double clicks and the bar's idle time.
  double now_ = 0;
  double last_click_ = -1;
  float bar_idle_ = kBarIdle;  // hidden until the pointer moves
  platform::Vec2 last_pointer_{-1, -1};
  bool setting_bar_ = false;  // our own update of the seek bar, not the viewer's
  bool resync_sound_ = true;
  platform::SoundClip* sound_clip_ = nullptr;
  double kept_time_ = -1e300;
  std::string message_;
  float message_for_ = 0;
  std::string note_;
  std::uint64_t notes_ = 0;
};

}  // namespace mav::recordings

namespace mav::recordings {

// What a runtime needs to host the recordings player on a scene that build_recordings_scene
// made (the scene moves into the runtime; the controller keeps to it).
inline engine::Runtime::ControllerFactory recordings_factory(engine::Scene& scene,
                                                             RecordingsSettings settings) {
  return [&scene, settings = std::move(settings)](platform::Services& services) {
    return std::make_unique<RecordingsController>(services, scene, settings);
  };
}

// A runtime hosting the recordings player on a scene of the settings' angles, not yet started.
inline std::unique_ptr<engine::Runtime> host_recordings(engine::Backend& backend,
                                                        RecordingsSettings settings,
                                                        engine::MemoryStore& store,
                                                        platform::Log& log) {
  auto scene = build_recordings_scene(backend, settings.angles);
  engine::Scene& ref = *scene;
  return std::make_unique<engine::Runtime>(backend, std::move(scene), store, log,
                                           recordings_factory(ref, std::move(settings)));
}

}  // namespace mav::recordings
