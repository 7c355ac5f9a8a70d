// The window: the desktop engine plays the scene.
#include "app/headless.h"

namespace mav::app {

int run_windowed(const Options&) { return 2; }

}  // namespace mav::app
