#pragma once

#include <string>

namespace mav::app {

struct Options {
  bool headless = false;
  std::string script;
  std::string scene;
  std::string store;
  bool verbose = false;
  bool restore_erased = false;
};

// Runs the script on the simulated engine; the exit status of the run.
int run_headless(const Options& options);
// Opens the window; without the desktop engine in this build, says so.
int run_windowed(const Options& options);
// Puts back the store that the last erasure (key P) set aside.
int restore_erased(const Options& options);

}  // namespace mav::app
