#pragma once

#include <cstdint>
#include <string>

#include "backends/desktop/sdl_handles.h"
#include "backends/desktop/text.h"
#include "engine/playback_status.h"

namespace mav::desktop {

// A short line of feedback over the picture that fades: what a key just did ("Paused",
// "Camera B", "Fast-forward 54×  0:12 / 1:30", ...). It is the engine's own drawing, over the
// scene and apart from its objects; it learns what happened from changes of the playback status
// and from messages given to it outright. Its clock is the host's: seconds of the frame clock,
// so that a scripted run shows the same overlay at the same frame every time.
class Overlay {
 public:
  static constexpr double kShownFor = 1.5;  // fully shown after the last change
  static constexpr double kFadeFor = 0.5;   // then fading out

  // Moves the overlay's clock on to now and shows what changed since the last status seen; the
  // first only sets what later ones are compared with.
  void observe(const engine::PlaybackStatus& status, double now);
  // Shows a message of the host's own, from the current time on.
  void show(std::string text);

  // From 1 (fully shown) down to 0 (nothing to draw).
  float opacity() const;
  bool showing() const { return opacity() > 0; }
  // What the line looks like, as a number that changes when its text or its opacity (in the
  // steps it is drawn with) does; 0 while nothing shows.
  std::uint64_t look() const;
  const std::string& text() const { return text_; }

  // Draws the line at the top of the picture on the logical screen.
  void draw(SDL_Renderer* renderer, TextRenderer& text);

  // The message for a change of status, or "" when nothing worth saying changed.
  static std::string message_for(const engine::PlaybackStatus& before,
                                 const engine::PlaybackStatus& now);

  // Where the line's box sits: centred on the picture (the production's, unless the host says
  // where its picture is), below the top edge.
  static constexpr int kCentreX = 540;
  void set_centre_x(int x) { centre_x_ = x; }
  static constexpr int kTop = 64;
  static constexpr int kTextSize = 36;
  static constexpr int kPadding = 14;

 private:
  int centre_x_ = kCentreX;
  bool seen_ = false;
  engine::PlaybackStatus last_;
  std::string text_;
  double now_ = 0;
  double shown_at_ = -1e9;
  TexturePtr texture_;
  std::string texture_text_;
  int tw_ = 0, th_ = 0;
};

}  // namespace mav::desktop
