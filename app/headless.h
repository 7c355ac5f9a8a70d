#pragma once

#include <string>

namespace mav::app {

struct Options {
  bool headless = false;
  std::string script;
  std::string scene;
  std::string store;
};

// Runs the script on the simulated engine; the exit status of the run.
int run_headless(const Options& options);
// Opens the window; without the desktop engine in this build, says so.
int run_windowed(const Options& options);

}  // namespace mav::app
