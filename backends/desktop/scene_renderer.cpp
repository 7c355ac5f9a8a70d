#include "backends/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/desktop/picture.h"
#include "backends/desktop/video_player.h"
#include "backends/desktop/window.h"

namespace mav::desktop {

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

void tint(SDL_Texture* t, platform::Color c) {
  SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
  SDL_SetTextureAlphaMod(t, byte(c.a));
}

// Rects have their origin at the bottom-left; SDL's at the top-left.
SDL_FRect to_sdl(const engine::Rect& r) {
  return {r.x, static_cast<float>(kLogicalHeight) - r.y - r.h, r.w, r.h};
}

bool on_screen(const SDL_FRect& r) {
  return r.w > 0 && r.h > 0 && r.x < kLogicalWidth && r.y < kLogicalHeight && r.x + r.w > 0 &&
         r.y + r.h > 0;
}

// The turn about the screen's depth axis, in SDL's degrees (clockwise on screen).
double screen_angle(platform::Quat q) {
  const double radians = 2 * std::atan2(static_cast<double>(q.z), static_cast<double>(q.w));
  return -radians * 180.0 / M_PI;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer), text_(text) {
  white_.reset(
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1));
  const Uint32 px = 0xffffffff;
  SDL_UpdateTexture(white_.get(), nullptr, &px, 4);
  SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
}

std::uint64_t SceneRenderer::look(const engine::Scene& scene, Clock::time_point deadline) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t k = 0; k < n; ++k) h = (h ^ b[k]) * 1099511628211ull;
  };
  auto mix_value = [&mix](const auto& v) { mix(&v, sizeof v); };
  for (const engine::Node* n : scene.draw_order()) {
    if (n->kind() == engine::NodeKind::Object || !n->active_in_hierarchy()) continue;
    mix_value(n);
    mix_value(n->rect());
    mix_value(n->color());
    mix_value(n->rotation());
    switch (n->kind()) {
      case engine::NodeKind::Image:
        mix_value(n->picture());
        break;
      case engine::NodeKind::Text:
        mix(n->text().data(), n->text().size());
        mix_value(n->font_size());
        break;
      case engine::NodeKind::Slider:
      case engine::NodeKind::Scrollbar:
        mix_value(n->value());
        break;
      case engine::NodeKind::View: {
        auto* player = dynamic_cast<DesktopPlayer*>(n->player());
        const bool shown = n->enabled() && player != nullptr;
        mix_value(shown);
        if (!shown) break;
        bool exact = false;
        const AVFrame* f = player->picture(deadline, &exact);
        if (f != nullptr) {
          ++views_drawn_;
          if (!exact) ++views_late_;
        }
        mix_value(f);
        mix_value(player->picture_serial());
        break;
      }
      case engine::NodeKind::Object:
        break;
    }
  }
  return h;
}

bool SceneRenderer::draw(const engine::Scene& scene, Clock::time_point deadline, bool redraw) {
  const std::uint64_t now = look(scene, deadline);
  if (drawn_ && !redraw && now == last_look_) return false;
  last_look_ = now;
  drawn_ = true;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  for (const engine::Node* n : scene.draw_order()) {
    if (n->active_in_hierarchy()) draw_node(*n);
  }
  return true;
}

void SceneRenderer::fill(SDL_FRect r, platform::Color c, double angle, const SDL_FPoint* centre) {
  if (c.a <= 0) return;
  tint(white_.get(), c);
  SDL_RenderCopyExF(renderer_, white_.get(), nullptr, &r, angle, centre, SDL_FLIP_NONE);
}

SDL_Texture* SceneRenderer::picture_texture(const platform::Picture* p) {
  auto it = pictures_.find(p);
  if (it != pictures_.end()) return it->second.get();
  const auto* dp = dynamic_cast<const DesktopPicture*>(p);
  TexturePtr t(dp ? SDL_CreateTextureFromSurface(renderer_, dp->surface()) : nullptr);
  if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
  return (pictures_[p] = std::move(t)).get();
}

void SceneRenderer::draw_node(const engine::Node& n) {
  using engine::NodeKind;
  const SDL_FRect dst = to_sdl(n.rect());
  if (n.kind() == NodeKind::Object || !on_screen(dst)) return;
  const platform::Color c = n.color();
  const double angle = screen_angle(n.rotation());
  const SDL_FPoint centre{n.pivot().x * dst.w, (1 - n.pivot().y) * dst.h};
  switch (n.kind()) {
    case NodeKind::View:
      draw_view(n, dst);
      return;
    case NodeKind::Image: {
      if (c.a <= 0) return;
      SDL_Texture* t = n.picture() ? picture_texture(n.picture()) : nullptr;
      if (t == nullptr) {
        fill(dst, c, angle, &centre);
        return;
      }
      tint(t, c);
      SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
      return;
    }
    case NodeKind::Text:
      if (c.a > 0) draw_text(n, dst);
      return;
    case NodeKind::Slider: {
      if (c.a <= 0) return;
      // A track, the filled part up to the value and a knob at the value.
      const float v = n.value();
      const float track_h = std::max(4.0f, dst.h * 0.3f);
      const SDL_FRect track{dst.x, dst.y + (dst.h - track_h) / 2, dst.w, track_h};
      fill(track, {c.r, c.g, c.b, c.a * 0.35f});
      fill({track.x, track.y, track.w * v, track.h}, c);
      const float knob = dst.h;
      fill({dst.x + dst.w * v - knob / 2, dst.y, knob, knob}, c);
      return;
    }
    case NodeKind::Scrollbar: {
      if (c.a <= 0) return;
      fill(dst, {c.r, c.g, c.b, c.a * 0.35f});
      const float handle = std::max(40.0f, dst.h * 0.1f);
      const float top = dst.y + (dst.h - handle) * (1 - n.value());
      fill({dst.x, top, dst.w, handle}, c);
      return;
    }
    case NodeKind::Object:
      return;
  }
}

void SceneRenderer::draw_text(const engine::Node& n, SDL_FRect dst) {
  const int size = std::max(1, static_cast<int>(std::lround(n.font_size())));
  TextTexture& tt = texts_[&n];
  if (!tt.made || tt.text != n.text() || tt.size != size) {
    // Made again only when the text or its size changes; colour is a tint.
    tt.made = true;
    tt.text = n.text();
    tt.size = size;
    tt.texture.reset();
    if (SurfacePtr s = text_.render(n.text(), size)) {
      tt.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
      tt.w = s->w;
      tt.h = s->h;
      if (tt.texture) SDL_SetTextureBlendMode(tt.texture.get(), SDL_BLENDMODE_BLEND);
    }
  }
  if (!tt.texture || tt.w <= 0 || tt.h <= 0) return;
  // Centred in its rect, shrunk to fit a rect narrower than the line.
  const float scale = std::min(1.0f, dst.w / static_cast<float>(tt.w));
  const float w = static_cast<float>(tt.w) * scale, h = static_cast<float>(tt.h) * scale;
  const SDL_FRect at{dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
  tint(tt.texture.get(), n.color());
  SDL_RenderCopyF(renderer_, tt.texture.get(), nullptr, &at);
}

void SceneRenderer::draw_view(const engine::Node& n, SDL_FRect dst) {
  if (!n.enabled()) return;
  auto* player = dynamic_cast<DesktopPlayer*>(n.player());
  if (player == nullptr) return;
  // The picture look() brought up to the player's time.
  const AVFrame* f = player->picture(Clock::now());
  if (f == nullptr) return;
  VideoTexture& vt = videos_[player];
  if (!vt.texture || vt.w != f->width || vt.h != f->height) {
    vt.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING,
                                       f->width, f->height));
    vt.w = f->width;
    vt.h = f->height;
    vt.serial = ~0ull;
    if (!vt.texture) return;
  }
  if (vt.serial != player->picture_serial()) {
    SDL_UpdateYUVTexture(vt.texture.get(), nullptr, f->data[0], f->linesize[0], f->data[1],
                         f->linesize[1], f->data[2], f->linesize[2]);
    vt.serial = player->picture_serial();
  }
  // Scaled into the view, keeping the picture's shape.
  double aspect = static_cast<double>(f->width) / f->height;
  if (f->sample_aspect_ratio.num > 0 && f->sample_aspect_ratio.den > 0) {
    aspect *= av_q2d(f->sample_aspect_ratio);
  }
  SDL_FRect at = dst;
  if (aspect > dst.w / dst.h) {
    at.h = static_cast<float>(dst.w / aspect);
    at.y += (dst.h - at.h) / 2;
  } else {
    at.w = static_cast<float>(dst.h * aspect);
    at.x += (dst.w - at.w) / 2;
  }
  tint(vt.texture.get(), n.color());
  SDL_RenderCopyF(renderer_, vt.texture.get(), nullptr, &at);
}

bool SceneRenderer::screenshot(const engine::Scene& scene, Clock::time_point deadline,
                               const std::string& path, std::string& error) {
  TexturePtr target(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                      kLogicalWidth, kLogicalHeight));
  if (!target || SDL_SetRenderTarget(renderer_, target.get()) != 0) {
    error = std::string("cannot draw off screen: ") + SDL_GetError();
    return false;
  }
  draw(scene, deadline, true);
  drawn_ = false;  // the window's own picture is to be drawn afresh
  std::vector<Uint32> pixels(static_cast<size_t>(kLogicalWidth) * kLogicalHeight);
  const SDL_Rect all{0, 0, kLogicalWidth, kLogicalHeight};
  const int read = SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                        kLogicalWidth * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (read != 0) {
    error = std::string("cannot read the picture back: ") + SDL_GetError();
    return false;
  }
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kLogicalWidth, kLogicalHeight, 32,
                                                  kLogicalWidth * 4, SDL_PIXELFORMAT_RGBA32));
  if (s) {
    // The picture is the screen as seen: no transparency.
    for (Uint32& p : pixels) p |= s->format->Amask;
  }
  if (!s || IMG_SavePNG(s.get(), path.c_str()) != 0) {
    error = path + ": cannot write (" + IMG_GetError() + ")";
    return false;
  }
  return true;
}

}  // namespace mav::desktop
