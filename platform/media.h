#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mav::platform {

// A video clip asset; players hold it, never own it.
class MovieClip {
 public:
  virtual ~MovieClip() = default;
  virtual const std::string& name() const = 0;
};

// A sound clip asset.
class SoundClip {
 public:
  virtual ~SoundClip() = default;
  virtual const std::string& name() const = 0;
};

// An image resource loaded by name.
class Picture {
 public:
  virtual ~Picture() = default;
  virtual const std::string& name() const = 0;
};

class MoviePlayer {
 public:
  using EndHandler = std::function<void(MoviePlayer&)>;

  virtual ~MoviePlayer() = default;
  virtual MovieClip* clip() const = 0;
  virtual void set_clip(MovieClip* clip) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool is_playing() const = 0;
  virtual double time() const = 0;
  virtual void set_time(double seconds) = 0;
  // Index of the frame shown.
  virtual std::int64_t frame() const = 0;
  virtual std::uint64_t frame_count() const = 0;
  virtual float frame_rate() const = 0;
  virtual bool looping() const = 0;
  virtual void set_looping(bool looping) = 0;
  // Called at every pass through the clip's end, looping or not.
  virtual void add_end_handler(EndHandler handler) = 0;
};

// The on-screen surface of one player.
class MovieView {
 public:
  virtual ~MovieView() = default;
  virtual bool enabled() const = 0;
  virtual void set_enabled(bool enabled) = 0;
};

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual SoundClip* clip() const = 0;
  virtual void set_clip(SoundClip* clip) = 0;
  virtual float volume() const = 0;
  virtual void set_volume(float volume) = 0;
  virtual float time() const = 0;
  virtual void set_time(float seconds) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool is_playing() const = 0;
};

}  // namespace mav::platform
