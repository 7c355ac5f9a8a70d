#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/media.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace mav::desktop {

// What the header of a video file says, found once when the scene loads.
struct VideoInfo {
  std::string path;
  int stream = -1;
  AVRational time_base{1, 1};
  std::int64_t start_pts = 0;
  double frame_rate = 0;
  std::int64_t frame_count = 0;
  int width = 0, height = 0;
  int rotation = 0;  // degrees clockwise the picture is turned when shown
};

// Shared by the clip and the decoders that play it.
struct VideoSource {
  VideoInfo info;
  // How many frames the file really holds, once a decoder has met its end (a truncated file
  // holds fewer than its header says); -1 until then.
  std::atomic<std::int64_t> decoded_frames{-1};

  std::int64_t frame_count() const {
    const std::int64_t d = decoded_frames.load();
    return d >= 0 && d < info.frame_count ? d : info.frame_count;
  }
};

class DesktopMovieClip final : public platform::MovieClip {
 public:
  DesktopMovieClip(std::string name, std::shared_ptr<VideoSource> source)
      : name_(std::move(name)), source_(std::move(source)) {}
  const std::string& name() const override { return name_; }
  const std::shared_ptr<VideoSource>& source() const { return source_; }

 private:
  std::string name_;
  std::shared_ptr<VideoSource> source_;
};

class MediaInput;

// Opens the file and reads the facts of its video stream (the given one, else the best).
// Throws engine::LoadError naming the file when it is not a video FFmpeg can decode.
VideoInfo probe_video(const std::string& path, std::optional<int> stream = std::nullopt);
// The facts of one video stream of an open file; throws as probe_video does.
VideoInfo video_info(MediaInput& in, int index);

}  // namespace mav::desktop
