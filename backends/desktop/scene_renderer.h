#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/plane_scaler.h"
#include "backends/desktop/sdl_handles.h"
#include "backends/desktop/text.h"
#include "engine/scene.h"

namespace mav::desktop {

class DesktopPlayer;
class Overlay;

// Draws a scene on the logical screen in stacking order: views of enabled players with their
// picture for the player's time (YUV textures, converted by SDL), images with colour and picture,
// texts, sliders and scroll bars. Textures are made once and updated only when what they show
// changes.
class SceneRenderer {
 public:
  using Clock = std::chrono::steady_clock;

  SceneRenderer(SDL_Renderer* renderer, TextRenderer& text);

  // Brings every shown view's picture up to its player's time (waiting until deadline for one
  // still being decoded, after a seek) and draws the scene into the current target, unless it
  // would look exactly as the last time and redraw is false. Returns whether it drew.
  bool draw(const engine::Scene& scene, Clock::time_point deadline, bool redraw = true);
  // The engine's feedback line, drawn over the scene while it shows (a frame in which it appears,
  // changes, fades or goes counts as changed); null for none.
  void set_overlay(Overlay* overlay) { overlay_ = overlay; }
  // The views and texts whose textures are kept (for tests).
  size_t video_textures() const { return videos_.size(); }
  size_t text_textures() const { return texts_.size(); }
  // Draws the scene into a logical-screen-sized picture and writes it as PNG.
  bool screenshot(const engine::Scene& scene, Clock::time_point deadline, const std::string& path,
                  std::string& error);

  // Frames of views drawn so far, and how many of them were not yet the frame for their
  // player's time (late).
  long views_drawn() const { return views_drawn_; }
  long views_late() const { return views_late_; }

  // Draws so far of the whole screen and of parts of it (where only small elements changed),
  // the bounds of what the last one drew (logical pixels, origin top-left) and how many
  // elements it drew.
  long full_draws() const { return full_draws_; }
  long partial_draws() const { return partial_draws_; }
  SDL_Rect last_damage() const { return last_damage_; }
  long elements_drawn() const { return elements_drawn_; }

 private:
  struct TextTexture {
    std::uint64_t last_drawn = 0;  // the draw that last showed it
    bool made = false;
    std::string text;
    int size = 0, outline = 0;
    TexturePtr texture;
    int w = 0, h = 0;
  };
  struct VideoTexture {
    TexturePtr texture;
    int w = 0, h = 0;
    std::uint64_t serial = ~0ull;
    // When pictures are made to their size on screen: scaled in YUV (luma and chroma planes),
    // then converted to RGB unscaled on swscale's fast path.
    std::optional<PlaneScaler> luma, chroma;
    SwsPtr scaler, converter;
    FramePtr scaled;
    int matrix = -1, full_range = -1;  // the colours the converter is set up for
    std::uint64_t last_drawn = 0;      // the draw that last showed it
  };
  // Draws a view's or a text's texture outlives its element: one hidden and shown again within
  // them (an angle's round, a blinking text) is drawn again at once.
  static constexpr std::uint64_t kKeepUndrawn = 120;
  template <typename Map>
  void forget_undrawn(Map& textures) {
    for (auto it = textures.begin(); it != textures.end();) {
      if (draws_ - it->second.last_drawn > kKeepUndrawn) {
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // An element as it was drawn: what it looked like (a number that changes when any drawn
  // property does) and the part of the screen it may cover.
  struct Drawn {
    const engine::Node* node = nullptr;
    std::uint64_t look = 0;
    SDL_FRect bounds{};
  };

  // What the scene looks like, as a number that changes when any drawn property does; fills
  // now_ with every element's look.
  std::uint64_t look(const engine::Scene& scene, Clock::time_point deadline);
  // The parts of the screen to draw again when only a few small elements changed since the
  // last draw; none when the whole screen is to be drawn.
  std::vector<SDL_Rect> damage();
  // Whether drawing the node cut to a part of the screen gives exactly the pixels of drawing
  // it whole.
  bool clips_exactly(const engine::Node& n);
  void draw_node(const engine::Node& n);
  void draw_view(const engine::Node& n, SDL_FRect dst);
  // The view's texture showing frame f: the frame as it is, in YUV, for a renderer that scales
  // it; or, for one that draws on the CPU, the frame scaled to the size `at` takes on the output
  // (which may narrow `at` by an output pixel), from the decoder's copy at that size where it
  // made one.
  SDL_Texture* video_texture(VideoTexture& vt, DesktopPlayer& player, const AVFrame& f,
                             SDL_FRect& at);
  void draw_text(const engine::Node& n, SDL_FRect dst);
  void fill(SDL_FRect r, platform::Color c, double angle = 0, const SDL_FPoint* centre = nullptr);
  SDL_Texture* picture_texture(const platform::Picture* p);
  // The texture an image node draws its picture from at dst: on SDL's own renderer the picture
  // made at its size on the output (then copied 1:1, which also cuts exactly to a part of the
  // screen: the bool).
  std::pair<SDL_Texture*, bool> sized_texture(const engine::Node& n, const SDL_FRect& dst);

  SDL_Renderer* renderer_;
  bool scale_on_cpu_ = false;  // SDL's own renderer, which scales pixel by pixel
  TextRenderer& text_;
  TexturePtr white_;
  std::map<const platform::Picture*, TexturePtr> pictures_;
  struct SizedPicture {
    const platform::Picture* picture = nullptr;
    int w = 0, h = 0;
    TexturePtr texture;
  };
  std::map<const engine::Node*, SizedPicture> sized_;
  std::map<const engine::Node*, TextTexture> texts_;
  std::map<const DesktopPlayer*, VideoTexture> videos_;
  long views_drawn_ = 0, views_late_ = 0;
  std::uint64_t draws_ = 0;
  std::uint64_t last_look_ = 0;
  bool drawn_ = false;
  std::vector<Drawn> last_, now_;
  std::map<DesktopPlayer*, bool> hidden_;
  long full_draws_ = 0, partial_draws_ = 0, elements_drawn_ = 0;
  SDL_Rect last_damage_{};
  Overlay* overlay_ = nullptr;
  std::uint64_t overlay_look_ = 0;  // the overlay's look on the last picture, 0 for none
};

}  // namespace mav::desktop
