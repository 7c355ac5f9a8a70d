#pragma once

#include <string>

#include "backends/desktop/sdl_handles.h"
#include "platform/services.h"

namespace mav::desktop {

// The logical screen that every rect and pointer position refers to, origin bottom-left.
inline constexpr int kLogicalWidth = 1440;
inline constexpr int kLogicalHeight = 1080;

struct WindowOptions {
  bool full_screen = false;
  bool hidden = false;
  bool vsync = true;
};

// The viewer's window and its renderer, letter-boxing the logical screen into whatever shape the
// window has. Throws std::runtime_error with SDL's reason when either cannot be made.
class Window {
 public:
  explicit Window(const WindowOptions& options);
  SDL_Window* sdl() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  // Whether presenting waits for the display's refresh.
  bool vsync() const { return vsync_; }
  // SDL's name for its renderer and, for an OpenGL one, the device that draws (a software
  // rasterizer draws on the CPU, which shows in the CPU time of playback).
  std::string renderer_name() const;

 private:
  WindowPtr window_;
  RendererPtr renderer_;
  bool vsync_ = false;
  std::string device_;
};

// "mav demo — Scene 40": the production's title (else "mav") and the catalogue scene playing,
// once one plays (scene is engine::PlaybackStatus::kNoScene before).
std::string window_title(const std::string& production_title, int scene);

// Full screen, size and resolution requests on the window; before a window is attached (or
// without one) it keeps the values it is given, as the simulated screen does.
class DesktopScreen final : public platform::Screen {
 public:
  void attach(Window* window);

  bool full_screen() const override;
  void set_full_screen(bool on) override;
  int width() const override;
  int height() const override;
  void request_resolution(int width, int height, bool full_screen, int refresh_hz) override;
  void set_frame_rate_cap(int fps) override { frame_cap_ = fps; }
  int frame_cap() const { return frame_cap_; }

 private:
  Window* window_ = nullptr;
  bool full_screen_ = false;
  int width_ = kLogicalWidth, height_ = kLogicalHeight;
  int frame_cap_ = 0;
};

}  // namespace mav::desktop
