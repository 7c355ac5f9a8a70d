/*
 * Turns the failures of reading a script or loading a scene into lines on a stream, so that a
 * caller only tests the result. A failed scene load prints the loader's errors, then the media
 * problems the backend found late, then one count of both.
 */
#include "engine/launch.h"

#include "engine/file_reader.h"

namespace mav::engine {

std::optional<std::string> read_text_file(const std::string& path, std::string& error) {
  return read_whole_file(path, kTextFileLimit, error);
}

// Drops the reason. An empty file still gives an empty string, so it stays distinct from one that
// could not be read.
std::optional<std::string> read_text_file(const std::string& path) {
  std::string error;
  return read_text_file(path, error);
}

std::optional<Script> load_script_file(const std::string& path, std::ostream& err) {
  std::string why;
  const auto text = read_text_file(path, why);
  if (!text) {
    err << "mav: cannot read the script " << path << ": " << why << "\n";
    return std::nullopt;
  }
  std::vector<std::string> errors;
  auto script = parse_script(*text, errors);
  // Printed whatever parse_script returned; its result is passed on unchanged.
  for (const auto& e : errors) err << e << "\n";
  return script;
}

namespace {

void report_summary(std::size_t problems, std::ostream& err) {
  err << "mav: the scene was not loaded (" << problems << " problem" << (problems == 1 ? "" : "s")
      << ")\n";
}

}  // namespace

bool finish_loading_reporting(const std::string& path, Backend& backend, std::ostream& err) {
  const std::vector<MediaProblem> problems = backend.finish_loading();
  for (const auto& p : problems)
    err << path << ": /" << p.kind << "/" << p.name << ": " << p.message << "\n";
  if (!problems.empty()) report_summary(problems.size(), err);
  return problems.empty();
}

std::unique_ptr<LoadedScene> load_scene_reporting(const std::string& path, Backend& backend,
                                                  std::ostream& err) {
  LoadResult result = load_scene_file(path, backend);
  // Success returns without waiting for media still being opened, so their problems show only once
  // finish_loading_reporting is called.
  if (result.loaded) return std::move(result.loaded);
  for (const auto& e : result.errors) err << e << "\n";
  // Every problem is listed, those of the files still being opened too.
  const std::vector<MediaProblem> late = backend.finish_loading();
  for (const auto& p : late)
    err << path << ": /" << p.kind << "/" << p.name << ": " << p.message << "\n";
  report_summary(result.errors.size() + late.size(), err);
  return nullptr;
}

}  // namespace mav::engine
