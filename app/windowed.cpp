// The window: the desktop engine plays the scene.
#include "app/headless.h"
#include "backends/desktop/desktop_app.h"

namespace mav::app {

int run_windowed(const Options& options) {
  desktop::DesktopOptions d;
  d.scene = options.scene;
  d.script = options.script;
  d.store = options.store;
  d.light_hidden_angles = options.light_hidden_angles;
  d.verbose = options.verbose;
  return desktop::run_desktop(d);
}

// Passes on just the scene and store paths; a script, --hidden-angles or --verbose given beside
// --restore-erased has no effect here.
int restore_erased(const Options& options) {
  desktop::DesktopOptions d;
  d.scene = options.scene;
  d.store = options.store;
  return desktop::restore_erased_store(d);
}

}  // namespace mav::app
