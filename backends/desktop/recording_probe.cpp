#include "backends/desktop/recording_probe.h"

#include <cmath>

#include "backends/desktop/media_input.h"
#include "backends/desktop/video_clip.h"
#include "engine/backend.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/log.h>
}

namespace mav::desktop {

namespace {

// Clockwise degrees, a multiple of 90, from the stream's display matrix.
int rotation_of(const AVStream* st) {
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (data == nullptr || size < 9 * sizeof(int32_t)) return 0;
  const double ccw = av_display_rotation_get(reinterpret_cast<const int32_t*>(data));
  if (std::isnan(ccw)) return 0;
  const long quarter = std::lround(-ccw / 90.0);
  return static_cast<int>(((quarter % 4) + 4) % 4) * 90;
}

std::string file_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<recordings::AngleSource> probe_recording(const std::string& path) {
  // FFmpeg's own complaints about damaged files would flood the terminal; the error thrown says
  // what matters.
  av_log_set_level(AV_LOG_FATAL);
  MediaInput in(path);
  in.best_stream(AVMEDIA_TYPE_VIDEO, "video");
  AVFormatContext* fmt = in.format();
  bool has_sound = false;
  double sound_length = 0;
  const int audio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio >= 0 && avcodec_find_decoder(fmt->streams[audio]->codecpar->codec_id) != nullptr) {
    has_sound = true;
    const AVStream* st = fmt->streams[audio];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
      sound_length = static_cast<double>(st->duration) * av_q2d(st->time_base);
    } else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
      sound_length = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    }
  }
  std::vector<recordings::AngleSource> angles;
  std::string skipped;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    if (avcodec_find_decoder(st->codecpar->codec_id) == nullptr) {
      skipped =
          path + ": no decoder for its video codec " + avcodec_get_name(st->codecpar->codec_id);
      continue;
    }
    // Each stream is probed on its own reading of the file: the probe decodes the stream's first
    // picture, reading on from where the streams' probe left the file.
    const VideoInfo info = probe_video(path, static_cast<int>(i));
    recordings::AngleSource a;
    a.path = path;
    a.label = file_name(path);
    a.stream = static_cast<int>(i);
    a.frame_rate = info.frame_rate;
    a.frame_count = info.frame_count;
    a.width = info.width;
    a.height = info.height;
    a.rotation = rotation_of(st);
    a.has_sound = has_sound;
    a.sound_length = sound_length;
    angles.push_back(a);
  }
  if (angles.empty()) {
    throw engine::LoadError(skipped.empty() ? path + ": no video stream" : skipped);
  }
  return angles;
}

}  // namespace mav::desktop
