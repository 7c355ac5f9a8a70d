// Launches the viewer on the demo scene, in a window, and reports: the time from the process's
// start to the first presented picture of the logo (read from its frame code in the screen's
// pixels), the memory and threads at that moment, and the CPU the viewer takes paused in a family
// scene and in the room, where nothing but a small element moves.
//
// Each launch is a process of its own (this program run again with --child), so that its time
// counts the loading of the program and its libraries as a user's launch does.
//
// Usage: launch --scene FILE [--runs N] [--seconds S]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/desktop/desktop_app.h"
#include "backends/desktop/window.h"
#include "bench/measure.h"
#include "bench/screen_code.h"
#include "controller/new_behaviour_script.h"
#include "demo/frame_code.h"
#include "engine/runtime.h"

namespace {

using namespace mav;
using bench::cpu_seconds;
using Clock = std::chrono::steady_clock;

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// A line of /proc/self/status ("VmRSS:", "Threads:"), as a number.
long status_field(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

// A store of the child's own in a fresh temporary folder, so no user's settings are touched.
std::string store_path() {
  char dir[] = "/tmp/mav-launch-XXXXXX";
  if (mkdtemp(dir) == nullptr) return "launch-store.json";
  return std::string(dir) + "/store.json";
}

// The frame code of the picture shown in a view, read from the screen.
demo::FrameCode::Read read_view(SDL_Renderer* r, const engine::Rect& view) {
  return bench::read_screen_code(r, view.x, desktop::kLogicalHeight - view.y - view.h, view.w,
                                 view.h);
}

// One launch: prints "launch_ms start_mb threads" once the logo's first picture is presented.
int child_launch(const std::string& scene, std::int64_t started_ns) {
  desktop::DesktopOptions options;
  options.scene = scene;
  options.hidden = true;
  options.store = store_path();
  bool seen = false;
  options.after_frame = [&](engine::Runtime& rt, SDL_Renderer* r, bool presented) {
    if (!presented) return true;
    const engine::Node* view = rt.scene().node("RawImage_a");
    if (view == nullptr || read_view(r, view->rect()).frame < 0) return rt.frames() < 600;
    const double ms = static_cast<double>(now_ns() - started_ns) / 1e6;
    std::printf("%.1f %.1f %ld\n", ms, static_cast<double>(status_field("VmRSS:")) / 1024.0,
                status_field("Threads:"));
    seen = true;
    return false;
  };
  const int status = desktop::run_desktop(options);
  std::filesystem::remove_all(std::filesystem::path(options.store).parent_path());
  return seen ? 0 : (status != 0 ? status : 1);
}

// Paused in a family scene, then in the room: prints "paused_pct room_pct family_mb" (percent
// of one core, over the given seconds each).
int child_paused(const std::string& scene, double seconds) {
  desktop::DesktopOptions options;
  options.scene = scene;
  options.hidden = true;
  options.store = store_path();
  const long span = std::lround(seconds * 60);
  long phase_start = -1;
  int phase = 0;
  double cpu_at = 0, paused_pct = 0, room_pct = 0, family_mb = 0;
  options.after_frame = [&](engine::Runtime& rt, SDL_Renderer*, bool) {
    NewBehaviourScript& c = rt.controller();
    const long f = rt.frames();
    if (phase == 0 && f > 30) {
      c.order_scene_number = 40;  // a looping family of four angles
      c.ChangeScene();
      phase = 1;
      phase_start = f;
    } else if (phase == 1 && f - phase_start > 90) {
      if (family_mb == 0) family_mb = static_cast<double>(status_field("VmRSS:")) / 1024.0;
      c.S_key();  // pause, as the S key does (tried again while a key debounce holds it)
      if (c.psuse_flag == 1) {
        phase = 2;
        phase_start = f;
      }
    } else if (phase == 2 && f - phase_start == 150) {
      // Once the feedback line ("paused") has faded.
      cpu_at = cpu_seconds();
    } else if (phase == 2 && f - phase_start == 150 + span) {
      paused_pct = 100 * (cpu_seconds() - cpu_at) / seconds;
      c.order_scene_number = 1;  // the room
      c.ChangeScene();
      phase = 3;
      phase_start = f;
    } else if (phase == 3 && f - phase_start == 90) {
      cpu_at = cpu_seconds();
    } else if (phase == 3 && f - phase_start == 90 + span) {
      room_pct = 100 * (cpu_seconds() - cpu_at) / seconds;
      return false;
    }
    return true;
  };
  const int status = desktop::run_desktop(options);
  std::filesystem::remove_all(std::filesystem::path(options.store).parent_path());
  if (status != 0) return status;
  std::printf("%.1f %.1f %.1f\n", paused_pct, room_pct, family_mb);
  return 0;
}

// Runs this program again with the arguments; returns its one line of output.
std::string run_child(const char* self, std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv{const_cast<char*>(self)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(self, argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene, mode;
  std::int64_t started = 0;
  int runs = 7;
  double seconds = 3;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    auto value = [&] { return k + 1 < argc ? std::string(argv[++k]) : std::string(); };
    if (a == "--scene") {
      scene = value();
    } else if (a == "--runs") {
      runs = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--seconds") {
      seconds = std::max(0.5, std::atof(value().c_str()));
    } else if (a == "--child-launch") {
      mode = "launch";
      started = std::atoll(value().c_str());
    } else if (a == "--child-paused") {
      mode = "paused";
    } else {
      std::fprintf(stderr, "usage: launch --scene FILE [--runs N] [--seconds S]\n");
      return 2;
    }
  }
  if (scene.empty()) {
    std::fprintf(stderr, "launch: --scene FILE is needed\n");
    return 2;
  }
  setenv("ALSOFT_DRIVERS", "null", 0);  // sound is mixed, but nothing reaches a sound card
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  if (mode == "launch") return child_launch(scene, started);
  if (mode == "paused") return child_paused(scene, seconds);

  std::vector<double> ms, mb, threads;
  for (int r = 0; r < runs; ++r) {
    const std::string out =
        run_child(argv[0], {"--scene", scene, "--child-launch", std::to_string(now_ns())});
    double a = 0, b = 0, c = 0;
    if (std::sscanf(out.c_str(), "%lf %lf %lf", &a, &b, &c) != 3) {
      std::fprintf(stderr, "launch: a launch showed no logo picture\n");
      return 1;
    }
    ms.push_back(a);
    mb.push_back(b);
    threads.push_back(c);
  }
  std::printf("launch to the logo's first picture  %.1f ms median (%.1f to %.1f), %d runs\n",
              median(ms), *std::min_element(ms.begin(), ms.end()),
              *std::max_element(ms.begin(), ms.end()), runs);
  std::printf("memory at the first picture         %.1f MB median, %.0f threads\n", median(mb),
              median(threads));
  const std::string out = run_child(
      argv[0], {"--scene", scene, "--child-paused", "--seconds", std::to_string(seconds)});
  double paused = -1, room = -1, family = -1;
  if (std::sscanf(out.c_str(), "%lf %lf %lf", &paused, &room, &family) != 3) {
    std::fprintf(stderr, "launch: the paused run did not finish\n");
    return 1;
  }
  std::printf("CPU paused in a family scene        %.1f %% of a core\n", paused);
  std::printf("CPU in the room                     %.1f %% of a core\n", room);
  std::printf("memory in the 4-angle scene         %.1f MB\n", family);
  std::printf(
      "RESULT launch_ms %.1f\nRESULT start_mb %.1f\nRESULT paused_family_pct %.1f\n"
      "RESULT room_pct %.1f\nRESULT family_mb %.1f\n",
      median(ms), median(mb), paused, room, family);
  return 0;
}
