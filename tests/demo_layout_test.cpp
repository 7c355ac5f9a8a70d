/*
 * Checks the time and speed texts of the playback bar, first as plain functions and then in the
 * demo scene run on the simulated backend. Demo loads the scene file, builds a Runtime from it and
 * starts it; the tests then request scenes, press keys or fire clicks, and step frames of a 60th
 * of a second before reading the nodes. Nothing moves between those steps, so frame counts stand
 * for exact times.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/sim_media.h"
#include "engine/playback_time.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "support/demo_scene.h"

namespace mav::engine {
namespace {

TEST(PlaybackTimeText, MinutesAndSecondsOfTheTimeAndTheLength) {
  struct Case {
    double time, length;
    const char* text;
  };
  // The time is held between 0 and the length and cut to whole seconds, so 10.99 gives 0:10 and 20
  // of 14 gives 0:14. A length of 13.97 still reads 0:14, and one of 0 or less gives no text.
  // Hours appear when needed: 3725 s is 1:02:05.
  const Case cases[] = {
      {0, 14, "0:00 / 0:14"},
      {10.99, 14, "0:10 / 0:14"},
      {14, 14, "0:14 / 0:14"},
      {-0.5, 14, "0:00 / 0:14"},
      {20, 14, "0:14 / 0:14"},
      {13.5, 13.97, "0:13 / 0:14"},
      {61, 75, "1:01 / 1:15"},
      {3725, 7200, "1:02:05 / 2:00:00"},
      {3, 0, ""},
      {3, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(playback_time_text(c.time, c.length), c.text);
  }
  // The speed is the step divided by the frame time: 0.9 s in a 60th of a second is 54 times. The
  // sign picks the arrows, and a zero step or frame time gives no text.
  EXPECT_EQ(scrub_speed_text(0.9, 1.0 / 60), "\u25b6\u25b6 54\u00d7");
  EXPECT_EQ(scrub_speed_text(-0.9, 1.0 / 60), "\u25c0\u25c0 54\u00d7");
  EXPECT_EQ(scrub_speed_text(0, 1.0 / 60), "");
  EXPECT_EQ(scrub_speed_text(1, 0), "");
}

// The bundled demo scene on the simulated engine.
struct Demo {
  // Members are destroyed in reverse order, so rt goes before the backend, store and log it was
  // given.
  sim::SimBackend backend;
  MemoryStore store;
  SinkLog log{[](std::string_view) {}};
  std::unique_ptr<LoadedScene> loaded;
  std::unique_ptr<Runtime> rt;

  Demo() {
    LoadResult r = load_scene_file(test::demo_scene_path(), backend);
    EXPECT_TRUE(r.loaded) << (r.errors.empty() ? "" : r.errors.front());
    // A constructor cannot use ASSERT_TRUE, so a failed load leaves rt null; check rt before
    // calling the helpers, which dereference it.
    if (!r.loaded) return;
    loaded = std::move(r.loaded);
    rt = std::make_unique<Runtime>(backend, std::move(loaded->scene), store, log);
    install_scene(*loaded, *rt);
    rt->start();
  }
  NewBehaviourScript& c() { return rt->controller(); }
  // The name must exist in the scene, as the pointer is dereferenced unchecked.
  Node& node(const std::string& name) { return *rt->scene().node(name); }
  void frames(int n) {
    for (int k = 0; k < n; ++k) rt->frame(1.0f / 60);
  }
  void request(int scene) {
    c().order_scene_number = scene;
    c().ChangeScene();
    frames(12);  // past the command debounce
  }
};

TEST(DemoLayout, TheBarShowsTheTimeOfThePlayerItFollowsAndTheSpeedWhileScrubbing) {
  Demo d;
  ASSERT_TRUE(d.rt);
  Node& time = d.node("Text_time");
  Node& speed = d.node("Text_speed");
  d.frames(1);
  EXPECT_EQ(time.text(), "") << "the logo's bar follows a player without a clip";
  d.request(1);
  EXPECT_EQ(time.text(), "") << "the room shows no time";
  d.request(40);
  d.rt->scene().player("mPlayer_a")->set_time(10.2);
  d.frames(1);
  EXPECT_EQ(time.text(), "0:10 / 0:14");
  EXPECT_EQ(speed.text(), "");

  // Holding D: nothing shows for the first half second, then the first stage's speed, until
  // the picture is too near its end to be moved; released, nothing.
  d.rt->scene().player("mPlayer_a")->set_time(0);
  d.frames(1);
  d.rt->input().key_event(platform::Key::D, true);
  std::vector<std::string> seen;
  // 50 frames cover the whole course: about 30 for the half second, then some 15 steps of 0.9 s to
  // use up the 14 s clip. Only changes of text are kept, so seen holds their order, not their
  // duration.
  for (int k = 0; k < 50; ++k) {
    d.frames(1);
    if (seen.empty() || seen.back() != speed.text()) seen.push_back(speed.text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "\u25b6\u25b6 54\u00d7", ""}));
  d.rt->input().key_event(platform::Key::D, false);
  d.frames(2);
  EXPECT_EQ(speed.text(), "");
}

// Every angle button that takes the pointer leads to a picture: clicked from the room, the view
// on top shows a player that holds a clip. The others have no size and take no pointer.
TEST(DemoLayout, NoMenuButtonLeadsToABlackPicture) {
  std::vector<std::string> buttons;
  {
    Demo d;
    ASSERT_TRUE(d.rt);
    for (const Node* n : d.rt->scene().draw_order()) {
      if (n->name().rfind("image_btn_", 0) != 0 || n->kind() != NodeKind::Image) continue;
      if (n->hit()) {
        EXPECT_GT(n->size().x, 0) << n->name();
        // Copied as a string, since the name is used after this Demo is gone.
        buttons.push_back(n->name());
      } else {
        EXPECT_EQ(n->size().x, 0) << n->name() << " is drawn but takes no pointer";
      }
    }
  }
  EXPECT_EQ(buttons.size(), 26u);
  for (const std::string& b : buttons) {
    SCOPED_TRACE(b);
    Demo d;
    d.request(1);
    d.node(b).fire(platform::EventKind::Click, {});
    d.frames(2);
    // Still in the room after the click: allowed for image_btn_0_a alone.
    if (d.node("Image_s0_room").active_in_hierarchy()) {
      EXPECT_EQ(b, "image_btn_0_a");
      continue;
    }
    const Node* shown = nullptr;
    for (const Node* n : d.rt->scene().draw_order()) {
      // Later nodes are drawn over earlier ones, so the last match is the view on top.
      if (n->kind() == NodeKind::View && n->enabled() && n->active_in_hierarchy()) shown = n;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->player()->frame_count(), 0u) << shown->name() << " shows no clip";
  }
}

}  // namespace
}  // namespace mav::engine
