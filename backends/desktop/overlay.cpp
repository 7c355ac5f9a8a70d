/*
 * Turns successive playback statuses into one line of text and draws it with a fading opacity.
 * observe() sets the clock, compares the status with the last one and passes a message to show(),
 * which restarts the fade; opacity(), look() and draw() work from that clock, so observe() has to
 * come first in a frame. The texture is kept until the text changes.
 */
#include "backends/desktop/overlay.h"

#include "engine/playback_time.h"

#include <algorithm>
#include <cmath>

namespace mav::desktop {

std::string Overlay::message_for(const engine::PlaybackStatus& before,
                                 const engine::PlaybackStatus& now) {
  // One line at a time; when several change in the same frame, the one the user most needs to
  // know about.
  if (now.erasures != before.erasures) return "Preferences and watched marks erased";
  if (now.full_screen != before.full_screen) {
    return now.full_screen ? "Full screen (Esc to leave)" : "Full screen off";
  }
  if (now.paused != before.paused) return now.paused ? "Paused" : "Playing";
  // The count is compared, not the text, so the same note given twice shows twice.
  if (now.notes != before.notes && !now.note.empty()) return now.note;
  // Gives a line on every frame of a scrub, changed or not, so observe() keeps restarting the fade
  // until the scrub ends.
  if (now.scrubbing) {
    std::string line = now.scrub_step > 0 ? "Fast-forward" : "Rewind";
    // A step of 0.9 with a frame time of 1/60 reads as 54×; without a frame time the speed is left
    // out, as it would divide by zero.
    if (now.frame_time > 0) {
      // The clip time moved per frame against the frame's own time.
      const long speed = std::lround(std::fabs(now.scrub_step) / now.frame_time);
      line += " " + std::to_string(speed) + "\u00d7";
    }
    // The time as the control bar shows it.
    if (const std::string at = engine::playback_time_text(now.time, now.length); !at.empty()) {
      line += "  " + at;
    }
    return line;
  }
  // A scene change chooses its own camera; only a change within the scene is news.
  if (now.angle != before.angle && now.scene == before.scene) {
    return std::string("Camera ") + static_cast<char>('A' + std::clamp(now.angle, 0, 25));
  }
  return "";
}

void Overlay::observe(const engine::PlaybackStatus& status, double now) {
  now_ = now;
  if (seen_) {
    std::string line = message_for(last_, status);
    if (!line.empty()) show(std::move(line));
  }
  seen_ = true;
  last_ = status;
}

void Overlay::show(std::string text) {
  text_ = std::move(text);
  shown_at_ = now_;
}

float Overlay::opacity() const {
  if (text_.empty()) return 0;
  const double age = now_ - shown_at_;
  if (age < 0) return 1;
  if (age <= kShownFor) return 1;
  if (age >= kShownFor + kFadeFor) return 0;
  // At an age of 1.75: 1 - 0.25 / 0.5 = 0.5.
  return static_cast<float>(1 - (age - kShownFor) / kFadeFor);
}

std::uint64_t Overlay::look() const {
  const float alpha = opacity();
  if (alpha <= 0) return 0;
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text_) h = (h ^ c) * 1099511628211ull;
  h = (h ^ static_cast<std::uint64_t>(std::lround(255 * alpha))) * 1099511628211ull;
  // Setting the low bit keeps a visible line from giving 0, the value for nothing shown.
  return h | 1;
}

void Overlay::draw(SDL_Renderer* renderer, TextRenderer& text) {
  const float alpha = opacity();
  if (alpha <= 0) return;
  if (texture_text_ != text_ || texture_ == nullptr) {
    texture_.reset();
    texture_text_ = text_;
    if (SurfacePtr s = text.render(text_, kTextSize)) {
      texture_.reset(SDL_CreateTextureFromSurface(renderer, s.get()));
      tw_ = s->w;
      th_ = s->h;
    }
  }
  if (texture_ == nullptr) return;
  // A text 200 wide centred at 540 gets a box from 426 to 654, with the text starting at 440.
  const SDL_FRect box{static_cast<float>(centre_x_ - tw_ / 2 - kPadding), static_cast<float>(kTop),
                      static_cast<float>(tw_ + 2 * kPadding), static_cast<float>(th_ + kPadding)};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<Uint8>(std::lround(170 * alpha)));
  SDL_RenderFillRectF(renderer, &box);
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture_.get(), static_cast<Uint8>(std::lround(255 * alpha)));
  const SDL_FRect at{box.x + kPadding, box.y + kPadding / 2.0f, static_cast<float>(tw_),
                     static_cast<float>(th_)};
  SDL_RenderCopyF(renderer, texture_.get(), nullptr, &at);
}

}  // namespace mav::desktop
