#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/sound_stream.h"
#include "engine/backend.h"

namespace mav::desktop {

// One sound file, probed once and shared by the clips that name it; every channel playing it
// streams it through a decoder of its own.
class DesktopSoundClip final : public platform::SoundClip {
 public:
  DesktopSoundClip(std::string name, std::shared_ptr<SoundProbe> probe)
      : name_(std::move(name)), probe_(std::move(probe)) {}
  const std::string& name() const override { return name_; }
  // Waits for the file's probe if it is still running; a sound that failed is 0 s long.
  const SoundInfo& info() const { return probe_->info(); }

 private:
  std::string name_;
  std::shared_ptr<SoundProbe> probe_;
};

// The OpenAL output: the default device, a loopback device that renders only when asked (for
// tests), or none at all, in which case channels are silent but keep their times.
class AudioDevice {
 public:
  // Without an output device, warn gets one clear line and the device runs silent.
  static std::unique_ptr<AudioDevice> open_default(const std::function<void(std::string)>& warn);
  // Throws std::runtime_error when OpenAL cannot make one.
  static std::unique_ptr<AudioDevice> open_loopback(int rate = 48000);
  static std::unique_ptr<AudioDevice> silent();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool live() const { return context_ != nullptr; }
  // Loopback devices only: mixes the next frames into interleaved stereo floats.
  void render(float* out, int frames);

  // One probe per file, kept, so that every clip naming it shares what its header says; not
  // run yet.
  std::shared_ptr<SoundProbe> probe(const std::string& path);
  // The file's probe, run now. Throws engine::LoadError naming the file.
  std::shared_ptr<SoundProbe> sound(const std::string& path);

 private:
  AudioDevice() = default;

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  void* render_fn_ = nullptr;
  std::map<std::string, std::shared_ptr<SoundProbe>> cache_;
};

// One sound channel: an OpenAL source fed through a short queue of buffers by a decoder of
// its own, or with no device a silent channel whose time advances on the frame clock. Its
// semantics follow the simulated channel: no clip, no sound; past the clip's end it stops and
// rewinds. The queue is topped up on the frame clock (advance); a time set while playing
// within what is queued moves the source's offset, else it seeks the decoder and refills.
class DesktopSound final : public engine::EngineSound {
 public:
  explicit DesktopSound(const AudioDevice& device);
  ~DesktopSound() override;
  DesktopSound(const DesktopSound&) = delete;
  DesktopSound& operator=(const DesktopSound&) = delete;

  platform::SoundClip* clip() const override { return clip_; }
  void set_clip(platform::SoundClip* clip) override;
  float volume() const override { return volume_; }
  void set_volume(float volume) override;
  float time() const override;
  void set_time(float seconds) override;
  void play() override;
  void pause() override;
  bool is_playing() const override;
  void advance(float seconds) override;

  // Bytes of samples the channel holds, queued and being decoded (for tests: flat in the
  // sound's length).
  std::size_t held_bytes() const;

  // How many buffers are queued, and for how long each plays at most.
  static constexpr int kBuffers = 4;
  static constexpr double kBufferSeconds = 0.125;

 private:
  enum class State { stopped, playing, paused };

  double length() const { return clip_ ? clip_->info().length : 0; }
  // Empties the source's queue; the channel keeps its state.
  void unqueue_all();
  // Opens the decoder if needed, moves it to time_ and fills the queue from there.
  bool refill_from(double seconds);
  // Queues what the free buffers can take.
  void top_up();
  // The time at the end of what is queued.
  double queued_end() const;

  ALuint source_ = 0;
  std::array<ALuint, kBuffers> buffers_{};
  std::vector<ALuint> free_;
  std::deque<int> queued_frames_;  // sample frames in each queued buffer, oldest first
  double queue_start_ = 0;         // the clip's time at the start of the oldest queued buffer
  std::unique_ptr<SoundStream> stream_;
  std::vector<std::int16_t> scratch_;

  DesktopSoundClip* clip_ = nullptr;
  float volume_ = 1;
  State state_ = State::stopped;
  // The time while nothing is queued (stopped, or paused after a time was set), or of the
  // silent channel.
  float time_ = 0;
};

class DesktopListener final : public platform::AudioListener {
 public:
  explicit DesktopListener(const AudioDevice& device) : live_(device.live()) {}
  float volume() const override { return volume_; }
  void set_volume(float volume) override;

 private:
  bool live_;
  float volume_ = 1;
};

}  // namespace mav::desktop
