/*
 * Checks which pointer handlers start-up binds to which elements, and that the bound handlers
 * reach the right button. Each test builds its own World, calls start() to do the wiring, and then
 * inspects bindings or fires events at nodes directly. The menu buttons are taken from
 * MAV_MENU_BUTTONS, the table that also generates their handlers, while the other elements are
 * listed by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controller/registry.h"
#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using platform::EventKind;
using test::World;

struct Wired {
  const char* element;
  std::vector<EventKind> kinds;
};

// Every element the start-up binds, with the kinds it receives.
std::vector<Wired> wired_elements() {
  // These 17 hand-written rows carry 40 bindings.
  std::vector<Wired> all = {
      {"btn_skip", {EventKind::Click}},
      {"btn_config", {EventKind::Click, EventKind::Enter, EventKind::Exit}},
      {"btn_config_close", {EventKind::Click, EventKind::Enter, EventKind::Exit}},
      {"btn_config_close_2", {EventKind::Click}},
      {"btn_fullscreen", {EventKind::Click, EventKind::Enter, EventKind::Exit}},
      {"config_panel", {EventKind::Exit}},
      {"btn_subtitles", {EventKind::Click, EventKind::Enter, EventKind::Exit}},
      {"btn_seek", {EventKind::Enter, EventKind::Exit}},
      {"timeSlider2", {EventKind::Enter, EventKind::Exit, EventKind::Click}},
      {"Slider_F", {EventKind::Click, EventKind::Drag}},
      {"Slider_M", {EventKind::Click, EventKind::Drag}},
      {"Slider_SE", {EventKind::Click, EventKind::Drag}},
      {"Slider_BGM", {EventKind::Click, EventKind::Drag}},
      {"btn_next", {EventKind::Enter, EventKind::Exit, EventKind::Click}},
      {"btn_prev", {EventKind::Enter, EventKind::Exit, EventKind::Click}},
      {"btn_cam", {EventKind::Enter, EventKind::Exit, EventKind::Click}},
      {"btn_pause", {EventKind::Enter, EventKind::Exit, EventKind::Click}},
  };
  // Stringising the suffix gives the node name, so 4_a becomes "image_btn_4_a". A row added to the
  // table is covered here without further edits, but it raises the total expected below by three.
  static const char* const kButtons[] = {
#define MAV_BUTTON_NAME(suffix, scene, angle, keeps) "image_btn_" #suffix,
      MAV_MENU_BUTTONS(MAV_BUTTON_NAME)
#undef MAV_BUTTON_NAME
  };
  for (const char* b : kButtons)
    all.push_back({b, {EventKind::Enter, EventKind::Exit, EventKind::Click}});
  return all;
}

TEST(Wiring, BindsTwoHundredAndTwoHandlersOnTheirElements) {
  World w;
  w.start();
  const std::vector<Wired> wired = wired_elements();
  size_t total = 0;
  std::map<std::string, size_t> expected;
  for (const Wired& e : wired) {
    SCOPED_TRACE(e.element);
    const engine::Node& n = w.node(e.element);
    // The count catches a handler bound twice for one kind, which the has_binding checks below
    // would let through.
    EXPECT_EQ(n.binding_count(), e.kinds.size());
    for (EventKind k : {EventKind::Enter, EventKind::Exit, EventKind::Down, EventKind::Up,
                        EventKind::Click, EventKind::Drag}) {
      const bool want = std::find(e.kinds.begin(), e.kinds.end(), k) != e.kinds.end();
      EXPECT_EQ(n.has_binding(k), want) << static_cast<int>(k);
    }
    total += e.kinds.size();
    expected[e.element] = e.kinds.size();
  }
  // 40 from the hand-written rows plus 54 menu buttons with three kinds each: 40 + 162 = 202.
  EXPECT_EQ(total, 202u);
  // Nothing else carries a binding: the progress bar, the unhandled button, the scroll bar.
  for (const RefInfo& ref : scene_refs()) {
    engine::Node* n = w.scene().node(ref.name);
    // References that have no node are skipped, as are the elements already checked above.
    if (n == nullptr || expected.count(std::string(ref.name)) != 0) continue;
    EXPECT_EQ(n->binding_count(), 0u) << ref.name;
  }
}

TEST(Wiring, EachMenuButtonCallsItsOwnHandlers) {
  World w;
  w.start();
  static const char* const kSuffixes[] = {
#define MAV_BUTTON_SUFFIX(suffix, scene, angle, keeps) #suffix,
      MAV_MENU_BUTTONS(MAV_BUTTON_SUFFIX)
#undef MAV_BUTTON_SUFFIX
  };
  for (const std::string suffix : kSuffixes) {
    SCOPED_TRACE(suffix);
    engine::Node& button = w.node("image_btn_" + suffix);
    // Hovering leaves a white, lit button alone, so each button is put at the idle grey first.
    button.set_color({0.5f, 0.5f, 0.5f, 1});
    button.fire(EventKind::Enter, {});
    EXPECT_TRUE(test::color_is(w, "image_btn_" + suffix, {0.75f, 0.75f, 0.75f, 1}));
    button.fire(EventKind::Exit, {});
    EXPECT_TRUE(test::color_is(w, "image_btn_" + suffix, {0.5f, 0.5f, 0.5f, 1}));
    w.log.clear();
    // A delta of 0 fails menu_click's 0.1 threshold, so no scene change carries over into the next
    // suffix.
    w.c().delta = 0;  // the click only logs
    button.fire(EventKind::Click, {});
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "btn_" + suffix);
  }
}

TEST(Wiring, BindingTheSceneMadeStaysFirst) {
  World w;
  engine::Node& button = w.node("image_btn_4_a");
  button.set_color({0.5f, 0.5f, 0.5f, 1});
  std::vector<platform::Color> seen;
  // This has to be added before start(), since the test is about the order of bindings on one
  // node.
  button.add_binding(EventKind::Enter,
                     [&](const platform::PointerEvent&) { seen.push_back(button.color()); });
  w.start();
  // One binding from the test plus Enter, Exit and Click from start-up.
  EXPECT_EQ(button.binding_count(), 4u);
  button.fire(EventKind::Enter, {});
  ASSERT_EQ(seen.size(), 1u);
  // The scene's binding saw the button before the system's hover lightened it.
  EXPECT_TRUE(platform::colors_equal(seen[0], {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(test::color_is(w, "image_btn_4_a", {0.75f, 0.75f, 0.75f, 1}));
}

TEST(Wiring, ElementWithoutARowCallsNothing) {
  World w;
  w.start();
  // Above the 0.1 threshold, so a click that did reach a menu handler would go on to request a
  // scene instead of stopping after the log line.
  w.c().delta = 1;
  for (const char* name : {"image_btn_9_5_c", "timeSlider"}) {
    SCOPED_TRACE(name);
    engine::Node& n = w.node(name);
    const platform::Color before = n.color();
    for (EventKind k : {EventKind::Enter, EventKind::Exit, EventKind::Click}) n.fire(k, {});
    EXPECT_TRUE(platform::colors_equal(n.color(), before));
  }
  // The log is not cleared after start(), so this also requires start-up itself to log nothing.
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(w.c().scene_number, 9999);
}

}  // namespace
}  // namespace mav
