// Writes every media file and picture that a scene file names, with exactly the length and frame
// rate the scene gives, so that the scene and its media always agree.
//
// Usage: make_demo_media SCENE.json [--jobs N] [--size PIXELS]
//
// Files that an earlier run made with the same settings are kept (a list of what was made lives
// in .made.json next to the scene file).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/media_writer.h"
#include "demo/pictures.h"

extern "C" {
#include <libavutil/log.h>
}

namespace fs = std::filesystem;
using nlohmann::json;
namespace demo = mav::demo;

namespace {

struct Job {
  std::string file;       // as the scene names it
  std::string signature;  // what it is made from
  std::string what;       // for the progress line
  std::function<void(const std::string& path)> make;
};

// What a clip shows, from its name: "movie_4_b2" is scene 40's second take from camera B,
// "single_5" scene 50 from its one camera; the logo and the opening are named as such.
struct Look {
  std::string title, subtitle;
  bool logo = false;
};

Look look_of(const std::string& name) {
  if (name == "movie_logo") return {"MAV", "A MULTI-ANGLE PRODUCTION", true};
  if (name == "single_0" || name == "movie_0_a") return {"MAV DEMO PRODUCTION", "OPENING"};
  const size_t us = name.rfind('_');
  const std::string last = us == std::string::npos ? name : name.substr(us + 1);
  auto scene_of = [](const std::string& number) {
    return "SCENE " + std::to_string(std::atoi(number.c_str()) * 10);
  };
  if (name.rfind("single_", 0) == 0) return {scene_of(last), "SINGLE CAMERA"};
  if (name.rfind("movie_", 0) == 0 && us > 6 && !last.empty() && last[0] >= 'a' && last[0] <= 'd' &&
      last.size() <= 2) {
    const std::string take = last.size() == 2 ? "SECOND TAKE" : "FIRST TAKE";
    std::string camera = "CAMERA ";
    camera += static_cast<char>(last[0] - 'a' + 'A');
    return {scene_of(name.substr(6, us - 6)) + " - " + take, camera};
  }
  return {"MAV DEMO PRODUCTION", "NO PICTURE"};
}

std::string fmt(double v) {
  std::ostringstream o;
  o.precision(17);
  o << v;
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_demo_media SCENE.json [--jobs N] [--size PIXELS]\n";
    return 2;
  }
  const fs::path scene_path = argv[1];
  unsigned jobs_wanted = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  int size = 360;
  for (int k = 2; k + 1 < argc; k += 2) {
    const std::string opt = argv[k];
    if (opt == "--jobs") {
      jobs_wanted = static_cast<unsigned>(std::max(1, std::atoi(argv[k + 1])));
    } else if (opt == "--size") {
      size = std::max(16, std::atoi(argv[k + 1]) / 2 * 2);
    } else {
      std::cerr << "make_demo_media: unknown option " << opt << "\n";
      return 2;
    }
  }

  av_log_set_level(AV_LOG_ERROR);
  json scene;
  try {
    std::ifstream in(scene_path);
    scene = json::parse(in);
  } catch (const std::exception& e) {
    std::cerr << "make_demo_media: " << scene_path.string() << ": " << e.what() << "\n";
    return 1;
  }
  const fs::path base = scene_path.parent_path().empty() ? fs::path(".") : scene_path.parent_path();

  // Kept by name: a range over the items of a temporary would dangle.
  const json movie_clips = scene.value("movie_clips", json::object());
  const json sound_clips = scene.value("sound_clips", json::object());
  const json pictures = scene.value("pictures", json::object());
  std::vector<Job> jobs;
  int tag = 0;
  for (const auto& [name, clip] : movie_clips.items()) {
    if (!clip.contains("file")) continue;
    demo::MovieDesc desc;
    const Look look = look_of(name);
    desc.title = look.title;
    desc.subtitle = look.subtitle;
    desc.logo = look.logo;
    desc.length = clip.value("length", 1.0);
    desc.frame_rate = clip.value("frame_rate", 30.0);
    desc.width = desc.height = size;
    desc.tag = tag++ % 16;
    desc.background = demo::colour_for(name);
    const auto frames = demo::movie_frame_count(desc.length, desc.frame_rate);
    jobs.push_back({clip["file"].get<std::string>(),
                    "movie7|" + name + "|" + fmt(desc.length) + "|" + fmt(desc.frame_rate) + "|" +
                        std::to_string(size) + "|" + std::to_string(desc.tag),
                    fmt(desc.length) + " s, " + std::to_string(frames) + " frames",
                    [desc](const std::string& path) { demo::write_movie(path, desc); }});
  }
  int pitch = 0;
  for (const auto& [name, clip] : sound_clips.items()) {
    if (!clip.contains("file")) continue;
    const double length = clip.value("length", 1.0);
    // Each clip its own pitch, a quarter tone apart.
    const double hz = 220.0 * std::pow(2.0, pitch++ / 24.0);
    jobs.push_back({clip["file"].get<std::string>(), "tone2|" + fmt(length) + "|" + fmt(hz),
                    fmt(length) + " s tone at " + std::to_string(static_cast<int>(hz)) + " Hz",
                    [length, hz](const std::string& path) { demo::write_tone(path, length, hz); }});
  }
  for (const auto& [key, pic] : pictures.items()) {
    if (!pic.contains("file")) continue;
    const std::string name = key;  // a structured binding cannot be captured by every compiler
    jobs.push_back({pic["file"].get<std::string>(), "picture3|" + name, "picture",
                    [name](const std::string& path) {
                      const demo::PictureImage img = demo::draw_picture(name);
                      demo::write_png(path, img.width, img.height, img.rgba);
                    }});
  }

  const fs::path made_path = base / ".made.json";
  json made = json::object();
  if (std::ifstream in(made_path); in) {
    made = json::parse(in, nullptr, false);
    if (!made.is_object()) made = json::object();
  }
  std::vector<const Job*> todo;
  for (const Job& j : jobs) {
    std::error_code ec;
    const bool fresh = made.contains(j.file) && made[j.file] == j.signature &&
                       fs::is_regular_file(base / j.file, ec);
    if (!fresh) todo.push_back(&j);
  }
  std::cout << "make_demo_media: " << todo.size() << " of " << jobs.size() << " files to make, "
            << jobs_wanted << " at a time\n"
            << std::flush;

  const auto start = std::chrono::steady_clock::now();
  std::mutex lock;
  std::atomic<size_t> next{0};
  size_t done = 0;
  bool failed = false;
  auto worker = [&] {
    for (size_t k; (k = next++) < todo.size();) {
      const Job& j = *todo[k];
      const fs::path path = base / j.file;
      std::string error;
      try {
        fs::create_directories(path.parent_path());
        // Written under a temporary name, so that an interrupted build leaves no half file.
        const fs::path tmp = path.string() + ".part" + path.extension().string();
        j.make(tmp.string());
        fs::rename(tmp, path);
      } catch (const std::exception& e) {
        error = e.what();
      }
      std::lock_guard<std::mutex> g(lock);
      ++done;
      if (!error.empty()) {
        failed = true;
        std::cerr << "make_demo_media: " << error << "\n";
      } else {
        made[j.file] = j.signature;
        std::cout << "[" << done << "/" << todo.size() << "] " << j.file << " (" << j.what << ")\n"
                  << std::flush;
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < jobs_wanted; ++k) threads.emplace_back(worker);
  for (auto& t : threads) t.join();

  std::ofstream(made_path) << made.dump(1) << "\n";
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "make_demo_media: done in " << static_cast<int>(secs * 10) / 10.0 << " s\n";
  return failed ? 1 : 0;
}
