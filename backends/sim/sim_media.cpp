/*
 * Plays movies and sounds by keeping time alone: nothing is decoded or drawn, and a movie clip is
 * reduced to a frame count, a length and optional frame times. A movie player passes these to its
 * clock with each call, so position lives in the clock and limits in the clip. A sound counts its
 * own seconds instead.
 */
#include "backends/sim/sim_media.h"

#include <algorithm>
#include <cmath>

namespace mav::sim {

SimMovieClip::SimMovieClip(std::string name, double length, float frame_rate,
                           engine::FrameTimes frame_times)
    : name_(std::move(name)), frame_times_(std::move(frame_times)), frame_rate_(frame_rate) {
  // Rounds to the nearest whole frame, and the length then follows the count: 1.03 s at 25 frames
  // a second is 25.75, so 26 frames and 1.04 s.
  const double frames = std::floor(length * frame_rate + 0.5);
  // A negative or NaN product becomes 0 here, since converting it to an unsigned integer would be
  // undefined.
  frame_count_ = frames > 0 ? static_cast<std::uint64_t>(frames) : 0;
  length_ = frame_rate > 0 ? static_cast<double>(frame_count_) / frame_rate : 0;
  if (frame_times_ != nullptr && !frame_times_->empty()) {
    frame_count_ = frame_times_->size();
    // Starts from the length as given, not the rounded one, and stretches it if needed so that the
    // last frame's time lies within the clip.
    length_ = std::max(length, frame_times_->back());
  }
}

const SimMovieClip* SimPlayer::sim_clip() const { return static_cast<const SimMovieClip*>(clip_); }

void SimPlayer::set_clip(platform::MovieClip* clip) {
  clip_ = clip;
  clock_.rewind();
  if (clip_ == nullptr) clock_.stop();
}

void SimPlayer::play() {
  // A player without a clip, or with an empty one, never plays.
  if (clip_ == nullptr || sim_clip()->frame_count() == 0) return;
  clock_.play(sim_clip()->length());
}

void SimPlayer::set_time(double seconds) {
  clock_.set_time(seconds, clip_ ? sim_clip()->length() : 0);
}

std::int64_t SimPlayer::frame() const {
  return clock_.frame(frame_rate(), frame_count(), clip_ ? sim_clip()->frame_times() : nullptr);
}

std::uint64_t SimPlayer::frame_count() const { return clip_ ? sim_clip()->frame_count() : 0; }

float SimPlayer::frame_rate() const { return clip_ ? sim_clip()->frame_rate() : 0.0f; }

// The end is only returned here; reach_end() calls the handlers itself.
bool SimPlayer::advance(double seconds) {
  if (clip_ == nullptr) return false;
  return clock_.advance(seconds, sim_clip()->length());
}

void SimPlayer::reach_end() {
  if (clip_ == nullptr) return;
  clock_.reach_end(sim_clip()->length());
  notify_end();
}

void SimPlayer::notify_end() { handlers_.notify(*this); }

void SimSound::set_clip(platform::SoundClip* clip) {
  clip_ = clip;
  time_ = 0;
  // advance() reads the clip's length without a null check while playing_ is set, so the flag must
  // drop with the clip.
  if (clip_ == nullptr) playing_ = false;
}

void SimSound::set_volume(float volume) {
  // std::clamp would let NaN through; the previous volume stays instead.
  if (!std::isnan(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void SimSound::set_time(float seconds) {
  if (std::isnan(seconds)) return;
  time_ = std::max(seconds, 0.0f);
}

void SimSound::advance(float seconds) {
  if (!playing_) return;
  time_ += seconds;
  const double length = static_cast<const SimSoundClip*>(clip_)->length();
  // Length 0 means no known end, so time runs on. Otherwise any overshoot is dropped: 2.9 s plus
  // 0.2 s in a 3 s clip stops at 0.
  if (length > 0 && time_ >= length) {
    playing_ = false;
    time_ = 0;
  }
}

void SimScreen::request_resolution(int width, int height, bool full_screen, int refresh_hz) {
  requests_.push_back({width, height, full_screen, refresh_hz});
  width_ = width;
  height_ = height;
  full_screen_ = full_screen;
}

std::unique_ptr<platform::MovieClip> SimBackend::load_movie_clip(
    const engine::MovieClipDesc& desc) {
  // Tests presence, not value: a zero length passes and, without frame times, gives an empty clip
  // that play() ignores.
  if (!desc.length || !desc.frame_rate) {
    throw engine::LoadError("the simulated engine needs a length and a frame rate");
  }
  return std::make_unique<SimMovieClip>(desc.name, *desc.length, *desc.frame_rate,
                                        desc.frame_times);
}

std::unique_ptr<platform::SoundClip> SimBackend::load_sound_clip(
    const engine::SoundClipDesc& desc) {
  return std::make_unique<SimSoundClip>(desc.name, desc.length.value_or(0));
}

std::unique_ptr<platform::Picture> SimBackend::load_picture(const std::string& name,
                                                            const std::string&) {
  return std::make_unique<SimPicture>(name);
}

std::unique_ptr<engine::EnginePlayer> SimBackend::make_player(const std::string& name) {
  return std::make_unique<SimPlayer>(name);
}

std::unique_ptr<engine::EngineSound> SimBackend::make_sound_source() {
  return std::make_unique<SimSound>();
}

}  // namespace mav::sim
