#pragma once

#include <functional>
#include <string>

struct SDL_Renderer;

namespace mav::engine {
class Runtime;
}

namespace mav::desktop {

struct DesktopOptions {
  std::string scene;   // the scene file to play
  std::string script;  // a script to run instead of taking the viewer's input; empty for none
  // The store file; empty: for an interactive run the scene's own file in the config folder,
  // for a scripted run a store that lives in memory.
  std::string store;
  bool hidden = false;  // no visible window
  bool silent = false;  // no sound device, even when there is one
  // The decoders of angles not shown decode keyframes only and catch up in a burst when shown.
  bool light_hidden_angles = false;
  // For the benchmarks: called after every frame of an interactive run with whether it was
  // presented; returning false ends the run.
  std::function<bool(engine::Runtime&, SDL_Renderer*, bool presented)> after_frame;
};

// Plays the scene in a window until the viewer closes it (or the script ends). Returns the exit
// status: 0, 2 for a bad scene, media file or script, 1 when no window can be opened.
int run_desktop(const DesktopOptions& options);

}  // namespace mav::desktop
