// Plays a four-angle family (four players in step, one view shown, the angle switched every two
// seconds) on the desktop engine with the real decoders and a hidden window, at the viewer's
// 60 frames a second, and reports what a viewer would feel: frames presented, late pictures and
// late frames, how far the players of the set drift apart, CPU time and peak memory. In the same
// run it decodes the same four clips with plain libavcodec (no display) for the CPU ratio, at the
// clips' own rate as the players do and as fast as it goes, once before the playback and once
// after it.
//
// Usage: playback [--frames N] [--size WxH] [--fps F] [--seconds S] [--clips DIR] [--draw off]
//                 [--b-frames N] [--hidden-angles exact|light] [--seeks N] [--keep-cores-busy]

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/scene_renderer.h"
#include "backends/desktop/thread_latency.h"
#include "backends/desktop/video_player.h"
#include "backends/desktop/window.h"
#include "bench/measure.h"
#include "bench/screen_code.h"
#include "demo/frame_code.h"
#include "demo/media_writer.h"
#include "engine/scene.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace mav;
using namespace mav::bench;
using Clock = std::chrono::steady_clock;

struct Settings {
  int frames = 900;
  int width = 1920, height = 1080;
  double fps = 30;
  double seconds = 8;
  std::string clips = "bench-clips";
  bool draw = true;  // false: the players and decoders only, for the pipeline's own cost
  bool keep_cores_busy = false;
  int b_frames = 0;    // B-frames between references in the clips made
  int seeks = 12;      // seeks timed after the playback
  bool light = false;  // --hidden-angles light: hidden angles decode keyframes only
};

// One process per core this bench may run on, spinning at the lowest priority there is: it runs
// only when nothing else wants the core, so that the core never idles. A core that idles between
// frames, as a player's must, costs the work after each wake-up more on some machines (virtual
// ones above all); with the cores kept busy, what remains is the viewer's own cost. Their CPU
// time is not the bench's.
class CoreSpinners {
 public:
  explicit CoreSpinners(bool on) {
    cpu_set_t cores;
    if (!on || sched_getaffinity(0, sizeof cores, &cores) != 0) return;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (!CPU_ISSET(c, &cores)) continue;
      const pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the bench
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(c, &one);
        sched_setaffinity(0, sizeof one, &one);
        const sched_param none{};
        sched_setscheduler(0, SCHED_IDLE, &none);
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~CoreSpinners() {
    for (const pid_t pid : pids_) kill(pid, SIGKILL);
    for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  CoreSpinners(const CoreSpinners&) = delete;
  CoreSpinners& operator=(const CoreSpinners&) = delete;
  size_t count() const { return pids_.size(); }

 private:
  std::vector<pid_t> pids_;
};

// A time in seconds as the clock's own duration.
Clock::duration seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// The four angles' clips, made once and kept: H.264 as a camera would give it. They are made in
// a child process, so that the encoders' memory and time are not counted as the playback's.
// making_peak is the child's peak memory in MB, or 0 when every clip was there.
std::vector<std::string> make_clips(const Settings& s, double& making_peak) {
  std::filesystem::create_directories(s.clips);
  std::vector<std::string> paths;
  std::vector<demo::MovieDesc> missing;
  std::vector<std::string> missing_paths;
  for (int k = 0; k < 4; ++k) {
    const char angle = static_cast<char>('a' + k);
    char name[160];
    std::snprintf(name, sizeof name, "%s/angle_%c_%dx%d_%g_%gs_textured%s_code%d.mp4",
                  s.clips.c_str(), angle, s.width, s.height, s.fps, s.seconds,
                  s.b_frames > 0 ? ("_b" + std::to_string(s.b_frames)).c_str() : "",
                  static_cast<int>(demo::FrameCode::kStripTop * 1000));
    // Named after where the frame code's strip sits: clips made for another place are not read.
    paths.emplace_back(name);
    if (std::filesystem::exists(name)) continue;
    demo::MovieDesc desc;
    desc.title = std::string("BENCH ") + angle;
    desc.subtitle = std::string("ANGLE ") + static_cast<char>(angle - 'a' + 'A');
    desc.length = s.seconds;
    desc.frame_rate = s.fps;
    desc.width = s.width;
    desc.height = s.height;
    desc.tag = k;
    desc.background = demo::colour_for(name);
    desc.preset = "veryfast";
    desc.crf = 20;
    desc.texture = 10;
    desc.b_frames = s.b_frames;
    missing.push_back(desc);
    missing_paths.push_back(paths.back());
  }
  making_peak = 0;
  if (missing.empty()) return paths;
  const rusage u = run_apart("the clip maker", [&] {
    std::vector<std::thread> makers;
    for (size_t k = 0; k < missing.size(); ++k) {
      std::cout << "making " << missing_paths[k] << "\n" << std::flush;
      makers.emplace_back([desc = missing[k], path = missing_paths[k]] {
        const std::string part = path + ".part.mp4";
        demo::write_movie(part, desc);
        std::filesystem::rename(part, path);
      });
    }
    for (auto& t : makers) t.join();
  });
  making_peak = bench::peak_megabytes(u);
  return paths;
}

// Reads the frame code of the picture shown in a view, from the screen's pixels.
demo::FrameCode::Read read_screen(SDL_Renderer* r, const engine::Rect& view, int clip_w,
                                  int clip_h) {
  // The picture keeps its shape inside the view.
  const double aspect = static_cast<double>(clip_w) / clip_h;
  double w = view.w, h = view.h;
  if (aspect > view.w / view.h) {
    h = view.w / aspect;
  } else {
    w = view.h * aspect;
  }
  const double x = view.x + (view.w - w) / 2;
  const double y = desktop::kLogicalHeight - view.y - view.h + (view.h - h) / 2;
  return bench::read_screen_code(r, x, y, w, h);
}

// Reads the frame code of the picture a player hands out for its view, when nothing is drawn.
demo::FrameCode::Read read_picture(desktop::DesktopPlayer& p) {
  const AVFrame* f = p.picture(Clock::now());
  if (f == nullptr) return {};
  return demo::FrameCode::read(f->data[0], f->linesize[0], f->width, f->height);
}

int run(const Settings& s) {
  double making_peak = 0;
  const std::vector<std::string> clips = make_clips(s, making_peak);
  // Started while this process has no thread but its own.
  const CoreSpinners spinners(s.keep_cores_busy);
  const double frame_time = 1.0 / 60;
  // The same four clips, the same number of frames each, decoded without a display before the
  // playback and again after it. A shared machine's speed drifts within minutes; the mean of the
  // two brackets the playback, and their difference shows how far the ratio can be trusted.
  // Decoded at the clips' own rate, as the players decode them, the cores idle between frames as
  // theirs do, and some machines charge more for the same work then: the ratio is against that
  // decode, and the one as fast as it goes shows what the machine charges.
  const auto frames_each = static_cast<std::int64_t>(std::llround(s.frames * frame_time * s.fps));
  Bracket paced, flat;
  paced.before = plain_decode_apart(clips, frames_each, s.fps);
  flat.before = plain_decode_apart(clips, frames_each);
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  desktop::SdlLibrary sdl;
  desktop::Window window(desktop::WindowOptions{false, true, false});
  desktop::TextRenderer text;
  desktop::SceneRenderer renderer(window.renderer(), text);

  engine::Scene scene;
  std::vector<std::unique_ptr<desktop::DesktopMovieClip>> movie_clips;
  std::vector<desktop::DesktopPlayer*> players;
  std::vector<engine::Node*> views;
  for (int k = 0; k < 4; ++k) {
    auto source = std::make_shared<desktop::VideoSource>();
    source->info = desktop::probe_video(clips[static_cast<size_t>(k)]);
    movie_clips.push_back(std::make_unique<desktop::DesktopMovieClip>(clips[k], source));
    const std::string letter(1, static_cast<char>('a' + k));
    auto player = std::make_unique<desktop::DesktopPlayer>("mPlayer_" + letter);
    players.push_back(player.get());
    player->set_clip(movie_clips.back().get());
    player->set_looping(true);
    player->set_light_when_hidden(s.light);
    scene.add_player("mPlayer_" + letter, std::move(player));
    engine::Node& v = scene.add_node("RawImage_" + letter, engine::NodeKind::View, nullptr);
    v.set_size({1080, 1080});
    v.set_player(players.back());
    v.set_enabled(k == 0);
    if (!s.draw) players.back()->set_hidden(k != 0);
    views.push_back(&v);
  }
  // The set starts once every player has its first picture, as a scene change waits for it.
  for (auto* p : players) p->picture(Clock::now() + std::chrono::seconds(5));
  // A viewer has drawn frames before a family scene starts (the logo, the room): the renderer's
  // first-use work, such as making textures and shaders, is done by then.
  if (s.draw) renderer.draw(scene, Clock::now() + std::chrono::seconds(1));
  // The frame loop asks for short slices, as the viewer's does.
  desktop::ask_for_short_slices();

  const int switch_every = 137;
  int shown = 0;
  long presented = 0, late_frames = 0;
  int first_late = -1;
  double worst_over = 0;  // the most, in ms, that a frame went past the end of its 1/60 s
  std::int64_t worst_drift = 0;
  int worst_switch = 0, switches = 0, pending_switch = -1, first_pictures = 0;
  std::vector<double> switch_frames;  // each switch's frames to the exact frame
  // Frames from the command until the new angle shows a picture of its own, whatever its frame.
  int worst_switch_picture = 0, pending_picture = -1;
  demo::FrameCode::Read seen;  // what the screen shows, as far as it was read
  const double cpu_start = cpu_seconds();
  const double loop_start = cpu_seconds(RUSAGE_THREAD);
  const auto wall_start = Clock::now();
  for (int f = 0; f < s.frames; ++f) {
    const auto slot = wall_start + seconds(f * frame_time);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    for (auto* p : players) {
      if (p->advance(frame_time)) p->notify_end();
    }
    // The set starts in the first frame's update, after the players have advanced, as the
    // viewer's controller starts it: the first frame shows time 0.
    if (f == 0) {
      for (auto* p : players) p->play();
    }
    if (f > 0 && f % switch_every == 0) {
      // The camera command: the next angle's view instead of this one's.
      views[static_cast<size_t>(shown)]->set_enabled(false);
      shown = (shown + 1) % 4;
      views[static_cast<size_t>(shown)]->set_enabled(true);
      // Without drawing no renderer tells the players which of them is shown.
      if (!s.draw) {
        for (int k = 0; k < 4; ++k) players[static_cast<size_t>(k)]->set_hidden(k != shown);
      }
      pending_switch = 0;
      pending_picture = 0;
      ++switches;
    }
    bool drew = false;
    if (s.draw) drew = renderer.draw(scene, Clock::now() + std::chrono::milliseconds(12), false);
    // Reading the screen is the bench's own work, not the viewer's: it does not count against
    // the frame's time.
    const auto reading = Clock::now();
    if (pending_switch >= 0) {
      // Frames from the command until the new angle's picture for its player's time is shown:
      // read from the screen, where the screen keeps what it showed when nothing was drawn, or
      // from the picture handed out for the view when drawing is off.
      if (!s.draw) {
        seen = read_picture(*players[static_cast<size_t>(shown)]);
      } else if (drew) {
        seen = read_screen(window.renderer(), views[0]->rect(), s.width, s.height);
      }
      if (pending_picture >= 0 && seen.tag == shown) {
        worst_switch_picture = std::max(worst_switch_picture, pending_picture);
        pending_picture = -1;
      } else if (pending_picture >= 0) {
        ++pending_picture;
      }
      if (seen.tag == shown && seen.frame == players[static_cast<size_t>(shown)]->frame()) {
        worst_switch = std::max(worst_switch, pending_switch);
        switch_frames.push_back(pending_switch);
        pending_switch = -1;
      } else if (++pending_switch > 60) {
        worst_switch = std::max(worst_switch, pending_switch);
        switch_frames.push_back(pending_switch);
        pending_switch = -1;
      }
    }
    const auto read_time = Clock::now() - reading;
    if (drew) {
      SDL_RenderPresent(window.renderer());
      ++presented;
    }
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (auto* p : players) {
      lo = std::min(lo, p->shown_index());
      hi = std::max(hi, p->shown_index());
    }
    if (lo < 0) {
      first_pictures = f + 1;  // a decoder has not delivered its first picture yet
    } else {
      // Across a wrap one player may show the last frame and another the first: not a drift.
      const std::int64_t count = static_cast<std::int64_t>(players[0]->frame_count());
      worst_drift = std::max(worst_drift, std::min(hi - lo, count - (hi - lo)));
    }
    const auto done = Clock::now() - read_time;
    const auto end = slot + seconds(frame_time);
    if (done > end) {
      if (late_frames++ == 0) first_late = f;
      worst_over =
          std::max(worst_over, std::chrono::duration<double, std::milli>(done - end).count());
    }
    std::this_thread::sleep_until(end);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
  const double cpu_play = cpu_seconds() - cpu_start;
  const double cpu_loop = cpu_seconds(RUSAGE_THREAD) - loop_start;
  const double peak = peak_megabytes();

  // Seek-bar clicks: every player of the set to a time far from the last, the shown angle
  // first, as the controller moves them; timed until the shown angle hands out the exact frame
  // for the time (read from its frame code), and until every angle does.
  std::vector<double> seek_shown_ms, seek_set_ms;
  const double length = static_cast<double>(players[0]->frame_count()) / s.fps;
  for (int k = 0; k < s.seeks; ++k) {
    const double to = std::fmod(0.37 * length + k * 0.53 * length, length * 0.9) + 0.2;
    const auto start = Clock::now();
    players[static_cast<size_t>(shown)]->set_time(to);
    for (int a = 0; a < 4; ++a) {
      if (a != shown) players[static_cast<size_t>(a)]->set_time(to);
    }
    std::vector<bool> exact(4, false);
    int left = 4;
    while (left > 0 && Clock::now() - start < std::chrono::seconds(3)) {
      for (int a = 0; a < 4; ++a) {
        if (exact[static_cast<size_t>(a)]) continue;
        auto& p = *players[static_cast<size_t>(a)];
        p.picture(Clock::now() + std::chrono::milliseconds(1));
        if (read_picture(p).frame != p.frame()) continue;
        exact[static_cast<size_t>(a)] = true;
        --left;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (a == shown) seek_shown_ms.push_back(ms);
        if (left == 0) seek_set_ms.push_back(ms);
      }
    }
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };

  flat.after = plain_decode_all(clips, frames_each);
  paced.after = plain_decode_all(clips, frames_each, s.fps);

  std::printf("renderer                     %s\n", window.renderer_name().c_str());
  if (spinners.count() > 0) {
    std::printf("cores kept busy              %zu (by spinners of the lowest priority)\n",
                spinners.count());
  }
  std::printf("clips                        4 x %dx%d at %g fps, %g s, looping\n", s.width,
              s.height, s.fps, s.seconds);
  std::printf("frames                       %d in %.2f s\n", s.frames, wall);
  std::printf("frames presented             %ld (the others looked the same)\n", presented);
  std::printf("late frames (missed 1/60 s)  %ld", late_frames);
  if (late_frames > 0) {
    std::printf(" (the first at frame %d; the worst %.1f ms over its 1/60 s)", first_late,
                worst_over);
  }
  std::printf("\n");
  std::printf("late pictures (not for time) %ld of %ld\n", renderer.views_late(),
              renderer.views_drawn());
  std::printf("first pictures of every player after %d frames\n", first_pictures);
  std::printf("largest drift in the set     %lld frames (%.4f s)\n",
              static_cast<long long>(worst_drift), static_cast<double>(worst_drift) / s.fps);
  std::printf(
      "angle switch                 new picture after %d frames (worst of %d; median %.1f)\n",
      worst_switch, switches, median(switch_frames));
  std::printf("                             a picture of the new angle after %d frames\n",
              worst_switch_picture);
  std::printf("CPU seconds, playback        %.3f (frame loop and drawing %.3f, decoders %.3f)\n",
              cpu_play, cpu_loop, cpu_play - cpu_loop);
  std::printf(
      "CPU seconds, plain decode    %.3f at the clips' %g fps (%.3f before the playback, "
      "%.3f after it)\n",
      paced.mean(), s.fps, paced.before, paced.after);
  std::printf("                             %.3f as fast as it goes (%.3f before, %.3f after)\n",
              flat.mean(), flat.before, flat.after);
  std::printf(
      "CPU ratio                    %.3f (target 1.15 at most); %.3f against the decode as "
      "fast as it goes\n",
      paced.ratio(cpu_play), flat.ratio(cpu_play));
  if (paced.differ() > 0.1 || flat.differ() > 0.1) {
    std::printf(
        "                             the plain decodes before and after differ by up to %.0f %%: "
        "this machine's speed changed during the run, and the ratio is no surer than that\n",
        std::max(paced.differ(), flat.differ()) * 100);
  }
  std::printf("peak memory                  %.1f MB (target under 400)\n", peak);
  if (s.light) {
    desktop::VideoDecoder::Counts sum;
    for (auto* p : players) {
      const auto c = p->decoder().counts();
      sum.light_keyframes += c.light_keyframes;
      sum.light_others += c.light_others;
      sum.burst_frames += c.burst_frames;
    }
    std::printf(
        "hidden angles                %ld keyframes and %ld other frames decoded hidden, "
        "%ld frames in bursts\n",
        sum.light_keyframes, sum.light_others, sum.burst_frames);
  }
  std::printf(
      "seek to the exact frame      shown angle %.1f ms median (worst %.1f), every angle "
      "%.1f ms (worst %.1f), %zu of %d seeks\n",
      median(seek_shown_ms),
      seek_shown_ms.empty() ? -1 : *std::max_element(seek_shown_ms.begin(), seek_shown_ms.end()),
      median(seek_set_ms),
      seek_set_ms.empty() ? -1 : *std::max_element(seek_set_ms.begin(), seek_set_ms.end()),
      seek_set_ms.size(), s.seeks);
  // For bench/run's table; the CPU of a set against one angle's plain decode at its rate.
  std::printf(
      "RESULT cpu_one_angle %.3f\nRESULT cpu_ratio %.3f\nRESULT switch_picture %d\n"
      "RESULT switch_exact %d\nRESULT switch_exact_median %.1f\nRESULT late_frames %ld\nRESULT "
      "drift %lld\n"
      "RESULT peak_mb %.1f\nRESULT seek_shown_ms %.1f\nRESULT seek_set_ms %.1f\n",
      paced.ratio(cpu_play) * 4, paced.ratio(cpu_play), worst_switch_picture, worst_switch,
      median(switch_frames), late_frames, static_cast<long long>(worst_drift), peak,
      median(seek_shown_ms), median(seek_set_ms));
  if (making_peak > 0) {
    std::printf("peak memory, making clips    %.1f MB (a process of its own)\n", making_peak);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  av_log_set_level(AV_LOG_ERROR);
  Settings s;
  auto usage = [] {
    std::cerr << "usage: playback [--frames N] [--size WxH] [--fps F] [--seconds S] [--clips DIR] "
                 "[--draw off] [--b-frames N] [--hidden-angles exact|light] [--seeks N] "
                 "[--keep-cores-busy]\n";
    return 2;
  };
  for (int k = 1; k < argc; ++k) {
    const std::string opt = argv[k];
    if (opt == "--keep-cores-busy") {
      s.keep_cores_busy = true;
      continue;
    }
    if (k + 1 >= argc) return usage();
    const std::string v = argv[++k];
    if (opt == "--frames") {
      s.frames = std::max(1, std::atoi(v.c_str()));
    } else if (opt == "--size" && std::sscanf(v.c_str(), "%dx%d", &s.width, &s.height) == 2) {
    } else if (opt == "--fps") {
      s.fps = std::atof(v.c_str());
    } else if (opt == "--seconds") {
      s.seconds = std::atof(v.c_str());
    } else if (opt == "--clips") {
      s.clips = v;
    } else if (opt == "--draw") {
      s.draw = v != "off";
    } else if (opt == "--hidden-angles" && (v == "light" || v == "exact")) {
      s.light = v == "light";
    } else if (opt == "--b-frames") {
      s.b_frames = std::max(0, std::atoi(v.c_str()));
    } else if (opt == "--seeks") {
      s.seeks = std::max(0, std::atoi(v.c_str()));
    } else {
      return usage();
    }
  }
  try {
    return run(s);
  } catch (const std::exception& e) {
    std::cerr << "playback: " << e.what() << "\n";
    return 1;
  }
}
