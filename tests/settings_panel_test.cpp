/*
 * Drives the handlers of the settings panel, the subtitles switch, the volume sliders and the
 * full-screen control, and checks colours, flags, volumes and stored preferences. Handlers are
 * called directly through member pointers, so one table can run the same checks over several of
 * them. Many tests first plant an unusual value, such as a 0.1 or 0.3 grey or a delta_skip of 2,
 * so that a handler which leaves it alone can be told from one that writes the usual value. Each
 * table case gets a new World, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using platform::Color;
using test::color_is;
using test::request_scene;
using test::World;
using C = NewBehaviourScript;
using Handler = void (C::*)(const platform::PointerEvent&);

// The start has to come before the request, which acts on a running scene script.
World& in_scene_40(World& w) {
  w.start();
  request_scene(w, 40);
  return w;
}

// All three handlers toggle, the close buttons included: called on a closed panel, they open it.
// The inner loop therefore clicks the same handler twice, expecting config_flag 1 and then 0.
TEST(SettingsPanel, EachButtonTogglesThePanelAndSavesThePreferences) {
  struct Case {
    const char* name;
    Handler click;
    bool close_button;
  };
  const std::vector<Case> cases = {
      {"settings", &C::MyPointerClickUI_config, false},
      {"close", &C::MyPointerClickUI_config_close, true},
      {"close 2", &C::MyPointerClickUI_config_close_2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    in_scene_40(w);
    auto& c = w.c();
    // Only the slider moves here; its own handler is not called. The 0.8 found in the store later
    // shows that the toggle saves the current slider positions.
    c.Slider_BGM->set_value(0.8f);
    for (int want : {1, 0}) {
      SCOPED_TRACE(want ? "open" : "close");
      // Emptied before each click, so the five values counted below were all written by that
      // click, on closing as well as on opening.
      w.store.delete_all();
      // Everything the click should change is first put in the opposite state, which makes the
      // second pass as strict as the first.
      w.node("btn_skip").set_active(false);
      w.node("image_config").set_color({0.1f, 0.1f, 0.1f, 0.1f});
      w.node("subtitles_20_1").set_active(true);
      c.delta = 0.01f;  // no debounce on the panel's buttons
      (c.*k.click)({});
      EXPECT_EQ(c.config_flag, want);
      EXPECT_EQ(w.node("config_panel").active(), want == 1);
      EXPECT_EQ(w.store.values().size(), 5u);
      EXPECT_FLOAT_EQ(w.store.get_float("Slider_BGM_value", -1), 0.8f);
      EXPECT_EQ(w.store.get_int("subtitles_flag", -1), 1);
      EXPECT_TRUE(w.node("btn_skip").active());
      EXPECT_EQ(c.delta_skip, 10);
      EXPECT_EQ(c.delta, 0);
      // A close button also resets the bar, which leaves the settings picture hidden whatever
      // the toggle gave it, and hides the subtitle lines of the reset list.
      EXPECT_TRUE(
          color_is(w, "image_config",
                   k.close_button ? Color{0.5f, 0.5f, 0.5f, 0} : Color{0.1f, 0.1f, 0.1f, 0.1f}));
      EXPECT_EQ(w.node("subtitles_20_1").active(), !k.close_button);
    }
  }
}

TEST(SettingsPanel, HoverLooksOfTheSettingsAndFullScreenButtons) {
  struct Case {
    const char* name;
    Handler handler;
    bool keeps_bar;  // sets delta_skip to 0
    std::vector<std::pair<const char*, Color>> look;
  };
  // The pointed-at button turns white while the other one stays at 0.5 grey. The two differ in
  // canvas_back, black for settings and white for full screen. Leaving brings every listed element
  // to alpha 0. Colour still matters at alpha 0: leaving full screen makes image_config white, not
  // the 0.5 grey that entering gives it.
  const std::vector<Case> cases = {
      {"settings enter",
       &C::MyPointerEnterUI_config,
       true,
       {{"Fill", {1, 1, 1, 0.5f}},
        {"Background", {1, 1, 1, 0.25f}},
        {"Background_back", {0, 0, 0, 0.25f}},
        {"image_config", {1, 1, 1, 1}},
        {"image_fullscreen", {0.5f, 0.5f, 0.5f, 1}},
        {"Text_C", {1, 1, 1, 1}},
        {"canvas_back", {0, 0, 0, 1}}}},
      {"settings leave",
       &C::MyPointerExitUI_config,
       true,
       {{"Fill", {1, 1, 1, 0}},
        {"Background", {1, 1, 1, 0}},
        {"Background_back", {0, 0, 0, 0}},
        {"image_config", {1, 1, 1, 0}},
        {"image_fullscreen", {0.5f, 0.5f, 0.5f, 0}},
        {"Text_C", {1, 1, 1, 0}},
        {"canvas_back", {0, 0, 0, 0}}}},
      {"full screen enter",
       &C::MyPointerEnterUI_fullscreen,
       false,
       {{"Fill", {1, 1, 1, 0.5f}},
        {"Background", {1, 1, 1, 0.25f}},
        {"Background_back", {0, 0, 0, 0.25f}},
        {"image_config", {0.5f, 0.5f, 0.5f, 1}},
        {"image_fullscreen", {1, 1, 1, 1}},
        {"Text_F", {1, 1, 1, 1}},
        {"canvas_back", {1, 1, 1, 1}}}},
      {"full screen leave",
       &C::MyPointerExitUI_fullscreen,
       false,
       {{"Fill", {1, 1, 1, 0}},
        {"Background", {1, 1, 1, 0}},
        {"Background_back", {0, 0, 0, 0}},
        {"image_config", {1, 1, 1, 0}},
        {"image_fullscreen", {0.5f, 0.5f, 0.5f, 0}},
        {"Text_F", {1, 1, 1, 0}},
        {"canvas_back", {1, 1, 1, 0}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    in_scene_40(w);
    w.node("Image_next").set_color({0.3f, 0.3f, 0.3f, 0.3f});
    // A nonzero start tells the two kinds apart: the settings handlers bring it to 0, which keeps
    // the bar in use, and the full-screen handlers leave the 2.
    w.c().delta_skip = 2;
    (w.c().*k.handler)({});
    for (const auto& [element, color] : k.look) EXPECT_TRUE(color_is(w, element, color));
    EXPECT_TRUE(color_is(w, "Image_next", {0.3f, 0.3f, 0.3f, 0.3f}));  // the bar's buttons stay
    EXPECT_EQ(w.c().delta_skip, k.keeps_bar ? 0 : 2);
  }
}

// Switching off takes the image from 1 to 0.5 and the button from 0.75 to 0.25. Hovering while off
// adds 0.25 to both, giving 0.75 and 0.5, and leaving takes it away again.
TEST(SubtitlesSwitch, TogglesStoresAndLightensOnlyWhileOff) {
  World w;
  in_scene_40(w);
  auto& c = w.c();
  const Color on_image{1, 1, 1, 1}, on_button{0.75f, 0.75f, 0.75f, 1};
  const Color off_image{0.5f, 0.5f, 0.5f, 1}, off_button{0.25f, 0.25f, 0.25f, 1};

  c.MyPointerEnterUI_subtitles({});  // on: the pointer changes nothing
  EXPECT_TRUE(color_is(w, "image_subtitles", on_image));

  c.MyPointerClickUI_subtitles({});
  EXPECT_EQ(c.subtitles_flag, 0);
  EXPECT_EQ(w.store.get_int("subtitles_flag", -1), 0);
  EXPECT_TRUE(color_is(w, "image_subtitles", off_image));
  EXPECT_TRUE(color_is(w, "btn_subtitles", off_button));

  c.MyPointerEnterUI_subtitles({});
  EXPECT_TRUE(color_is(w, "image_subtitles", {0.75f, 0.75f, 0.75f, 1}));
  EXPECT_TRUE(color_is(w, "btn_subtitles", {0.5f, 0.5f, 0.5f, 1}));
  c.MyPointerExitUI_subtitles({});
  EXPECT_TRUE(color_is(w, "image_subtitles", off_image));
  EXPECT_TRUE(color_is(w, "btn_subtitles", off_button));

  c.MyPointerClickUI_subtitles({});
  EXPECT_EQ(c.subtitles_flag, 1);
  EXPECT_EQ(w.store.get_int("subtitles_flag", -1), 1);
  EXPECT_TRUE(color_is(w, "image_subtitles", on_image));
  EXPECT_TRUE(color_is(w, "btn_subtitles", on_button));
  // Leaving while on must not paint the off colours, though the same handler did so a few steps
  // earlier.
  c.MyPointerExitUI_subtitles({});
  EXPECT_TRUE(color_is(w, "btn_subtitles", on_button));
}

TEST(VolumeSliders, EveryClickAndDragSetsTheVolumeAndStoresOnlyItsKey) {
  struct Case {
    const char* key;
    Handler click, drag;
    std::vector<int> channels;
    float factor;
  };
  // The factor scales the volume but not the stored value. With the BGM slider at 0.2, channels 3
  // and 4 play at 0.05 and the store keeps 0.2, so a saved position can be put back on the slider
  // as it is.
  const std::vector<Case> cases = {
      {"Slider_F_value", &C::MyPointerClickUI_Slider_F, &C::MyDragUI_Slider_F, {0}, 1},
      {"Slider_M_value", &C::MyPointerClickUI_Slider_M, &C::MyDragUI_Slider_M, {1}, 0.5f},
      {"Slider_SE_value", &C::MyPointerClickUI_Slider_SE, &C::MyDragUI_Slider_SE, {2}, 1},
      {"Slider_BGM_value", &C::MyPointerClickUI_Slider_BGM, &C::MyDragUI_Slider_BGM, {3, 4}, 0.25f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    World w;
    in_scene_40(w);
    auto& c = w.c();
    // Cuts the 6 characters of "_value", which turns the key Slider_F_value into the node name
    // Slider_F.
    const std::string name = std::string(k.key).substr(0, std::string(k.key).size() - 6);
    w.store.delete_all();
    // Read after delete_all, so that clearing the store does not count among the writes.
    const unsigned long before = w.store.generation();
    int events = 0;
    for (float value : {1.0f, 0.5f, 0.2f}) {
      // The first value goes through the click handler and the other two through the drag handler;
      // both have to give the same result.
      w.node(name).set_value(value);
      (c.*(events == 0 ? k.click : k.drag))({});
      ++events;
      for (int ch : k.channels) EXPECT_FLOAT_EQ(w.sound(ch).volume(), value * k.factor) << ch;
      EXPECT_FLOAT_EQ(w.store.get_float(k.key, -1), value);
      EXPECT_EQ(w.store.values().size(), 1u);
    }
    EXPECT_EQ(w.store.generation() - before, 3u);  // one write per event
  }
}

TEST(FullScreenSwitch, DiffersFromTheKeyInDebounceRefreshRateAndColour) {
  struct Case {
    const char* name;
    bool button;
    bool start_full;
    int refresh_hz;
    bool resets_delta;
  };
  // Three things depend on the route: the button keeps delta when entering but resets it when
  // leaving, the key resets it both ways, and only leaving by key asks for 120 Hz.
  const std::vector<Case> cases = {
      {"button enters", true, false, 60, false},
      {"button leaves", true, true, 60, true},
      {"key enters", false, false, 60, true},
      {"key leaves", false, true, 120, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World w;
    w.screen().set_full_screen(k.start_full);
    w.start();
    auto& c = w.c();
    // A size other than 1440 by 1080 shows that leaving goes back to screen_w and screen_h, while
    // entering asks for the full 1440 by 1080.
    c.screen_w = 1200;
    c.screen_h = 900;
    w.node("image_fullscreen").set_color({0.2f, 0.2f, 0.2f, 0.2f});
    c.delta = 0.5f;
    k.button ? c.MyPointerClickUI_fullscreen({}) : c.F_key();
    EXPECT_EQ(w.screen().full_screen(), !k.start_full);
    const auto& request = w.rt->screen().requests().back();
    EXPECT_EQ(request.width, k.start_full ? 1200 : 1440);
    EXPECT_EQ(request.height, k.start_full ? 900 : 1080);
    // The size request is a windowed one in both directions; the full-screen state itself is
    // checked through screen() above.
    EXPECT_FALSE(request.full_screen);
    EXPECT_EQ(request.refresh_hz, k.refresh_hz);
    EXPECT_FLOAT_EQ(c.delta, k.resets_delta ? 0 : 0.5f);
    // The button paints its image white both ways, since the pointer is over it; the key leaves
    // the planted colour.
    EXPECT_TRUE(color_is(w, "image_fullscreen",
                         k.button ? Color{1, 1, 1, 1} : Color{0.2f, 0.2f, 0.2f, 0.2f}));
  }
  // The button needs no debounce.
  World w;
  w.start();
  w.c().delta = 0;
  w.c().MyPointerClickUI_fullscreen({});
  EXPECT_TRUE(w.screen().full_screen());
}

}  // namespace
}  // namespace mav
