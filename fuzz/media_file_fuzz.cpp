// Any bytes opened as a movie clip, a sound clip and a picture go through the viewer's own media
// input (its I/O callbacks, probing and limits) to what a player presents: each is refused with
// an error naming the file, or plays within the limits, each picture handed out being a frame of
// the clip no larger than the header allowed. FFmpeg and SDL_image are not instrumented here:
// what is searched is our code around them.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/desktop/picture.h"
#include "backends/desktop/sound_stream.h"
#include "backends/desktop/video_clip.h"
#include "backends/desktop/video_player.h"
#include "engine/backend.h"
#include "fuzz/fuzz_check.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace mav;

namespace {

// Small enough that one input decodes in milliseconds; larger clips only probe.
constexpr std::int64_t kPlayPixels = 640 * 480;
constexpr int kPlayFrames = 12;

struct WorkFile {
  std::string path;
  WorkFile() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    path = (base / ("mav-fuzz-media-" + std::to_string(::getpid()))).string();
    av_log_set_level(AV_LOG_QUIET);
  }
  ~WorkFile() { ::unlink(path.c_str()); }
};

void names_the_file(const engine::LoadError& e, const std::string& path) {
  fuzz::check(std::string(e.what()).find(path) != std::string::npos, "error without the file",
              e.what());
}

void check_picture(const AVFrame* f, const desktop::VideoInfo& info) {
  if (f == nullptr) return;
  fuzz::check(f->width > 0 && f->height > 0 && f->width <= desktop::kMaxVideoSide &&
                  f->height <= desktop::kMaxVideoSide,
              "frame size out of limits",
              std::to_string(f->width) + " x " + std::to_string(f->height));
  fuzz::check(f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P,
              "frame not planar 4:2:0");
  fuzz::check(f->data[0] != nullptr && f->data[1] != nullptr && f->data[2] != nullptr,
              "frame without planes");
  (void)info;
}

void play(const std::string& path) {
  auto source = std::make_shared<desktop::VideoSource>();
  try {
    source->info = desktop::probe_video(path);
  } catch (const engine::LoadError& e) {
    names_the_file(e, path);
    return;
  }
  const desktop::VideoInfo& info = source->info;
  fuzz::check(info.width > 0 && info.height > 0 && info.width <= desktop::kMaxVideoSide &&
                  info.height <= desktop::kMaxVideoSide,
              "accepted a size out of limits");
  fuzz::check(std::isfinite(info.frame_rate) && info.frame_rate > 0, "bad frame rate");
  fuzz::check(info.frame_count > 0, "no frames");
  if (static_cast<std::int64_t>(info.width) * info.height > kPlayPixels) return;
  desktop::DesktopMovieClip clip("clip", source);
  desktop::DesktopPlayer player("fuzz", 3);
  player.set_clip(&clip);
  const auto deadline = [] {
    return desktop::DesktopPlayer::Clock::now() + std::chrono::milliseconds(500);
  };
  check_picture(player.picture(deadline()), info);
  player.play();
  for (int k = 0; k < kPlayFrames; ++k) {
    player.advance(1.0 / info.frame_rate);
    // The decoder may learn meanwhile that the file holds fewer frames, which moves the frame
    // for the time: judged only when the count held.
    const std::uint64_t count = player.frame_count();
    const std::int64_t target = player.frame();
    bool exact = false;
    check_picture(player.picture(deadline(), &exact), info);
    fuzz::check(!exact || player.frame_count() != count || player.shown_index() == target,
                "exact, but another frame",
                std::to_string(player.shown_index()) + " for " + std::to_string(target));
  }
  // A jump back and one past the end, as the seek bar makes them.
  player.set_time(0.5 * static_cast<double>(info.frame_count) / info.frame_rate);
  check_picture(player.picture(deadline()), info);
  player.set_time(1e9);
  check_picture(player.picture(deadline()), info);
}

// Read through as a channel reads it, up to a limit of samples, with a seek back between.
void sound(const std::string& path) {
  try {
    desktop::SoundStream stream(path);
    const desktop::SoundInfo& info = stream.info();
    fuzz::check(info.rate > 0 && (info.channels == 1 || info.channels == 2), "bad sound format");
    fuzz::check(std::isfinite(info.length) && info.length >= 0, "bad sound length");
    std::vector<std::int16_t> buffer(4096 * 2);
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < 64 && !stream.at_end(); ++k) {
        const int n = stream.read(buffer.data(), 4096);
        fuzz::check(n >= 0 && n <= 4096, "read more than asked");
      }
      stream.seek(0.5 * info.length);
    }
  } catch (const engine::LoadError& e) {
    names_the_file(e, path);
  }
}

void picture(const std::string& path, std::string_view bytes) {
  try {
    auto p = desktop::load_picture_bytes("p", path, bytes);
    const SDL_Surface* s = p->surface();
    fuzz::check(s != nullptr && s->w > 0 && s->h > 0 &&
                    static_cast<std::uint32_t>(s->w) <= desktop::kMaxPictureSide &&
                    static_cast<std::uint32_t>(s->h) <= desktop::kMaxPictureSide,
                "picture out of limits");
  } catch (const engine::LoadError& e) {
    names_the_file(e, path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WorkFile file;
  {
    std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  play(file.path);
  sound(file.path);
  picture(file.path, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
