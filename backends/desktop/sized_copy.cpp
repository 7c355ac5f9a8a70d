#include "backends/desktop/sized_copy.h"

#include <sys/mman.h>

namespace mav::desktop {

namespace {

// Buffers mapped from the system and unmapped when freed: a dropped pool's memory goes back at
// once, rather than staying in the allocator's arena of this thread, where no other thread's
// pictures (a seek's, say) could use it.
AVBufferRef* mapped(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  AVBufferRef* b = av_buffer_create(
      static_cast<std::uint8_t*>(p), size,
      [](void* length, std::uint8_t* data) { munmap(data, reinterpret_cast<size_t>(length)); },
      reinterpret_cast<void*>(size), 0);
  if (b == nullptr) munmap(p, size);
  return b;
}

// Rows padded for the scaler's and the converter's 16-pixel blocks past a row's end.
int stride_for(int w) { return (w + 63) / 64 * 64; }

}  // namespace

FramePtr SizedCopier::copy(const AVFrame& frame, int w, int h) {
  if (w <= 1 || h <= 1 || w % 2 != 0 || h % 2 != 0) return nullptr;
  if (static_cast<long>(w) * h >= static_cast<long>(frame.width) * frame.height) return nullptr;
  if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P) return nullptr;
  if (!luma_ || luma_->src_w() != frame.width || luma_->src_h() != frame.height ||
      luma_->dst_w() != w || luma_->dst_h() != h) {
    luma_.emplace(frame.width, frame.height, w, h);
    chroma_.emplace((frame.width + 1) / 2, (frame.height + 1) / 2, w / 2, h / 2);
  }
  if (!luma_->fast() || !chroma_->fast()) return nullptr;
  const int luma_stride = stride_for(w), chroma_stride = stride_for(w / 2);
  const size_t luma_bytes = static_cast<size_t>(luma_stride) * h;
  const size_t chroma_bytes = static_cast<size_t>(chroma_stride) * (h / 2);
  if (!pool_ || pool_w_ != w || pool_h_ != h) {
    pool_.reset(av_buffer_pool_init(luma_bytes + 2 * chroma_bytes + 64, mapped));
    pool_w_ = w;
    pool_h_ = h;
  }
  if (!pool_) return nullptr;
  FramePtr out = make_frame();
  if (!out) return nullptr;
  out->buf[0] = av_buffer_pool_get(pool_.get());
  if (out->buf[0] == nullptr) return nullptr;
  out->format = frame.format;
  out->width = w;
  out->height = h;
  out->data[0] = out->buf[0]->data;
  out->data[1] = out->data[0] + luma_bytes;
  out->data[2] = out->data[1] + chroma_bytes;
  out->linesize[0] = luma_stride;
  out->linesize[1] = out->linesize[2] = chroma_stride;
  luma_->scale(frame.data[0], frame.linesize[0], out->data[0], out->linesize[0]);
  for (int p = 1; p <= 2; ++p) {
    chroma_->scale(frame.data[p], frame.linesize[p], out->data[p], out->linesize[p]);
  }
  return out;
}

}  // namespace mav::desktop
