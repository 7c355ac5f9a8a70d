#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The largest picture the viewer decodes: each side, and in all (64 Mpixel take 256 MB as RGBA).
constexpr std::uint32_t kMaxPictureSide = 16384;
constexpr std::uint64_t kMaxPicturePixels = 64ull << 20;

// The size a picture file's header gives, for the formats whose header the viewer reads.
struct PictureSize {
  std::uint32_t width = 0, height = 0;
  const char* format = "";
};
std::optional<PictureSize> picture_size(std::string_view bytes);

// Throws engine::LoadError naming the file when it cannot be read as a picture: more than
// 64 MB, a format whose header gives no size, or a size beyond the limits.
std::unique_ptr<DesktopPicture> load_picture_file(const std::string& name, const std::string& file);
// The same from the file's bytes; file names it in the errors.
std::unique_ptr<DesktopPicture> load_picture_bytes(const std::string& name, const std::string& file,
                                                   std::string_view bytes);

}  // namespace mav::desktop
