/*
 * Examines a video file before it is played and converts between its frame indices and times. The
 * probe takes size, rate and length from the headers, then decodes up to the first picture, whose
 * timestamp becomes the start. The order matters: the size limit is checked before a decoder
 * exists, and the trial decode uses the codec parameters already stored in the result. Conversions
 * use a table of frame times when there is one, else the constant rate.
 */
#include "backends/desktop/video_clip.h"

#include <algorithm>
#include <cmath>

#include "backends/desktop/media_input.h"
#include "engine/backend.h"

namespace mav::desktop {

namespace {

// How far into the file the first picture is looked for: far beyond any decoder's delay.
constexpr int kFirstPicturePackets = 2000;

// The stream owns its parameters, so the result needs a copy that can outlive the input. Null
// means that memory ran out.
std::shared_ptr<const AVCodecParameters> copy_parameters(const AVCodecParameters* from) {
  CodecParametersPtr p(avcodec_parameters_alloc());
  if (p == nullptr || avcodec_parameters_copy(p.get(), from) < 0) return nullptr;
  return std::shared_ptr<const AVCodecParameters>(p.release(), CodecParametersFree{});
}

// Opens the decoder and decodes from the start until its first picture; returns that picture's
// timestamp (AV_NOPTS_VALUE when it has none). A file whose decoder cannot open or that gives no
// picture is refused here, at load, rather than playing black.
std::int64_t first_picture(MediaInput& in, const VideoInfo& info) {
  const std::string& path = info.path;
  const AVCodec* dec = avcodec_find_decoder(info.codec->codec_id);
  CodecContextPtr codec(dec ? avcodec_alloc_context3(dec) : nullptr);
  if (codec == nullptr || avcodec_parameters_to_context(codec.get(), info.codec.get()) < 0) {
    throw engine::LoadError(path + ": no decoder for its video");
  }
  codec->thread_count = 1;
  // The decoder enforces the limit as well, since the coded data can state another size than the
  // header.
  codec->max_pixels = static_cast<std::int64_t>(kMaxVideoSide) * kMaxVideoSide;
  if (const int r = avcodec_open2(codec.get(), dec, nullptr); r < 0) {
    throw engine::LoadError(path + ": cannot open the decoder (" + av_error_text(r) + ")");
  }
  // Reading on from the stream probe, which hands back what it read from the start first.
  AVFormatContext* fmt = in.format();
  PacketPtr packet = make_packet();
  FramePtr frame = make_frame();
  int last_error = 0;
  bool draining = false;
  // Only packets of the chosen stream count towards the limit. Each pass takes what the decoder
  // has ready before feeding it, so a packet is not turned away for want of room.
  for (int packets = 0; packets < kFirstPicturePackets;) {
    const int r = avcodec_receive_frame(codec.get(), frame.get());
    if (r == 0) {
      return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                            : frame->pts;
    }
    if (r != AVERROR(EAGAIN) || draining) {
      if (r != AVERROR_EOF) last_error = r;
      break;
    }
    const int read = av_read_frame(fmt, packet.get());
    if (read < 0) {
      avcodec_send_packet(codec.get(), nullptr);
      draining = true;
      continue;
    }
    if (packet->stream_index == info.stream) {
      ++packets;
      // A rejected packet does not end the search: later ones may still give a picture, and the
      // error is kept for the message.
      if (const int s = avcodec_send_packet(codec.get(), packet.get()); s < 0) last_error = s;
    }
    av_packet_unref(packet.get());
  }
  throw engine::LoadError(path + ": no picture could be decoded" +
                          (last_error ? " (" + av_error_text(last_error) + ")" : ""));
}

}  // namespace

double VideoInfo::time_of(std::int64_t i) const {
  if (frame_times != nullptr && i >= 0 && static_cast<size_t>(i) < frame_times->size()) {
    return (*frame_times)[static_cast<size_t>(i)];
  }
  // Also used for an index outside the table, so such a time ignores the measured ones.
  return static_cast<double>(i) / frame_rate;
}

std::int64_t VideoInfo::index_at(double seconds) const {
  if (frame_times == nullptr || frame_times->empty()) return std::llround(seconds * frame_rate);
  const auto& t = *frame_times;
  const auto after = std::lower_bound(t.begin(), t.end(), seconds);
  if (after == t.begin()) return 0;
  if (after == t.end()) return static_cast<std::int64_t>(t.size()) - 1;
  const auto before = after - 1;
  return (seconds - *before <= *after - seconds ? before : after) - t.begin();
}

VideoInfo probe_video(const std::string& path, std::optional<int> stream) {
  MediaInput in(path);
  AVFormatContext* fmt = in.format();
  const int index = in.best_stream(AVMEDIA_TYPE_VIDEO, "video");
  if (stream && (*stream < 0 || static_cast<unsigned>(*stream) >= fmt->nb_streams ||
                 fmt->streams[*stream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)) {
    throw engine::LoadError(path + ": no video stream " + std::to_string(*stream));
  }
  const AVStream* st = fmt->streams[stream.value_or(index)];
  VideoInfo info;
  info.path = path;
  info.stream = st->index;
  info.time_base = st->time_base;
  info.start_pts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  info.width = st->codecpar->width;
  info.height = st->codecpar->height;
  if (info.width <= 0 || info.height <= 0) throw engine::LoadError(path + ": no picture size");
  // From the header, before a decoder allocates anything for such a frame.
  if (info.width > kMaxVideoSide || info.height > kMaxVideoSide) {
    throw engine::LoadError(path + ": a picture of " + std::to_string(info.width) + " x " +
                            std::to_string(info.height) + " is larger than " +
                            std::to_string(kMaxVideoSide) + " a side");
  }
  AVRational rate = st->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) throw engine::LoadError(path + ": unknown frame rate");
  info.frame_rate = av_q2d(rate);
  // The container's own count comes first; otherwise it is the length times the rate, rounded: 10
  // seconds at 29.97 frames a second give 300.
  if (st->nb_frames > 0) {
    info.frame_count = st->nb_frames;
  } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    info.frame_count =
        std::llround(static_cast<double>(st->duration) * av_q2d(st->time_base) * info.frame_rate);
  } else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    info.frame_count =
        std::llround(static_cast<double>(fmt->duration) / AV_TIME_BASE * info.frame_rate);
  }
  // A stated frame count is never marked as an estimate; without one, the length counts as exact
  // only if FFmpeg took it from a stream's duration.
  info.duration_estimated =
      st->nb_frames <= 0 && fmt->duration_estimation_method != AVFMT_DURATION_FROM_STREAM;
  if (info.frame_count <= 0) throw engine::LoadError(path + ": the video has no frames");
  info.codec = copy_parameters(st->codecpar);
  if (info.codec == nullptr) throw engine::LoadError(path + ": out of memory");
  // The header's start stays only when the first picture carries no timestamp.
  if (const std::int64_t first = first_picture(in, info); first != AV_NOPTS_VALUE) {
    info.start_pts = first;
  }
  return info;
}

}  // namespace mav::desktop
