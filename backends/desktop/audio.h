#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"

namespace mav::desktop {

// Sound samples decoded once from a file: 16-bit, mono or stereo, at the file's own rate.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
  double length() const {
    return rate > 0 && channels > 0 ? static_cast<double>(samples.size()) / channels / rate : 0;
  }
};

// Decodes the first audio stream of a file (libswresample converts it). Throws
// engine::LoadError naming the file.
Pcm decode_pcm(const std::string& path);

struct AlBuffer {
  ALuint id = 0;
  AlBuffer();
  ~AlBuffer();
  AlBuffer(const AlBuffer&) = delete;
  AlBuffer& operator=(const AlBuffer&) = delete;
};

// One decoded sound, shared by the clips that name the same file.
struct SoundData {
  double length = 0;
  std::unique_ptr<AlBuffer> buffer;  // none when the viewer runs silent
};

class DesktopSoundClip final : public platform::SoundClip {
 public:
  DesktopSoundClip(std::string name, std::shared_ptr<const SoundData> data)
      : name_(std::move(name)), data_(std::move(data)) {}
  const std::string& name() const override { return name_; }
  const SoundData& data() const { return *data_; }

 private:
  std::string name_;
  std::shared_ptr<const SoundData> data_;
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

  // Decoded once per file and kept, so that every clip naming it shares one buffer.
  std::shared_ptr<const SoundData> sound(const std::string& path);

 private:
  AudioDevice() = default;

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  void* render_fn_ = nullptr;
  std::map<std::string, std::shared_ptr<const SoundData>> cache_;
};

// One sound channel: an OpenAL source, or with no device a silent channel whose time advances
// on the frame clock. Its semantics follow the simulated channel: no clip, no sound; past the
// clip's end it stops and rewinds.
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

 private:
  ALint state() const;
  double length() const { return clip_ ? clip_->data().length : 0; }

  ALuint source_ = 0;
  DesktopSoundClip* clip_ = nullptr;
  float volume_ = 1;
  // The time while the source is not under way (initial or stopped), or of the silent channel.
  float time_ = 0;
  bool silent_playing_ = false;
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
