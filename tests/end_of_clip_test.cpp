/*
 * Ends movie clips in a test World and checks what follows: a log line from the handler, then
 * perhaps a move to another scene. Some tests force the end with reach_end or call the controller
 * directly; others give clips short lengths and let frames run until they finish. Both steps
 * depend on the controller's delta, the time since the last accepted end or command, which an
 * accepted end sets back to 0. A test that wants an end to count therefore raises delta or runs
 * enough frames first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checks.h"
#include "support/world.h"

namespace mav {
namespace {

using test::request_angle;
using test::request_scene;
using test::World;
using test::WorldOptions;

TEST(EndOfClip, EveryPlayerReportsToItsOwnHandler) {
  World w;
  w.start();
  const std::vector<std::pair<std::string, std::string>> players = {
      {"mPlayer_a", "a"},   {"mPlayer_b", "b"},   {"mPlayer_c", "c"},   {"mPlayer_d", "d"},
      {"mPlayer_a2", "a2"}, {"mPlayer_b2", "b2"}, {"mPlayer_c2", "c2"}, {"mPlayer_d2", "d2"},
  };
  // All players share one World, so what the previous end left behind is cleared here: delta goes
  // back above the cool-down, or this end would be dropped, and the log is emptied so that its
  // only line is this player's.
  auto check = [&](const std::string& player, const std::string& suffix) {
    SCOPED_TRACE(player);
    w.player(player).set_clip(w.scene().movie_clip("movie_4_a"));
    w.c().delta = 1;
    w.log.clear();
    w.player(player).reach_end();
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "動画終了" + suffix);
  };
  for (const auto& [player, suffix] : players) check(player, suffix);
  // The number is the suffix too: VideoPlayer_7 must log 動画終了7, so a handler wired to the wrong
  // player shows up.
  for (int k = 0; k <= 13; ++k) check("VideoPlayer_" + std::to_string(k), std::to_string(k));
}

TEST(EndOfClip, SuccessorOfEachScene) {
  struct Case {
    int playing;
    int next;         // 0 with moves false: no successor
    bool with_angle;  // the request also asks for angle 1
    bool moves;
  };
  // The first scene of a family is not returned to: 40 and 42 both lead to 43, and 43 leads to 42,
  // so the loop runs 40, 43, 42, 43.
  const std::vector<Case> cases = {
      {9999, 0, true, true},   {0, 1, true, true},      {10, 1, true, true},
      {130, 1, true, true},    {20, 40, true, true},    {40, 43, false, true},
      {42, 43, false, true},   {43, 42, false, true},   {50, 60, true, true},
      {60, 63, false, true},   {62, 63, false, true},   {63, 62, false, true},
      {70, 80, true, true},    {80, 83, false, true},   {82, 83, false, true},
      {83, 82, false, true},   {90, 95, true, true},    {95, 98, false, true},
      {97, 98, false, true},   {98, 97, false, true},   {100, 110, true, true},
      {110, 113, false, true}, {112, 113, false, true}, {113, 112, false, true},
      {120, 125, true, true},  {125, 128, false, true}, {127, 128, false, true},
      {128, 127, false, true}, {1, 0, false, false},    {41, 0, false, false},
      {25, 0, false, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.playing);
    World w;
    w.start();
    auto& c = w.c();
    c.scene_number = tc.playing;
    // 555 and 7 are markers that no row expects as a result, so finding them afterwards proves
    // that the request was left alone. Scene 40, for example, must ask for 43 but keep angle 7.
    c.order_scene_number = 555;
    c.order_angle_number = 7;
    c.delta = 1;
    c.FinishPlayingVideo();
    EXPECT_EQ(c.order_scene_number, tc.moves ? tc.next : 555);
    EXPECT_EQ(c.order_angle_number, tc.with_angle ? 1 : 7);
    EXPECT_EQ(c.scene_number, tc.moves ? tc.next : tc.playing);
    // The cool-down restarts even where the scene has no successor.
    EXPECT_EQ(c.delta, 0);
  }
}

// There are two thresholds: below 0.1 the end is ignored and delta keeps its value; from 0.1 it is
// logged and delta restarts; only from 0.2 does the scene move as well.
TEST(EndOfClip, CoolDownsDropEarlyNotifications) {
  struct Case {
    float delta;
    bool logged;
    bool moves;
    float delta_after;
  };
  const std::vector<Case> cases = {
      {0, false, false, 0},    {0.05f, false, false, 0.05f},
      {0.1f, true, false, 0},  // a float 0.1 lies just above the double 0.1
      {0.15f, true, false, 0}, {0.19f, true, false, 0},
      {0.2f, true, true, 0},   {0.25f, true, true, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.delta);
    World w;
    w.start();
    w.c().delta = tc.delta;
    w.player("mPlayer_a").reach_end();  // the logo ends
    EXPECT_EQ(w.log.size(), tc.logged ? 1u : 0u);
    EXPECT_EQ(w.c().scene_number, tc.moves ? 0 : 9999);
    EXPECT_EQ(w.c().delta, tc.delta_after);
  }
}

TEST(EndOfClip, FourPlayersEndingTogetherMakeOneChange) {
  World w;
  w.start();
  request_scene(w, 110);
  w.player("mPlayer_d").set_clip(w.scene().movie_clip("movie_11_a"));
  // Half a second at 60 frames a second takes delta past both thresholds. The first end then sets
  // it to 0, which drops the other three.
  w.frames(30);
  w.log.clear();
  for (const char* p : {"mPlayer_a", "mPlayer_b", "mPlayer_c", "mPlayer_d"}) {
    w.player(p).reach_end();
  }
  EXPECT_EQ(w.c().scene_number, 113);
  EXPECT_EQ(w.log, std::vector<std::string>{"動画終了a"});
}

TEST(EndOfClip, LogoOpeningRoomRunByThemselves) {
  WorldOptions options;
  options.clip_lengths = {{"movie_logo", 1.0}, {"clip_VideoPlayer_0", 1.0}};
  World w(options);
  w.start();
  // One frame more than the 60 that a clip of 1.0 s lasts.
  w.frames(61);
  EXPECT_EQ(w.c().scene_number, 0);
  EXPECT_TRUE(w.player("VideoPlayer_0").is_playing());
  w.frames(61);
  EXPECT_EQ(w.c().scene_number, 1);
  w.frames(600);
  EXPECT_EQ(w.c().scene_number, 1) << "the room waits for the viewer";
  EXPECT_EQ(w.log, (std::vector<std::string>{"動画終了a", "動画終了0"}));
  EXPECT_EQ(w.store.get_int("Data_0", 0), 1);
  EXPECT_EQ(w.store.get_int("Data_1", 0), 1);
}

// The view holds the names of the enabled images joined by spaces, so a second image left on would
// make the comparison fail.
struct Step {
  int scene, angle;
  std::string view;
  std::string voice;
};

// Runs frames and records each scene the flow enters, until `count` scenes were entered.
std::vector<Step> run_flow(World& w, size_t count, int angle_in_40) {
  std::vector<Step> steps;
  int last = w.c().scene_number;
  // The bound stops a flow that never moves on; the caller then sees too few steps.
  for (int k = 0; k < 100000 && steps.size() < count; ++k) {
    w.frame();
    if (w.c().scene_number == last) continue;
    last = w.c().scene_number;
    // Asked for before the step is recorded, so the entry for 40 already shows the requested
    // angle.
    if (last == 40) request_angle(w, angle_in_40);
    std::string view;
    for (const char* v : {"RawImage_a", "RawImage_b", "RawImage_c", "RawImage_d", "RawImage_a2",
                          "RawImage_b2", "RawImage_c2", "RawImage_d2", "RawImage_2"}) {
      if (w.node(v).enabled()) view += (view.empty() ? "" : " ") + std::string(v);
    }
    steps.push_back({last, w.c().angle_number, view, test::sound_clip_of(w, 0)});
  }
  return steps;
}

// Angle 2 becomes 6 in scene 43 and 2 again in 42: the second set of views lies four angles
// higher.
TEST(EndOfClip, FamilyLoopsItsVariantsCarryingTheAngle) {
  WorldOptions options;
  options.clip_lengths = {{"clip_VideoPlayer_2", 1.0},
                          {"movie_4_a", 2.0},
                          {"movie_4_b", 2.0},
                          {"movie_4_a2", 2.0},
                          {"movie_4_b2", 2.0}};
  World w(options);
  w.start();
  request_scene(w, 20);
  const std::vector<Step> steps = run_flow(w, 6, 2);
  const std::vector<Step> expected = {
      {40, 2, "RawImage_b", "sound_4_CV"},  {43, 6, "RawImage_b2", "sound_4_CV3"},
      {42, 2, "RawImage_b", "sound_4_CV2"}, {43, 6, "RawImage_b2", "sound_4_CV3"},
      {42, 2, "RawImage_b", "sound_4_CV2"}, {43, 6, "RawImage_b2", "sound_4_CV3"},
  };
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(steps[k].scene, expected[k].scene);
    EXPECT_EQ(steps[k].angle, expected[k].angle);
    EXPECT_EQ(steps[k].view, expected[k].view);
    EXPECT_EQ(steps[k].voice, expected[k].voice);
  }
  // Both players of a set end in the same frame, yet each pass logs one line.
  EXPECT_EQ(w.log, (std::vector<std::string>{"動画終了2", "動画終了a", "動画終了a2", "動画終了a",
                                             "動画終了a2", "動画終了a"}));
  EXPECT_EQ(w.c().order_angle_number, 0);
}

TEST(EndOfClip, FamilyNinetyFiveAlternatesItsVoices) {
  WorldOptions options;
  options.clip_lengths = {{"movie_9_a2", 1.5}, {"movie_9_b2", 1.5}};
  World w(options);
  w.start();
  request_scene(w, 95);
  std::vector<int> scenes;
  std::vector<std::string> voices;
  for (int k = 0; k < 5; ++k) {
    const int before = w.c().scene_number;
    // 200 frames leave room for a 1.5 s clip, which takes 90. If nothing changes, the old scene is
    // recorded again and the lists differ.
    for (int f = 0; f < 200 && w.c().scene_number == before; ++f) w.frame();
    scenes.push_back(w.c().scene_number);
    voices.push_back(test::sound_clip_of(w, 0));
  }
  EXPECT_EQ(scenes, (std::vector<int>{98, 97, 98, 97, 98}));
  EXPECT_EQ(voices, (std::vector<std::string>{"sound_9_5_CV", "sound_9_5_CV2", "sound_9_5_CV",
                                              "sound_9_5_CV2", "sound_9_5_CV"}));
}

TEST(EndOfClip, ClipEndingJustAfterACommandWaitsForTheNextPass) {
  WorldOptions options;
  options.clip_lengths = {{"movie_4_a", 2.0}, {"movie_4_b", 2.0}};
  World w(options);
  w.start();
  request_scene(w, 40);
  w.frames(111);    // 1.85 s in
  w.c().delta = 0;  // the viewer's command
  // The clip ends at frame 120, nine frames after the command, with delta near 0.15: enough to
  // log, too little to move. Delta restarts there, and the next pass ends about 2 s later, well
  // past 0.2.
  w.frames(10);     // the pass ends some 0.15 s later
  EXPECT_EQ(w.c().scene_number, 40);
  EXPECT_EQ(w.log, std::vector<std::string>{"動画終了a"});
  EXPECT_LT(w.c().delta, 0.1f);
  w.frames(120);
  EXPECT_EQ(w.c().scene_number, 43);
}

TEST(EndOfClip, EndInTheRoomOnlyRestartsTheCoolDown) {
  World w;
  w.start();
  request_scene(w, 1);
  w.c().delta = 1;
  // Called directly, so no clip has to play in the room. Scene 1 has no successor, which leaves
  // the log line and the reset as the only effects checked.
  w.c().FinishPlayingVideo_5(w.player("VideoPlayer_5"));
  EXPECT_EQ(w.c().scene_number, 1);
  EXPECT_EQ(w.c().delta, 0);
  EXPECT_EQ(w.log, std::vector<std::string>{"動画終了5"});
}

}  // namespace
}  // namespace mav
