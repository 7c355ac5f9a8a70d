#include "backends/desktop/recording_probe.h"

#include <algorithm>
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

// Whether the stream's frames may not come at one rate: its nominal rate and its average differ
// (a phone lowers its rate in the dark), or the container says nothing of either.
bool variable_rate(const AVStream* st) {
  const AVRational r = st->r_frame_rate, avg = st->avg_frame_rate;
  if (r.num <= 0 || r.den <= 0 || avg.num <= 0 || avg.den <= 0) return false;
  return std::fabs(av_q2d(r) - av_q2d(avg)) > 0.002 * av_q2d(avg);
}

// Every frame's time from the first, read from the packets' timestamps without decoding.
engine::FrameTimes frame_times_of(const std::string& path, int stream) {
  MediaInput in(path);
  AVFormatContext* fmt = in.format();
  const double tb = av_q2d(fmt->streams[stream]->time_base);
  std::vector<std::int64_t> stamps;
  PacketPtr packet = make_packet();
  while (av_read_frame(fmt, packet.get()) >= 0) {
    if (packet->stream_index == stream) {
      const std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (ts == AV_NOPTS_VALUE) return nullptr;  // no times to go by: the nominal rate stands
      stamps.push_back(ts);
    }
    av_packet_unref(packet.get());
  }
  if (stamps.size() < 2) return nullptr;
  std::sort(stamps.begin(), stamps.end());
  auto times = std::make_shared<std::vector<double>>();
  times->reserve(stamps.size());
  for (std::int64_t ts : stamps) times->push_back(static_cast<double>(ts - stamps[0]) * tb);
  return times;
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
    if (variable_rate(st)) {
      if (engine::FrameTimes times = frame_times_of(path, a.stream)) {
        // The average rate over the stream's length: the length stays the stream's.
        const double last = times->back() + 1 / info.frame_rate;
        a.frame_count = static_cast<std::int64_t>(times->size());
        a.frame_rate = static_cast<double>(times->size()) / last;
        a.frame_times = std::move(times);
      }
    }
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
