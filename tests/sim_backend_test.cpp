/*
 * Checks the simulated movie player and sound channel, and the input state that the engine reads
 * once per frame. Time moves only through advance, so results are exact without a real clock.
 * Reaching the end takes two steps: advance returns true, and the caller then calls notify_end to
 * run the handlers.
 */
#include <gtest/gtest.h>

#include "backends/sim/sim_media.h"
#include "engine/input_state.h"

namespace mav::sim {
namespace {

// 150 steps of 1/30 s make 5 s, so a 2 s clip ends at 2 and 4 s and is about 1 s into its third
// pass.
TEST(SimPlayer, LoopingWrapsAndNotifiesEveryPass) {
  SimMovieClip clip("c", 2.0, 30);
  SimPlayer p("p");
  int ends = 0;
  p.add_end_handler([&](platform::MoviePlayer&) { ++ends; });
  p.set_clip(&clip);
  p.set_looping(true);
  p.play();
  for (int k = 0; k < 5 * 30; ++k) {
    if (p.advance(1.0 / 30)) p.notify_end();
  }
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(p.is_playing());
  EXPECT_LT(p.time(), 2.0);
}

// The clip has 30 frames numbered from 0, so it rests on 29. The 2 s of steps after the end must
// not notify again.
TEST(SimPlayer, NotLoopingStopsOnTheLastFrameAndNotifiesOnce) {
  SimMovieClip clip("c", 1.0, 30);
  SimPlayer p("p");
  int ends = 0;
  p.add_end_handler([&](platform::MoviePlayer&) { ++ends; });
  p.set_clip(&clip);
  p.play();
  for (int k = 0; k < 90; ++k) {
    if (p.advance(1.0 / 30)) p.notify_end();
  }
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(p.is_playing());
  EXPECT_EQ(p.frame(), 29);
}

TEST(SimPlayer, WithoutAClipItNeverPlays) {
  SimPlayer p("p");
  p.play();
  p.advance(1);
  EXPECT_FALSE(p.is_playing());
  EXPECT_EQ(p.frame_count(), 0u);
  EXPECT_EQ(p.frame_rate(), 0.0f);
  EXPECT_EQ(p.time(), 0.0);
}

// 2.51 s at 30 frames per second is 75.3, cut to 75, with no advance needed.
TEST(SimPlayer, FrameFollowsTheTimeAtOnce) {
  SimMovieClip clip("c", 10.0, 30);
  SimPlayer p("p");
  p.set_clip(&clip);
  p.set_time(2.51);
  EXPECT_EQ(p.frame(), 75);
  p.set_time(99);  // past the end: held at the end
  EXPECT_DOUBLE_EQ(p.time(), 10.0);
}

TEST(SimSound, StopsPastTheEndOfItsClip) {
  SimSoundClip clip("s", 1.0);
  SimSound s;
  s.play();
  EXPECT_FALSE(s.is_playing()) << "a channel without a clip stays silent";
  s.set_clip(&clip);
  // Setting a clip does not start it, and the earlier play on the empty channel is not remembered.
  s.play();
  s.advance(0.6f);
  EXPECT_TRUE(s.is_playing());
  s.advance(0.6f);
  EXPECT_FALSE(s.is_playing());
}

// Events wait until begin_frame. The press edge lasts one frame, while held stays true until a
// release has been taken in.
TEST(InputState, ChangesTakeEffectInTheNextFrame) {
  engine::InputState in;
  in.key_event(platform::Key::D, true);
  EXPECT_FALSE(in.held(platform::Key::D));
  in.begin_frame();
  EXPECT_TRUE(in.held(platform::Key::D));
  EXPECT_TRUE(in.went_down(platform::Key::D));
  EXPECT_TRUE(in.any_went_down());
  in.begin_frame();
  EXPECT_TRUE(in.held(platform::Key::D));
  EXPECT_FALSE(in.went_down(platform::Key::D));
  EXPECT_FALSE(in.any_went_down());
  in.key_event(platform::Key::D, false);
  in.begin_frame();
  EXPECT_TRUE(in.released(platform::Key::D));
  EXPECT_FALSE(in.held(platform::Key::D));
}

// Both edges show in the same frame, so a tap shorter than a frame is not lost. The second
// begin_frame clears the edge of W, which leaves the pointer button as the cause of any_went_down.
TEST(InputState, APressAndReleaseBetweenFramesIsSeen) {
  engine::InputState in;
  in.key_event(platform::Key::W, true);
  in.key_event(platform::Key::W, false);
  in.begin_frame();
  EXPECT_TRUE(in.went_down(platform::Key::W));
  EXPECT_TRUE(in.released(platform::Key::W));
  in.pointer_button_down();
  in.begin_frame();
  EXPECT_TRUE(in.any_went_down());
}

}  // namespace
}  // namespace mav::sim
