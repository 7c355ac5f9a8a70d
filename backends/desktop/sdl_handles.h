#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <stdexcept>

namespace mav::desktop {

struct WindowFree {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererFree {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontFree {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using FontPtr = std::unique_ptr<TTF_Font, FontFree>;

// SDL with its text and image libraries, for as long as this object lives. Throws
// std::runtime_error with SDL's reason when the video system cannot start.
class SdlLibrary {
 public:
  SdlLibrary() {
    // The viewer handles termination signals itself, so that it can flush the store first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
      SDL_Quit();
      throw std::runtime_error(std::string("cannot start the text renderer: ") + TTF_GetError());
    }
    IMG_Init(IMG_INIT_PNG);
  }
  ~SdlLibrary() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

}  // namespace mav::desktop
