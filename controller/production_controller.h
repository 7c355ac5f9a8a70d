#pragma once

#include <memory>

#include "controller/new_behaviour_script.h"
#include "engine/controller.h"

namespace mav {

// The production's controller as the engine hosts it: NewBehaviourScript stays as it is, and
// this adapter gives the runtime its start-up, per-frame update, GUI handler and the names
// scripts reach.
class ProductionController final : public engine::Controller {
 public:
  explicit ProductionController(platform::Services& services)
      : services_(services), script_(std::make_unique<NewBehaviourScript>(services)) {}

  NewBehaviourScript& script() { return *script_; }

  void start() override { script_->Start(); }
  void update() override { script_->Update(); }
  void on_gui() override { script_->OnGUI(); }
  bool dump(std::string_view name, std::string& json) override;
  bool call(std::string_view handler) override;
  bool preset(std::string_view name, int value) override;
  std::vector<platform::SoundSource*> sound_channels() const override;
  engine::PlaybackStatus playback_status() const override;

 private:
  platform::Services& services_;
  std::unique_ptr<NewBehaviourScript> script_;
};

}  // namespace mav
