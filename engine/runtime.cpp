#include "engine/runtime.h"

#include "controller/production_controller.h"
#include "engine/playback_time.h"

namespace mav::engine {

Runtime::Runtime(Backend& backend, std::unique_ptr<Scene> scene, MemoryStore& store,
                 platform::Log& log)
    : Runtime(backend, std::move(scene), store, log, [this](platform::Services& services) {
        auto production = std::make_unique<ProductionController>(services);
        production_ = &production->script();
        return production;
      }) {}

Runtime::Runtime(Backend& backend, std::unique_ptr<Scene> scene, MemoryStore& store,
                 platform::Log& log, const ControllerFactory& make_controller)
    : backend_(backend),
      scene_(std::move(scene)),
      store_(store),
      screen_(backend.screen()),
      pointer_(*scene_) {
  std::vector<platform::SoundSource*> channels;
  for (const auto& s : scene_->sound_sources()) channels.push_back(s.get());
  services_ = std::make_unique<platform::Services>(platform::Services{
      input_, screen_, clock_, log, backend.listener(), store_, *scene_, *scene_, channels});
  controller_ = make_controller(*services_);
  for (Node* n : scene_->draw_order()) {
    if (n->text_source() != TextSource::Fixed) time_texts_.push_back(n);
  }
}

void Runtime::show_playback_time(const platform::MoviePlayer* before, double time_before,
                                 float dt) {
  const platform::MoviePlayer* p = production_->main_player();
  const NewBehaviourScript& c = *production_;
  // In the room the bar follows the opening's player, which is not what the room shows.
  const bool has_clip = p != nullptr && p->frame_count() > 0 && p->frame_rate() > 0;
  const std::string time =
      has_clip && c.scene_number != 1
          ? playback_time_text(p->time(), static_cast<double>(p->frame_count()) / p->frame_rate())
          : "";
  // The scrubbing look is up while a hold of D or A lasts past half a second; what the update
  // moved the same player by is its speed.
  const bool scrubbing = (c.hayaokuri_flag == 1 || c.makimodoshi_flag == 1) && c.delta_key > 0.5f;
  const std::string speed =
      scrubbing && has_clip && p == before ? scrub_speed_text(p->time() - time_before, dt) : "";
  for (Node* n : time_texts_) {
    n->set_text(n->text_source() == TextSource::PlaybackTime ? time : speed);
  }
}

void Runtime::start() {
  if (started_) return;
  started_ = true;
  controller_->start();
}

void Runtime::frame(float dt) {
  if (!started_) start();
  ++frames_;
  clock_.set(dt);
  input_.begin_frame();
  pointer_.refresh();

  std::vector<EnginePlayer*> ended;
  for (EnginePlayer* p : scene_->players()) {
    if (p->advance(dt)) ended.push_back(p);
  }
  for (EnginePlayer* p : ended) p->notify_end();
  for (const auto& s : scene_->sound_sources()) s->advance(dt);

  std::vector<float> events;
  events.swap(wheel_events_);
  for (float v : events) {
    input_.set_wheel(v);
    controller_->on_gui();
  }
  input_.set_wheel(0);

  // The scene's texts that show the playback time follow the production's main player; another
  // controller shows its own time.
  const bool show_time = production_ != nullptr && !time_texts_.empty();
  const platform::MoviePlayer* main = show_time ? production_->main_player() : nullptr;
  const double main_time = main != nullptr ? main->time() : 0;
  controller_->update();
  // The speed is over a steadied frame time, so that a window's uneven frames do not make its
  // figure flicker; a run at a fixed frame time shows the exact figure.
  mean_frame_time_ = frames_ == 1 ? dt : 0.9f * mean_frame_time_ + 0.1f * dt;
  if (show_time) show_playback_time(main, main_time, mean_frame_time_);

  for (Node* n : scene_->draw_order()) {
    if (n->components().empty() || !n->active_in_hierarchy()) continue;
    if (!n->woken()) {
      n->mark_woken();
      for (platform::Component* c : n->components()) c->wake(n->transform());
    }
    for (platform::Component* c : n->components()) c->frame_step(dt);
  }
}

void Runtime::viewer_key(ViewerKey key, bool down) {
  std::optional<platform::Key>& as = viewer_keys_down_[static_cast<size_t>(key)];
  if (!down) {
    if (as) input_.key_event(*as, false);
    as.reset();
    return;
  }
  if (as) return;  // already down
  if (production_ == nullptr) {
    // Another controller reads them as keys of its own, and decides what they do.
    static constexpr platform::Key kAs[] = {platform::Key::Space, platform::Key::Q,
                                            platform::Key::Escape};
    as = kAs[static_cast<size_t>(key)];
    input_.key_event(*as, true);
    return;
  }
  // Each stands for a scene key, so that it runs through the same command with the same
  // debounce; what Escape stands for is decided when it goes down.
  switch (key) {
    case ViewerKey::Space:
      as = platform::Key::S;
      break;
    case ViewerKey::Escape:
      if (const PlaybackStatus now = status(); now.full_screen) {
        as = platform::Key::F;
      } else if (now.settings_open) {
        as = platform::Key::C;
      }
      break;
    case ViewerKey::Quit:
      break;
  }
  if (as) {
    input_.key_event(*as, true);
  } else {
    quit_requested_ = true;
  }
}

PlaybackStatus Runtime::status() const {
  PlaybackStatus s = controller_->playback_status();
  s.full_screen = screen_.full_screen();
  s.frame_time = clock_.delta_time();
  s.erasures = store_.erasures();
  return s;
}

void Runtime::pointer_move(platform::Vec2 p) {
  input_.set_pointer(p);
  pointer_.move(p);
}

void Runtime::pointer_press() {
  input_.pointer_button_down();
  pointer_.press();
}

void Runtime::pointer_release() { pointer_.release(); }

}  // namespace mav::engine
