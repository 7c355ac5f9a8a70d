#pragma once

#include <string>

namespace mav::desktop {

struct DesktopOptions {
  std::string scene;   // the scene file to play
  std::string script;  // a script to run instead of taking the viewer's input; empty for none
  // The store file; empty: for an interactive run the scene's own file in the config folder,
  // for a scripted run a store that lives in memory.
  std::string store;
  bool hidden = false;   // no visible window
  bool silent = false;   // no sound device, even when there is one
  bool verbose = false;  // the log and the libraries' own messages on stderr as well
};

// Plays the scene in a window until the viewer closes it or quits (or the script ends). Returns
// the exit status of the one table: 0, or 2 for a bad scene, media file or script or when no
// window can be opened.
int run_desktop(const DesktopOptions& options);

// Puts the copy that the last erasure of the scene's store left back in place of the store.
// Returns the exit status: 0, or 2 when there is no such copy or it cannot be put back.
int restore_erased_store(const DesktopOptions& options);

}  // namespace mav::desktop
