#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/kept_packets.h"
#include "backends/desktop/sized_copy.h"
#include "backends/desktop/video_clip.h"

namespace mav::desktop {

class MediaInput;

// Where a decoded frame sits: which request it answers (generation), which pass through the clip
// since that request (a decoder runs on into the next pass at the clip's end, so that a looping
// player wraps without a seek) and its frame index.
struct FramePosition {
  std::uint64_t generation = 0;
  std::uint64_t pass = 0;
  std::int64_t index = -1;
};

struct DecodedPicture {
  FramePtr frame;  // planar YUV 4:2:0
  FramePtr sized;  // its copy at the size it is shown at, where the decoder was told one
  FramePosition at;
};

// One decoder on a worker thread of its own, filling a bounded queue of frames ahead of the
// player, so that memory does not grow with the clip's length. The player's thread asks for a
// clip and a start frame, and takes frames as its time reaches them.
class VideoDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  explicit VideoDecoder(size_t depth = 4);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // From now on frames come from source from frame `start` (seeking to the keyframe before it and
  // decoding forward), tagged with generation. Frames of earlier requests are dropped. A null
  // source stops decoding.
  void start(std::shared_ptr<VideoSource> source, std::int64_t start, std::uint64_t generation);

  // Moves shown forward to the newest decoded frame at or before target, waiting until deadline
  // while the target frame is still being decoded. Returns whether shown is the target frame.
  bool present(const FramePosition& target, DecodedPicture& shown, Clock::time_point deadline);

  // Hands back a frame the player no longer shows, for the worker to release.
  void let_go(FramePtr frame);

  // A player at rest needs only the frame it shows next; a playing one the whole queue ahead.
  void set_playing(bool playing);

  // Whether no view shows the player's pictures. A hidden decoder's seeks decode on fewer
  // threads: a set's seek peak is its bursts' pictures, and a hidden angle's exact frame is
  // needed only once it is shown. It makes no copies for the screen (see set_shown_size) until
  // it is shown and told a size again.
  void set_hidden(bool hidden) {
    hidden_ = hidden;
    if (hidden) shown_size_ = 0;
  }
  // Threads of a burst: more added little to one and much to its memory (each thread holds
  // pictures of its own).
  static constexpr int kBurstThreads = 4;
  static constexpr int kHiddenBurstThreads = 2;

  // The size the frames are shown at, in pixels of the output, or 0 x 0 for none: frames decoded
  // from now on come with a copy at that size (see SizedCopier).
  void set_shown_size(int w, int h);

  // Light: the player's angle is not shown. The decoder then reads on with the player's time and
  // keeps the packets since the last keyframe (up to kKeptBytes; past that it decodes every
  // frame as before), decoding nothing but the first keyframe (for a picture to show at once);
  // back to normal, it decodes from the kept keyframe to the player's frame in a burst, with a
  // second decoder context of several threads.
  void set_light(bool light);
  static constexpr std::size_t kKeptBytes = 32u << 20;
  // A caller that would wait less than this for a picture does not wait for a burst after light.
  static constexpr auto kCatchUpWait = std::chrono::milliseconds(100);

  // For tests: frames decoded while light, keyframes and others (none but a keyframe is decoded
  // while light and within the limit), frames decoded by a burst context, and requests (starts).
  struct Counts {
    long light_keyframes = 0;
    long light_others = 0;
    long burst_frames = 0;
    long requests = 0;
  };
  Counts counts() const;

  // The position of the last frame handed out or, before any, just before the requested start.
  FramePosition position() const;

  // Set when the file could not be decoded from the requested point on, or held fewer frames
  // than its header gives; the reason.
  std::string failure() const;
  // No frames come until the next start().
  bool stopped() const;

 private:
  struct Request {
    std::shared_ptr<VideoSource> source;
    std::int64_t start = 0;
    std::uint64_t generation = 0;
  };
  enum class Outcome { Frame, Ended, Aborted, Waiting };

  void run();
  void ramp_up();  // under mutex_
  bool apply(const Request& r, std::string& error);
  bool open_codec(std::string& error);  // the one-thread context, for source_
  Outcome next(DecodedPicture& out, std::string& error);
  // Light: reads on with the player's time, keeping packets and decoding keyframes only.
  Outcome next_light(DecodedPicture& out, std::string& error);
  bool decode_keyframe(const AVPacket& packet, DecodedPicture& out);
  // Back from light: decodes the kept packets from their keyframe to the player's frame.
  void start_burst();
  void catch_up();     // the burst's frames are shown as they come until the player's frame
  void begin_burst();  // frames come from burst_ from now on, if it opens
  bool end_burst(std::string& error);  // and from a one-thread context again
  AVCodecContext* decoding() const { return bursting_ ? burst_.get() : codec_.get(); }
  std::int64_t packet_index(const AVPacket& p) const;
  void feed();
  void send(const AVPacket& p);
  // burst: decode from the keyframe to the frame with the burst context's threads.
  bool seek_to(std::int64_t frame, bool burst);
  std::int64_t index_of(const AVFrame* f) const;
  void end_clip();
  bool emit(FramePtr frame, std::int64_t index, DecodedPicture& out);
  void spend(DecodedPicture& p);  // under mutex_
  void close();

  const size_t full_depth_;
  size_t depth_;   // frames decoded ahead, at most full_depth_
  size_t refill_;  // the worker starts filling again at this many frames

  // Shared with the player's thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable work_cv_;   // the worker waits for a request or room in the queue
  std::condition_variable frame_cv_;  // the player waits for a frame
  std::deque<DecodedPicture> queue_;
  // Frames the player's thread is done with, for the worker to let go: releasing a frame can
  // wait on locks its decoder holds while it works (its buffer pool's, the allocator's), and a
  // frame loop that released frames itself waited there for up to 20 ms.
  std::vector<FramePtr> spent_;
  Request request_;
  bool has_request_ = false;
  bool active_ = false;
  bool quit_ = false;
  bool filling_ = true;
  bool playing_ = false;
  bool light_ = false;
  bool catching_up_ = false;   // a burst after light has not reached the player's frame yet
  bool resuming_ = false;      // shown again; the worker has not started its burst yet
  FramePosition catch_up_to_;  // the frame the burst after light goes to
  FramePosition wanted_;       // the last target the player asked for
  std::string failure_;
  std::string notice_;  // the file ended early; decoding goes on
  FramePosition handed_;
  std::atomic<bool> abort_{false};
  std::atomic<long> light_keyframes_{0}, light_others_{0}, burst_frames_{0}, requests_{0};
  std::atomic<std::uint32_t> shown_size_{0};  // width << 16 | height
  std::atomic<bool> hidden_{false};

  // The worker's own.
  std::vector<FramePtr> letting_go_;
  std::shared_ptr<VideoSource> source_;
  std::unique_ptr<MediaInput> input_;
  CodecContextPtr codec_;
  FramePtr frame_ = make_frame();
  PacketPtr packet_ = make_packet();
  SwsPtr sws_;
  SizedCopier copier_;
  std::uint64_t generation_ = 0;
  std::uint64_t pass_ = 0;
  std::int64_t skip_until_ = 0;
  std::int64_t last_seen_ = -1;     // index of the last frame out of the decoder in this pass
  std::int64_t highest_seen_ = -1;  // highest index in this pass
  std::int64_t seen_in_pass_ = 0;
  std::int64_t emitted_in_pass_ = 0;
  bool draining_ = false;
  bool headerless_ = false;  // the container has no header listing its streams
  int read_error_ = 0;       // why the file could not be read on in this pass, other than its end
  bool check_overshoot_ = false;
  // Light mode and bursts.
  bool light_now_ = false;    // light_ as the worker last read it
  FramePosition wanted_now_;  // wanted_ as the worker last read it
  bool in_light_ = false;
  bool light_pictured_ = false;  // light has decoded its one keyframe since the last request
  KeptPackets kept_{kKeptBytes};
  CodecContextPtr burst_;         // several threads; opened for a burst, closed after it
  bool bursting_ = false;         // frames come from burst_
  bool ending_burst_ = false;     // burst_ is drained before held_ goes to the one-thread context
  std::deque<PacketPtr> replay_;  // kept packets still to go to burst_
  PacketPtr held_;                // read ahead of the player's time, or the keyframe after a burst
  FramePtr last_skipped_;
  std::int64_t last_skipped_index_ = -1;

  std::thread worker_;
};

}  // namespace mav::desktop
