#include "backends/desktop/window.h"

#include "engine/playback_status.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#ifdef MAV_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace mav::desktop {

namespace {

// The device behind an OpenGL renderer, whose context is current once the renderer is made; empty
// for any other renderer.
std::string gl_device(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  if (info.name == nullptr || !std::string_view(info.name).starts_with("opengl")) return {};
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* device = get != nullptr ? get(kGlRenderer) : nullptr;
  return device != nullptr ? reinterpret_cast<const char*>(device) : "";
}

// Mesa's rasterizers that run on the CPU behind OpenGL.
bool draws_on_cpu(std::string_view device) {
  for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (device.find(name) != std::string_view::npos) return true;
  }
  return false;
}

// Whether OpenGL on this window can only be a rasterizer on the CPU, told without loading it (on
// Mesa that maps LLVM, some 70 MB for the process's life): an X display offering no direct
// rendering (no DRI2, no DRI3, no vendor GLX of its own, as Xvfb) leaves GLX nothing else.
bool gl_only_on_cpu(SDL_Window* window) {
#ifdef MAV_HAVE_X11
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11 ||
      wm.info.x11.display == nullptr) {
    return false;
  }
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(wm.info.x11.display, name, &opcode, &event, &error)) return false;
  }
  return true;
#else
  (void)window;
  return false;
#endif
}

}  // namespace

Window::Window(const WindowOptions& options) {
  // Scaled video and pictures look smooth rather than blocky.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Touch arrives as touch events of its own; mouse events made from it would be counted twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  int w = kLogicalWidth, h = kLogicalHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // On a smaller display the window starts smaller, keeping the logical screen's shape.
    const double scale = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.95 / h});
    w = static_cast<int>(w * scale);
    h = static_cast<int>(h * scale);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(
      SDL_CreateWindow("mav", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
  if (window_ == nullptr) {
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  auto accelerated = [&] {
    renderer_.reset(SDL_CreateRenderer(
        window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync | SDL_RENDERER_TARGETTEXTURE));
  };
  // A rasterizer on the CPU samples a scaled video picture many times more slowly than swscale
  // scales it. SDL's own renderer, given pictures made to their size on screen and presenting
  // through the window system rather than through OpenGL, costs a fraction.
  auto software = [&] {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  };
  const bool driver_named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!driver_named && gl_only_on_cpu(window_.get())) {
    software();
    if (renderer_ != nullptr)
      device_ = "in place of OpenGL: the display offers no direct rendering";
  }
  if (renderer_ == nullptr) {
    accelerated();
    if (renderer_ != nullptr) device_ = gl_device(renderer_.get());
    if (renderer_ != nullptr && draws_on_cpu(device_) && !driver_named) {
      renderer_.reset();
      software();
      if (renderer_ != nullptr) {
        device_ = "in place of OpenGL on " + device_;
      } else {
        accelerated();
      }
    }
  }
  if (renderer_ == nullptr) {
    device_.clear();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (renderer_ == nullptr) {
    throw std::runtime_error(std::string("cannot start a renderer: ") + SDL_GetError());
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_RenderSetLogicalSize(renderer_.get(), kLogicalWidth, kLogicalHeight);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

std::string Window::renderer_name() const {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  std::string name = info.name ? info.name : "";
  if (!device_.empty()) name += " (" + device_ + ")";
  return name;
}

std::string window_title(const std::string& production_title, int scene) {
  std::string title = production_title.empty() ? "mav" : production_title;
  if (scene != engine::PlaybackStatus::kNoScene) title += " \u2014 Scene " + std::to_string(scene);
  return title;
}

void DesktopScreen::attach(Window* window) {
  window_ = window;
  if (window_ != nullptr && full_screen_) set_full_screen(true);
}

bool DesktopScreen::full_screen() const {
  if (window_ == nullptr) return full_screen_;
  return (SDL_GetWindowFlags(window_->sdl()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopScreen::set_full_screen(bool on) {
  full_screen_ = on;
  if (window_ != nullptr)
    SDL_SetWindowFullscreen(window_->sdl(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int DesktopScreen::width() const {
  if (window_ == nullptr) return width_;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl(), &w, &h);
  return w;
}

int DesktopScreen::height() const {
  if (window_ == nullptr) return height_;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl(), &w, &h);
  return h;
}

void DesktopScreen::request_resolution(int width, int height, bool full_screen, int refresh_hz) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  full_screen_ = full_screen;
  if (window_ == nullptr) return;
  SDL_Window* w = window_->sdl();
  if (!full_screen) {
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowSize(w, width, height);
    return;
  }
  // Full screen in the display mode closest to the request, preferring its refresh rate; if the
  // display offers none, full screen at the desktop's own mode.
  const SDL_DisplayMode wanted{0, width, height, refresh_hz > 0 ? refresh_hz : 0, nullptr};
  SDL_DisplayMode mode{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(w));
  if (SDL_GetClosestDisplayMode(display, &wanted, &mode) != nullptr &&
      SDL_SetWindowDisplayMode(w, &mode) == 0 &&
      SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) == 0) {
    return;
  }
  SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace mav::desktop
