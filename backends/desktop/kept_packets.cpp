/*
 * Holds references to one stream's packets from its latest keyframe on, and opens a multi-threaded
 * decoder to run through them. After a gap the list refuses packets until a keyframe clears it,
 * since later ones may depend on what is missing.
 */
#include "backends/desktop/kept_packets.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace mav::desktop {

bool KeptPackets::keep(const AVPacket& packet) {
  if (packet.flags & AV_PKT_FLAG_KEY) clear();
  if (packets_.empty() && !(packet.flags & AV_PKT_FLAG_KEY)) {
    overflowed_ = true;  // no keyframe to start from yet
    return false;
  }
  if (overflowed_) return false;
  const auto size = static_cast<std::size_t>(std::max(packet.size, 0));
  if (bytes_ + size > limit_) {
    // The whole list goes, as it can no longer lead to later frames. With a limit of 100 and 90
    // bytes held, a packet of 10 still fits, one of 11 does not.
    packets_.clear();
    bytes_ = 0;
    overflowed_ = true;
    return false;
  }
  PacketPtr copy = make_packet();
  if (copy == nullptr || av_packet_ref(copy.get(), &packet) < 0) {
    overflowed_ = true;
    return false;
  }
  packets_.push_back(std::move(copy));
  bytes_ += size;
  return true;
}

void KeptPackets::clear() {
  packets_.clear();
  bytes_ = 0;
  overflowed_ = false;
}

int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

CodecContextPtr open_burst_decoder(const AVCodecParameters& par, int threads) {
  const AVCodec* dec = avcodec_find_decoder(par.codec_id);
  CodecContextPtr c(dec ? avcodec_alloc_context3(dec) : nullptr);
  if (c == nullptr || avcodec_parameters_to_context(c.get(), &par) < 0) return nullptr;
  c->thread_count = std::max(1, std::min(usable_cores(), threads));
  c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (avcodec_open2(c.get(), dec, nullptr) < 0) return nullptr;
  return c;
}

}  // namespace mav::desktop
