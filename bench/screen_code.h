#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "demo/frame_code.h"

namespace mav::bench {

// The frame code of what the screen shows in an area of the logical screen (top-left origin),
// read from the output's pixels. Pixels are read in the output's own pixels, which are the logical
// screen's only when the window has the logical size: on a smaller display it is scaled and may
// be letter-boxed.
inline demo::FrameCode::Read read_screen_code(SDL_Renderer* r, double x, double y, double w,
                                              double h) {
  float sx = 1, sy = 1;
  SDL_Rect port{};
  SDL_RenderGetScale(r, &sx, &sy);
  SDL_RenderGetViewport(r, &port);
  const SDL_Rect area{static_cast<int>((port.x + x) * sx), static_cast<int>((port.y + y) * sy),
                      static_cast<int>(w * sx), static_cast<int>(h * sy)};
  if (area.w <= 0 || area.h <= 0) return {};
  std::vector<Uint32> px(static_cast<size_t>(area.w) * area.h);
  if (SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_RGBA32, px.data(), area.w * 4) != 0) {
    return {};
  }
  std::vector<std::uint8_t> luma(px.size());
  for (size_t k = 0; k < px.size(); ++k) {
    const auto* c = reinterpret_cast<const std::uint8_t*>(&px[k]);
    luma[k] = static_cast<std::uint8_t>(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]);
  }
  return demo::FrameCode::read(luma.data(), area.w, area.w, area.h);
}

}  // namespace mav::bench
