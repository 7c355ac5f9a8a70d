#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "backends/desktop/event_pump.h"
#include "backends/sim/sim_media.h"
#include "engine/scene_file.h"

namespace mav::desktop {
namespace {

// SDL's events, pushed as a window would send them, through the pump into a runtime playing the
// demo scene. SDL's dummy video driver needs no display.
class DesktopInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
      sdl = std::make_unique<SdlLibrary>();
    } catch (const std::exception& e) {
      GTEST_SKIP() << e.what();
    }
    fresh_runtime();
  }

  void fresh_runtime() {
    rt.reset();
    auto r =
        engine::load_scene_file(std::string(MAV_BINARY_DIR) + "/demo/demo.scene.json", backend);
    ASSERT_TRUE(r.loaded);
    loaded = std::move(r.loaded);
    rt = std::make_unique<engine::Runtime>(backend, std::move(loaded->scene), store, log);
    engine::install_scene(*loaded, *rt);
    rt->start();
  }

  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    push(e);
  }
  // A key as a layout delivers it: its position and the letter it carries there.
  void key(SDL_Scancode code, SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  }
  void button(int x, int y, bool down, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void frame() {
    ASSERT_TRUE(pump.pump(*rt, true));
    rt->frame(1.0f / 60);
  }

  std::unique_ptr<SdlLibrary> sdl;
  sim::SimBackend backend;
  engine::MemoryStore store;
  engine::SinkLog log{[](std::string_view) {}};
  std::unique_ptr<engine::LoadedScene> loaded;
  std::unique_ptr<engine::Runtime> rt;
  EventPump pump;
};

TEST_F(DesktopInput, KeysAreHeldWentDownAndReleasedPerFrame) {
  struct Case {
    SDL_Scancode code;
    platform::Key key;
  };
  for (const Case c :
       {Case{SDL_SCANCODE_D, platform::Key::D}, Case{SDL_SCANCODE_P, platform::Key::P},
        Case{SDL_SCANCODE_LEFT, platform::Key::Left},
        Case{SDL_SCANCODE_DOWN, platform::Key::Down}}) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    key(c.code, true);
    frame();
    EXPECT_TRUE(rt->input().went_down(c.key));
    EXPECT_TRUE(rt->input().held(c.key));
    EXPECT_TRUE(rt->input().any_went_down());
    frame();
    EXPECT_FALSE(rt->input().went_down(c.key));
    EXPECT_TRUE(rt->input().held(c.key));
    key(c.code, false);
    frame();
    EXPECT_TRUE(rt->input().released(c.key));
    EXPECT_FALSE(rt->input().held(c.key));
  }
  // A key the viewer has no use for still counts as "a key went down".
  key(SDL_SCANCODE_Q, true);
  frame();
  EXPECT_TRUE(rt->input().any_went_down());
}

TEST_F(DesktopInput, TheMouseIsThePointerWithItsOriginBottomLeft) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 80;
  push(move);
  frame();
  EXPECT_FLOAT_EQ(rt->input().pointer_position().x, 100.5f);
  EXPECT_FLOAT_EQ(rt->input().pointer_position().y, 1080 - 80.5f);
  // A right click counts as a button press but does not act.
  button(540, 540, true, SDL_BUTTON_RIGHT);
  frame();
  EXPECT_TRUE(rt->input().any_went_down());
  EXPECT_EQ(rt->controller().scene_number, 9999);
  // A left click on the picture during the logo skips it.
  for (int k = 0; k < 10; ++k) frame();
  button(540, 540, true);
  button(540, 540, false);
  frame();
  EXPECT_EQ(rt->controller().scene_number, 0);
}

TEST_F(DesktopInput, TouchTakesThePointerPath) {
  for (int k = 0; k < 10; ++k) frame();
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.25f;  // fractions of the logical screen
  e.tfinger.y = 0.5f;
  push(e);
  e.type = SDL_FINGERUP;
  push(e);
  frame();
  EXPECT_FLOAT_EQ(rt->input().pointer_position().x, 360);
  EXPECT_FLOAT_EQ(rt->input().pointer_position().y, 540);
  EXPECT_EQ(rt->controller().scene_number, 0) << "the tap skipped the logo";
}

TEST_F(DesktopInput, EachWheelNotchIsOneGuiEvent) {
  const float start = rt->controller().Scrollbar->value();
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -2;
  e.wheel.preciseY = -2;
  push(e);
  // A precise wheel's half notches add up.
  e.wheel.y = 0;
  e.wheel.preciseY = -0.5f;
  push(e);
  push(e);
  frame();
  EXPECT_NEAR(rt->controller().Scrollbar->value(), start - 3 * 0.0075f, 1e-6);
}

TEST_F(DesktopInput, AskingTheWindowToCloseEndsTheRun) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(pump.pump(*rt, true));
}

// The viewer's keys go by the letter, the scene's by the position, and a key in a scene key's
// position is that key only: on AZERTY the key that carries Q sits where QWERTY has A, and is A.
TEST_F(DesktopInput, ViewerKeysGoByLetterAndNoKeyDoesTwoThings) {
  struct Case {
    const char* name;
    SDL_Scancode code;
    SDL_Keycode sym;
    Uint16 mod;
    bool quits;
    std::optional<platform::Key> scene_key;  // the scene key it went down as
  };
  const Case cases[] = {
      {"Q on QWERTY", SDL_SCANCODE_Q, SDLK_q, KMOD_NONE, true, std::nullopt},
      {"Q on AZERTY is the A position", SDL_SCANCODE_A, SDLK_q, KMOD_NONE, false, platform::Key::A},
      {"A on AZERTY sits where Q is", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, false, std::nullopt},
      {"Ctrl+Q anywhere", SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL, true, std::nullopt},
      {"Space pauses as S", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, false, platform::Key::S},
      {"Escape with nothing to leave", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, true,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_runtime();
    key(c.code, c.sym, true, c.mod);
    frame();
    EXPECT_EQ(rt->quit_requested(), c.quits);
    for (platform::Key k : {platform::Key::A, platform::Key::S}) {
      EXPECT_EQ(rt->input().went_down(k), c.scene_key == k);
    }
    key(c.code, c.sym, false, c.mod);
    frame();
  }
}

// The pointer hides over the picture after 2 s without moving and shows again when it moves;
// over the scene menu it stays.
TEST_F(DesktopInput, ThePointerHidesOverAStillPicture) {
  auto move = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
    frame();
  };
  auto later = [](double seconds) {
    return EventPump::Clock::now() + std::chrono::duration_cast<EventPump::Clock::duration>(
                                         std::chrono::duration<double>(seconds));
  };
  move(500, 500);
  pump.hide_idle_cursor(later(1));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "still moving a second ago";
  pump.hide_idle_cursor(later(2.5));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  move(510, 500);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  move(1300, 500);  // the scene menu
  pump.hide_idle_cursor(later(5));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
}  // namespace mav::desktop
