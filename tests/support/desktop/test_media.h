#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

namespace mav::test {

// A folder of its own for one test, removed when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A small generated clip (frame numbers in its pixels), written once per test process.
struct ClipOptions {
  double length = 2;
  double frame_rate = 30;
  int width = 320, height = 240;
  int tag = 1;
  int keyframe_interval = 0;
};
std::string test_clip(const std::string& name, const ClipOptions& options = {});

// A short clip in any container and codec FFmpeg can write here, frames numbered in their pixels
// as test_clip's are. Returns false (and writes nothing) when the encoder is not available;
// throws std::runtime_error when writing fails.
struct EncodedClip {
  std::string format;   // the muxer's short name ("mp4", "mpegts", ...)
  std::string encoder;  // the encoder's name ("libx264", "mpeg2video", ...)
  double length = 2;
  int frame_rate = 25;
  int width = 320, height = 240;
  int keyframe_interval = 12;
  // A picture size the container claims, other than the stream's (0: the stream's).
  int claimed_width = 0, claimed_height = 0;
};
bool encode_clip(const std::string& path, const EncodedClip& clip);

// The frame number a decoded picture shows, or -1.
int frame_number_of(const AVFrame* picture);
int clip_tag_of(const AVFrame* picture);

}  // namespace mav::test
