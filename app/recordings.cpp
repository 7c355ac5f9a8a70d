// One's own recordings: probe the files, check the options, and play them as one set of angles
// on the simulated engine (headless, scripted) or in the window.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>

#include "app/headless.h"
#include "backends/sim/sim_media.h"
#include "engine/exit_status.h"
#include "engine/launch.h"
#include "engine/runtime.h"
#include "engine/script.h"
#include "recordings/recordings_controller.h"
#include "recordings/recordings_scene.h"
#include "recordings/resume.h"

#ifdef MAV_HAVE_DESKTOP
#include "backends/desktop/desktop_app.h"
#include "backends/desktop/recording_probe.h"
#include "recordings/align/align.h"
#endif

namespace mav::app {

namespace {

using recordings::AngleSource;

#ifdef MAV_HAVE_DESKTOP
// "N=SECONDS" with N an angle of the set; the reason when it is not.
std::string parse_offset(const std::string& text, int angles, std::map<int, double>& out) {
  const size_t eq = text.find('=');
  int n = 0;
  double seconds = 0;
  const char* end = text.data() + text.size();
  if (eq == std::string::npos) return "--offset " + text + ": give it as N=SECONDS";
  auto [p1, e1] = std::from_chars(text.data(), text.data() + eq, n);
  auto [p2, e2] = std::from_chars(text.data() + eq + 1, end, seconds);
  if (e1 != std::errc() || p1 != text.data() + eq || e2 != std::errc() || p2 != end ||
      !std::isfinite(seconds)) {
    return "--offset " + text + ": give it as N=SECONDS";
  }
  // A day either way is more than any set of recordings of one event needs.
  if (std::fabs(seconds) > 86400)
    return "--offset " + text + ": at most a day (86400 s) either way";
  if (n < 1 || n > angles) {
    return "--offset " + text + ": there is no angle " + std::to_string(n) + " (the files give " +
           std::to_string(angles) + ")";
  }
  out[n] = seconds;
  return "";
}

// Every file's angles, or nothing after one line per file that cannot be played.
std::optional<std::vector<AngleSource>> probe_all(const std::vector<std::string>& files) {
  std::vector<AngleSource> angles;
  bool bad = false;
  for (const std::string& f : files) {
    try {
      for (AngleSource& a : desktop::probe_recording(f)) angles.push_back(std::move(a));
    } catch (const engine::LoadError& e) {
      std::cerr << "mav: " << e.what() << "\n";
      bad = true;
    }
  }
  if (bad) return std::nullopt;
  return angles;
}

// Finds each angle's offset against the first from their sound and applies the confident ones,
// except where --offset gave one. One line per angle after the first goes to `out`; the angles
// left at 0 are said again on stderr. Streams of one file share its clock, so its angles share
// its offset.
void align_angles(recordings::RecordingsSettings& settings, std::ostream& out) {
  const auto& angles = settings.angles;
  std::vector<std::string> files;
  for (const AngleSource& a : angles) {
    if (std::find(files.begin(), files.end(), a.path) == files.end()) files.push_back(a.path);
  }
  const std::vector<recordings::AlignLine> lines = recordings::align_files(files);
  for (size_t k = 1; k < angles.size(); ++k) {
    const std::string name = "angle " + std::to_string(k + 1) + " (" + angles[k].label + ")";
    const int number = static_cast<int>(k + 1);
    if (settings.offsets.count(number)) {
      out << name << ": offset given with --offset, not aligned\n";
      continue;
    }
    if (angles[k].path == angles[0].path) {
      out << name << ": the same file as angle 1, offset +0.000 s\n";
      continue;
    }
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const auto& l) { return l.path == angles[k].path; });
    if (line == lines.end()) continue;
    if (!line->error.empty()) {
      out << name << ": cannot align (" << line->error << ")\n";
      std::cerr << "mav: " << name << " could not be aligned; its offset stays 0\n";
      continue;
    }
    out << name << ": " << recordings::describe(line->result) << "\n";
    if (line->result.confident) {
      settings.offsets[number] = line->result.offset_seconds;
    } else {
      std::cerr << "mav: " << name << ": the sound gives no confident offset; it stays 0\n";
    }
  }
  out << std::flush;
}

int run_headless_recordings(const Options& options, recordings::RecordingsSettings settings) {
  auto script = engine::load_script_file(options.script, std::cerr);
  if (!script) return exit_status::kBadInput;
  sim::SimBackend backend;
  engine::MemoryStore store;
  if (!options.store.empty()) {
    const std::string message = engine::load_store_file(options.store, store);
    if (!message.empty()) std::cerr << "mav: " << message << "\n";
  }
  engine::SinkLog log([](std::string_view line) {
    std::cout << engine::log_json_line(line) << "\n" << std::flush;
  });
  auto hosted = recordings::host_recordings(backend, std::move(settings), store, log);
  engine::Runtime& runtime = *hosted;
  engine::ScriptHooks hooks;
  const int status = engine::run_script(*script, runtime, std::cout, std::cerr, hooks);
  if (!options.store.empty()) {
    std::string error;
    if (!engine::save_store_file(options.store, store, error)) {
      std::cerr << "mav: the store was not saved: " << error << "\n";
      return status == 0 ? exit_status::kStoreNotSaved : status;
    }
  }
  return status;
}
#endif

}  // namespace

int run_recordings(const Options& options) {
#ifndef MAV_HAVE_DESKTOP
  (void)options;
  std::cerr << "mav: playing your own recordings needs the desktop media layer (FFmpeg), which "
               "this build does not have\n";
  return exit_status::kBadInput;
#else
  auto angles = probe_all(options.files);
  if (!angles) return exit_status::kBadInput;
  const int count = static_cast<int>(angles->size());
  if (count > recordings::kMaxAngles) {
    std::cerr << "mav: these files hold " << count << " video streams; at most "
              << recordings::kMaxAngles << " angles play at once\n";
    return exit_status::kBadInput;
  }
  recordings::RecordingsSettings settings;
  bool bad = false;
  for (const std::string& o : options.offsets) {
    if (std::string why = parse_offset(o, count, settings.offsets); !why.empty()) {
      std::cerr << "mav: " << why << "\n";
      bad = true;
    }
  }
  if (options.sound != 0 && (options.sound < 1 || options.sound > count)) {
    std::cerr << "mav: --sound " << options.sound << ": there is no angle " << options.sound
              << " (the files give " << count << ")\n";
    bad = true;
  }
  if (bad) return exit_status::kBadInput;
  settings.angles = std::move(*angles);
  settings.sound_angle = options.sound;
  if (options.sound != 0 && !settings.angles[static_cast<size_t>(options.sound - 1)].has_sound) {
    std::cerr << "mav: --sound " << options.sound << ": "
              << settings.angles[static_cast<size_t>(options.sound - 1)].label
              << " has no sound; the viewer plays silent\n";
  }
  // A scripted run prints JSON lines on stdout; the alignment's lines go to stderr there.
  if (options.align) align_angles(settings, options.script.empty() ? std::cout : std::cerr);

  if (options.headless) {
    // A scripted run starts fresh unless it names a store.
    settings.restore = !options.store.empty() && !options.no_resume;
    return run_headless_recordings(options, std::move(settings));
  }

  // --no-resume starts at the beginning; where this run stops is still kept for the next.
  std::string store;
  if (options.script.empty()) {
    std::string error;
    if (auto key = recordings::resume_key(options.files, error)) {
      store = recordings::resume_path(*key);
      if (store.empty()) std::cerr << "mav: no home folder: where you stop is not kept\n";
    } else {
      std::cerr << "mav: " << error << "\n";
    }
  }
  settings.restore =
      !options.no_resume && (!options.script.empty() ? !options.store.empty() : true);
  desktop::DesktopOptions d;
  d.script = options.script;
  d.store = options.store;
  d.light_hidden_angles = options.light_hidden_angles;
  d.verbose = options.verbose;
  d.host = [&settings, &store](engine::Backend& backend) -> std::optional<desktop::HostedScene> {
    try {
      desktop::HostedScene h;
      h.scene = recordings::build_recordings_scene(backend, settings.angles);
      h.controller = recordings::recordings_factory(*h.scene, settings);
      h.store = store;
      h.picture_centre_x = static_cast<int>(recordings::kScreenWidth / 2);
      return h;
    } catch (const engine::LoadError& e) {
      std::cerr << "mav: " << e.what() << "\n";
      return std::nullopt;
    }
  };
  return desktop::run_desktop(d);
#endif
}

}  // namespace mav::app
