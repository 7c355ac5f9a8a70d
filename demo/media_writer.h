#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;

namespace mav::demo {

// What the writers of generated media share: the error that names the file (and FFmpeg's reason
// when err is one of its codes), and an output file's context, closed with its file.
[[noreturn]] void write_error(const std::string& path, const std::string& what, int err = 0);
struct OutputCloser {
  void operator()(AVFormatContext* f) const;
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0 to 1
};

// A colour in 8-bit studio-range BT.601 YUV, as the generated clips are drawn.
struct Yuv {
  std::uint8_t y, u, v;
};
Yuv to_yuv(Rgb c);

// One generated clip: every frame shows the title and, large, the camera, on a background of the
// clip's own colour, with a disc that moves on every frame, the progress along the bottom and the
// time code with the frame code strip in the top-left corner.
struct MovieDesc {
  std::string title;     // e.g. "SCENE 40 - FIRST TAKE"
  std::string subtitle;  // e.g. "CAMERA B"
  bool logo = false;     // the title large in the middle, the subtitle a line under it
  double length = 1;     // seconds; frame count = round(length x frame_rate)
  double frame_rate = 30;
  int width = 360, height = 360;
  int tag = 0;  // carried in the frame code, to tell clips apart by their pixels
  Rgb background{0.2f, 0.3f, 0.5f};
  // Frames between keyframes; 0 for one second.
  int keyframe_interval = 0;
  // The x264 preset when that encoder is present; otherwise the built-in MPEG-4 encoder.
  std::string preset = "ultrafast";
  int crf = 23;
  // Texture over the background, as camera footage has: a grain field that pans, and a little
  // noise of each frame's own. 0 keeps the background flat (the demo's clips).
  int texture = 0;
  // B-frames between references (as many cameras record); 0 makes every P frame a reference.
  int b_frames = 0;
};

// Writes an MP4 file with its index at the front (so that a truncated file still opens).
// Throws std::runtime_error naming the file when something fails.
void write_movie(const std::string& path, const MovieDesc& desc);

// Frame count of a clip as the writer makes it.
std::int64_t movie_frame_count(double length, double frame_rate);

// A 16-bit mono sound file with a sine tone of the given pitch, softly faded in and out: FLAC
// when the path ends in ".flac", else WAV.
void write_tone(const std::string& path, double length, double hz, int sample_rate = 22050);
// 16-bit mono samples as a sound file: FLAC when the path ends in ".flac", else WAV.
void write_sound(const std::string& path, const std::vector<std::int16_t>& samples,
                 int sample_rate);

// A PNG file from RGBA pixels, top row first.
void write_png(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgba);

// A background colour of a clip's own, from its name.
Rgb colour_for(const std::string& name);

}  // namespace mav::demo
