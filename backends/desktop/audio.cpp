/*
 * Plays sound files through OpenAL, or keeps the channels' time without it. AudioDevice owns the
 * device, the context and a cache of file probes; each DesktopSound streams its clip through a
 * decoder into a small ring of buffers on one source. advance must be called regularly, as it
 * recycles played buffers, and the full queue lasts at most 4 x 0.125 = 0.5 s. While buffers are
 * queued the source tells the time; otherwise time_ does. A source_ of 0 marks a silent channel,
 * and the methods test it before calling OpenAL.
 */
#include "backends/desktop/audio.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mav::desktop {

std::unique_ptr<AudioDevice> AudioDevice::open_default(
    const std::function<void(std::string)>& warn) {
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->device_ = alcOpenDevice(nullptr);
  if (d->device_ != nullptr) d->context_ = alcCreateContext(d->device_, nullptr);
  // Both handles are cleared on failure, which makes live() false, so channels built on this
  // device run silent.
  if (d->context_ == nullptr || alcMakeContextCurrent(d->context_) != ALC_TRUE) {
    warn("no audio output device could be opened; the viewer plays without sound");
    if (d->context_ != nullptr) alcDestroyContext(d->context_);
    if (d->device_ != nullptr) alcCloseDevice(d->device_);
    d->context_ = nullptr;
    d->device_ = nullptr;
  }
  return d;
}

std::unique_ptr<AudioDevice> AudioDevice::open_loopback(int rate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    throw std::runtime_error("OpenAL has no loopback device");
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->loopback_ = true;
  d->device_ = open ? open(nullptr) : nullptr;
  // A throw from here on leaves the cleanup to the destructor of d, which handles a missing
  // context or device.
  if (d->device_ == nullptr) throw std::runtime_error("cannot open an OpenAL loopback device");
  d->render_fn_ = alcGetProcAddress(d->device_, "alcRenderSamplesSOFT");
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          rate,
                          0};
  d->context_ = alcCreateContext(d->device_, attrs);
  if (d->context_ == nullptr || alcMakeContextCurrent(d->context_) != ALC_TRUE ||
      d->render_fn_ == nullptr) {
    throw std::runtime_error("cannot start an OpenAL loopback context");
  }
  return d;
}

std::unique_ptr<AudioDevice> AudioDevice::silent() {
  return std::unique_ptr<AudioDevice>(new AudioDevice());
}

// Channels that hold a source must be destroyed before this, because their destructors make OpenAL
// calls that need the context. The context is released as current before it is destroyed.
AudioDevice::~AudioDevice() {
  cache_.clear();
  if (context_ != nullptr) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_ != nullptr) alcCloseDevice(device_);
}

void AudioDevice::render(float* out, int frames) {
  if (!loopback_ || render_fn_ == nullptr) return;
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_fn_)(device_, out, frames);
}

std::shared_ptr<SoundProbe> AudioDevice::probe(const std::string& path) {
  // A new path gets a null entry here, which the next line fills, so later calls share one probe.
  auto& p = cache_[path];
  if (p == nullptr) p = std::make_shared<SoundProbe>(path);
  return p;
}

std::shared_ptr<SoundProbe> AudioDevice::sound(const std::string& path) {
  auto p = probe(path);
  if (!p->error().empty()) throw engine::LoadError(p->error());
  return p;
}

DesktopSound::DesktopSound(const AudioDevice& device) {
  if (!device.live()) return;
  // Clears an older error, so that the check below speaks for alGenSources alone.
  alGetError();
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    source_ = 0;  // out of sources: this channel runs silent
    return;
  }
  alGenBuffers(kBuffers, buffers_.data());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source_);
    source_ = 0;
    buffers_ = {};
    return;
  }
  free_.assign(buffers_.begin(), buffers_.end());
  // Heard as it is, not placed in space.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0, 0, 0);
}

DesktopSound::~DesktopSound() {
  if (source_ == 0) return;
  alSourceStop(source_);
  // OpenAL refuses to delete a buffer that is still attached to a source, so the queue is detached
  // first.
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
  alDeleteBuffers(kBuffers, buffers_.data());
}

std::size_t DesktopSound::held_bytes() const {
  std::size_t frames = 0;
  for (int f : queued_frames_) frames += static_cast<std::size_t>(f);
  const int channels = clip_ ? clip_->info().channels : 1;
  return frames * channels * sizeof(std::int16_t) + scratch_.capacity() * sizeof(std::int16_t) +
         (stream_ ? stream_->held_bytes() : 0);
}

void DesktopSound::unqueue_all() {
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);  // detaches the whole queue
  free_.assign(buffers_.begin(), buffers_.end());
  queued_frames_.clear();
}

// With queue_start_ at 10 s and four buffers of 6000 frames at 48000 Hz this gives 10 + 24000 /
// 48000 = 10.5 s.
double DesktopSound::queued_end() const {
  double frames = 0;
  for (int f : queued_frames_) frames += f;
  return queue_start_ + (clip_ ? frames / clip_->info().rate : 0);
}

// Needs a clip and an open stream_. At 44100 Hz a buffer takes 5512 frames (5512.5 cut down); the
// last one before the clip's end may hold fewer, so the count actually read is what gets queued
// and recorded.
void DesktopSound::top_up() {
  const SoundInfo& info = clip_->info();
  const int per_buffer = std::max(1, static_cast<int>(info.rate * kBufferSeconds));
  scratch_.resize(static_cast<std::size_t>(per_buffer) * info.channels);
  while (!free_.empty() && !stream_->at_end()) {
    const int n = stream_->read(scratch_.data(), per_buffer);
    if (n == 0) break;
    const ALuint b = free_.back();
    free_.pop_back();
    alBufferData(
        b, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch_.data(),
        static_cast<ALsizei>(static_cast<std::size_t>(n) * info.channels * sizeof(std::int16_t)),
        info.rate);
    alSourceQueueBuffers(source_, 1, &b);
    queued_frames_.push_back(n);
  }
}

// Leaves the source stopped, so the caller must start it. False means that the file couldn't be
// opened or gave no samples from that time.
bool DesktopSound::refill_from(double seconds) {
  unqueue_all();
  if (stream_ == nullptr) {
    try {
      stream_ = std::make_unique<SoundStream>(clip_->info().path);
    } catch (const engine::LoadError&) {
      return false;  // the file went away since the scene loaded: the channel stays silent
    }
  }
  stream_->seek(seconds);
  queue_start_ = seconds;
  top_up();
  return !queued_frames_.empty();
}

void DesktopSound::set_clip(platform::SoundClip* clip) {
  auto* next = static_cast<DesktopSoundClip*>(clip);
  const bool was_playing = state_ == State::playing;
  // Clips that share a probe share its info, so equal addresses mean the same file and the decoder
  // is kept. The old clip is read here and must still be alive.
  if (next == nullptr || clip_ == nullptr || &next->info() != &clip_->info()) stream_.reset();
  clip_ = next;
  time_ = 0;
  // Must come before play(), which returns at once on a playing channel.
  state_ = State::stopped;
  if (source_ != 0) unqueue_all();
  // A playing channel goes on playing its new clip from the start.
  if (was_playing && clip_ != nullptr) play();
}

void DesktopSound::set_volume(float volume) {
  // std::clamp would let a NaN through to the gain.
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (source_ != 0) alSourcef(source_, AL_GAIN, volume_);
}

float DesktopSound::time() const {
  if (source_ == 0 || queued_frames_.empty()) return time_;
  ALint s = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &s);
  // Run dry before the frame clock topped it up: the source stands at the end of its queue.
  if (s == AL_STOPPED) return static_cast<float>(queued_end());
  ALfloat t = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &t);
  // The offset counts from the start of the oldest buffer still queued, played or not, which is
  // the time queue_start_ holds.
  return static_cast<float>(queue_start_ + t);
}

void DesktopSound::set_time(float seconds) {
  if (std::isnan(seconds)) return;
  seconds = std::max(seconds, 0.0f);
  if (source_ == 0 || state_ == State::stopped) {
    time_ = seconds;  // taken up when it plays
    return;
  }
  if (seconds >= length()) {
    // A paused channel keeps such a time instead, and stops when play() finds it at or past the
    // length.
    if (state_ == State::playing) {
      // Past the end: the channel stops and rewinds, as at the end of its clip.
      unqueue_all();
      state_ = State::stopped;
      time_ = 0;
      return;
    }
  }
  if (state_ == State::paused) {
    unqueue_all();  // the queue is made again from the new time when it plays
    time_ = seconds;
    return;
  }
  // With 10 to 10.5 s queued, 10.2 moves the source to offset 0.2, while 10.5 itself refills.
  if (seconds >= queue_start_ && seconds < queued_end()) {
    // Within what is queued (a short step forward): the source moves, nothing is decoded.
    alSourcef(source_, AL_SEC_OFFSET, static_cast<ALfloat>(seconds - queue_start_));
    return;
  }
  if (refill_from(seconds)) {
    alSourcePlay(source_);
  } else {
    state_ = State::stopped;
    time_ = 0;
  }
}

void DesktopSound::play() {
  if (clip_ == nullptr || state_ == State::playing) return;
  if (source_ == 0) {
    state_ = State::playing;
    return;
  }
  // A pause without a new time resumes where the source stands. After set_time the queue is empty,
  // and the steps below rebuild it from time_.
  if (state_ == State::paused && !queued_frames_.empty()) {
    state_ = State::playing;
    alSourcePlay(source_);
    return;
  }
  const float start = time_;
  time_ = 0;  // what the channel reads once it stops at the clip's end
  if (start >= length()) {
    state_ = State::stopped;
    return;
  }
  if (!refill_from(start)) {
    state_ = State::stopped;
    return;
  }
  state_ = State::playing;
  alSourcePlay(source_);
}

void DesktopSound::pause() {
  if (state_ != State::playing) return;
  state_ = State::paused;
  if (source_ != 0) alSourcePause(source_);
}

bool DesktopSound::is_playing() const { return state_ == State::playing; }

void DesktopSound::advance(float seconds) {
  if (state_ != State::playing || clip_ == nullptr) return;
  if (source_ == 0) {
    time_ += seconds;
    if (time_ >= length()) {
      state_ = State::stopped;
      time_ = 0;
    }
    return;
  }
  // Hands the played buffers back and queues the next samples in them.
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !queued_frames_.empty(); --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source_, 1, &b);
    // Moves on by the buffer just removed: 6000 frames at 48000 Hz take 10 s to 10.125 s. The
    // source's offset shrinks by as much, so time() doesn't jump.
    queue_start_ += static_cast<double>(queued_frames_.front()) / clip_->info().rate;
    queued_frames_.pop_front();
    free_.push_back(b);
  }
  // Comes before the state check, so that an empty queue there means the decoder had nothing left
  // to give.
  top_up();
  ALint s = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &s);
  if (s == AL_PLAYING) return;
  if (queued_frames_.empty()) {
    // Everything is played: the clip's end.
    unqueue_all();
    state_ = State::stopped;
    time_ = 0;
  } else {
    alSourcePlay(source_);  // ran dry before this top-up
  }
}

void DesktopListener::set_volume(float volume) {
  volume_ = volume;
  // OpenAL takes no negative gain, so the output stops at 0, while volume() returns the value as
  // given. Unlike a channel's volume, it has no upper limit of 1.
  if (live_ && !std::isnan(volume)) alListenerf(AL_GAIN, std::max(volume, 0.0f));
}

}  // namespace mav::desktop
