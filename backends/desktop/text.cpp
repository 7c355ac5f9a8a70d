#include "backends/desktop/text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "engine/file_reader.h"

namespace mav::desktop {

namespace {

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct CharSetFree {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetFree>;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// fontconfig's best match for the pattern (which it completes with the defaults).
PatternPtr best_match(FcPattern* pattern) {
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  PatternPtr found(FcFontMatch(nullptr, pattern, &result));
  if (result != FcResultMatch) found.reset();
  return found;
}

std::string file_of(FcPattern* font) {
  FcChar8* file = nullptr;
  if (font == nullptr || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
      file == nullptr) {
    return "";
  }
  return reinterpret_cast<const char*>(file);
}

bool has_family(FcPattern* font, const std::string& family) {
  FcChar8* f = nullptr;
  for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &f) == FcResultMatch; ++k) {
    if (lower(reinterpret_cast<const char*>(f)) == family) return true;
  }
  return false;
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

std::string TextRenderer::find_font(const std::string& pattern) {
  PatternPtr p(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
  if (p == nullptr) return "";
  std::string family;
  if (FcChar8* f = nullptr; FcPatternGetString(p.get(), FC_FAMILY, 0, &f) == FcResultMatch) {
    family = lower(reinterpret_cast<const char*>(f));
  }
  PatternPtr found = best_match(p.get());
  if (found == nullptr) return "";
  // fontconfig always offers some font; a pattern that names a family must get that family.
  if (!family.empty() && !has_family(found.get(), family)) return "";
  return file_of(found.get());
}

TextRenderer::TextRenderer(const std::string& file, const std::string& pattern) {
  if (!file.empty()) {
    paths_.push_back(file);
    return;
  }
  const std::string wanted = pattern.empty() ? kDefaultPattern : pattern;
  std::string found = find_font(wanted);
  if (found.empty()) missing_ = wanted;
  paths_.push_back(found);
}

bool TextRenderer::usable(std::string& error) {
  if (!missing_.empty()) {
    error = "no installed font matches \"" + missing_ + "\"";
    return false;
  }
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

size_t TextRenderer::font_for(char32_t c, int size) {
  auto has = [&](size_t which) {
    TTF_Font* f = font(which, size);
    return f != nullptr && (c > 0xffff ? TTF_GlyphIsProvided32(f, c)
                                       : TTF_GlyphIsProvided(f, static_cast<Uint16>(c)));
  };
  if (has(0)) return 0;
  if (auto it = fallback_.find(c); it != fallback_.end()) return it->second;
  size_t chosen = 0;
  // The fonts already in use first, so that a line keeps to few fonts.
  for (size_t k = 1; k < paths_.size() && chosen == 0; ++k) {
    if (has(k)) chosen = k;
  }
  if (chosen == 0) {
    PatternPtr p(FcPatternCreate());
    CharSetPtr chars(FcCharSetCreate());
    if (p != nullptr && chars != nullptr && FcCharSetAddChar(chars.get(), c) &&
        FcPatternAddCharSet(p.get(), FC_CHARSET, chars.get())) {
      PatternPtr found = best_match(p.get());
      FcCharSet* has_chars = nullptr;
      const bool covers =
          found != nullptr &&
          FcPatternGetCharSet(found.get(), FC_CHARSET, 0, &has_chars) == FcResultMatch &&
          FcCharSetHasChar(has_chars, c);
      const std::string file = covers ? file_of(found.get()) : "";
      if (!file.empty() && file != paths_.front()) {
        const auto at = std::find(paths_.begin(), paths_.end(), file);
        chosen = static_cast<size_t>(at - paths_.begin());
        if (at == paths_.end()) paths_.push_back(file);
        if (!has(chosen)) chosen = 0;
      }
    }
  }
  fallback_[c] = chosen;
  return chosen;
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
    const size_t chosen = font_for(cp.value, size);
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
