#include "backends/desktop/video_decoder.h"

#include <algorithm>
#include <cmath>

#include "backends/desktop/media_input.h"
#include "engine/backend.h"

namespace mav::desktop {

namespace {

bool beyond_limits(const AVFrame& f) {
  return f.width <= 0 || f.height <= 0 || f.width > kMaxVideoSide || f.height > kMaxVideoSide;
}

bool before_or_at(const FramePosition& a, const FramePosition& b) {
  return a.pass < b.pass || (a.pass == b.pass && a.index <= b.index);
}

bool is_planar_420(int format) {
  return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

VideoDecoder::VideoDecoder(size_t depth)
    : full_depth_(depth < 1 ? 1 : depth), depth_(1), refill_(0), worker_([this] { run(); }) {}

void VideoDecoder::ramp_up() {
  // A set's players start and seek together: if each decoder filled its whole queue at once, they
  // would take every core from the frame loop for a while. Playing, the queue starts two frames
  // deep and deepens by one with every frame taken.
  depth_ = playing_ ? std::min<size_t>(full_depth_, 2) : 1;
  refill_ = depth_ / 2;
}

void VideoDecoder::set_playing(bool playing) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (playing == playing_) return;
    playing_ = playing;
    ramp_up();
  }
  work_cv_.notify_all();
}

void VideoDecoder::set_light(bool light) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (light == light_) return;
    light_ = light;
    // Shown again: until the worker has started its burst, the decoder still stands where the
    // player's time is (see position()).
    if (!light) resuming_ = true;
  }
  work_cv_.notify_all();
}

VideoDecoder::Counts VideoDecoder::counts() const {
  return {light_keyframes_.load(), light_others_.load(), burst_frames_.load(), requests_.load()};
}

VideoDecoder::~VideoDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    abort_ = true;
  }
  work_cv_.notify_all();
  worker_.join();
}

void VideoDecoder::start(std::shared_ptr<VideoSource> source, std::int64_t start,
                         std::uint64_t generation) {
  ++requests_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request_ = {std::move(source), start < 0 ? 0 : start, generation};
    has_request_ = true;
    abort_ = true;
    for (DecodedPicture& p : queue_) spend(p);
    queue_.clear();
    failure_.clear();
    notice_.clear();
    handed_ = {generation, 0, request_.start - 1};
    catching_up_ = resuming_ = false;
    active_ = request_.source != nullptr;
    ramp_up();
  }
  work_cv_.notify_all();
}

void VideoDecoder::spend(DecodedPicture& p) {
  if (p.frame) spent_.push_back(std::move(p.frame));
  if (p.sized) spent_.push_back(std::move(p.sized));
}

void VideoDecoder::set_shown_size(int w, int h) {
  const bool fits = w > 0 && h > 0 && w <= 0xffff && h <= 0xffff;
  shown_size_ = fits ? static_cast<std::uint32_t>(w) << 16 | static_cast<std::uint32_t>(h) : 0;
}

void VideoDecoder::let_go(FramePtr frame) {
  if (frame == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    spent_.push_back(std::move(frame));
  }
  work_cv_.notify_all();
}

FramePosition VideoDecoder::position() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A light decoder hands out no frame but its first keyframe; it reads on with the player's
  // time, which is as far as it has come, and shown again it catches up from there. A player
  // that took the old keyframe for where the decoder stands would seek it back to that
  // keyframe, decoding it twice.
  if ((light_ || resuming_ || catching_up_) && wanted_.generation == handed_.generation &&
      (wanted_.pass > handed_.pass ||
       (wanted_.pass == handed_.pass && wanted_.index > handed_.index))) {
    return wanted_;
  }
  return handed_;
}

std::string VideoDecoder::failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_.empty() ? notice_ : failure_;
}

bool VideoDecoder::stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !active_;
}

bool VideoDecoder::present(const FramePosition& target, DecodedPicture& shown,
                           Clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool moved = wanted_.generation != target.generation || wanted_.pass != target.pass ||
                     wanted_.index != target.index;
  wanted_ = target;
  // A light decoder reads on only as far as the player's time: it waits for it to move.
  if (light_ && moved) work_cv_.notify_all();
  auto at_target = [&] {
    return shown.frame && shown.at.generation == target.generation &&
           shown.at.pass == target.pass && shown.at.index == target.index;
  };
  for (;;) {
    bool took = false;
    while (!queue_.empty()) {
      DecodedPicture& f = queue_.front();
      if (f.at.generation != target.generation) {
        spend(f);
        queue_.pop_front();
        took = true;
        continue;
      }
      const bool stale = !shown.frame || shown.at.generation != target.generation;
      if (!before_or_at(f.at, target) && !stale) break;
      const bool past = !before_or_at(f.at, target);
      spend(shown);
      shown = std::move(f);
      queue_.pop_front();
      handed_ = shown.at;
      if (catching_up_ && before_or_at(catch_up_to_, handed_)) catching_up_ = false;
      took = true;
      // The first picture of a new request, even a later one, is truer than an old one.
      if (past) break;
    }
    if (took && playing_ && depth_ < full_depth_) {
      ++depth_;
      refill_ = depth_ / 2;
    }
    // Spent frames wait for the worker's next wake-up, at the refill: a queue's worth at most,
    // and the worker is not woken for each one.
    if (took && queue_.size() <= refill_) work_cv_.notify_all();
    if (at_target()) return true;
    if (!queue_.empty() || !active_) return false;
    // A burst after light takes a few frames: a view in a window shows what it has meanwhile; a
    // scripted run, which waits long, waits for it.
    if (catching_up_ && deadline - Clock::now() < kCatchUpWait) return false;
    if (Clock::now() >= deadline) return false;
    frame_cv_.wait_until(lock, deadline);
  }
}

void VideoDecoder::run() {
  // At the process's own priority: a decoder run nicer than the frame loop starves as soon as
  // other programs keep the cores busy, and its player falls seconds behind the set.
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (!spent_.empty()) {
      // Outside the lock, so that the player's thread never waits on it.
      spent_.swap(letting_go_);
      lock.unlock();
      letting_go_.clear();
      lock.lock();
      continue;
    }
    if (has_request_) {
      Request r = request_;
      has_request_ = false;
      abort_ = false;
      lock.unlock();
      std::string error;
      const bool ok = apply(r, error);
      lock.lock();
      if (!has_request_ && !ok) {
        active_ = false;
        failure_ = error;
        frame_cv_.notify_all();
      }
      continue;
    }
    // The queue is filled in bursts, from half empty to full: a decoder that runs several frames
    // at a time keeps its caches warm, where one woken for every frame would not.
    if (queue_.size() >= depth_) filling_ = false;
    if (queue_.size() <= refill_) filling_ = true;
    if (!active_ || !filling_) {
      work_cv_.wait(lock);
      continue;
    }
    light_now_ = light_;
    wanted_now_ = wanted_;
    // Shown again before the worker went light: nothing to catch up.
    if (!light_ && !in_light_) resuming_ = false;
    lock.unlock();
    DecodedPicture pic;
    std::string error;
    const Outcome o = next(pic, error);
    lock.lock();
    if (has_request_ || quit_) continue;  // a newer request makes this frame useless
    if (o == Outcome::Waiting) {
      // Light, and as far as the player's time: until it moves (or the angle is shown).
      const bool same = light_ == light_now_ && wanted_.generation == wanted_now_.generation &&
                        wanted_.pass == wanted_now_.pass && wanted_.index == wanted_now_.index;
      if (same && spent_.empty()) work_cv_.wait(lock);
      continue;
    }
    if (o == Outcome::Frame) {
      queue_.push_back(std::move(pic));
    } else if (o == Outcome::Ended) {
      active_ = false;
      failure_ = error.empty() ? "no frame could be decoded" : error;
    }
    frame_cv_.notify_all();
  }
}

void VideoDecoder::close() {
  burst_.reset();
  bursting_ = ending_burst_ = in_light_ = false;
  replay_.clear();
  held_.reset();
  kept_.clear();
  codec_.reset();
  input_.reset();
  source_.reset();
  sws_.reset();
  last_skipped_.reset();
}

bool VideoDecoder::open_codec(std::string& error) {
  const VideoInfo& info = source_->info;
  const AVCodec* dec = avcodec_find_decoder(info.codec->codec_id);
  codec_.reset(dec ? avcodec_alloc_context3(dec) : nullptr);
  if (codec_ == nullptr || avcodec_parameters_to_context(codec_.get(), info.codec.get()) < 0) {
    error = info.path + ": no decoder";
    codec_.reset();
    return false;
  }
  codec_->max_pixels = static_cast<std::int64_t>(kMaxVideoSide) * kMaxVideoSide;
  // Parallelism comes from one decoder per player; more threads per decoder would only add
  // frames of delay.
  codec_->thread_count = 1;
  const int ret = avcodec_open2(codec_.get(), dec, nullptr);
  if (ret < 0) {
    error = info.path + ": cannot open the decoder (" + av_error_text(ret) + ")";
    codec_.reset();
    return false;
  }
  return true;
}

bool VideoDecoder::apply(const Request& r, std::string& error) {
  generation_ = r.generation;
  // The spent copies are released by now: their memory goes back before a seek's pictures come.
  copier_.drop_pool();
  light_pictured_ = false;  // a new time: a hidden angle's picture is made for it
  pass_ = 0;
  if (r.source == nullptr) {
    close();
    return true;
  }
  if (r.source != source_ || input_ == nullptr) {
    close();
    try {
      input_ = std::make_unique<MediaInput>(r.source->info.path);
    } catch (const engine::LoadError& e) {
      error = e.what();
      return false;
    }
    const VideoInfo& info = r.source->info;
    AVFormatContext* fmt = input_->format();
    // A container without a header (MPEG-PS, MPEG-TS) has its streams only once it has been read
    // into; the stream the probe chose may not exist yet.
    headerless_ = (fmt->ctx_flags & AVFMTCTX_NOHEADER) != 0;
    if (headerless_ || info.stream >= static_cast<int>(fmt->nb_streams)) {
      avformat_find_stream_info(fmt, nullptr);
    }
    if (info.stream < 0 || info.stream >= static_cast<int>(fmt->nb_streams) ||
        info.codec == nullptr ||
        fmt->streams[info.stream]->codecpar->codec_id != info.codec->codec_id) {
      error = info.path + ": the file has changed since the scene loaded";
      close();
      return false;
    }
    source_ = r.source;
    if (!open_codec(error)) {
      close();
      return false;
    }
    last_seen_ = -1;
    draining_ = false;
  } else if (last_seen_ >= 0 && !draining_ && r.start > last_seen_ &&
             r.start - last_seen_ <= static_cast<std::int64_t>(source_->info.frame_rate)) {
    // Just ahead in the same pass: decoding on is cheaper than a seek back to a keyframe.
    skip_until_ = r.start;
    seen_in_pass_ = emitted_in_pass_ = 0;
    last_skipped_.reset();
    check_overshoot_ = false;
    return true;
  }
  if (!seek_to(r.start, r.start > 0)) {
    error = r.source->info.path + ": cannot seek";
    return false;
  }
  return true;
}

bool VideoDecoder::seek_to(std::int64_t frame, bool burst) {
  const VideoInfo& info = source_->info;
  const double tb = av_q2d(info.time_base);
  const std::int64_t ts =
      info.start_pts + static_cast<std::int64_t>(std::llround(info.time_of(frame) / tb));
  AVFormatContext* fmt = input_->format();
  // A stream without an index (MPEG-PS, MPEG-TS) is searched by its timestamps, and a search for
  // the first one can land a keyframe late: the start is the file's first byte.
  const bool rewind = frame == 0 && headerless_ && !(fmt->iformat->flags & AVFMT_NO_BYTE_SEEK) &&
                      av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
  if (!rewind && av_seek_frame(fmt, info.stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(fmt, info.stream, info.start_pts, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
    return false;
  }
  // A seek decodes from the keyframe to its frame in a burst, on the cores there are; playing
  // on, one thread does.
  replay_.clear();
  held_.reset();
  kept_.clear();
  ending_burst_ = false;
  if (burst) {
    begin_burst();
  } else {
    bursting_ = false;
    burst_.reset();
    std::string error;
    if (codec_ == nullptr && !open_codec(error)) return false;
  }
  avcodec_flush_buffers(decoding());
  draining_ = false;
  skip_until_ = frame;
  check_overshoot_ = frame > 0;
  last_seen_ = highest_seen_ = -1;
  seen_in_pass_ = emitted_in_pass_ = 0;
  last_skipped_.reset();
  last_skipped_index_ = -1;
  read_error_ = 0;
  return true;
}

void VideoDecoder::end_clip() {
  // The clip ends after the last frame decoded in this pass or, where none was, before the one
  // asked for: a file cut short or damaged there (or since the scene loaded) ends the clip
  // there, with its notification, instead of leaving the player on a picture that never comes.
  const std::int64_t held =
      std::max<std::int64_t>(1, highest_seen_ >= 0 ? highest_seen_ + 1 : skip_until_);
  if (held >= source_->frame_count()) return;
  const VideoInfo& info = source_->info;
  // A length that was only estimated (MPEG-PS, MPEG-TS) may well be a little long.
  if (!(info.duration_estimated && read_error_ == 0 && highest_seen_ >= 0)) {
    std::string why = info.path + ": ends after frame " + std::to_string(held) + " of the " +
                      std::to_string(info.frame_count) + " its header gives (" +
                      (read_error_ != 0 ? "cannot read on: " + av_error_text(read_error_)
                                        : std::string("cut short or damaged")) +
                      ")";
    // The reason is there before the shorter length is, so that a player that ends on it can
    // tell why.
    std::lock_guard<std::mutex> lock(mutex_);
    notice_ = std::move(why);
  }
  source_->decoded_frames = held;
}

std::int64_t VideoDecoder::index_of(const AVFrame* f) const {
  const std::int64_t ts =
      f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
  if (ts == AV_NOPTS_VALUE) return last_seen_ + 1;
  const VideoInfo& info = source_->info;
  return info.index_at(static_cast<double>(ts - info.start_pts) * av_q2d(info.time_base));
}

void VideoDecoder::feed() {
  if (!replay_.empty()) {
    // The burst decodes the kept packets first, from their keyframe on.
    send(*replay_.front());
    replay_.pop_front();
    return;
  }
  AVFormatContext* fmt = input_->format();
  for (;;) {
    PacketPtr read;
    if (held_ != nullptr) {
      read = std::move(held_);
    } else {
      const int r = av_read_frame(fmt, packet_.get());
      if (r < 0) {
        // The end of the file, or the end of what can be read of it: drain what is decoded.
        if (r != AVERROR_EOF) read_error_ = r;
        avcodec_send_packet(decoding(), nullptr);
        draining_ = true;
        return;
      }
      if (packet_->stream_index != source_->info.stream) {
        av_packet_unref(packet_.get());
        continue;
      }
      read = make_packet();
      av_packet_move_ref(read.get(), packet_.get());
      kept_.keep(*read);
    }
    if (bursting_ && (read->flags & AV_PKT_FLAG_KEY) && emitted_in_pass_ > 0) {
      // The burst has reached its frame and the next keyframe: the burst context gives what it
      // still holds, then the one-thread context goes on from this keyframe.
      held_ = std::move(read);
      avcodec_send_packet(burst_.get(), nullptr);
      ending_burst_ = true;
      return;
    }
    send(*read);
    return;
  }
}

void VideoDecoder::send(const AVPacket& p) {
  if (bursting_) {
    // A frame before the target that no other frame refers to (a B-frame of most cameras' and
    // encoders' streams) is never shown: the burst does not decode it. A target past the end
    // shows the last frame, whatever it is.
    const VideoInfo& info = source_->info;
    const bool before = p.pts != AV_NOPTS_VALUE && skip_until_ < source_->frame_count() &&
                        info.index_at(static_cast<double>(p.pts - info.start_pts) *
                                      av_q2d(info.time_base)) < skip_until_;
    burst_->skip_frame = before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
  }
  avcodec_send_packet(decoding(), &p);  // a damaged packet is skipped
}

std::int64_t VideoDecoder::packet_index(const AVPacket& p) const {
  const std::int64_t ts = p.dts != AV_NOPTS_VALUE ? p.dts : p.pts;
  if (ts == AV_NOPTS_VALUE) return last_seen_ + 1;
  const VideoInfo& info = source_->info;
  return std::llround(static_cast<double>(ts - info.start_pts) * av_q2d(info.time_base) *
                      info.frame_rate);
}

bool VideoDecoder::end_burst(std::string& error) {
  ending_burst_ = false;
  bursting_ = false;
  burst_.reset();
  return codec_ != nullptr || open_codec(error);
}

void VideoDecoder::begin_burst() {
  if (burst_ == nullptr) {
    burst_ = open_burst_decoder(*input_->format()->streams[source_->info.stream]->codecpar,
                                hidden_ ? kHiddenBurstThreads : kBurstThreads);
  }
  bursting_ = burst_ != nullptr;
  // The one-thread context's pictures (its pool keeps them after a flush) are let go while the
  // burst's context holds pictures of its own: together they made a set's seek peak.
  if (bursting_) codec_.reset();
}

bool VideoDecoder::decode_keyframe(const AVPacket& packet, DecodedPicture& out) {
  // Alone: a keyframe needs no other frame. Drained at once, since a decoder of a stream with
  // B-frames holds its pictures back to reorder them.
  avcodec_flush_buffers(codec_.get());
  avcodec_send_packet(codec_.get(), &packet);
  avcodec_send_packet(codec_.get(), nullptr);
  bool got = false;
  while (avcodec_receive_frame(codec_.get(), frame_.get()) == 0) {
    const bool key = frame_->key_frame != 0 || frame_->pict_type == AV_PICTURE_TYPE_I;
    ++(key ? light_keyframes_ : light_others_);
    if (got) {
      av_frame_unref(frame_.get());
      continue;
    }
    const std::int64_t index = index_of(frame_.get());
    last_seen_ = index;
    if (index > highest_seen_) highest_seen_ = index;
    ++seen_in_pass_;
    FramePtr f = make_frame();
    av_frame_move_ref(f.get(), frame_.get());
    got = emit(std::move(f), index, out);
  }
  avcodec_flush_buffers(codec_.get());
  return got;
}

VideoDecoder::Outcome VideoDecoder::next_light(DecodedPicture& out, std::string& error) {
  // A seek while hidden needs no burst: its one keyframe is decoded on one thread.
  if (bursting_ && !end_burst(error)) return Outcome::Ended;
  AVFormatContext* fmt = input_->format();
  for (;;) {
    if (abort_) return Outcome::Aborted;
    if (held_ == nullptr) {
      const int r = av_read_frame(fmt, packet_.get());
      if (r < 0) {
        // The end of a pass: on into the next, as a looping player goes.
        if (!seek_to(0, false)) {
          error = source_->info.path + ": cannot seek";
          return Outcome::Ended;
        }
        ++pass_;
        continue;
      }
      if (packet_->stream_index != source_->info.stream) {
        av_packet_unref(packet_.get());
        continue;
      }
      held_ = make_packet();
      av_packet_move_ref(held_.get(), packet_.get());
      if (!kept_.keep(*held_)) {
        // Too much since the keyframe to keep: this angle is decoded fully until the next one.
        in_light_ = false;
        const FramePosition& w = wanted_now_;
        const std::int64_t at = w.generation == generation_ && w.pass == pass_ ? w.index : 0;
        if (!seek_to(std::max<std::int64_t>(at, 0), true)) {
          error = source_->info.path + ": cannot seek";
          return Outcome::Ended;
        }
        return Outcome::Waiting;
      }
    }
    // No further than the player's time (and its next frame).
    const FramePosition& w = wanted_now_;
    if (w.generation != generation_ || w.pass < pass_ ||
        (w.pass == pass_ && packet_index(*held_) > w.index + 1)) {
      return Outcome::Waiting;
    }
    PacketPtr p = std::move(held_);
    // Only the first keyframe is decoded, so that a view switched to this angle has a picture
    // of it at once: decoding every keyframe cost most of what the whole angle costs (a
    // camera's keyframe is several times the size of the frames between).
    if (!light_pictured_ && (p->flags & AV_PKT_FLAG_KEY) && decode_keyframe(*p, out)) {
      light_pictured_ = true;
      return Outcome::Frame;
    }
  }
}

void VideoDecoder::start_burst() {
  const std::int64_t target = wanted_now_.pass == pass_ ? wanted_now_.index : 0;
  if (!kept_.usable()) {
    seek_to(std::max<std::int64_t>(target, 0), true);
    catch_up();
    return;
  }
  // The kept packets go to the burst's context of several threads: the keyframe takes one
  // thread's time, and the frames after it are decoded alongside it (see docs/architecture.md).
  begin_burst();
  avcodec_flush_buffers(decoding());
  held_.reset();  // read ahead while light: kept, so replayed with the rest
  replay_.clear();
  for (const PacketPtr& p : kept_.packets()) {
    PacketPtr copy = make_packet();
    if (av_packet_ref(copy.get(), p.get()) == 0) replay_.push_back(std::move(copy));
  }
  ending_burst_ = false;
  draining_ = false;
  skip_until_ = target;
  check_overshoot_ = false;
  catch_up();
  last_seen_ = highest_seen_ = -1;
  seen_in_pass_ = emitted_in_pass_ = 0;
  last_skipped_.reset();
  last_skipped_index_ = -1;
}

void VideoDecoder::catch_up() {
  // Until the player has taken the frame for its time, a view does not wait for it (it shows
  // what it has), and the decoder stands at the player's time for the player.
  std::lock_guard<std::mutex> lock(mutex_);
  catching_up_ = true;
  resuming_ = false;
  catch_up_to_ = {generation_, pass_, skip_until_};
}

bool VideoDecoder::emit(FramePtr frame, std::int64_t index, DecodedPicture& out) {
  if (beyond_limits(*frame)) return false;
  if (!is_planar_420(frame->format)) {
    // Formats SDL cannot take as they are are converted here, off the player's thread.
    FramePtr yuv = make_frame();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = frame->width;
    yuv->height = frame->height;
    if (av_frame_get_buffer(yuv.get(), 0) < 0) return false;
    sws_.reset(sws_getCachedContext(
        sws_.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        yuv->width, yuv->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (sws_ == nullptr) return false;
    sws_scale(sws_.get(), frame->data, frame->linesize, 0, frame->height, yuv->data, yuv->linesize);
    frame = std::move(yuv);
  }
  const std::uint32_t size = shown_size_;
  if (size == 0) {
    copier_.drop_pool();  // hidden: its copies' memory goes as they are released
  } else if (!bursting_) {
    // None while a seek's burst runs, when the set's pictures are at their peak: the renderer
    // scales those few frames itself.
    out.sized = copier_.copy(*frame, static_cast<int>(size >> 16), static_cast<int>(size & 0xffff));
  }
  out.frame = std::move(frame);
  out.at = {generation_, pass_, index};
  ++emitted_in_pass_;
  return true;
}

VideoDecoder::Outcome VideoDecoder::next(DecodedPicture& out, std::string& error) {
  if (light_now_ && !in_light_ && !bursting_ && replay_.empty()) {
    // Hidden: from the next packet on only keyframes are decoded.
    in_light_ = true;
  } else if (!light_now_ && in_light_) {
    in_light_ = false;
    start_burst();
  }
  if (in_light_) return next_light(out, error);
  for (;;) {
    if (abort_) return Outcome::Aborted;
    const int r = avcodec_receive_frame(decoding(), frame_.get());
    if (r == AVERROR_EOF && ending_burst_) {
      // The burst context has given all it held: the one-thread context takes over at the
      // keyframe, and the burst's threads end.
      if (!end_burst(error)) {
        end_clip();
        return Outcome::Ended;
      }
      continue;
    }
    if (r == 0) {
      if (beyond_limits(*frame_)) {
        // The header was within the limits; a stream whose pictures grow past them mid-way is
        // damaged as far as the viewer goes.
        error = source_->info.path + ": a picture of " + std::to_string(frame_->width) + " x " +
                std::to_string(frame_->height) + " in the stream (at most " +
                std::to_string(kMaxVideoSide) + " a side)";
        av_frame_unref(frame_.get());
        end_clip();
        return Outcome::Ended;
      }
      if (bursting_) ++burst_frames_;
      const std::int64_t index = index_of(frame_.get());
      last_seen_ = index;
      if (index > highest_seen_) highest_seen_ = index;
      ++seen_in_pass_;
      if (check_overshoot_) {
        check_overshoot_ = false;
        // The index put us past the target: start from the clip's beginning instead.
        if (index > skip_until_) {
          const std::int64_t target = skip_until_;
          if (!seek_to(0, true)) return Outcome::Ended;
          skip_until_ = target;
          continue;
        }
      }
      FramePtr f = make_frame();
      av_frame_move_ref(f.get(), frame_.get());
      if (index < skip_until_) {
        last_skipped_ = std::move(f);
        last_skipped_index_ = index;
        continue;
      }
      last_skipped_.reset();
      if (!emit(std::move(f), index, out)) {
        error = "out of memory";
        return Outcome::Ended;
      }
      return Outcome::Frame;
    }
    if (r == AVERROR(EAGAIN)) {
      feed();
      continue;
    }
    if (r != AVERROR_EOF) {
      error = source_->info.path + ": decoding failed (" + av_error_text(r) + ")";
      end_clip();
      return Outcome::Ended;
    }
    // The end of a pass. A target past what the file holds shows its last frame.
    if (emitted_in_pass_ == 0 && last_skipped_ != nullptr) {
      const std::int64_t index = last_skipped_index_;
      if (!emit(std::move(last_skipped_), index, out)) return Outcome::Ended;
      return Outcome::Frame;
    }
    end_clip();
    if (seen_in_pass_ == 0) {
      error = source_->info.path + ": no frame could be decoded";
      return Outcome::Ended;
    }
    if (!seek_to(0, false)) {
      error = source_->info.path + ": cannot seek";
      return Outcome::Ended;
    }
    ++pass_;
  }
}

}  // namespace mav::desktop
