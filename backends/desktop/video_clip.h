#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backends/desktop/ffmpeg_handles.h"
#include "engine/player_clock.h"
#include "platform/media.h"

namespace mav::desktop {

// The largest video frame the viewer takes, each side: far above any camera's, and a frame of
// this size still fits in memory four times over.
constexpr int kMaxVideoSide = 8192;

// What the header of a video file says, found once when the scene loads.
struct VideoInfo {
  std::string path;
  int stream = -1;
  // The codec's parameters as the whole probe found them; a decoder opens from these, since a
  // container without a header (MPEG-PS, MPEG-TS) knows them only after reading into the file.
  std::shared_ptr<const AVCodecParameters> codec;
  AVRational time_base{1, 1};
  // The timestamp of the first picture the decoder gives from the file's start: the clip's
  // time 0, whatever the container's start offset or the decoder's reordering delay.
  std::int64_t start_pts = 0;
  double frame_rate = 0;
  std::int64_t frame_count = 0;
  int width = 0, height = 0;
  // The container only estimates its duration (MPEG-PS, MPEG-TS): the frame count is not exact.
  bool duration_estimated = false;
  int rotation = 0;  // degrees clockwise the picture is turned when shown
  // Each frame's time from the first, for a stream whose frames do not come at one rate (then
  // frame_rate is their average); null where frame i is at i / frame_rate.
  engine::FrameTimes frame_times;

  // The time of frame i from the first, and the frame nearest a time.
  double time_of(std::int64_t i) const;
  std::int64_t index_at(double seconds) const;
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

// Opens the file and reads the facts of its video stream (the given one, else the best).
// Throws engine::LoadError naming the file when it is not a video FFmpeg can decode.
VideoInfo probe_video(const std::string& path, std::optional<int> stream = std::nullopt);

}  // namespace mav::desktop
