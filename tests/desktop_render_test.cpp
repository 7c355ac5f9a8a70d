#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "backends/desktop/overlay.h"
#include "backends/desktop/picture.h"
#include "backends/desktop/scene_renderer.h"
#include "backends/desktop/video_player.h"
#include "backends/desktop/window.h"
#include "demo/frame_code.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

using engine::NodeKind;

// The scene renderer drawing into a picture in memory through SDL's software renderer: no
// window, no display.
class DesktopRender : public ::testing::Test {
 protected:
  void SetUp() override {
    target.reset(SDL_CreateRGBSurfaceWithFormat(0, kLogicalWidth, kLogicalHeight, 32,
                                                SDL_PIXELFORMAT_RGBA32));
    renderer.reset(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    text = std::make_unique<TextRenderer>();
    draw = std::make_unique<SceneRenderer>(renderer.get(), *text);
  }
  void TearDown() override {
    // Fonts close before the text library does.
    draw.reset();
    text.reset();
    TTF_Quit();
  }

  engine::Node& image(const std::string& name, engine::Rect r, platform::Color c,
                      engine::Node* parent = nullptr) {
    engine::Node& n = scene.add_node(name, NodeKind::Image, parent);
    n.set_local_position({r.x, r.y, 0});
    n.set_size({r.w, r.h});
    n.set_color(c);
    return n;
  }

  void render() { draw->draw(scene, SceneRenderer::Clock::now() + std::chrono::seconds(3)); }

  // The colour at a point of the logical screen, origin bottom-left.
  platform::Color at(float x, float y) const {
    const int px = static_cast<int>(x), py = kLogicalHeight - 1 - static_cast<int>(y);
    const auto* p = static_cast<const std::uint8_t*>(target->pixels) + py * target->pitch + px * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }

  // A frame-labelled test clip of 2 s, for views.
  DesktopMovieClip& view_clip() {
    if (!clip_) {
      auto source = std::make_shared<VideoSource>();
      source->info = probe_video(test::test_clip("view", {.length = 2}));
      clip_ = std::make_unique<DesktopMovieClip>("view", source);
    }
    return *clip_;
  }

  // The frame code of the picture in the width x height at the screen's bottom-left corner.
  int frame_shown(int width, int height) const {
    std::vector<std::uint8_t> luma(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const platform::Color c = at(static_cast<float>(x), static_cast<float>(height - 1 - y));
        luma[static_cast<size_t>(y) * width + x] =
            static_cast<std::uint8_t>(255 * (0.299f * c.r + 0.587f * c.g + 0.114f * c.b));
      }
    }
    return demo::FrameCode::read(luma.data(), width, width, height).frame;
  }

  SurfacePtr target;
  RendererPtr renderer;
  std::unique_ptr<TextRenderer> text;
  std::unique_ptr<SceneRenderer> draw;
  engine::Scene scene;
  std::unique_ptr<DesktopMovieClip> clip_;
};

::testing::AssertionResult looks(platform::Color got, platform::Color want) {
  const float d = std::fabs(got.r - want.r) + std::fabs(got.g - want.g) + std::fabs(got.b - want.b);
  if (d < 0.04f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.r << ", " << got.g << ", " << got.b << ") instead of (" << want.r << ", "
         << want.g << ", " << want.b << ")";
}

TEST_F(DesktopRender, ImagesTakeColourPictureAndStackingOrder) {
  image("back", {0, 0, 1440, 1080}, {0, 0, 1, 1});
  image("half_red", {100, 100, 200, 100}, {1, 0, 0, 0.5f});
  image("hidden_by_alpha", {400, 100, 100, 100}, {1, 1, 1, 0});
  engine::Node& parent = scene.add_node("parent", NodeKind::Object, nullptr);
  parent.set_local_position({600, 200, 0});
  image("child", {10, 10, 50, 50}, {0, 1, 0, 1}, &parent);
  engine::Node& off = scene.add_node("off", NodeKind::Object, nullptr);
  off.set_active(false);
  image("child_of_hidden", {900, 100, 50, 50}, {1, 1, 1, 1}, &off);
  // A white picture tinted yellow, and a later sibling over an earlier one.
  SurfacePtr white(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(white.get(), nullptr, 0xffffffff);
  DesktopPicture picture("white", std::move(white));
  image("tinted_picture", {800, 600, 100, 100}, {1, 1, 0, 1}).set_picture(&picture);
  image("under", {1100, 600, 100, 100}, {1, 0, 0, 1});
  image("over", {1150, 600, 100, 100}, {0, 1, 0, 1});
  render();

  EXPECT_TRUE(looks(at(150, 150), {0.5f, 0, 0.5f, 1})) << "red at half alpha over blue";
  EXPECT_TRUE(looks(at(450, 150), {0, 0, 1, 1})) << "alpha 0 is not drawn";
  EXPECT_TRUE(looks(at(630, 230), {0, 1, 0, 1})) << "a child is placed from its parent";
  EXPECT_TRUE(looks(at(605, 205), {0, 0, 1, 1}));
  EXPECT_TRUE(looks(at(920, 120), {0, 0, 1, 1})) << "a child of a hidden object is hidden";
  EXPECT_TRUE(looks(at(850, 650), {1, 1, 0, 1})) << "the picture takes the tint";
  EXPECT_TRUE(looks(at(1120, 650), {1, 0, 0, 1}));
  EXPECT_TRUE(looks(at(1175, 650), {0, 1, 0, 1})) << "the later sibling is drawn over";
  EXPECT_TRUE(looks(at(150, 1000), {0, 0, 1, 1})) << "y runs upward";
}

TEST_F(DesktopRender, AFillFollowsItsSliderAndAnObjectShowsWithItsCompanion) {
  image("back", {0, 0, 1440, 1080}, {0, 0, 0, 1});
  engine::Node& progress = scene.add_node("progress", NodeKind::Slider, nullptr);
  progress.set_local_position({100, 100, 0});
  progress.set_size({400, 40});
  progress.set_color({1, 1, 1, 0});
  progress.set_value(0.25f);
  image("fill", {100, 100, 400, 40}, {1, 1, 1, 1}).set_fill_of(&progress);
  engine::Node& companion = image("companion", {700, 100, 50, 50}, {1, 1, 1, 0});
  image("follower", {800, 100, 50, 50}, {1, 1, 1, 1}).set_shown_with(&companion);
  render();
  EXPECT_TRUE(looks(at(150, 120), {1, 1, 1, 1}));
  EXPECT_TRUE(looks(at(250, 120), {0, 0, 0, 1})) << "filled to a quarter only";
  EXPECT_TRUE(looks(at(820, 120), {0, 0, 0, 1})) << "hidden while its companion is clear";

  progress.set_value(0.75f);
  companion.set_color({1, 1, 1, 0.3f});
  render();
  EXPECT_TRUE(looks(at(350, 120), {1, 1, 1, 1}));
  EXPECT_TRUE(looks(at(450, 120), {0, 0, 0, 1}));
  EXPECT_TRUE(looks(at(820, 120), {1, 1, 1, 1})) << "shown with its companion";
}

// On a white picture an outlined text still shows: its letters white, their outline dark.
TEST_F(DesktopRender, AnOutlineKeepsATextReadableOnABrightPicture) {
  image("back", {0, 0, 1440, 1080}, {1, 1, 1, 1});
  for (const int outline : {0, 3}) {
    engine::Node& t = scene.add_node("text_" + std::to_string(outline), NodeKind::Text, nullptr);
    t.set_local_position({100.0f + 600 * (outline > 0), 600, 0});
    t.set_size({500, 100});
    t.set_text("Line 1 \u30b7\u30fc\u30f3");
    t.set_font_size(48);
    t.set_outline(outline);
  }
  render();
  auto dark = [&](float x0) {
    int n = 0;
    for (float y = 600; y < 700; ++y) {
      for (float x = x0; x < x0 + 500; ++x) n += at(x, y).r < 0.2f;
    }
    return n;
  };
  EXPECT_EQ(dark(100), 0) << "white on white";
  EXPECT_GT(dark(700), 1000) << "the outline";
}

TEST_F(DesktopRender, SlidersShowTheirValue) {
  image("back", {0, 0, 1440, 1080}, {0, 0, 0, 1});
  engine::Node& s = scene.add_node("slider", NodeKind::Slider, nullptr);
  s.set_local_position({100, 500, 0});
  s.set_size({400, 40});
  s.set_value(0.5f);
  engine::Node& bar = scene.add_node("bar", NodeKind::Scrollbar, nullptr);
  bar.set_local_position({1400, 0, 0});
  bar.set_size({20, 1080});
  bar.set_value(1);
  render();
  EXPECT_TRUE(looks(at(150, 520), {1, 1, 1, 1})) << "filled up to the value";
  EXPECT_TRUE(looks(at(450, 520), {0.35f, 0.35f, 0.35f, 1})) << "the track beyond it";
  EXPECT_TRUE(looks(at(1410, 1070), {1, 1, 1, 1})) << "at value 1 the handle is at the top";
  EXPECT_TRUE(looks(at(1410, 10), {0.35f, 0.35f, 0.35f, 1}));
}

TEST_F(DesktopRender, ViewsShowTheirPlayersPictureForItsTime) {
  DesktopMovieClip& clip = view_clip();
  DesktopPlayer player("p");
  player.set_clip(&clip);
  player.set_time(1.0);
  image("back", {0, 0, 1440, 1080}, {0, 0, 0, 1});
  engine::Node& v = scene.add_node("view", NodeKind::View, nullptr);
  v.set_player(&player);
  engine::Node& off = scene.add_node("disabled", NodeKind::View, nullptr);
  off.set_local_position({800, 0, 0});
  off.set_size({640, 480});
  off.set_player(&player);
  off.set_enabled(false);
  // Twice the clip's size, in its shape; a picture of an odd number of pixels across, which the
  // renderer scales to an even one that the converter's blocks do not divide; and the clip shrunk
  // to a little less, to less than half and to less than a quarter (where swscale scales); the
  // frame code of the last two is too small to read.
  for (const int width : {640, 645, 200, 120, 64}) {
    SCOPED_TRACE(width);
    const int height = (width * 3 + 3) / 4;
    v.set_size({static_cast<float>(width), static_cast<float>(height)});
    render();
    if (width >= 200) {
      EXPECT_EQ(frame_shown(width, height), 30);
    } else {
      EXPECT_FALSE(looks(at(width / 2.0f, height / 2.0f), {0, 0, 0, 1})) << "the picture is drawn";
    }
    EXPECT_TRUE(looks(at(1000, 200), {0, 0, 0, 1})) << "a disabled view shows nothing";
  }
  // A frame that looks as the last is not drawn again; a new time is.
  EXPECT_FALSE(draw->draw(scene, SceneRenderer::Clock::now(), false));
  player.set_time(1.5);
  EXPECT_TRUE(draw->draw(scene, SceneRenderer::Clock::now() + std::chrono::seconds(3), false));
}

// A shown view's decoder scales each frame to the view's size as it decodes it (cheaper than the
// frame loop's scaling it later, out of cache); the screen shows the same frames, pixel for pixel,
// and a hidden view's decoder stops making copies.
TEST_F(DesktopRender, AShownViewsFramesComeScaledByItsDecoderAndLookTheSame) {
  DesktopMovieClip& clip = view_clip();
  DesktopPlayer player("p"), fresh("fresh");
  player.set_clip(&clip);
  fresh.set_clip(&clip);
  engine::Node& v = scene.add_node("view", NodeKind::View, nullptr);
  v.set_size({200, 150});
  v.set_player(&player);
  player.play();
  int copied = 0;
  for (int k = 0; k < 30; ++k) {
    player.advance(1 / 30.0);
    render();
    EXPECT_EQ(frame_shown(200, 150), player.frame());
    const AVFrame* sized = player.sized_picture();
    if (sized != nullptr && sized->width == 200 && sized->height == 150) ++copied;
  }
  EXPECT_GE(copied, 20) << "all but the frames decoded before the first draw";
  ASSERT_NE(player.sized_picture(), nullptr);
  // The same frame scaled by the renderer itself: the first picture of a player never drawn.
  auto pixels = [&] {
    std::vector<platform::Color> p;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 200; ++x) p.push_back(at(static_cast<float>(x), static_cast<float>(y)));
    }
    return p;
  };
  const auto from_copy = pixels();
  fresh.set_time(player.time());
  v.set_player(&fresh);
  render();
  EXPECT_EQ(fresh.sized_picture(), nullptr);
  const auto own = pixels();
  EXPECT_TRUE(std::equal(own.begin(), own.end(), from_copy.begin(),
                         [](auto a, auto b) { return a.r == b.r && a.g == b.g && a.b == b.b; }));
  // Hidden: once the frames decoded before are used up, none comes with a copy.
  fresh.play();
  for (int k = 0; k < 8; ++k) {
    fresh.advance(1 / 30.0);
    render();
  }
  EXPECT_NE(fresh.sized_picture(), nullptr);
  v.set_enabled(false);
  render();
  for (int k = 0; k < 12; ++k) {
    fresh.advance(1 / 30.0);
    fresh.picture(SceneRenderer::Clock::now() + std::chrono::seconds(3));
  }
  EXPECT_EQ(fresh.sized_picture(), nullptr);
}

// Each view's texture and scaled picture take megabytes, a text's hundreds of kilobytes: they
// are kept while the element is drawn and a little after (an angle switched away and back), then
// let go.
TEST_F(DesktopRender, TheTexturesOfViewsAndTextsNoLongerDrawnAreLetGo) {
  DesktopMovieClip& clip = view_clip();
  DesktopPlayer first("first"), second("second");
  first.set_clip(&clip);
  second.set_clip(&clip);
  engine::Node& a = scene.add_node("a", NodeKind::View, nullptr);
  a.set_size({640, 480});
  a.set_player(&first);
  engine::Node& b = scene.add_node("b", NodeKind::View, nullptr);
  b.set_size({640, 480});
  b.set_player(&second);
  engine::Node& line = scene.add_node("line", NodeKind::Text, nullptr);
  line.set_size({600, 60});
  line.set_text("a subtitle line");
  render();
  EXPECT_EQ(draw->video_textures(), 2u);
  EXPECT_EQ(draw->text_textures(), 1u);
  b.set_enabled(false);
  line.set_active(false);
  for (int k = 0; k < 200; ++k) {
    first.set_time(k % 2 ? 0.5 : 1.0);  // a new look every draw
    render();
  }
  EXPECT_EQ(draw->video_textures(), 1u);
  EXPECT_EQ(draw->text_textures(), 0u);
  b.set_enabled(true);
  line.set_active(true);
  render();
  EXPECT_EQ(draw->video_textures(), 2u);
  EXPECT_EQ(draw->text_textures(), 1u);
}

TEST_F(DesktopRender, TextsAreDrawnAndMissingGlyphsDoNotStopThem) {
  image("back", {0, 0, 1440, 1080}, {0, 0, 0, 1});
  engine::Node& t = scene.add_node("label", NodeKind::Text, nullptr);
  t.set_local_position({100, 100, 0});
  t.set_size({400, 80});
  t.set_font_size(60);
  t.set_text("Hello");
  engine::Node& jp = scene.add_node("japanese", NodeKind::Text, nullptr);
  jp.set_local_position({100, 300, 0});
  jp.set_size({400, 80});
  jp.set_font_size(40);
  jp.set_text("動画終了 \xff ok");  // Japanese, then a byte that is not UTF-8
  render();
  int lit = 0;
  for (int y = 100; y < 180; ++y) {
    for (int x = 100; x < 500; ++x)
      lit += at(static_cast<float>(x), static_cast<float>(y)).r > 0.5f;
  }
  EXPECT_GT(lit, 500) << "the text's glyphs are drawn";
  // The Japanese characters come from the installed font fontconfig names for them.
  int lit_jp = 0;
  for (int y = 300; y < 380; ++y) {
    for (int x = 100; x < 300; ++x)
      lit_jp += at(static_cast<float>(x), static_cast<float>(y)).r > 0.5f;
  }
  EXPECT_GT(lit_jp, 300) << "the Japanese glyphs are drawn, not boxes";
  EXPECT_NE(text->render("動画終了", 40), nullptr);
}

TEST_F(DesktopRender, AFrameWhereOnlyATurningIndicatorChangedRedrawsOnlyItsPart) {
  image("back", {0, 0, 1440, 1080}, {0.1f, 0.2f, 0.6f, 1});
  image("far", {1000, 800, 200, 100}, {1, 1, 0, 1});
  // A line of text the indicator's part cuts through: drawn 1:1, it is cut exactly.
  engine::Node& label = scene.add_node("label", NodeKind::Text, nullptr);
  label.set_local_position({560, 520, 0});
  label.set_size({300, 40});
  label.set_color({1, 1, 1, 1});
  label.set_font_size(24);
  label.set_text("Sync sync sync");
  engine::Node& mark = image("mark", {700, 500, 64, 64}, {1, 0, 0, 1});
  mark.set_pivot({0.5f, 0.5f});
  render();
  EXPECT_EQ(draw->full_draws(), 1);
  auto pixels = [&] {
    const auto* p = static_cast<const std::uint8_t*>(target->pixels);
    return std::vector<std::uint8_t>(p, p + static_cast<size_t>(target->pitch) * target->h);
  };
  for (int step = 1; step <= 3; ++step) {
    // A quarter turn a second at 60 frames a second, as the sync indicator turns.
    const float radians = static_cast<float>(step) * 1.5f * static_cast<float>(M_PI) / 180;
    mark.set_rotation({0, 0, std::sin(radians / 2), std::cos(radians / 2)});
    EXPECT_TRUE(draw->draw(scene, SceneRenderer::Clock::now(), false));
    EXPECT_EQ(draw->partial_draws(), step);
    EXPECT_EQ(draw->elements_drawn(), 3) << "the background and the text under it, and itself";
    const SDL_Rect d = draw->last_damage();
    // The circle the indicator sweeps (64 x sqrt 2), and the edges' margin.
    EXPECT_LE(d.w, 96);
    EXPECT_LE(d.h, 96);
    const engine::Rect r = mark.rect();
    EXPECT_GE(d.x, r.x - 20);
    EXPECT_LE(d.x + d.w, r.x + r.w + 20);
    // The part drawn again over what the screen kept looks as the whole screen drawn afresh.
    const auto partial = pixels();
    draw->draw(scene, SceneRenderer::Clock::now(), true);
    EXPECT_TRUE(partial == pixels()) << "step " << step;
  }
  const long full = draw->full_draws();
  scene.node("far")->set_active(false);  // hidden: what is drawn is no longer the same list
  draw->draw(scene, SceneRenderer::Clock::now(), false);
  EXPECT_EQ(draw->full_draws(), full + 1);
  scene.node("back")->set_color({0.5f, 0.5f, 0.5f, 1});  // the whole screen changes
  draw->draw(scene, SceneRenderer::Clock::now(), false);
  EXPECT_EQ(draw->full_draws(), full + 2);
  EXPECT_FALSE(draw->draw(scene, SceneRenderer::Clock::now(), false)) << "nothing changed";
  // A clear element draws nothing whatever it holds: a hidden control bar's seek bar and clock
  // moving on are no change.
  engine::Node& seek = scene.add_node("seek", NodeKind::Slider, nullptr);
  seek.set_size({600, 20});
  seek.set_color({1, 1, 1, 0});
  engine::Node& clock = scene.add_node("clock", NodeKind::Text, nullptr);
  clock.set_size({200, 40});
  clock.set_color({1, 1, 1, 0});
  draw->draw(scene, SceneRenderer::Clock::now(), false);
  seek.set_value(0.5f);
  clock.set_text("0:01");
  EXPECT_FALSE(draw->draw(scene, SceneRenderer::Clock::now(), false));
  clock.set_color({1, 1, 1, 1});
  EXPECT_TRUE(draw->draw(scene, SceneRenderer::Clock::now(), false)) << "shown again";
}

TEST(DesktopFonts, FontsAreFoundByPatternAndAPatternNoFontMatchesIsNotFound) {
  struct Case {
    const char* pattern;
    bool found;
  };
  for (const Case c : {Case{"DejaVu Sans", true}, Case{"DejaVu Sans:bold", true},
                       Case{"IPAGothic", true}, Case{"No Such Family Anywhere", false}}) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(!TextRenderer::find_font(c.pattern).empty(), c.found);
  }
  ASSERT_EQ(TTF_Init(), 0);
  {
    TextRenderer missing("", "No Such Family Anywhere");
    std::string error;
    EXPECT_FALSE(missing.usable(error));
    EXPECT_NE(error.find("No Such Family Anywhere"), std::string::npos) << error;
    TextRenderer bold("", "DejaVu Sans:bold");
    EXPECT_TRUE(bold.usable(error)) << error;
  }
  TTF_Quit();
}

TEST(DesktopWindowTitle, NamesTheProductionAndTheScenePlaying) {
  EXPECT_EQ(window_title("mav demo", engine::PlaybackStatus::kNoScene), "mav demo");
  EXPECT_EQ(window_title("mav demo", 40), "mav demo \u2014 Scene 40");
  EXPECT_EQ(window_title("", 0), "mav \u2014 Scene 0");
}

// The feedback line says what changed, with the real speed of a scrub: the step per frame over
// the frame time.
TEST(DesktopOverlay, EachChangeOfStatusHasItsLine) {
  engine::PlaybackStatus base;
  base.scene = 40;
  base.frame_time = 1 / 60.0;
  base.length = 90;
  struct Case {
    const char* name;
    std::function<void(engine::PlaybackStatus&)> change;
    std::string line;
  };
  const Case cases[] = {
      {"nothing", [](auto&) {}, ""},
      {"pause", [](auto& s) { s.paused = true; }, "Paused"},
      {"camera", [](auto& s) { s.angle = 1; }, "Camera B"},
      {"camera with a new scene", [](auto& s) { s.angle = 1, s.scene = 50; }, ""},
      {"full screen", [](auto& s) { s.full_screen = true; }, "Full screen (Esc to leave)"},
      {"erased", [](auto& s) { s.erasures = 1; }, "Preferences and watched marks erased"},
      {"fast-forward", [](auto& s) { s.scrubbing = true, s.scrub_step = 0.9, s.time = 12; },
       "Fast-forward 54\u00d7  0:12 / 1:30"},
      {"faster", [](auto& s) { s.scrubbing = true, s.scrub_step = 1.9, s.time = 72; },
       "Fast-forward 114\u00d7  1:12 / 1:30"},
      {"fastest", [](auto& s) { s.scrubbing = true, s.scrub_step = 3.9, s.time = 89.5; },
       "Fast-forward 234\u00d7  1:29 / 1:30"},
      {"rewind", [](auto& s) { s.scrubbing = true, s.scrub_step = -0.9, s.time = 5; },
       "Rewind 54\u00d7  0:05 / 1:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlaybackStatus now = base;
    c.change(now);
    EXPECT_EQ(Overlay::message_for(base, now), c.line);
  }
  engine::PlaybackStatus paused = base;
  paused.paused = true;
  EXPECT_EQ(Overlay::message_for(paused, base), "Playing");
  base.full_screen = true;
  EXPECT_EQ(Overlay::message_for(base, engine::PlaybackStatus{base.paused, base.angle, base.scene}),
            "Full screen off");
}

// Drawn over the scene, shown and then fading: a frame with the line on it, or the first one
// after it went, is drawn even when the scene looks the same.
TEST_F(DesktopRender, TheOverlayShowsOverTheSceneThenFades) {
  image("back", {0, 0, 1440, 1080}, {0.5f, 0.5f, 0.5f, 1});
  Overlay overlay;
  draw->set_overlay(&overlay);
  const auto deadline = SceneRenderer::Clock::now() + std::chrono::seconds(3);
  engine::PlaybackStatus s;
  overlay.observe(s, 0);
  EXPECT_TRUE(draw->draw(scene, deadline, false));
  EXPECT_FALSE(draw->draw(scene, deadline, false)) << "nothing changed";

  s.paused = true;
  overlay.observe(s, 0.1);
  EXPECT_EQ(overlay.text(), "Paused");
  EXPECT_TRUE(draw->draw(scene, deadline, false));
  // The box's padding above the text, in logical pixels from the bottom.
  const float pad_y = static_cast<float>(kLogicalHeight - Overlay::kTop - 3);
  EXPECT_LT(at(Overlay::kCentreX, pad_y).r, 0.25f) << "the dark box over the grey";
  auto lit = [&] {
    int n = 0;
    for (int y = Overlay::kTop; y < Overlay::kTop + 60; ++y) {
      for (int x = Overlay::kCentreX - 150; x < Overlay::kCentreX + 150; ++x) {
        n += at(static_cast<float>(x), static_cast<float>(kLogicalHeight - 1 - y)).r > 0.9f;
      }
    }
    return n;
  };
  EXPECT_GT(lit(), 150) << "the white letters";
  overlay.observe(s, 0.2);
  EXPECT_FALSE(draw->draw(scene, deadline, false)) << "shown as before: not drawn again";

  overlay.observe(s, 0.1 + Overlay::kShownFor + Overlay::kFadeFor / 2);
  EXPECT_TRUE(draw->draw(scene, deadline, false)) << "fading";
  const float half = at(Overlay::kCentreX, pad_y).r;
  EXPECT_GT(half, 0.25f);
  EXPECT_LT(half, 0.45f);

  overlay.observe(s, 5);
  EXPECT_TRUE(draw->draw(scene, deadline, false)) << "the line is gone: drawn once more";
  EXPECT_TRUE(looks(at(Overlay::kCentreX, pad_y), {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(lit(), 0);
  EXPECT_FALSE(draw->draw(scene, deadline, false));
}

}  // namespace
}  // namespace mav::desktop

namespace mav::desktop {
namespace {

// A font is read whole through the reader: what is not a regular file, or is larger than any
// font, is refused with the reason before it is read.
TEST_F(DesktopRender, AFontThatIsNotASmallRegularFileIsRefused) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo.ttf").c_str(), 0600), 0);
  std::ofstream(dir.file("big.ttf"));
  std::filesystem::resize_file(dir.file("big.ttf"), 65u << 20);
  for (const auto& [name, error] :
       {std::pair<std::string, std::string>{"fifo.ttf", "not a regular file"},
        {"big.ttf", "larger than 64 MB"}}) {
    SCOPED_TRACE(name);
    TextRenderer font(dir.file(name));
    std::string why;
    EXPECT_FALSE(font.usable(why));
    EXPECT_NE(why.find(dir.file(name) + ": cannot read the font (" + error), std::string::npos)
        << why;
  }
  std::string why;
  EXPECT_TRUE(text->usable(why)) << why;
}

}  // namespace
}  // namespace mav::desktop
