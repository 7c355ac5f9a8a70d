#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backends/desktop/video_clip.h"
#include "backends/desktop/video_decoder.h"
#include "engine/backend.h"
#include "engine/player_clock.h"

namespace mav::desktop {

// A video player whose time advances only on the engine's frame clock, so that all players of a
// set stay in step; a decoder on its own thread keeps the frames for that time ready. The time
// semantics are those of the simulated player: looping wraps and notifies at every pass, not
// looping stops on the last frame and notifies, the frame follows a time at once after it is set.
class DesktopPlayer final : public engine::EnginePlayer {
 public:
  using Clock = VideoDecoder::Clock;
  using Report = std::function<void(const std::string&)>;

  // report hears, once each, why a decoder stopped (a file damaged or gone since it was loaded).
  explicit DesktopPlayer(std::string name, size_t queue_depth = 6, Report report = {});

  platform::MovieClip* clip() const override { return clip_; }
  void set_clip(platform::MovieClip* clip) override;
  void play() override;
  void pause() override;
  bool is_playing() const override { return clock_.playing(); }
  double time() const override { return clock_.time(); }
  void set_time(double seconds) override;
  std::int64_t frame() const override;
  std::uint64_t frame_count() const override;
  float frame_rate() const override;
  bool looping() const override { return clock_.looping(); }
  void set_looping(bool looping) override { clock_.set_looping(looping); }
  void add_end_handler(EndHandler handler) override { handlers_.add(std::move(handler)); }
  bool advance(double seconds) override;
  void notify_end() override;
  void reach_end() override;

  const std::string& name() const { return name_; }

  // The picture for the current time, waiting for it until deadline when it is still being
  // decoded (after a seek or a new clip). Null when no picture exists yet. exact tells whether
  // the picture is the frame for the current time.
  const AVFrame* picture(Clock::time_point deadline, bool* exact = nullptr);
  // The copy of picture() at the size set below, if the decoder made one.
  const AVFrame* sized_picture() const { return shown_.sized.get(); }
  // Told by the renderer, in output pixels (0 x 0: hidden, or not scaled on the CPU).
  void set_shown_size(int w, int h) { decoder_.set_shown_size(w, h); }
  // Changes whenever picture() hands out another frame.
  std::uint64_t picture_serial() const { return serial_; }
  // The index of the frame picture() last handed out, or -1.
  std::int64_t shown_index() const { return shown_.frame ? shown_.at.index : -1; }
  // With light set, while hidden (no view of it is shown) the decoder decodes keyframes only and
  // keeps the packets since the last one; shown again, it decodes from there in a burst.
  void set_light_when_hidden(bool light);
  // Told by the renderer every frame, before it asks for pictures.
  void set_hidden(bool hidden);
  bool hidden() const { return hidden_; }
  const VideoDecoder& decoder() const { return decoder_; }
  // Degrees clockwise its pictures are turned when shown.
  int rotation() const { return clip_ ? clip_->source()->info.rotation : 0; }
  // Why the decoder stopped, if it did.
  std::string failure() const { return decoder_.failure(); }

 private:
  const VideoSource* source() const;
  double length() const;
  // Keeps the decoder on course for the current time; a jump it cannot reach by decoding on
  // becomes a seek. wrapped: the time passed through the clip's end.
  void follow(bool wrapped);
  void seek();
  void take(Clock::time_point deadline, bool* exact);
  // Tells the report why the decoder stopped, once for each reason.
  void report_failure();

  std::string name_;
  DesktopMovieClip* clip_ = nullptr;
  engine::PlayerClock clock_;
  std::uint64_t generation_ = 0;
  std::uint64_t pass_ = 0;
  engine::EndHandlers handlers_;
  VideoDecoder decoder_;
  DecodedPicture shown_;
  std::uint64_t serial_ = 0;
  Report report_;
  std::string reported_;
  bool light_when_hidden_ = false;
  bool hidden_ = false;
};

}  // namespace mav::desktop
