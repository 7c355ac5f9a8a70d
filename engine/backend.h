#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/player_clock.h"
#include "platform/media.h"
#include "platform/services.h"

namespace mav::engine {

// A media or picture file that a backend cannot use; the message names it.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MovieClipDesc {
  std::string name;
  std::string file;  // resolved path, empty when the scene gives none
  std::optional<double> length;
  std::optional<float> frame_rate;
  // The file's video stream to play; none: the best one.
  std::optional<int> stream = std::nullopt;
  // Degrees clockwise the picture is turned when shown (a phone's rotation metadata).
  int rotation = 0;
  // Each frame's time, where the frames do not come at a constant rate; then frame_rate is
  // their average.
  FrameTimes frame_times = nullptr;
};

struct SoundClipDesc {
  std::string name;
  std::string file;
  std::optional<double> length;
};

// A player that the engine advances on its frame clock.
class EnginePlayer : public platform::MoviePlayer {
 public:
  // Advances a playing player. Returns true when it passed the end of its clip (by then it has
  // wrapped or stopped); the engine then calls notify_end() once every player has advanced, so
  // that the players a handler restarts stay in step with the rest of their set.
  virtual bool advance(double seconds) = 0;
  // Delivers the end-of-clip notification to every handler.
  virtual void notify_end() = 0;
  // Reaches the end of its clip now, with its notification (a scripted end).
  virtual void reach_end() = 0;
};

class EngineSound : public platform::SoundSource {
 public:
  virtual void advance(float seconds) = 0;
};

// A media file found unusable after the scene loaded, by a backend that opens files in the
// background.
struct MediaProblem {
  std::string kind;  // the scene file's section: "sound_clips"
  std::string name;
  std::string message;  // names the file
};

// What differs between the simulated and the desktop engine.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Whether clips must name a file (a real decoder) or may give their timing only.
  virtual bool needs_media_files() const = 0;
  virtual std::unique_ptr<platform::MovieClip> load_movie_clip(const MovieClipDesc& desc) = 0;
  virtual std::unique_ptr<platform::SoundClip> load_sound_clip(const SoundClipDesc& desc) = 0;
  virtual std::unique_ptr<platform::Picture> load_picture(const std::string& name,
                                                          const std::string& file) = 0;
  virtual std::unique_ptr<EnginePlayer> make_player(const std::string& name) = 0;
  virtual std::unique_ptr<EngineSound> make_sound_source() = 0;
  virtual platform::AudioListener& listener() = 0;
  virtual platform::Screen& screen() = 0;
  // Waits for the media still being opened since the scene loaded and returns what was wrong
  // with them; a scene with such a problem must not run on.
  virtual std::vector<MediaProblem> finish_loading() { return {}; }
};

}  // namespace mav::engine
