// Plays a set of one's own recordings through the recordings player on the desktop engine (real
// decoders, a hidden window, 60 frames a second) in the mosaic or the single view, and reports
// what a viewer would feel: late frames (a frame whose shown views were not all on the exact
// frame for the timeline's time, or that went past its 1/60 s), whether a switch showed the new
// angle's exact frame at once, CPU time against a plain decode of the same frames at the clips'
// rate, and peak memory per angle. With --keyframe 10 it stands for a screen recording and also
// times a seek and a switch.
//
// Usage: recordings [--files N] [--view mosaic|single] [--seconds S] [--size WxH] [--fps F]
//                   [--keyframe S] [--clips DIR]

#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "backends/desktop/desktop_backend.h"
#include "backends/desktop/recording_probe.h"
#include "backends/desktop/scene_renderer.h"
#include "backends/desktop/thread_latency.h"
#include "backends/desktop/window.h"
#include "bench/measure.h"
#include "demo/media_writer.h"
#include "engine/runtime.h"
#include "recordings/recordings_controller.h"
#include "recordings/recordings_scene.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace mav;
using namespace mav::bench;
using Clock = std::chrono::steady_clock;

struct Settings {
  int files = 4;
  std::string view = "mosaic";
  double seconds = 10;
  int width = 1920, height = 1080;
  double fps = 30;
  int keyframe = 1;  // seconds between keyframes
  std::string clips = "bench-clips";
};

std::vector<std::string> make_clips(const Settings& s) {
  std::filesystem::create_directories(s.clips);
  std::vector<std::string> paths;
  std::vector<std::pair<std::string, demo::MovieDesc>> missing;
  for (int k = 0; k < s.files; ++k) {
    char name[200];
    std::snprintf(name, sizeof name, "%s/recording_%d_%dx%d_%g_%gs_kf%d.mp4", s.clips.c_str(), k,
                  s.width, s.height, s.fps, s.seconds + 2, s.keyframe);
    paths.emplace_back(name);
    if (std::filesystem::exists(name)) continue;
    demo::MovieDesc d;
    d.title = "CAMERA " + std::to_string(k + 1);
    d.subtitle = "RECORDING";
    d.length = s.seconds + 2;
    d.frame_rate = s.fps;
    d.width = s.width;
    d.height = s.height;
    d.tag = k % 16;
    d.background = demo::colour_for(name);
    d.keyframe_interval = static_cast<int>(s.keyframe * s.fps);
    d.preset = "veryfast";
    d.crf = 20;
    d.texture = 10;
    missing.emplace_back(name, d);
  }
  if (!missing.empty()) {
    run_apart("the clip maker", [&] {
      std::vector<std::thread> makers;
      for (auto& [path, desc] : missing) {
        std::cout << "making " << path << "\n" << std::flush;
        // Named copies: clang 14 cannot capture structured bindings.
        makers.emplace_back([path = path, desc = desc] {
          demo::write_movie(path + ".part.mp4", desc);
          std::filesystem::rename(path + ".part.mp4", path);
        });
      }
      for (auto& t : makers) t.join();
    });
  }
  return paths;
}

int run(const Settings& s) {
  const std::vector<std::string> clips = make_clips(s);
  const auto frames_each = static_cast<std::int64_t>(s.seconds * s.fps);
  // The plain decode runs before the playback and again after it (in this process, which has
  // threads by then): a shared machine's speed drifts by a fifth within minutes.
  Bracket plain;
  plain.before = plain_decode_apart(clips, frames_each, s.fps);

  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  desktop::SdlLibrary sdl;
  desktop::Window window(desktop::WindowOptions{false, true, false});
  desktop::TextRenderer text;
  desktop::SceneRenderer renderer(window.renderer(), text);
  desktop::DesktopBackend backend(desktop::AudioDevice::silent());
  recordings::RecordingsSettings settings;
  for (const auto& c : clips) {
    for (auto& a : desktop::probe_recording(c)) settings.angles.push_back(a);
  }
  settings.restore = false;
  engine::MemoryStore store;
  engine::SinkLog log([](std::string_view) {});
  auto hosted = recordings::host_recordings(backend, settings, store, log);
  engine::Runtime& rt = *hosted;
  rt.start();
  auto tap = [&rt](platform::Key k, bool down) { rt.input().key_event(k, down); };
  if (s.view == "mosaic") {
    tap(platform::Key::M, true);
    rt.frame(0);
    tap(platform::Key::M, false);
  }
  renderer.draw(rt.scene(), Clock::now() + std::chrono::seconds(5));
  desktop::ask_for_short_slices();

  const double frame_time = 1.0 / 60;
  const int frames = static_cast<int>(s.seconds * 60);
  long late = 0, inexact = 0, switches = 0, switch_late = 0;
  double worst_over = 0;
  const double cpu_start = cpu_seconds();
  const double loop_start = cpu_seconds(RUSAGE_THREAD);  // the frame loop's own: it draws
  const auto wall = Clock::now();
  for (int f = 0; f < frames; ++f) {
    const auto slot = wall + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(f * frame_time));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const bool switching = s.view == "single" && f > 0 && f % 120 == 0;
    tap(platform::Key::Tab, switching);
    rt.frame(static_cast<float>(frame_time));
    const long before = renderer.views_late();
    // As the viewer's frame loop: a frame that looks as the last one is not presented again.
    if (renderer.draw(rt.scene(), Clock::now() + std::chrono::milliseconds(12), false)) {
      SDL_RenderPresent(window.renderer());
    }
    const bool exact = renderer.views_late() == before;
    if (!exact) ++inexact;
    if (switching) {
      ++switches;
      if (!exact) ++switch_late;
    }
    const double over = std::chrono::duration<double>(
                            Clock::now() - (slot + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(frame_time))))
                            .count();
    if (over > 0 || !exact) ++late;
    worst_over = std::max(worst_over, over * 1000);
    std::this_thread::sleep_until(slot + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(frame_time)));
  }
  const double cpu = cpu_seconds() - cpu_start;
  const double loop_cpu = cpu_seconds(RUSAGE_THREAD) - loop_start;
  rusage playing{};
  getrusage(RUSAGE_SELF, &playing);
  const double playing_peak = peak_megabytes(playing);

  // A seek of 5 s and its first exact picture, as a screen recording's sparse keyframes make it.
  double seek_ms = 0;
  {
    const auto t0 = Clock::now();
    tap(platform::Key::D, true);
    rt.frame(0);
    tap(platform::Key::D, false);
    rt.frame(0);
    renderer.draw(rt.scene(), Clock::now() + std::chrono::seconds(10), false);
    seek_ms = std::chrono::duration<double>(Clock::now() - t0).count() * 1000;
  }
  const double peak = peak_megabytes();
  plain.after = plain_decode_all(clips, frames_each, s.fps);
  const auto angles = settings.angles.size();
  std::printf(
      "recordings  %zu angles %dx%d@%g kf %ds, %s view, %ld frames: late %ld (inexact %ld, "
      "worst over %.1f ms), switches %ld with %ld not exact at once, cpu %.2f s (frame loop %.2f "
      "s) "
      "vs plain decode "
      "%.2f s (%.2f before, %.2f after) = %.2fx, peak %.0f MB (%.0f MB an angle; %.0f MB while "
      "playing), seek 5 s %.0f ms\n",
      angles, s.width, s.height, s.fps, s.keyframe, s.view.c_str(), static_cast<long>(frames), late,
      inexact, worst_over, switches, switch_late, cpu, loop_cpu, plain.mean(), plain.before,
      plain.after, plain.ratio(cpu), peak, peak / static_cast<double>(angles), playing_peak,
      seek_ms);
  // For bench/run's table.
  std::printf(
      "RESULT late_frames %ld\nRESULT inexact_frames %ld\nRESULT switch_late %ld\n"
      "RESULT cpu_ratio %.3f\nRESULT mb_per_angle %.1f\nRESULT seek_ms %.0f\n",
      late, inexact, switch_late, plain.ratio(cpu), peak / static_cast<double>(angles), seek_ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  av_log_set_level(AV_LOG_FATAL);
  Settings s;
  CLI::App app{"Plays a set of recordings through the recordings player and reports its cost"};
  app.add_option("--files", s.files, "Files, one angle each")->check(CLI::Range(1, 16));
  app.add_option("--view", s.view, "mosaic or single")->check(CLI::IsMember({"mosaic", "single"}));
  app.add_option("--seconds", s.seconds, "Seconds of playback")->check(CLI::PositiveNumber);
  app.add_option("--fps", s.fps, "Frame rate of the clips")->check(CLI::PositiveNumber);
  app.add_option("--keyframe", s.keyframe, "Seconds between keyframes")->check(CLI::Range(1, 60));
  app.add_option("--clips", s.clips, "Folder the clips are kept in");
  std::string size = "1920x1080";
  app.add_option("--size", size, "WIDTHxHEIGHT of the clips");
  CLI11_PARSE(app, argc, argv);
  if (std::sscanf(size.c_str(), "%dx%d", &s.width, &s.height) != 2) return 2;
  try {
    return run(s);
  } catch (const std::exception& e) {
    std::cerr << "recordings: " << e.what() << "\n";
    return 1;
  }
}
