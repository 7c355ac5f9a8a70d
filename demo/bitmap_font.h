#pragma once

#include <functional>
#include <string_view>

namespace mav::demo {

// A 5 x 7 pixel font of our own, so that the media generator needs no font files. Letters are
// drawn in capitals; characters it lacks are drawn as a hollow box.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Calls plot(x, y) for every lit cell of the text, top-left origin, one cell per unit; glyphs are
// kGlyphWidth + 1 units apart.
void for_each_text_cell(std::string_view text, const std::function<void(int x, int y)>& plot);

// Width of the text in cells.
int text_cells_wide(std::string_view text);

}  // namespace mav::demo
