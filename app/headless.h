#pragma once

#include <string>
#include <vector>

namespace mav::app {

struct Options {
  bool headless = false;
  std::string script;
  std::string scene;
  std::string store;
  // In a window, the decoders of angles not shown do only what a switch to them needs.
  bool light_hidden_angles = false;
  bool verbose = false;
  bool restore_erased = false;
  // One's own recordings, when files are given instead of a scene.
  std::vector<std::string> files;
  std::vector<std::string> offsets;  // N=SECONDS
  int sound = 0;
  bool align = false;
  bool no_resume = false;
};

// Runs the script on the simulated engine; the exit status of the run.
int run_headless(const Options& options);
// Opens the window; without the desktop engine in this build, says so.
int run_windowed(const Options& options);
// Plays the files given as one set of angles, in the window or (headless) through the script.
int run_recordings(const Options& options);
// Puts back the store that the last erasure (key P) set aside.
int restore_erased(const Options& options);

}  // namespace mav::app
