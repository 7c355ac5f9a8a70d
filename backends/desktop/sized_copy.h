#pragma once

#include <optional>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/plane_scaler.h"

namespace mav::desktop {

// Makes a decoded frame's copy at the size its view shows it, on the decoder's thread just after
// the frame is decoded: the frame is then still in that core's cache, and scaling it costs half
// what it costs the frame loop a few frames later, when the set's other decoders have pushed it
// out. The renderer converts the copy to RGB as it is. Copies come from a pool of buffers of
// their size.
class SizedCopier {
 public:
  // The copy at w x h, or null where the renderer scales the frame itself: no size given, a
  // picture not shrunk, a format other than 8-bit 4:2:0, or a scale the plane scaler's fast path
  // does not take (the renderer scales those with swscale).
  FramePtr copy(const AVFrame& frame, int w, int h);
  // Frees the pool's idle buffers (as when a seek throws the queue away); those in use go when
  // they are released.
  void drop_pool() { pool_.reset(); }

 private:
  std::optional<PlaneScaler> luma_, chroma_;
  BufferPoolPtr pool_;
  int pool_w_ = 0, pool_h_ = 0;
};

}  // namespace mav::desktop
