#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/playback_status.h"
#include "platform/media.h"

namespace mav::engine {

// What the runtime calls on the controller it hosts. The production's controller and the player
// of one's own recordings both sit behind it; the frame loop, the script runner and the backends
// see nothing else of them.
class Controller {
 public:
  virtual ~Controller() = default;

  // Once, before the first frame: restores what was kept and wires the pointer bindings.
  virtual void start() = 0;
  // Once per frame, after the players and channels have advanced.
  virtual void update() = 0;
  // Once per GUI event (a wheel notch) of the frame.
  virtual void on_gui() = 0;

  // The value of a name the controller's own dumps know, as JSON; false for a name it does not.
  virtual bool dump(std::string_view name, std::string& json) = 0;
  // Runs a handler by name for a script's `call`; false for a name it does not know.
  virtual bool call(std::string_view) { return false; }
  // Sets a value the scene may preset, before the start; false for a name it does not know.
  virtual bool preset(std::string_view, int) { return false; }
  // The sound channels a script reaches as sounds[i].
  virtual std::vector<platform::SoundSource*> sound_channels() const = 0;

  virtual PlaybackStatus playback_status() const = 0;
  // Set once the viewer asked to leave (a quit key): the window closes, a script ends.
  virtual bool quit_requested() const { return false; }
};

}  // namespace mav::engine
