// Writes a test recording of the made-up event that every recording made with the same seed
// shares: frame-coded pictures with a big label, and the event's clicks as its sound.
//
// Usage: mav_make_recordings --out DIR [--fps 30] [--offset SECONDS] [--duration 6]
//          [--size 320x180] [--second-video] [--no-sound] [--rate 48000] [--seed 1] [--tag 1]
//          [--sound-start SECONDS] [--container mp4|mkv] NAME
//
// --offset is the event time at which the file starts: a camera started 0.5 s after the one with
// offset 0 has 0.5. Writes DIR/NAME.mp4 (or .mkv) and prints its path.

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "demo/recording_writer.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  mav::demo::RecordingDesc desc;
  std::string out_dir, name, size = "320x180", container = "mp4";
  bool no_sound = false;
  CLI::App app{"Writes a frame-coded test recording with the shared event's clicks as its sound"};
  app.add_option("--out", out_dir, "Folder to write into")->required();
  app.add_option("--fps", desc.fps, "Frame rate")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--offset", desc.start, "Event time at which the recording starts, seconds")
      ->capture_default_str();
  app.add_option("--duration", desc.duration, "Length in seconds")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--size", size, "Picture size, WIDTHxHEIGHT")->capture_default_str();
  app.add_flag("--second-video", desc.second_video, "Add a second video stream");
  app.add_flag("--no-sound", no_sound, "Leave the sound out");
  app.add_option("--sound-start", desc.sound_start,
                 "Local time at which the sound track starts, seconds")
      ->capture_default_str();
  app.add_option("--rate", desc.sample_rate, "Sound sample rate")->capture_default_str();
  app.add_option("--seed", desc.seed, "Seed of the event's clicks")->capture_default_str();
  app.add_option("--tag", desc.tag, "Frame code tag of the first video stream, 0 to 15")
      ->capture_default_str()
      ->check(CLI::Range(0, 15));
  app.add_option("--container", container, "mp4 (H.264 and AAC) or mkv (H.264 and FLAC)")
      ->capture_default_str()
      ->check(CLI::IsMember({"mp4", "mkv"}));
  app.add_option("name", name, "Name of the file, also its label")->required();
  CLI11_PARSE(app, argc, argv);

  int w = 0, h = 0;
  char rest = 0;
  if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &rest) != 2) {
    std::cerr << "mav_make_recordings: --size must be WIDTHxHEIGHT, not " << size << "\n";
    return 2;
  }
  desc.width = w;
  desc.height = h;
  desc.sound = !no_sound;
  desc.label = name;
  for (char& c : desc.label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  av_log_set_level(AV_LOG_ERROR);
  const std::string path = (fs::path(out_dir) / (name + "." + container)).string();
  try {
    fs::create_directories(out_dir);
    mav::demo::write_recording(path, desc);
  } catch (const std::exception& e) {
    std::cerr << "mav_make_recordings: " << e.what() << "\n";
    return 1;
  }
  std::cout << path << "\n";
  return 0;
}
