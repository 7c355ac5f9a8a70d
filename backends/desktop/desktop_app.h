#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime.h"

struct SDL_Renderer;

namespace mav::desktop {

// A scene made by the program rather than read from a file, and the controller that drives it.
struct HostedScene {
  std::unique_ptr<engine::Scene> scene;
  engine::Runtime::ControllerFactory controller;
  std::string store;  // the store file of an interactive run; empty: one in memory
  int picture_centre_x =
      0;  // of its picture on the logical screen, for the feedback line; 0: the production's
};

struct DesktopOptions {
  std::string scene;   // the scene file to play
  std::string script;  // a script to run instead of taking the viewer's input; empty for none
  // The store file; empty: for an interactive run the scene's own file in the config folder,
  // for a scripted run a store that lives in memory.
  std::string store;
  bool hidden = false;   // no visible window
  bool silent = false;   // no sound device, even when there is one
  bool verbose = false;  // the log and the libraries' own messages on stderr as well
  // The decoders of angles not shown decode keyframes only and catch up in a burst when shown.
  bool light_hidden_angles = false;
  // For the benchmarks: called after every frame of an interactive run with whether it was
  // presented; returning false ends the run.
  std::function<bool(engine::Runtime&, SDL_Renderer*, bool presented)> after_frame;
  // Builds what to host instead of the scene file, on the backend; nothing after printing what
  // is wrong.
  std::function<std::optional<HostedScene>(engine::Backend&)> host;
};

// Plays the scene in a window until the viewer closes it or quits (or the script ends). Returns
// the exit status of the one table: 0, or 2 for a bad scene, media file or script or when no
// window can be opened.
int run_desktop(const DesktopOptions& options);

// Puts the copy that the last erasure of the scene's store left back in place of the store.
// Returns the exit status: 0, or 2 when there is no such copy or it cannot be put back.
int restore_erased_store(const DesktopOptions& options);

}  // namespace mav::desktop
