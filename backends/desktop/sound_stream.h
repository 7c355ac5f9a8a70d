#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "backends/desktop/ffmpeg_handles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}
#include "backends/desktop/media_input.h"

namespace mav::desktop {

// What a sound file's header says, read once when the scene loads.
struct SoundInfo {
  std::string path;
  double length = 0;  // seconds
  int rate = 0;
  int channels = 0;  // as played: 1 or 2
};

// Opens the file, checks that its first audio stream decodes and reads its length, without
// decoding the rest. Throws engine::LoadError naming the file.
SoundInfo probe_sound(const std::string& path);

// A sound file's probe, shared by every clip that names it: run by a background opener while
// the window opens or, when a channel needs the sound first, by the caller itself.
class SoundProbe {
 public:
  explicit SoundProbe(std::string path) : path_(std::move(path)) {}
  // Runs the probe unless it has run or is running elsewhere, and waits for it. Never throws: a
  // sound that cannot be played has a length of 0 and its error.
  const SoundInfo& info();
  // Empty, or what made the probe fail.
  const std::string& error() {
    info();
    return error_;
  }

 private:
  enum class State { queued, running, done };
  std::string path_;
  std::atomic<State> state_{State::queued};
  std::mutex mutex_;
  std::condition_variable done_;
  SoundInfo info_;
  std::string error_;
};

// A decoder over one sound file that hands out 16-bit PCM (mono or stereo, at the file's own
// rate) from any time of it. Only a packet's worth of samples is held at once, whatever the
// sound's length.
class SoundStream {
 public:
  // Throws engine::LoadError naming the file.
  explicit SoundStream(const std::string& path);
  // What the stream's header says (the length is 0 where it says none).
  const SoundInfo& info() const { return info_; }

  // The next read starts at this time (clamped to the start), exactly to the sample.
  void seek(double seconds);
  // Up to frames sample frames into out (interleaved); fewer only at the end of the sound.
  int read(std::int16_t* out, int frames);
  bool at_end() const { return eof_ && pending_at_ >= pending_.size(); }

  // Bytes of decoded samples held (for tests: flat in the sound's length).
  std::size_t held_bytes() const { return pending_.capacity() * sizeof(std::int16_t); }

 private:
  // Decodes the next frame into pending_; false at the end.
  bool decode_more();
  // Sets the converter up for the frame's layout, format and rate; false when it cannot be.
  bool follow(const AVFrame& f);

  struct Layout {
    AVChannelLayout l{};
    Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() { av_channel_layout_uninit(&l); }
  };

  SoundInfo info_;
  MediaInput in_;
  int stream_ = -1;
  CodecContextPtr codec_;
  SwrPtr swr_;
  Layout in_layout_;  // what swr_ converts from
  int in_format_ = -1, in_rate_ = 0;
  FramePtr frame_;
  PacketPtr packet_;
  std::vector<std::int16_t> pending_;  // interleaved, from pending_at_ on not yet handed out
  std::size_t pending_at_ = 0;
  std::int64_t target_ = -1;   // after a seek: the sample frame the next read starts at
  std::int64_t position_ = 0;  // the sample frame the next read hands out
  bool draining_ = false;      // the demuxer is spent, the decoder is being flushed
  bool eof_ = false;
};

}  // namespace mav::desktop
