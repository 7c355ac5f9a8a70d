#include "backends/desktop/scene_renderer.h"

#include "backends/desktop/overlay.h"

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

// The part of the screen a node may cover: its rect, or for a turned one the circle the rect
// sweeps about its pivot; widened for what is drawn past the rect (a slider's knob, a line of
// text taller than its rect) and by a pixel or two for filtering at the edges.
SDL_FRect bounds_of(const engine::Node& n) {
  SDL_FRect r = to_sdl(n.rect());
  if (n.kind() == engine::NodeKind::Slider) {
    r.x -= r.h / 2;
    r.w += r.h;
  }
  if (n.kind() == engine::NodeKind::Text) {
    const float h = std::max(r.h, n.font_size() * 2 + 2 * static_cast<float>(n.outline()));
    r.y -= (h - r.h) / 2;
    r.h = h;
  }
  if (screen_angle(n.rotation()) != 0) {
    const float px = r.x + n.pivot().x * r.w, py = r.y + (1 - n.pivot().y) * r.h;
    const float dx = std::max(px - r.x, r.x + r.w - px), dy = std::max(py - r.y, r.y + r.h - py);
    const float radius = std::sqrt(dx * dx + dy * dy);
    r = {px - radius, py - radius, 2 * radius, 2 * radius};
  }
  constexpr float kMargin = 2;
  return {r.x - kMargin, r.y - kMargin, r.w + 2 * kMargin, r.h + 2 * kMargin};
}

SDL_FRect united(const SDL_FRect& a, const SDL_FRect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool meets(const SDL_FRect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
}

// Past this share of the screen a partial draw saves too little to be worth the bookkeeping.
constexpr float kPartialShare = 0.25f;

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer), text_(text) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  scale_on_cpu_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  // Which players a view shows: the others' decoders may do less (light hidden angles).
  hidden_.clear();
  for (const engine::Node* n : scene.draw_order()) {
    if (n->kind() != engine::NodeKind::View) continue;
    if (auto* p = dynamic_cast<DesktopPlayer*>(n->player())) {
      auto it = hidden_.try_emplace(p, true).first;
      if (n->enabled() && n->active_in_hierarchy()) it->second = false;
    }
  }
  for (const auto& [p, hidden] : hidden_) p->set_hidden(hidden);
  now_.clear();
  for (const engine::Node* n : scene.draw_order()) {
    if (n->kind() == engine::NodeKind::Object || !n->active_in_hierarchy()) continue;
    const std::uint64_t before = h;
    h = 1469598103934665603ull;
    mix_value(n);
    mix_value(n->drawn());
    mix_value(n->rect());
    mix_value(n->color());
    mix_value(n->rotation());
    // A clear element draws nothing, whatever it holds: a hidden control bar's moving seek bar
    // and clock are not a change. (A view is drawn opaque whatever its colour.)
    const bool clear = n->kind() != engine::NodeKind::View && n->color().a <= 0;
    switch (clear ? engine::NodeKind::Object : n->kind()) {
      case engine::NodeKind::Image:
        mix_value(n->picture());
        if (n->fill_of() != nullptr) mix_value(n->fill_of()->value());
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
    now_.push_back({n, h, bounds_of(*n)});
    h = (before ^ h) * 1099511628211ull;
  }
  return h;
}

bool SceneRenderer::clips_exactly(const engine::Node& n) {
  using engine::NodeKind;
  if (!n.drawn() || n.color().a <= 0) return true;  // nothing of it shows
  if (screen_angle(n.rotation()) != 0) return false;
  switch (n.kind()) {
    case NodeKind::View:  // made at its size on the output, copied 1:1
    case NodeKind::Slider:
    case NodeKind::Scrollbar:
      return true;
    case NodeKind::Image:
      // A fill, or a picture made at its size on the output and copied 1:1.
      return n.picture() == nullptr ||
             (n.fill_of() == nullptr && sized_texture(n, to_sdl(n.rect())).second);
    case NodeKind::Text: {
      // A line copied 1:1: not shrunk into its rect, on an output of the logical size.
      const auto it = texts_.find(&n);
      if (it == texts_.end() || !it->second.texture) return false;
      float sx = 1, sy = 1;
      SDL_RenderGetScale(renderer_, &sx, &sy);
      return sx == 1 && sy == 1 && static_cast<float>(it->second.w) <= n.rect().w;
    }
    case NodeKind::Object:
      return false;
  }
  return false;
}

std::vector<SDL_Rect> SceneRenderer::damage() {
  // Only where what was drawn stays on the screen between frames: SDL's own renderer draws into
  // the window's surface, which keeps it; an accelerated renderer's back buffer does not, and
  // there the drawing costs the CPU little.
  if (!scale_on_cpu_ || last_.size() != now_.size()) return {};
  std::vector<SDL_FRect> areas;
  for (size_t k = 0; k < now_.size(); ++k) {
    if (now_[k].node != last_[k].node) return {};  // shown, hidden or restacked
    if (now_[k].look != last_[k].look) areas.push_back(united(last_[k].bounds, now_[k].bounds));
  }
  auto overlap = [](const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
  };
  auto inside = [](const SDL_FRect& in, const SDL_FRect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
           in.y + in.h <= out.y + out.h;
  };
  // A picture scaled as it is copied, cut by a part's edge, would be sampled from slightly other
  // source pixels than when drawn whole, and show a seam: such elements are drawn whole. Parts
  // that meet become one.
  for (bool changed = true; changed;) {
    changed = false;
    for (SDL_FRect& area : areas) {
      for (const Drawn& d : now_) {
        if (!overlap(d.bounds, area) || inside(d.bounds, area) || clips_exactly(*d.node)) continue;
        area = united(area, d.bounds);
        changed = true;
      }
    }
    for (size_t i = 0; i < areas.size(); ++i) {
      for (size_t j = i + 1; j < areas.size(); ++j) {
        if (!overlap(areas[i], areas[j])) continue;
        areas[i] = united(areas[i], areas[j]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        changed = true;
        --j;
      }
    }
  }
  std::vector<SDL_Rect> parts;
  float total = 0;
  for (const SDL_FRect& a : areas) {
    const float x0 = std::max(a.x, 0.0f), y0 = std::max(a.y, 0.0f);
    const float x1 = std::min(a.x + a.w, static_cast<float>(kLogicalWidth));
    const float y1 = std::min(a.y + a.h, static_cast<float>(kLogicalHeight));
    if (x1 <= x0 || y1 <= y0) continue;
    total += (x1 - x0) * (y1 - y0);
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    parts.push_back(
        {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top});
  }
  if (total > kPartialShare * kLogicalWidth * kLogicalHeight) return {};
  return parts;
}

bool SceneRenderer::draw(const engine::Scene& scene, Clock::time_point deadline, bool redraw) {
  const std::uint64_t now = look(scene, deadline);
  // The feedback line counts as part of the look: a frame with it appearing, changing or fading
  // is drawn, one with it shown as before is not.
  const std::uint64_t overlay_look = overlay_ != nullptr ? overlay_->look() : 0;
  if (drawn_ && !redraw && now == last_look_ && overlay_look == overlay_look_) return false;
  // The feedback line is drawn over the whole picture: while it shows, and once after, so is the
  // scene.
  const bool whole = overlay_look != 0 || overlay_look_ != 0;
  const std::vector<SDL_Rect> parts =
      drawn_ && !redraw && !whole ? damage() : std::vector<SDL_Rect>{};
  overlay_look_ = overlay_look;
  last_look_ = now;
  drawn_ = true;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  ++draws_;
  elements_drawn_ = 0;
  if (!parts.empty()) {
    // Only small elements changed (a turning indicator, a fading hint): the rest of the screen
    // keeps its picture, and what covers the changed parts is drawn again over it.
    SDL_FRect bound{};
    for (const SDL_Rect& part : parts) {
      SDL_RenderSetClipRect(renderer_, &part);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderFillRect(renderer_, &part);
      for (const Drawn& d : now_) {
        if (!meets(d.bounds, part) || !d.node->drawn()) continue;
        draw_node(*d.node);
        ++elements_drawn_;
      }
      bound = united(bound, SDL_FRect{static_cast<float>(part.x), static_cast<float>(part.y),
                                      static_cast<float>(part.w), static_cast<float>(part.h)});
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The views and texts outside the parts are still on the screen: their textures are kept.
    for (const Drawn& d : now_) {
      if (d.node->kind() == engine::NodeKind::View) {
        auto it = videos_.find(dynamic_cast<const DesktopPlayer*>(d.node->player()));
        if (it != videos_.end()) it->second.last_drawn = draws_;
      } else if (auto it = texts_.find(d.node); it != texts_.end()) {
        it->second.last_drawn = draws_;
      }
    }
    last_damage_ = {static_cast<int>(bound.x), static_cast<int>(bound.y), static_cast<int>(bound.w),
                    static_cast<int>(bound.h)};
    ++partial_draws_;
  } else {
    SDL_RenderClear(renderer_);
    for (const Drawn& d : now_) {
      if (!d.node->drawn()) continue;
      draw_node(*d.node);
      ++elements_drawn_;
    }
    last_damage_ = {0, 0, kLogicalWidth, kLogicalHeight};
    ++full_draws_;
  }
  last_.swap(now_);
  if (overlay_look != 0) overlay_->draw(renderer_, text_);
  // A view's texture and scaled picture take megabytes, a text's (a subtitle line) hundreds of
  // kilobytes; those no longer drawn go, so that memory follows what is on screen, not all that
  // the scenes have shown.
  forget_undrawn(videos_);
  forget_undrawn(texts_);
  return true;
}

void SceneRenderer::fill(SDL_FRect r, platform::Color c, double angle, const SDL_FPoint* centre) {
  if (c.a <= 0) return;
  if (angle == 0) {
    // A plain rectangle: SDL's own renderer clips it exactly, where a scaled one-pixel texture
    // cut to a small part of the screen would lose its last source pixel.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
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

std::pair<SDL_Texture*, bool> SceneRenderer::sized_texture(const engine::Node& n,
                                                           const SDL_FRect& dst) {
  SDL_Texture* own = picture_texture(n.picture());
  const auto* dp = dynamic_cast<const DesktopPicture*>(n.picture());
  if (!scale_on_cpu_ || own == nullptr || dp == nullptr) return {own, false};
  // The size SDL's renderer gives the rect on the output.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  const int w = static_cast<int>(dst.w * sx), h = static_cast<int>(dst.h * sy);
  SDL_Surface* src = dp->surface();
  if (w <= 0 || h <= 0) return {own, false};
  if (w == src->w && h == src->h) return {own, true};
  SizedPicture& sp = sized_[&n];
  if (sp.picture != n.picture() || sp.w != w || sp.h != h) {
    // Scaled once, smoothly, rather than pixel by pixel at every draw.
    sp = {n.picture(), w, h, nullptr};
    SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format));
    if (scaled && SDL_SoftStretchLinear(src, nullptr, scaled.get(), nullptr) == 0) {
      sp.texture.reset(SDL_CreateTextureFromSurface(renderer_, scaled.get()));
      if (sp.texture) SDL_SetTextureBlendMode(sp.texture.get(), SDL_BLENDMODE_BLEND);
    }
  }
  if (!sp.texture) return {own, false};
  return {sp.texture.get(), true};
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
      SDL_Texture* t = n.picture() ? sized_texture(n, dst).first : nullptr;
      // A fill shows the part of itself up to its slider's value, from the left.
      const float part = n.fill_of() ? n.fill_of()->value() : 1.0f;
      if (part <= 0) return;
      SDL_FRect at = dst;
      at.w *= part;
      if (t == nullptr) {
        fill(at, c, angle, &centre);
        return;
      }
      tint(t, c);
      int tw = 0, th = 0;
      SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
      const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(tw * part))), th};
      SDL_RenderCopyExF(renderer_, t, &src, &at, angle, &centre, SDL_FLIP_NONE);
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
  tt.last_drawn = draws_;
  if (!tt.made || tt.text != n.text() || tt.size != size || tt.outline != n.outline()) {
    // Made again only when the text, its size or its outline changes; colour is a tint (the
    // outline stays dark under it).
    tt.made = true;
    tt.text = n.text();
    tt.size = size;
    tt.outline = n.outline();
    tt.texture.reset();
    if (SurfacePtr s = text_.render(n.text(), size, n.outline())) {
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
  // Scaled into the view, keeping the picture's shape as shown: a picture filmed turned (a
  // phone's rotation metadata) is turned back upright.
  const int rotation = player->rotation();
  const bool turned = rotation == 90 || rotation == 270;
  double aspect = static_cast<double>(f->width) / f->height;
  if (f->sample_aspect_ratio.num > 0 && f->sample_aspect_ratio.den > 0) {
    aspect *= av_q2d(f->sample_aspect_ratio);
  }
  if (turned) aspect = 1 / aspect;
  SDL_FRect at = dst;
  if (aspect > dst.w / dst.h) {
    at.h = static_cast<float>(dst.w / aspect);
    at.y += (dst.h - at.h) / 2;
  } else {
    at.w = static_cast<float>(dst.h * aspect);
    at.x += (dst.w - at.w) / 2;
  }
  if (turned) {
    // The picture before its turn, about the same centre.
    at = {at.x + (at.w - at.h) / 2, at.y + (at.h - at.w) / 2, at.h, at.w};
  }
  VideoTexture& vt = videos_[player];
  vt.last_drawn = draws_;
  SDL_Texture* t = video_texture(vt, *player, *f, at);
  if (t == nullptr) return;
  tint(t, n.color());
  const SDL_Rect picture{0, 0, vt.w, vt.h};
  if (rotation == 0) {
    SDL_RenderCopyF(renderer_, t, &picture, &at);
  } else {
    SDL_RenderCopyExF(renderer_, t, &picture, &at, rotation, nullptr, SDL_FLIP_NONE);
  }
}

SDL_Texture* SceneRenderer::video_texture(VideoTexture& vt, DesktopPlayer& player, const AVFrame& f,
                                          SDL_FRect& at) {
  const std::uint64_t serial = player.picture_serial();
  int w = f.width, h = f.height;
  Uint32 format = SDL_PIXELFORMAT_IYUV;
  if (scale_on_cpu_) {
    // The size SDL's renderer gives the rect on the output, so that it copies the picture
    // without scaling it again.
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    w = std::max(1, static_cast<int>(at.w * sx));
    h = std::max(1, static_cast<int>(at.h * sy));
    // 4:2:0 chroma and swscale's fast converter take pixels in pairs, both ways; an odd size
    // takes a path several times slower. The picture is then an output pixel smaller, still
    // centred and copied 1:1.
    if (w > 1 && w % 2 != 0) {
      --w;
      at.x += 0.5f / sx;
      at.w = (static_cast<float>(w) + 0.5f) / sx;
    }
    if (h > 1 && h % 2 != 0) {
      --h;
      at.y += 0.5f / sy;
      at.h = (static_cast<float>(h) + 0.5f) / sy;
    }
    format = SDL_PIXELFORMAT_XRGB8888;
  }
  if (!vt.texture || vt.w != w || vt.h != h) {
    // swscale's fast RGB converter writes whole blocks of pixels, up to a few past the end of a
    // row (past the end of the last row, out of the texture): the texture is a whole number of
    // 32-pixel blocks wide, and only the picture's own pixels are copied from it.
    const int texture_w = scale_on_cpu_ ? (w + 31) / 32 * 32 : w;
    vt.texture.reset(
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, texture_w, h));
    vt.w = w;
    vt.h = h;
    vt.serial = ~0ull;
    if (!vt.texture) return nullptr;
    SDL_SetTextureBlendMode(vt.texture.get(), SDL_BLENDMODE_NONE);
  }
  if (vt.serial == serial) return vt.texture.get();
  vt.serial = serial;
  if (!scale_on_cpu_) {
    SDL_UpdateYUVTexture(vt.texture.get(), nullptr, f.data[0], f.linesize[0], f.data[1],
                         f.linesize[1], f.data[2], f.linesize[2]);
    return vt.texture.get();
  }
  const auto format_in = static_cast<AVPixelFormat>(f.format);
  if (!vt.scaled || vt.scaled->width != w || vt.scaled->height != h ||
      vt.scaled->format != format_in) {
    vt.scaled = make_frame();
    vt.scaled->format = format_in;
    vt.scaled->width = w;
    vt.scaled->height = h;
    if (av_frame_get_buffer(vt.scaled.get(), 0) < 0) {
      vt.scaled.reset();
      return nullptr;
    }
  }
  // Frames come from the decoders as planar 4:2:0; pictures on screen have even sizes.
  const int chroma_w = (f.width + 1) / 2, chroma_h = (f.height + 1) / 2;
  if (!vt.luma || vt.luma->src_w() != f.width || vt.luma->src_h() != f.height ||
      vt.luma->dst_w() != w || vt.luma->dst_h() != h) {
    vt.luma.emplace(f.width, f.height, w, h);
    vt.chroma.emplace(chroma_w, chroma_h, w / 2, h / 2);
  }
  // Without the plane scaler's fast path (another CPU, or a picture shrunk to less than a
  // quarter), swscale scales.
  const bool own_scaler = vt.luma->fast() && vt.chroma->fast();
  // The decoder makes the next frames' copies at this size, while they are fresh in its cache.
  player.set_shown_size(own_scaler ? w : 0, own_scaler ? h : 0);
  const AVFrame* sized = player.sized_picture();
  const bool ready = own_scaler && sized != nullptr && sized->width == w && sized->height == h &&
                     sized->format == format_in;
  if (!own_scaler) {
    vt.scaler.reset(sws_getCachedContext(vt.scaler.release(), f.width, f.height, format_in, w, h,
                                         format_in, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!vt.scaler) return nullptr;
  }
  constexpr AVPixelFormat kXrgb =
      SDL_BYTEORDER == SDL_LIL_ENDIAN ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_0RGB;
  SwsContext* before = vt.converter.get();
  vt.converter.reset(sws_getCachedContext(vt.converter.release(), w, h, format_in, w, h, kXrgb,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (vt.converter.get() != before) vt.matrix = vt.full_range = -1;
  void* pixels = nullptr;
  int pitch = 0;
  if (!vt.converter || SDL_LockTexture(vt.texture.get(), nullptr, &pixels, &pitch) != 0) {
    return nullptr;
  }
  // The colours the frame says it is in; where it does not say, those SDL picks for a YUV
  // texture, so that both ways of drawing agree.
  int matrix = f.height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601;
  if (f.colorspace == AVCOL_SPC_BT709) matrix = SWS_CS_ITU709;
  if (f.colorspace == AVCOL_SPC_BT470BG || f.colorspace == AVCOL_SPC_SMPTE170M) {
    matrix = SWS_CS_ITU601;
  }
  if (f.colorspace == AVCOL_SPC_BT2020_NCL) matrix = SWS_CS_BT2020;
  const int full = f.color_range == AVCOL_RANGE_JPEG || f.format == AV_PIX_FMT_YUVJ420P;
  if (matrix != vt.matrix || full != vt.full_range) {
    // Setting them makes the converter's tables again: only when they change.
    sws_setColorspaceDetails(vt.converter.get(), sws_getCoefficients(matrix), full,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    vt.matrix = matrix;
    vt.full_range = full;
  }
  const AVFrame* planes = vt.scaled.get();
  if (ready) {
    planes = sized;  // scaled by the decoder already
  } else if (own_scaler) {
    vt.luma->scale(f.data[0], f.linesize[0], vt.scaled->data[0], vt.scaled->linesize[0]);
    for (int p = 1; p <= 2; ++p) {
      vt.chroma->scale(f.data[p], f.linesize[p], vt.scaled->data[p], vt.scaled->linesize[p]);
    }
  } else {
    sws_scale(vt.scaler.get(), f.data, f.linesize, 0, f.height, vt.scaled->data,
              vt.scaled->linesize);
  }
  auto* out = static_cast<std::uint8_t*>(pixels);
  sws_scale(vt.converter.get(), planes->data, planes->linesize, 0, h, &out, &pitch);
  SDL_UnlockTexture(vt.texture.get());
  return vt.texture.get();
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
