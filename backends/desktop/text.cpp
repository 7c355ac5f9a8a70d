#include "backends/desktop/text.h"

#include <algorithm>
#include <filesystem>

#include "engine/file_reader.h"

namespace mav::desktop {

namespace {

const char* const kDefaultFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// Fonts with Japanese glyphs, as Debian installs them.
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf",
    "/usr/share/fonts/truetype/takao-gothic/TakaoPGothic.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A code point of UTF-8 text with its bytes; a bad byte becomes U+FFFD.
struct CodePoint {
  char32_t value;
  std::string bytes;
};

std::vector<CodePoint> decode(const std::string& s) {
  std::vector<CodePoint> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t v = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    bool ok = n != 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      ok = (d >> 6) == 2;
      v = (v << 6) | (d & 0x3f);
    }
    if (!ok) {
      out.push_back({0xfffd, "\xEF\xBF\xBD"});
      ++i;
      continue;
    }
    out.push_back({v, s.substr(i, n)});
    i += n;
  }
  return out;
}

}  // namespace

std::string TextRenderer::default_font() {
  for (const char* p : kDefaultFonts) {
    if (exists(p)) return p;
  }
  return kDefaultFonts[0];
}

TextRenderer::TextRenderer(const std::string& font) {
  paths_.push_back(font.empty() ? default_font() : font);
  if (!font.empty() && exists(default_font())) paths_.push_back(default_font());
  for (const char* p : kFallbackFonts) {
    if (exists(p)) paths_.emplace_back(p);
  }
}

bool TextRenderer::usable(std::string& error) {
  if (font(0, 24) != nullptr) return true;
  const auto bytes = files_.find(0);
  error = paths_.front() +
          (bytes == files_.end() || bytes->second == nullptr
               ? ": cannot read the font (" + read_error_ + ")"
               : std::string(": not a font that can be read (") + TTF_GetError() + ")");
  return false;
}

TTF_Font* TextRenderer::font(size_t which, int size, int outline) {
  const FontKey key{which, size, outline};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  if (failed_.count(key)) return nullptr;
  // The file is read once, through the reader that refuses what is not a regular file and stops
  // at the limit, and every size of the font is opened from those bytes.
  auto& bytes = files_[which];
  if (bytes == nullptr) {
    std::string error;
    auto read = engine::read_whole_file(paths_[which], engine::kFontFileLimit, error);
    if (!read) {
      if (which == 0) read_error_ = error;
      failed_[key] = true;
      return nullptr;
    }
    bytes = std::make_shared<const std::string>(std::move(*read));
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  FontPtr f(rw ? TTF_OpenFontRW(rw, 1, size) : nullptr);
  if (f == nullptr) {
    failed_[key] = true;
    return nullptr;
  }
  // The outline is a state of the font: a font of its own for each width.
  if (outline > 0) TTF_SetFontOutline(f.get(), outline);
  return (fonts_[key] = std::move(f)).get();
}

SurfacePtr TextRenderer::render_run(size_t which, const std::string& text, int size, int outline) {
  const SDL_Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
  SurfacePtr letters(TTF_RenderUTF8_Blended(font(which, size), text.c_str(), white));
  if (letters == nullptr || outline <= 0) return letters;
  TTF_Font* outlined = font(which, size, outline);
  SurfacePtr out(outlined ? TTF_RenderUTF8_Blended(outlined, text.c_str(), black) : nullptr);
  if (out == nullptr) return letters;
  // The outlined glyphs are the plain ones grown by the outline on every side.
  SDL_SetSurfaceBlendMode(letters.get(), SDL_BLENDMODE_BLEND);
  SDL_Rect at{outline, outline, letters->w, letters->h};
  SDL_BlitSurface(letters.get(), nullptr, out.get(), &at);
  return out;
}

SurfacePtr TextRenderer::render(const std::string& utf8, int size, int outline) {
  if (utf8.empty() || size <= 0) return nullptr;
  size = std::min(size, 512);
  outline = std::clamp(outline, 0, 16);
  // Texts shrunk to fit ask for many sizes; the fonts open at them stay bounded. Dropped here,
  // between texts, no font of this render is closed under it.
  if (fonts_.size() >= kMaxOpenFonts) fonts_.clear();
  // Runs of characters that one font draws.
  struct Run {
    size_t font;
    std::string text;
  };
  std::vector<Run> runs;
  for (const CodePoint& cp : decode(utf8)) {
    size_t chosen = 0;
    for (size_t k = 0; k < paths_.size(); ++k) {
      TTF_Font* f = font(k, size);
      const bool has = f != nullptr &&
                       (cp.value > 0xffff ? TTF_GlyphIsProvided32(f, cp.value)
                                          : TTF_GlyphIsProvided(f, static_cast<Uint16>(cp.value)));
      if (has) {
        chosen = k;
        break;
      }
    }
    // When no font has it, the main font's box stands for it.
    if (font(chosen, size) == nullptr) continue;
    if (runs.empty() || runs.back().font != chosen) runs.push_back({chosen, ""});
    runs.back().text += cp.bytes;
  }
  std::vector<std::pair<TTF_Font*, SurfacePtr>> parts;
  int width = 0, ascent = 0, descent = 0;
  for (const Run& r : runs) {
    TTF_Font* f = font(r.font, size);
    SurfacePtr s = render_run(r.font, r.text, size, outline);
    if (s == nullptr) continue;
    // Outlined runs overlap by their outlines, so that the letters keep their spacing.
    width += s->w - (parts.empty() ? 0 : 2 * outline);
    ascent = std::max(ascent, TTF_FontAscent(f));
    descent = std::max(descent, s->h - TTF_FontAscent(f));
    parts.emplace_back(f, std::move(s));
  }
  if (parts.empty() || width <= 0) return nullptr;
  SurfacePtr out(
      SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_RGBA32));
  if (out == nullptr) return nullptr;
  SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  int x = 0;
  for (auto& [f, s] : parts) {
    // Runs of different fonts share one baseline.
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
    SDL_Rect at{x, ascent - TTF_FontAscent(f), s->w, s->h};
    SDL_BlitSurface(s.get(), nullptr, out.get(), &at);
    x += s->w - 2 * outline;
  }
  return out;
}

}  // namespace mav::desktop
