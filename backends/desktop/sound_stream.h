#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends/desktop/ffmpeg_handles.h"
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

// A decoder over one sound file that hands out 16-bit PCM (mono or stereo, at the file's own
// rate) from any time of it. Only a packet's worth of samples is held at once, whatever the
// sound's length.
class SoundStream {
 public:
  // Throws engine::LoadError naming the file.
  explicit SoundStream(const SoundInfo& info);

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

  SoundInfo info_;
  MediaInput in_;
  int stream_ = -1;
  CodecContextPtr codec_;
  SwrPtr swr_;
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
