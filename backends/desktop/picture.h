#pragma once

#include <string>

#include "backends/desktop/sdl_handles.h"
#include "platform/media.h"

namespace mav::desktop {

// A picture loaded from its file when the scene loads; the renderer makes its texture.
class DesktopPicture final : public platform::Picture {
 public:
  DesktopPicture(std::string name, SurfacePtr surface)
      : name_(std::move(name)), surface_(std::move(surface)) {}
  const std::string& name() const override { return name_; }
  SDL_Surface* surface() const { return surface_.get(); }

 private:
  std::string name_;
  SurfacePtr surface_;
};

// Throws engine::LoadError naming the file when it cannot be read as a picture.
std::unique_ptr<DesktopPicture> load_picture_file(const std::string& name, const std::string& file);

}  // namespace mav::desktop
