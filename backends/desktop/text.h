#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/desktop/sdl_handles.h"

namespace mav::desktop {

// Texts drawn with SDL_ttf in the scene's font (DejaVu Sans by default). A character the font
// lacks is drawn with the first installed fallback font that has it (Japanese fonts among
// them), and only as the font's empty box when none has.
class TextRenderer {
 public:
  explicit TextRenderer(const std::string& font = "");

  // Checks that the main font can be opened; the reason when not.
  bool usable(std::string& error);
  // White text on transparent at a size in pixels; null for empty text.
  SurfacePtr render(const std::string& utf8, int size);

  const std::string& main_font() const { return paths_.front(); }
  static std::string default_font();

 private:
  TTF_Font* font(size_t which, int size);

  // The fonts open at one size each, at most (each keeps caches of its own).
  static constexpr size_t kMaxOpenFonts = 48;

  std::vector<std::string> paths_;  // the main font first, then the fallbacks found
  std::map<std::pair<size_t, int>, FontPtr> fonts_;
  std::map<std::pair<size_t, int>, bool> failed_;
  std::map<size_t, std::shared_ptr<const std::string>> files_;  // each font file's bytes
  std::string read_error_;  // why the main font could not be read
};

}  // namespace mav::desktop
