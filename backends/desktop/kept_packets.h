#pragma once

#include <cstddef>
#include <deque>

#include "backends/desktop/ffmpeg_handles.h"

namespace mav::desktop {

// The packets of one stream since its last keyframe, kept so that a decoder that skipped them
// can decode from that keyframe to any frame after it in one burst. Bounded: past the limit
// nothing is kept until the next keyframe.
class KeptPackets {
 public:
  explicit KeptPackets(std::size_t limit_bytes) : limit_(limit_bytes) {}

  // Keeps a reference to the packet; a keyframe starts the list over. False when the packets
  // since the keyframe no longer fit (the list is then unusable until the next keyframe).
  bool keep(const AVPacket& packet);
  void clear();
  // Whether the list starts at a keyframe and holds every packet since it.
  bool usable() const { return !packets_.empty() && !overflowed_; }
  const std::deque<PacketPtr>& packets() const { return packets_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t limit_;
  std::deque<PacketPtr> packets_;
  std::size_t bytes_ = 0;
  bool overflowed_ = false;
};

// A second decoder context for bursts, with as many threads as the cores this process may run
// on, up to threads (frame and slice threads; a context's thread count is fixed when it opens).
// Null when it cannot be opened.
CodecContextPtr open_burst_decoder(const AVCodecParameters& par, int threads);

// The cores this process may run on.
int usable_cores();

}  // namespace mav::desktop
