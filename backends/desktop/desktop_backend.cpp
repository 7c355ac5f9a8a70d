#include "backends/desktop/desktop_backend.h"

#include <cmath>
#include <cstdio>

#include "backends/desktop/picture.h"
#include "backends/desktop/video_player.h"

namespace mav::desktop {

namespace {

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f s", s);
  return buf;
}

std::string rate_text(double fps) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g frames a second", fps);
  return buf;
}

}  // namespace

DesktopBackend::DesktopBackend(std::unique_ptr<AudioDevice> audio,
                               std::function<void(const std::string&)> report)
    : audio_(std::move(audio)), report_(std::move(report)), listener_(*audio_) {}

std::unique_ptr<platform::MovieClip> DesktopBackend::load_movie_clip(
    const engine::MovieClipDesc& desc) {
  if (desc.file.empty()) throw engine::LoadError("the clip names no file");
  auto& source = videos_[{desc.file, desc.stream.value_or(-1), desc.rotation}];
  if (source == nullptr) {
    auto probed = std::make_shared<VideoSource>();
    probed->info = probe_video(desc.file, desc.stream);
    probed->info.rotation = desc.rotation;
    if (desc.frame_times != nullptr && !desc.frame_times->empty() && desc.frame_rate) {
      // Frames at times of their own, as the recordings' probe found them: the rate given is
      // their average.
      probed->info.frame_times = desc.frame_times;
      probed->info.frame_count = static_cast<std::int64_t>(desc.frame_times->size());
      probed->info.frame_rate = *desc.frame_rate;
    }
    source = probed;
  }
  const VideoInfo& info = source->info;
  // The scene's timings are what the simulated engine plays; a file that disagrees with them
  // would make scripted runs and the window tell different stories.
  if (desc.frame_rate && std::fabs(*desc.frame_rate - info.frame_rate) > 0.005 * info.frame_rate) {
    throw engine::LoadError(desc.file + ": the scene gives " + rate_text(*desc.frame_rate) +
                            ", the file " + rate_text(info.frame_rate));
  }
  if (desc.length) {
    const double file_length = static_cast<double>(info.frame_count) / info.frame_rate;
    // A container that only estimates its duration (MPEG-PS, MPEG-TS) is allowed half a second.
    const double leeway = info.duration_estimated ? 0.5 : 1.5 / info.frame_rate;
    if (std::fabs(*desc.length - file_length) > leeway) {
      throw engine::LoadError(desc.file + ": the scene gives a length of " +
                              seconds_text(*desc.length) + ", the file holds " +
                              seconds_text(file_length));
    }
  }
  return std::make_unique<DesktopMovieClip>(desc.name, source);
}

std::unique_ptr<platform::SoundClip> DesktopBackend::load_sound_clip(
    const engine::SoundClipDesc& desc) {
  if (desc.file.empty()) throw engine::LoadError("the sound clip names no file");
  // Probing every sound file took most of the launch: they are probed in the background while
  // the window opens, and a channel that needs one first probes it itself.
  auto probe = audio_->probe(desc.file);
  if (opener_ == nullptr)
    opener_ = std::make_unique<BackgroundOpener>(BackgroundOpener::default_threads());
  opener_->submit([probe] { probe->info(); });
  pending_sounds_.push_back({desc.name, probe});
  return std::make_unique<DesktopSoundClip>(desc.name, probe);
}

std::vector<engine::MediaProblem> DesktopBackend::finish_loading() {
  std::vector<engine::MediaProblem> problems;
  for (const auto& p : pending_sounds_) {
    if (!p.probe->error().empty()) problems.push_back({"sound_clips", p.name, p.probe->error()});
  }
  pending_sounds_.clear();
  opener_.reset();
  return problems;
}

std::unique_ptr<platform::Picture> DesktopBackend::load_picture(const std::string& name,
                                                                const std::string& file) {
  return load_picture_file(name, file);
}

std::unique_ptr<engine::EnginePlayer> DesktopBackend::make_player(const std::string& name) {
  auto player = std::make_unique<DesktopPlayer>(name, 6, report_);
  player->set_light_when_hidden(light_hidden_angles_);
  return player;
}

std::unique_ptr<engine::EngineSound> DesktopBackend::make_sound_source() {
  return std::make_unique<DesktopSound>(*audio_);
}

}  // namespace mav::desktop
