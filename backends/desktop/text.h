#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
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
  // White text on transparent at a size in pixels, with a black outline of that many pixels
  // around the letters when outline is above 0; null for empty text.
  SurfacePtr render(const std::string& utf8, int size, int outline = 0);

  const std::string& main_font() const { return paths_.front(); }
  static std::string default_font();

 private:
  TTF_Font* font(size_t which, int size, int outline = 0);
  // One run of text in one font: white letters over their black outline.
  SurfacePtr render_run(size_t which, const std::string& text, int size, int outline);

  // The fonts open at one size (and outline) each, at most (each keeps caches of its own).
  static constexpr size_t kMaxOpenFonts = 48;

  using FontKey = std::tuple<size_t, int, int>;  // font, size, outline
  std::vector<std::string> paths_;               // the main font first, then the fallbacks found
  std::map<FontKey, FontPtr> fonts_;
  std::map<FontKey, bool> failed_;
  std::map<size_t, std::shared_ptr<const std::string>> files_;  // each font file's bytes
  std::string read_error_;  // why the main font could not be read
};

}  // namespace mav::desktop
