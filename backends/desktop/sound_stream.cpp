/*
 * Turns one sound file into interleaved 16-bit samples. A read hands out the converted samples
 * held from the last frame and, when they run out, pulls packets through the decoder and the
 * converter until a frame leaves something to give. A seek moves the demuxer and empties that
 * state; the samples before its target are dropped later, while decoding, which makes it exact.
 * The probe opens such a stream once, and threads that ask for the result share that single run.
 */
#include "backends/desktop/sound_stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/backend.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace mav::desktop {

namespace {

// A stream's timestamps need not begin at 0: seeks add this offset and decoded timestamps lose it,
// so that sample frame 0 is the start of the stream.
std::int64_t start_pts(const AVStream* st) {
  return st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
}

}  // namespace

SoundInfo probe_sound(const std::string& path) {
  // The decoder must open and give samples, so that a broken file is refused at load time.
  SoundStream stream(path);
  SoundInfo info = stream.info();
  std::array<std::int16_t, 4096> buf{};
  const int step = static_cast<int>(buf.size()) / info.channels;
  // One sample frame is enough to prove that decoding works. It is counted with the rest when the
  // length has to be measured: 96000 frames at 48000 Hz give 2 seconds.
  std::int64_t frames = stream.read(buf.data(), 1);
  if (frames == 0) throw engine::LoadError(path + ": the sound has no samples");
  if (info.length <= 0) {
    // The header gives no length: count the samples once.
    for (int n; (n = stream.read(buf.data(), step)) > 0;) frames += n;
    info.length = static_cast<double>(frames) / info.rate;
  }
  return info;
}

const SoundInfo& SoundProbe::info() {
  // Once done is seen here the results no longer change and are read without the lock; this
  // acquire pairs with the release store made after they are written.
  if (state_.load(std::memory_order_acquire) == State::done) return info_;
  std::unique_lock lock(mutex_);
  if (state_.load() == State::queued) {
    // Claiming the probe before unlocking keeps it to one run: callers that arrive during the slow
    // file work find it running and wait.
    state_.store(State::running);
    lock.unlock();
    SoundInfo info;
    std::string error;
    try {
      info = probe_sound(path_);
    } catch (const std::exception& e) {
      info = SoundInfo{path_, 0, 0, 0};
      error = e.what();
    }
    lock.lock();
    info_ = std::move(info);
    error_ = std::move(error);
    state_.store(State::done, std::memory_order_release);
    done_.notify_all();
    return info_;
  }
  done_.wait(lock, [this] { return state_.load() == State::done; });
  return info_;
}

SoundStream::SoundStream(const std::string& path)
    : in_(path), frame_(make_frame()), packet_(make_packet()) {
  info_.path = path;
  AVFormatContext* fmt = in_.format();
  // Most sound files say all a decoder needs in their header; reading the stream information
  // (several milliseconds a file, which every sound of a scene pays at launch) is left to
  // those that do not.
  stream_ = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  auto complete = [&] {
    if (stream_ < 0) return false;
    const AVCodecParameters* par = fmt->streams[stream_]->codecpar;
    return par->codec_id != AV_CODEC_ID_NONE && par->sample_rate > 0 &&
           par->ch_layout.nb_channels > 0;
  };
  if (!complete()) stream_ = in_.best_stream(AVMEDIA_TYPE_AUDIO, "sound");
  const AVStream* st = fmt->streams[stream_];
  const AVCodecParameters* par = st->codecpar;
  const AVCodec* dec = avcodec_find_decoder(par->codec_id);
  if (dec == nullptr) {
    throw engine::LoadError(path + ": no decoder for its sound codec " +
                            avcodec_get_name(par->codec_id));
  }
  codec_.reset(avcodec_alloc_context3(dec));
  if (codec_ == nullptr || avcodec_parameters_to_context(codec_.get(), par) < 0 ||
      avcodec_open2(codec_.get(), dec, nullptr) < 0) {
    throw engine::LoadError(path + ": cannot open the sound decoder");
  }
  if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0) {
    throw engine::LoadError(path + ": no sample rate or channels");
  }
  info_.rate = codec_->sample_rate;
  // Mono stays mono and every other layout is converted to stereo, so 6 channels give 2.
  info_.channels = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
  // The stream's own duration comes first, in its time base: 441000 ticks of 1/44100 s are 10
  // seconds. The container's is in AV_TIME_BASE units.
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    info_.length = static_cast<double>(st->duration) * av_q2d(st->time_base);
  } else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    info_.length = static_cast<double>(fmt->duration) / AV_TIME_BASE;
  }
  AVChannelLayout out_layout;
  av_channel_layout_default(&out_layout, info_.channels);
  SwrContext* raw = nullptr;
  const int r =
      swr_alloc_set_opts2(&raw, &out_layout, AV_SAMPLE_FMT_S16, info_.rate, &codec_->ch_layout,
                          codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
  swr_.reset(raw);
  if (r < 0 || swr_init(swr_.get()) < 0) {
    throw engine::LoadError(path + ": cannot convert the sound");
  }
  av_channel_layout_copy(&in_layout_.l, &codec_->ch_layout);
  in_format_ = codec_->sample_fmt;
  in_rate_ = codec_->sample_rate;
}

void SoundStream::seek(double seconds) {
  const std::int64_t target = std::max<std::int64_t>(std::llround(seconds * info_.rate), 0);
  // While target_ is set, samples before the target have yet to be dropped, so an equal position
  // alone does not allow the shortcut.
  if (target == position_ && target_ < 0) return;  // already there
  const AVStream* st = in_.format()->streams[stream_];
  const std::int64_t ts =
      start_pts(st) + av_rescale_q(target, AVRational{1, info_.rate}, st->time_base);
  if (av_seek_frame(in_.format(), stream_, ts, AVSEEK_FLAG_BACKWARD) < 0) {
    // The container cannot seek there: read from the start and drop what comes before.
    av_seek_frame(in_.format(), stream_, start_pts(st), AVSEEK_FLAG_BACKWARD);
  }
  // The decoder still holds frames from the old position, and once drained it takes no more
  // packets until it is flushed.
  avcodec_flush_buffers(codec_.get());
  pending_.clear();
  pending_at_ = 0;
  target_ = target;
  position_ = target;
  draining_ = false;
  eof_ = false;
}

bool SoundStream::follow(const AVFrame& f) {
  // A stream may change its layout from frame to frame (a damaged MPEG audio stream switches
  // between mono and stereo); a frame converted as another layout would be read past its planes.
  if (f.ch_layout.nb_channels <= 0 || f.sample_rate <= 0) return false;
  if (av_channel_layout_compare(&f.ch_layout, &in_layout_.l) == 0 && f.format == in_format_ &&
      f.sample_rate == in_rate_) {
    return true;
  }
  Layout next;
  if (av_channel_layout_copy(&next.l, &f.ch_layout) < 0) return false;
  AVChannelLayout out_layout;
  av_channel_layout_default(&out_layout, info_.channels);
  // The call below reuses the context it is given and frees it on failure, so ownership is let go
  // first and whatever remains is taken back. The output keeps the rate and channels of info_, so
  // readers notice no change.
  SwrContext* raw = swr_.release();
  const int r =
      swr_alloc_set_opts2(&raw, &out_layout, AV_SAMPLE_FMT_S16, info_.rate, &next.l,
                          static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr);
  swr_.reset(raw);
  if (r < 0 || swr_init(swr_.get()) < 0) return false;
  av_channel_layout_uninit(&in_layout_.l);
  av_channel_layout_copy(&in_layout_.l, &next.l);
  in_format_ = f.format;
  in_rate_ = f.sample_rate;
  return true;
}

bool SoundStream::decode_more() {
  const AVStream* st = in_.format()->streams[stream_];
  for (;;) {
    const int r = avcodec_receive_frame(codec_.get(), frame_.get());
    if (r == 0 && !follow(*frame_)) {
      av_frame_unref(frame_.get());  // a frame that cannot be converted is left out
      continue;
    }
    if (r == 0) {
      const int in_samples = frame_->nb_samples;
      // An upper bound that includes samples the converter still buffers; the vector is cut to the
      // real count after the conversion.
      const int room = swr_get_out_samples(swr_.get(), in_samples);
      pending_.resize(static_cast<std::size_t>(std::max(room, 0)) * info_.channels);
      pending_at_ = 0;
      uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data());
      const int n =
          room > 0 ? swr_convert(swr_.get(), &out, room,
                                 const_cast<const uint8_t**>(frame_->extended_data), in_samples)
                   : 0;
      pending_.resize(static_cast<std::size_t>(std::max(n, 0)) * info_.channels);
      const std::int64_t pts = frame_->best_effort_timestamp;
      av_frame_unref(frame_.get());
      if (target_ >= 0) {
        // After a seek the demuxer lands at or before the target: drop the samples before it.
        const std::int64_t start =
            pts != AV_NOPTS_VALUE
                ? av_rescale_q(pts - start_pts(st), st->time_base, AVRational{1, info_.rate})
                : target_;
        // With a target of 48000 and a frame starting at 47616, 384 sample frames are dropped,
        // which is 768 values in stereo. A frame wholly before the target is passed over with
        // target_ kept, and one that starts after it loses nothing. A frame without a timestamp
        // counts as starting at the target.
        const std::int64_t drop = target_ - start;
        if (drop >= n) continue;
        if (drop > 0) pending_at_ = static_cast<std::size_t>(drop) * info_.channels;
        target_ = -1;
      }
      if (pending_at_ < pending_.size()) return true;
      continue;
    }
    if (r != AVERROR(EAGAIN)) {
      eof_ = true;  // the end, or a decoder that cannot go on
      return false;
    }
    if (draining_) {
      eof_ = true;
      return false;
    }
    if (av_read_frame(in_.format(), packet_.get()) < 0) {
      // A null packet tells the decoder to give out the frames it still delays; the loop goes on
      // until those are gone.
      avcodec_send_packet(codec_.get(), nullptr);
      draining_ = true;
      continue;
    }
    if (packet_->stream_index == stream_) {
      avcodec_send_packet(codec_.get(), packet_.get());  // a damaged packet is skipped
    }
    av_packet_unref(packet_.get());
  }
}

int SoundStream::read(std::int16_t* out, int frames) {
  int done = 0;
  while (done < frames) {
    // eof_ is tested first so that a finished decoder is not asked again until a seek clears it.
    // When decode_more() returns true at least one sample frame is held, so each pass makes
    // progress.
    if (pending_at_ >= pending_.size() && (eof_ || !decode_more())) break;
    const int have = static_cast<int>((pending_.size() - pending_at_) / info_.channels);
    const int n = std::min(have, frames - done);
    std::memcpy(out + static_cast<std::size_t>(done) * info_.channels,
                pending_.data() + pending_at_,
                static_cast<std::size_t>(n) * info_.channels * sizeof(std::int16_t));
    pending_at_ += static_cast<std::size_t>(n) * info_.channels;
    done += n;
  }
  position_ += done;
  return done;
}

}  // namespace mav::desktop
