#include "backends/desktop/picture.h"

#include "engine/backend.h"

namespace mav::desktop {

std::unique_ptr<DesktopPicture> load_picture_file(const std::string& name,
                                                  const std::string& file) {
  if (file.empty()) throw engine::LoadError("the picture names no file");
  SurfacePtr loaded(IMG_Load(file.c_str()));
  if (loaded == nullptr) {
    throw engine::LoadError(file + ": cannot read the picture (" + IMG_GetError() + ")");
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (rgba == nullptr) throw engine::LoadError(file + ": cannot convert the picture");
  return std::make_unique<DesktopPicture>(name, std::move(rgba));
}

}  // namespace mav::desktop
