#include "backends/desktop/video_player.h"

#include <cmath>

namespace mav::desktop {

namespace {
// How far ahead a jump may land and still be reached by decoding on instead of a seek.
constexpr std::int64_t kReach = 8;
}  // namespace

DesktopPlayer::DesktopPlayer(std::string name, size_t queue_depth, Report report)
    : name_(std::move(name)), decoder_(queue_depth), report_(std::move(report)) {}

const VideoSource* DesktopPlayer::source() const { return clip_ ? clip_->source().get() : nullptr; }

double DesktopPlayer::length() const {
  const VideoSource* s = source();
  if (s == nullptr || s->info.frame_rate <= 0) return 0;
  return static_cast<double>(s->frame_count()) / s->info.frame_rate;
}

std::uint64_t DesktopPlayer::frame_count() const {
  const VideoSource* s = source();
  return s ? static_cast<std::uint64_t>(s->frame_count()) : 0;
}

float DesktopPlayer::frame_rate() const {
  const VideoSource* s = source();
  return s ? static_cast<float>(s->info.frame_rate) : 0.0f;
}

std::int64_t DesktopPlayer::frame() const {
  const VideoSource* s = source();
  return clock_.frame(frame_rate(), frame_count(), s ? s->info.frame_times.get() : nullptr);
}

void DesktopPlayer::set_clip(platform::MovieClip* clip) {
  // Only clips of this backend reach its players.
  auto* c = static_cast<DesktopMovieClip*>(clip);
  clock_.rewind();
  if (c == nullptr) pause();
  if (c == clip_) {
    follow(false);
    return;
  }
  clip_ = c;
  seek();
}

void DesktopPlayer::play() {
  if (clip_ == nullptr || frame_count() == 0) return;
  // A finished clip starts over; its decoder has already run on into the next pass.
  if (clock_.play(length())) follow(true);
  decoder_.set_playing(true);
}

void DesktopPlayer::pause() {
  clock_.stop();
  decoder_.set_playing(false);
}

void DesktopPlayer::set_time(double seconds) {
  if (std::isnan(seconds)) return;
  clock_.set_time(seconds, length());
  follow(false);
}

bool DesktopPlayer::advance(double seconds) {
  bool ended = false;
  if (clock_.playing() && clip_ != nullptr) {
    ended = clock_.advance(seconds, length());
    if (ended && !clock_.looping()) pause();
    follow(ended && clock_.looping());
  }
  // Every player takes its frames as its time passes, shown or not, so that its decoder keeps up
  // and a view switched to it has the picture for the time at once.
  take(Clock::now(), nullptr);
  // A clip cut short can end on a frame that was there in time; its reason is told all the same.
  if (ended) report_failure();
  return ended;
}

void DesktopPlayer::report_failure() {
  if (!report_) return;
  if (std::string why = decoder_.failure(); !why.empty() && why != reported_) {
    reported_ = why;
    report_(name_ + ": " + why);
  }
}

void DesktopPlayer::reach_end() {
  if (clip_ == nullptr) return;
  clock_.reach_end(length());
  if (!clock_.looping()) pause();
  follow(false);
  notify_end();
}

void DesktopPlayer::follow(bool wrapped) {
  if (clip_ == nullptr) return;
  if (wrapped) ++pass_;
  const std::int64_t target = frame();
  const FramePosition at = decoder_.position();
  const std::int64_t last = static_cast<std::int64_t>(frame_count()) - 1;
  const bool near = at.generation == generation_ &&
                    ((at.pass == pass_ && target >= at.index && target <= at.index + kReach) ||
                     (at.pass + 1 == pass_ && target <= kReach && at.index + kReach >= last));
  // A decoder that stopped on damage starts again with the next pass.
  if (!near || (wrapped && decoder_.stopped())) seek();
}

void DesktopPlayer::seek() {
  // The renderer has the shown picture's copy in its texture by now: let go of it before the
  // decoder starts over, so that it is not held while a seek's pictures come (their peak).
  decoder_.let_go(std::move(shown_.sized));
  ++generation_;
  pass_ = 0;
  decoder_.start(clip_ ? clip_->source() : nullptr, frame(), generation_);
}

void DesktopPlayer::take(Clock::time_point deadline, bool* exact) {
  if (clip_ == nullptr) {
    if (shown_.frame) {
      decoder_.let_go(std::move(shown_.frame));
      decoder_.let_go(std::move(shown_.sized));
      shown_ = {};
      ++serial_;
    }
    if (exact) *exact = false;
    return;
  }
  const AVFrame* before = shown_.frame.get();
  const FramePosition before_at = shown_.at;
  const bool hit = decoder_.present({generation_, pass_, frame()}, shown_, deadline);
  if (!hit) report_failure();
  if (shown_.frame.get() != before || shown_.at.index != before_at.index ||
      shown_.at.generation != before_at.generation) {
    ++serial_;
  }
  if (exact) *exact = hit;
}

const AVFrame* DesktopPlayer::picture(Clock::time_point deadline, bool* exact) {
  take(deadline, exact);
  return shown_.frame.get();
}

void DesktopPlayer::set_light_when_hidden(bool light) {
  light_when_hidden_ = light;
  decoder_.set_light(light_when_hidden_ && hidden_);
}

void DesktopPlayer::set_hidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  decoder_.set_hidden(hidden);
  decoder_.set_light(light_when_hidden_ && hidden_);
}

void DesktopPlayer::notify_end() { handlers_.notify(*this); }

}  // namespace mav::desktop
