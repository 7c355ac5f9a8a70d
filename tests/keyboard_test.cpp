/*
 * Feeds key events to a running world and checks what the controller makes of them over the
 * following frames. The scene keys act on release after a short press and scrub while held longer,
 * whereas the command keys act as they go down. Events are put in before a frame and take effect
 * in it, so each test alternates between the two. Frame times such as 0.125 and 0.25 are exact in
 * binary, which lets the tests hit the 0.5 s limit and compare logged hold times as text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using platform::Key;
using test::request_scene;
using test::World;

// Changes the key's state; the controller reacts in the next frame.
void press(World& w, Key key) { w.rt->input().key_event(key, true); }
void let_go(World& w, Key key) { w.rt->input().key_event(key, false); }

// A started world in the given scene, past the debounce of its scene change.
void enter(World& w, int scene) {
  w.start();
  request_scene(w, scene);
  w.frames(10);
}

// The frame that sees the press starts the hold at 0, so the two frames after it make 0.125 +
// 0.125 = 0.25 s, the time logged. From scene 20, D and Right lead to 40, A and Left to 10.
TEST(SceneKeys, ATapRunsTheSceneCommandAndLeavesTheSoundAlone) {
  struct Case {
    Key key;
    int want_scene;
  };
  const std::vector<Case> cases = {{Key::D, 40}, {Key::Right, 40}, {Key::A, 10}, {Key::Left, 10}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.key));
    World w;
    enter(w, 20);
    auto& c = w.c();
    // A volume other than 1 shows whether a tap wrongly sets the sound to full.
    w.backend.listener().set_volume(0.7f);

    press(w, k.key);
    w.frame(0.125f);
    // The sum is 1 when just one of the two directions is marked as held.
    EXPECT_EQ(c.hayaokuri_flag + c.makimodoshi_flag, 1);
    w.frame(0.125f);
    let_go(w, k.key);
    w.frame(0.125f);

    EXPECT_EQ(c.scene_number, k.want_scene);
    EXPECT_EQ(c.hayaokuri_flag, 0);
    EXPECT_EQ(c.makimodoshi_flag, 0);
    EXPECT_EQ(c.delta_key, 0);
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ(w.log.back(), "0.25");
    EXPECT_FLOAT_EQ(w.backend.listener().volume(), 0.7f);
  }
}

TEST(SceneKeys, AHoldMutesAndItsReleaseRestoresTheSoundWithoutACommand) {
  World w;
  enter(w, 40);
  auto& c = w.c();
  press(w, Key::D);
  w.frame(0.25f);
  w.frame(0.25f);
  w.frame(0.25f);  // held 0.5 s: not yet stepping
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 1);
  const double before = w.player("mPlayer_a").time();
  w.frame(0.25f);  // 0.75 s
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 0);
  // The frame plays 0.25 s at normal speed and the hold adds its 0.9 s step on top.
  EXPECT_NEAR(w.player("mPlayer_a").time(), before + 0.25 + 0.9, 1e-9);
  // Made visible so that the reset of the bar on release has something to change.
  w.node("Text_C").set_color({1, 1, 1, 1});
  let_go(w, Key::D);
  w.frame(0.25f);

  EXPECT_EQ(w.log.back(), "1");
  EXPECT_EQ(c.scene_number, 40);
  EXPECT_EQ(c.hayaokuri_flag, 0);
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 1);
  EXPECT_TRUE(test::color_is(w, "Text_C", {0.5f, 0.5f, 0.5f, 0}));  // the bar was reset
}

// The scene change clears the flag while the key is still physically down. Until another press
// arrives the new scene plays normally, and the mute lasts as long as the key does.
TEST(SceneKeys, AHoldClearedByASceneChangeWaitsForTheNextPress) {
  World w;
  enter(w, 40);
  auto& c = w.c();
  press(w, Key::D);
  w.frames(4, 0.25f);
  EXPECT_EQ(c.hayaokuri_flag, 1);
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 0);

  request_scene(w, 50);
  EXPECT_EQ(c.hayaokuri_flag, 0);
  const double before = w.player("VideoPlayer_5").time();
  w.frames(4, 0.25f);
  EXPECT_NEAR(w.player("VideoPlayer_5").time(), before + 1, 1e-9);  // normal speed
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 0);                // still muted until the release

  // The press of another key makes the controller look at the held keys again, so D starts a new
  // hold from 0.
  w.rt->input().other_key_down();  // some other key, D still held
  w.frame(0.25f);
  EXPECT_EQ(c.hayaokuri_flag, 1);
  EXPECT_EQ(c.delta_key, 0);
  w.frames(3, 0.25f);
  // Four more frames play 1 s, making 2 since the scene change. The hold reaches 0.75 s in the
  // last one, which adds a single step of 0.9.
  EXPECT_NEAR(w.player("VideoPlayer_5").time(), before + 2 + 0.9, 1e-9);  // stepping again

  let_go(w, Key::D);
  w.frame(0.25f);
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 1);
  EXPECT_EQ(c.scene_number, 50);
}

TEST(SceneKeys, APressOfAnythingElseRestartsTheHold) {
  World w;
  enter(w, 40);
  auto& c = w.c();
  press(w, Key::D);
  w.frames(4, 0.25f);  // stepping at 0.75 s
  // The pointer press sets the hold back from 0.75 s to 0, though D was never let go.
  w.rt->pointer_press();
  w.frame(0.25f);
  EXPECT_EQ(c.delta_key, 0);
  const double before = w.player("mPlayer_a").time();
  w.frames(2, 0.25f);  // 0.5 s again: no step
  EXPECT_NEAR(w.player("mPlayer_a").time(), before + 0.5, 1e-9);
  // Let go now and it counts as a tap, but the sound the hold muted comes back.
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 0);
  w.rt->pointer_release();
  let_go(w, Key::D);
  // A frame of no duration keeps the hold at exactly 0.5 s, still short enough for a tap. The
  // volume must return all the same, as the mute dates from before the restart.
  w.frame(0);
  EXPECT_FLOAT_EQ(w.backend.listener().volume(), 1);
}

TEST(CommandKeys, ActOncePerPress) {
  struct Case {
    Key key;
    std::function<bool(World&)> acted;
  };
  // Scene 40 is entered at angle 1, so 2 means the key moved on by one angle.
  auto angle_2 = [](World& w) { return w.c().angle_number == 2; };
  auto paused = [](World& w) { return w.c().psuse_flag == 1; };
  const std::vector<Case> cases = {
      {Key::W, angle_2},
      {Key::Up, angle_2},
      {Key::S, paused},
      {Key::Down, paused},
      {Key::C, [](World& w) { return w.c().config_flag == 1; }},
      {Key::F, [](World& w) { return w.screen().full_screen(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.key));
    World w;
    enter(w, 40);
    press(w, k.key);
    w.frame();
    EXPECT_TRUE(k.acted(w));
    w.frames(20);  // held: no repeat that would undo it
    EXPECT_TRUE(k.acted(w));
    // The release is checked too: unlike a scene key, a command key must do nothing when it comes
    // up.
    let_go(w, k.key);
    w.frame();
    EXPECT_TRUE(k.acted(w));
  }
}

TEST(CommandKeys, PErasesTheStoreButNotTheValuesInMemory) {
  World w;
  enter(w, 40);
  // Entering the scene has stored its mark, so there is something for P to erase. The matching
  // flag in the controller must survive.
  ASSERT_EQ(w.store.get_int("Data_40", 0), 1);
  press(w, Key::P);
  w.frame();
  EXPECT_TRUE(w.store.values().empty());
  EXPECT_EQ(w.c().Panel_over_4_flag, 1);
}

// Both keys go down before the same frame. A starts its hold and W is dropped, which leaves the
// angle at 1.
TEST(CommandKeys, ASceneKeyGoingDownInTheSameFrameTakesPrecedence) {
  World w;
  enter(w, 40);
  press(w, Key::A);
  press(w, Key::W);
  w.frame();
  EXPECT_EQ(w.c().angle_number, 1);
  EXPECT_EQ(w.c().makimodoshi_flag, 1);
}

}  // namespace
}  // namespace mav
