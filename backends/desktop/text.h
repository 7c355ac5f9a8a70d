#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backends/desktop/sdl_handles.h"

namespace mav::desktop {

// Texts drawn with SDL_ttf in the scene's font: a file, or the installed font that fontconfig
// finds for a pattern ("DejaVu Sans" by default). A character the font lacks is drawn with the
// installed font fontconfig names for it (Japanese fonts among them), and only as the font's
// empty box when no installed font has it.
class TextRenderer {
 public:
  // file: a font file (the scene's, resolved), else pattern: a fontconfig pattern, else the
  // default.
  explicit TextRenderer(const std::string& file = "", const std::string& pattern = "");

  // Checks that the main font was found and can be opened; the reason when not.
  bool usable(std::string& error);
  // White text on transparent at a size in pixels, with a black outline of that many pixels
  // around the letters when outline is above 0; null for empty text.
  SurfacePtr render(const std::string& utf8, int size, int outline = 0);

  const std::string& main_font() const { return paths_.front(); }
  static constexpr const char* kDefaultPattern = "DejaVu Sans";
  // The file of the installed font that best matches the pattern, "" when none does (for a
  // pattern naming a family, a font of that family).
  static std::string find_font(const std::string& pattern);

 private:
  TTF_Font* font(size_t which, int size, int outline = 0);
  // One run of text in one font: white letters over their black outline.
  SurfacePtr render_run(size_t which, const std::string& text, int size, int outline);
  // The font that draws a character: the main one when it has it, else the installed font
  // fontconfig names for it, else the main one (its box).
  size_t font_for(char32_t c, int size);

  // The fonts open at one size (and outline) each, at most (each keeps caches of its own).
  static constexpr size_t kMaxOpenFonts = 48;

  using FontKey = std::tuple<size_t, int, int>;  // font, size, outline
  std::string missing_;                          // the pattern no installed font matched
  std::vector<std::string> paths_;               // the main font first, then the fallbacks used
  std::map<FontKey, FontPtr> fonts_;
  std::map<FontKey, bool> failed_;
  std::map<size_t, std::shared_ptr<const std::string>> files_;  // each font file's bytes
  std::string read_error_;               // why the main font could not be read
  std::map<char32_t, size_t> fallback_;  // the fallback font found for a character
};

}  // namespace mav::desktop
