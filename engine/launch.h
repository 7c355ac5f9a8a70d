#pragma once

// What every way of running a scene does first: read the script, load the scene, and report
// what is wrong with either in the same words.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/backend.h"
#include "engine/scene_file.h"
#include "engine/script.h"

namespace mav::engine {

// The whole text file (scene, script, store) through read_whole_file, or nothing with the reason
// in error.
std::optional<std::string> read_text_file(const std::string& path, std::string& error);
std::optional<std::string> read_text_file(const std::string& path);

// The parsed script, or nothing after printing every problem to err.
std::optional<Script> load_script_file(const std::string& path, std::ostream& err);

// The loaded scene, or nothing after printing every problem and a summary to err.
std::unique_ptr<LoadedScene> load_scene_reporting(const std::string& path, Backend& backend,
                                                  std::ostream& err);

// Waits for the media the backend still opens; false after printing every problem found, in the
// loader's words, and the summary to err.
bool finish_loading_reporting(const std::string& path, Backend& backend, std::ostream& err);

}  // namespace mav::engine
