#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backends/desktop/audio.h"
#include "backends/desktop/background_opener.h"
#include "backends/desktop/video_clip.h"
#include "backends/desktop/window.h"
#include "engine/backend.h"

namespace mav::desktop {

// The real engine: clips decoded by FFmpeg, sound on OpenAL Soft, pictures by SDL_image and the
// screen on the SDL window once one is attached.
class DesktopBackend final : public engine::Backend {
 public:
  // report hears the problems found while playing (a decoder that had to stop).
  explicit DesktopBackend(std::unique_ptr<AudioDevice> audio,
                          std::function<void(const std::string&)> report = {});

  const char* name() const override { return "desktop"; }
  bool needs_media_files() const override { return true; }
  std::unique_ptr<platform::MovieClip> load_movie_clip(const engine::MovieClipDesc& desc) override;
  std::unique_ptr<platform::SoundClip> load_sound_clip(const engine::SoundClipDesc& desc) override;
  std::unique_ptr<platform::Picture> load_picture(const std::string& name,
                                                  const std::string& file) override;
  std::unique_ptr<engine::EnginePlayer> make_player(const std::string& name) override;
  std::unique_ptr<engine::EngineSound> make_sound_source() override;
  platform::AudioListener& listener() override { return listener_; }
  platform::Screen& screen() override { return screen_; }

  // The sound files probed in the background since the scene loaded.
  std::vector<engine::MediaProblem> finish_loading() override;

  // Players made from now on decode only keyframes while none of their views is shown.
  void set_light_hidden_angles(bool light) { light_hidden_angles_ = light; }

  DesktopScreen& desktop_screen() { return screen_; }
  AudioDevice& audio() { return *audio_; }

 private:
  std::unique_ptr<AudioDevice> audio_;
  std::function<void(const std::string&)> report_;
  DesktopListener listener_;
  DesktopScreen screen_;
  bool light_hidden_angles_ = false;
  // Probed once per stream of a file, whatever number of clips names it.
  std::map<std::tuple<std::string, int, int>, std::shared_ptr<VideoSource>> videos_;
  struct PendingSound {
    std::string name;
    std::shared_ptr<SoundProbe> probe;
  };
  std::vector<PendingSound> pending_sounds_;
  // Last: its threads end before the probes they run go.
  std::unique_ptr<BackgroundOpener> opener_;
};

}  // namespace mav::desktop
