#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mav::demo {

// Test recordings of one made-up event, as several cameras would have filmed it: each file
// starts at its own time on the event's timeline, and their sound carries the same clicks at the
// same event times, so that files made with different starts hold the same sound shifted.

// Writes the clicks heard from event time `start` on, `out.size()` samples at `rate`. The clicks
// are a function of event time alone (drawn from `seed`), so any start and rate give the same
// events: one in most half-second slots, at a random place in it, of random pitch and loudness.
void render_clicks(std::uint32_t seed, double start, int rate, std::span<float> out);

struct RecordingDesc {
  std::string label = "CAM";  // drawn big on every frame
  double fps = 30;            // 24, 25, 30, 50, 60 or any other positive rate
  int width = 320, height = 180;
  double duration = 6;  // seconds
  // Event time of the file's local time 0: a camera started 0.5 s after the reference has 0.5.
  double start = 0;
  int tag = 1;  // frame code tag of the first video stream (the second gets tag + 1)
  // A second video stream of the same length (a speaker's screen next to the camera).
  bool second_video = false;
  bool sound = true;
  // Local time at which the sound track starts (phones often start it a little after the
  // picture); it then holds what was heard from that time on.
  double sound_start = 0;
  std::uint32_t seed = 1;  // of the clicks; the same for every file of one event
  int sample_rate = 48000;
};

// Writes the recording; the container comes from the file name: ".mp4" or ".mov" hold H.264 (or
// MPEG-4 part 2 without that encoder) and AAC, ".mkv" H.264 and FLAC. Every frame carries its
// frame number in the frame code strip (demo/frame_code.h) and its stream's label, frame number
// and local time in big text. Throws std::runtime_error naming the file when something fails.
void write_recording(const std::string& path, const RecordingDesc& desc);

// Frame count of each video stream of a recording.
std::int64_t recording_frame_count(const RecordingDesc& desc);

}  // namespace mav::demo
