/*
 * Stands in for the media side of the engine with plain in-memory state: clips and pictures are
 * descriptions without pixels or samples, and players and sounds keep a position that moves when
 * advance() is called. SimBackend makes these objects and hands them over by unique_ptr, while
 * players and sounds refer to their clips through raw pointers. A clip must therefore stay alive
 * for as long as a player or sound has it set. The screen and the listener are members of the
 * backend and are lent out by reference, so whatever uses them has to be gone before the backend
 * is, as when a backend is declared ahead of its runtime.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/player_clock.h"

namespace mav::sim {

class SimMovieClip final : public platform::MovieClip {
 public:
  SimMovieClip(std::string name, double length, float frame_rate,
               engine::FrameTimes frame_times = nullptr);
  const std::string& name() const override { return name_; }
  std::uint64_t frame_count() const { return frame_count_; }
  float frame_rate() const { return frame_rate_; }
  // frame_count / frame_rate: the clip ends on a frame boundary.
  double length() const { return length_; }
  // Null when the clip was built without a table of frame times, so check before use. The clip
  // keeps its hold on the table, so the pointer is good for at least the clip's lifetime.
  const std::vector<double>* frame_times() const { return frame_times_.get(); }

 private:
  std::string name_;
  engine::FrameTimes frame_times_;
  float frame_rate_;
  std::uint64_t frame_count_;
  // Goes with frame_count_ and frame_rate_: 90 frames at 30 a second give 3.0 s. It can differ
  // from the length passed to the constructor when that is not a whole number of frames.
  double length_;
};

class SimSoundClip final : public platform::SoundClip {
 public:
  SimSoundClip(std::string name, double length) : name_(std::move(name)), length_(length) {}
  const std::string& name() const override { return name_; }
  // 0 when unknown: the sound never ends by itself.
  double length() const { return length_; }

 private:
  std::string name_;
  // Test for 0 before comparing a position with it, or a sound of unknown length would count as
  // ended at its first step.
  double length_;
};

class SimPicture final : public platform::Picture {
 public:
  explicit SimPicture(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }

 private:
  std::string name_;
};

// Time advances only by the frame time it is given; nothing waits on a wall clock.
class SimPlayer final : public engine::EnginePlayer {
 public:
  explicit SimPlayer(std::string name) : name_(std::move(name)) {}
  platform::MovieClip* clip() const override { return clip_; }
  void set_clip(platform::MovieClip* clip) override;
  void play() override;
  void pause() override { clock_.stop(); }
  bool is_playing() const override { return clock_.playing(); }
  double time() const override { return clock_.time(); }
  // For example, 1.99 s in a longer clip at 30 frames a second is 59.7 frames, so frame() gives 59
  // without waiting for advance().
  void set_time(double seconds) override;
  // floor(time x frame rate), at once after a time is set, so that sound set from the frame
  // follows the picture.
  std::int64_t frame() const override;
  std::uint64_t frame_count() const override;
  float frame_rate() const override;
  bool looping() const override { return clock_.looping(); }
  void set_looping(bool looping) override { clock_.set_looping(looping); }
  void add_end_handler(EndHandler handler) override { handlers_.add(std::move(handler)); }
  // The result tells the caller to run notify_end(), the pattern the playback loop follows with
  // its players.
  bool advance(double seconds) override;
  void notify_end() override;

  void reach_end() override;

 private:
  const SimMovieClip* sim_clip() const;

  std::string name_;
  platform::MovieClip* clip_ = nullptr;
  // Holds the time, the playing state and the looping flag together, so the player keeps no copies
  // that could disagree.
  engine::PlayerClock clock_;
  engine::EndHandlers handlers_;
};

class SimSound final : public engine::EngineSound {
 public:
  platform::SoundClip* clip() const override { return clip_; }
  void set_clip(platform::SoundClip* clip) override;
  float volume() const override { return volume_; }
  void set_volume(float volume) override;
  float time() const override { return time_; }
  void set_time(float seconds) override;
  // Without a clip this leaves the sound stopped. The position is untouched, so play() after
  // pause() resumes where it was.
  void play() override { playing_ = clip_ != nullptr; }
  void pause() override { playing_ = false; }
  bool is_playing() const override { return playing_; }
  // Past the clip's end the channel stops and rewinds.
  void advance(float seconds) override;

 private:
  platform::SoundClip* clip_ = nullptr;
  float volume_ = 1;
  float time_ = 0;
  bool playing_ = false;
};

class SimListener final : public platform::AudioListener {
 public:
  float volume() const override { return volume_; }
  void set_volume(float volume) override { volume_ = volume; }

 private:
  float volume_ = 1;
};

struct ResolutionRequest {
  int width, height;
  bool full_screen;
  int refresh_hz;
};

class SimScreen final : public platform::Screen {
 public:
  bool full_screen() const override { return full_screen_; }
  // Takes effect at once and leaves no entry in requests().
  void set_full_screen(bool on) override { full_screen_ = on; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void request_resolution(int width, int height, bool full_screen, int refresh_hz) override;
  void set_frame_rate_cap(int fps) override { frame_cap_ = fps; }

  const std::vector<ResolutionRequest>& requests() const { return requests_; }
  int frame_cap() const { return frame_cap_; }

 private:
  bool full_screen_ = false;
  int width_ = 1440, height_ = 1080;
  int frame_cap_ = 0;
  std::vector<ResolutionRequest> requests_;
};

class SimBackend final : public engine::Backend {
 public:
  const char* name() const override { return "sim"; }
  bool needs_media_files() const override { return false; }
  std::unique_ptr<platform::MovieClip> load_movie_clip(const engine::MovieClipDesc& desc) override;
  std::unique_ptr<platform::SoundClip> load_sound_clip(const engine::SoundClipDesc& desc) override;
  std::unique_ptr<platform::Picture> load_picture(const std::string& name,
                                                  const std::string& file) override;
  std::unique_ptr<engine::EnginePlayer> make_player(const std::string& name) override;
  std::unique_ptr<engine::EngineSound> make_sound_source() override;
  platform::AudioListener& listener() override { return listener_; }
  platform::Screen& screen() override { return screen_; }
  // The same object as screen(), under its concrete type, so that a caller can read requests() and
  // frame_cap().
  SimScreen& sim_screen() { return screen_; }

 private:
  SimListener listener_;
  SimScreen screen_;
};

}  // namespace mav::sim
