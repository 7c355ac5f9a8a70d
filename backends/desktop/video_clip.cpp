#include "backends/desktop/video_clip.h"

#include <cmath>

#include "backends/desktop/media_input.h"
#include "engine/backend.h"

namespace mav::desktop {

VideoInfo probe_video(const std::string& path, std::optional<int> stream) {
  MediaInput in(path);
  const int best = in.best_stream(AVMEDIA_TYPE_VIDEO, "video");
  return video_info(in, stream.value_or(best));
}

VideoInfo video_info(MediaInput& in, int index) {
  const std::string& path = in.path();
  AVFormatContext* fmt = in.format();
  if (index < 0 || static_cast<unsigned>(index) >= fmt->nb_streams ||
      fmt->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    throw engine::LoadError(path + ": no video stream " + std::to_string(index));
  }
  const AVStream* st = fmt->streams[index];
  VideoInfo info;
  info.path = path;
  info.stream = index;
  info.time_base = st->time_base;
  info.start_pts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  info.width = st->codecpar->width;
  info.height = st->codecpar->height;
  AVRational rate = st->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) throw engine::LoadError(path + ": unknown frame rate");
  info.frame_rate = av_q2d(rate);
  if (st->nb_frames > 0) {
    info.frame_count = st->nb_frames;
  } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    info.frame_count =
        std::llround(static_cast<double>(st->duration) * av_q2d(st->time_base) * info.frame_rate);
  } else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    info.frame_count =
        std::llround(static_cast<double>(fmt->duration) / AV_TIME_BASE * info.frame_rate);
  }
  if (info.frame_count <= 0) throw engine::LoadError(path + ": the video has no frames");
  if (info.width <= 0 || info.height <= 0) throw engine::LoadError(path + ": no picture size");
  return info;
}

}  // namespace mav::desktop
