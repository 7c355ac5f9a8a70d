// The bundled production in a real window, as a viewer uses it: scripted runs on a display of the
// test's own, with the real decoders and OpenAL's null output, judged by the pixels and frame
// codes of their screenshots.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "demo/media_writer.h"
#include "support/desktop/process.h"
#include "support/desktop/screenshot.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

using test::dumps;
using test::near;
using test::Shot;

// From the launch to the room: the logo, the opening, its end.
constexpr const char* kToTheRoom =
    "wait 4.1\n"
    "frames 5\n"
    "end VideoPlayer_0\n"
    "frames 30\n";
// The "A" button of scene 20's row, on the menu as it stands in the room.
constexpr const char* kClickSceneTwenty = "click 1120 773\nframes 30\n";

class DemoInAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.started()) GTEST_SKIP() << display_.why_not();
  }

  // Runs the script in the window (or headless), with more arguments; its dumps.
  std::vector<nlohmann::json> run(const std::string& name, const std::string& script,
                                  std::vector<std::string> args = {}) {
    const std::string path = dir_.file(name + ".mavs");
    std::ofstream(path) << script;
    std::vector<std::string> argv = {test::mav_binary(), "--script", path};
    argv.insert(argv.end(), args.begin(), args.end());
    const test::RunResult r =
        test::run_program(argv, {{"DISPLAY", display_.display()}, {"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(r.status, 0) << r.err;
    return dumps(r.out);
  }
  std::string file(const std::string& name) const { return dir_.file(name); }
  Shot shot(const std::string& name) const { return Shot::load(dir_.file(name)); }

 private:
  test::VirtualDisplay display_;
  test::TempDir dir_;
};

TEST_F(DemoInAWindow, SceneTwentyLeadsIntoItsFamilyAndTheCamerasAndScrubbingShowAtOnce) {
  const std::string script = std::string(kToTheRoom) + kClickSceneTwenty +
                             "dump scene_number VideoPlayer_2.frame\n"
                             "screenshot " +
                             file("s20.png") +
                             "\n"
                             "end VideoPlayer_2\n"
                             "frames 20\n"
                             "dump scene_number mPlayer_a.frame\n"
                             "screenshot " +
                             file("a.png") +
                             "\n"
                             "tap W\n"
                             "dump angle_number mPlayer_a.frame mPlayer_b.frame\n"
                             "screenshot " +
                             file("b.png") +
                             "\n"
                             "key down D\n"
                             "wait 0.6\n"
                             "dump mPlayer_b.frame\n"
                             "screenshot " +
                             file("ff1.png") +
                             "\n"
                             "frames 1\n"
                             "dump mPlayer_b.frame\n"
                             "screenshot " +
                             file("ff2.png") +
                             "\n"
                             "key up D\n"
                             "frames 2\n"
                             "end mPlayer_a\n"
                             "frames 20\n"
                             "dump scene_number\n"
                             "end mPlayer_a2\n"
                             "frames 20\n"
                             "dump scene_number\n";
  const auto d = run("flow", script);
  ASSERT_EQ(d.size(), 7u);

  // The menu's click plays scene 20 on its single player.
  EXPECT_EQ(d[0]["scene_number"], 20);
  const Shot s20 = shot("s20.png");
  EXPECT_EQ(s20.frame_code(1080), d[0]["VideoPlayer_2.frame"].get<int>());
  EXPECT_TRUE(near(s20.at(20, 540), demo::colour_for("single_2")));

  // Its end leads into scene 40, camera A.
  EXPECT_EQ(d[1]["scene_number"], 40);
  const Shot a = shot("a.png");
  EXPECT_EQ(a.frame_code(1080), d[1]["mPlayer_a.frame"].get<int>());
  EXPECT_TRUE(near(a.at(20, 540), demo::colour_for("movie_4_a")));

  // W: camera B on the next frame, at the frame camera A is at.
  EXPECT_EQ(d[2]["angle_number"], 2);
  EXPECT_EQ(d[2]["mPlayer_a.frame"], d[2]["mPlayer_b.frame"]);
  const Shot b = shot("b.png");
  EXPECT_TRUE(near(b.at(20, 540), demo::colour_for("movie_4_b")));
  EXPECT_EQ(b.frame_code(1080), d[2]["mPlayer_b.frame"].get<int>());

  // Held D: each frame moves the picture 0.9 s (27 frames of the clip) on top of its own half
  // frame, and the bar shows its scrubbing look: the fill white, the speed in the middle.
  const Shot ff1 = shot("ff1.png"), ff2 = shot("ff2.png");
  EXPECT_EQ(ff1.frame_code(1080), d[3]["mPlayer_b.frame"].get<int>());
  EXPECT_EQ(ff2.frame_code(1080), d[4]["mPlayer_b.frame"].get<int>());
  const int step = ff2.frame_code(1080) - ff1.frame_code(1080);
  EXPECT_TRUE(step == 27 || step == 28) << step;
  EXPECT_TRUE(near(ff2.at_scene(60, 50), {1, 1, 1}));
  EXPECT_GT(ff2.white_pixels(340, 250, 400, 90), 300) << "the speed is shown";
  EXPECT_LT(b.white_pixels(340, 250, 400, 90), ff2.white_pixels(340, 250, 400, 90) / 3);

  // The family: 40, then its second take 43, then back to 42.
  EXPECT_EQ(d[5]["scene_number"], 43);
  EXPECT_EQ(d[6]["scene_number"], 42);
}

TEST_F(DemoInAWindow, ASubtitleShowsInItsWindowAndTheSeekStripFillsToTheClick) {
  const std::string script = std::string(kToTheRoom) + kClickSceneTwenty +
                             "set VideoPlayer_2.time 17\nframes 3\n"
                             "screenshot " +
                             file("before.png") +
                             "\n"
                             "set VideoPlayer_2.time 19\nframes 3\n"
                             "screenshot " +
                             file("during.png") +
                             "\n"
                             "set VideoPlayer_2.time 26\nframes 3\n"
                             "screenshot " +
                             file("after.png") +
                             "\n"
                             "click 540 300\nframes 2\n"
                             "click 540 50\nframes 1\n"
                             "dump VideoPlayer_2.frame VideoPlayer_2.frame_count\n"
                             "screenshot " +
                             file("seek.png") + "\n";
  const auto d = run("seek", script);
  ASSERT_EQ(d.size(), 1u);

  // Scene 20's first line is on screen from 18 s to 25.3 s only, where subtitles sit.
  const auto subtitle = [](const Shot& s) { return s.white_pixels(40, 130, 1000, 48); };
  EXPECT_LT(subtitle(shot("before.png")), 20);
  EXPECT_GT(subtitle(shot("during.png")), 400);
  EXPECT_LT(subtitle(shot("after.png")), 20);

  // A click at the middle of the strip: the picture of half the clip, the fill up to the middle.
  const int frame = d[0]["VideoPlayer_2.frame"].get<int>();
  const int count = d[0]["VideoPlayer_2.frame_count"].get<int>();
  EXPECT_NEAR(frame, count / 2, 1);
  const Shot seek = shot("seek.png");
  EXPECT_EQ(seek.frame_code(1080), frame);
  auto light = [&](int x) {
    const demo::Rgb c = seek.at_scene(x, 50);
    return (c.r + c.g + c.b) / 3;
  };
  EXPECT_GT(light(520), light(560) + 0.1f) << "filled to the left of the middle only";
  EXPECT_NEAR(light(100), light(520), 0.05f);
  EXPECT_NEAR(light(600), light(1000), 0.05f);
}

TEST_F(DemoInAWindow, TheMusicSliderAndTheWatchedRowsAreAsLeftAfterARelaunch) {
  const std::string store = file("store.json");
  const std::string first = std::string(kToTheRoom) +
                            "tap C\nframes 5\n"
                            "pointer 480 460\npress\nframes 1\n"
                            "pointer 560 460\nframes 1\nrelease\nframes 2\n"
                            "click 845 845\nframes 30\n"
                            "dump Slider_BGM.value config_panel.active\n";
  const auto d1 = run("first", first, {"--store", store});
  ASSERT_EQ(d1.size(), 1u);
  EXPECT_NEAR(d1[0]["Slider_BGM.value"].get<double>(), 0.25, 0.01);
  EXPECT_EQ(d1[0]["config_panel.active"], false);

  const std::string second =
      "frames 2\n"
      "dump Slider_BGM.value Panel_over_0.active Panel_over_1.active\n"
      "tap C\nframes 3\n"
      "screenshot " +
      file("again.png") + "\n";
  const auto d2 = run("second", second, {"--store", store});
  ASSERT_EQ(d2.size(), 1u);
  EXPECT_NEAR(d2[0]["Slider_BGM.value"].get<double>(), 0.25, 0.01);
  EXPECT_EQ(d2[0]["Panel_over_0.active"], false) << "the room's row was watched";
  EXPECT_EQ(d2[0]["Panel_over_1.active"], true) << "scene 10's row was not";
  // The slider drawn at a quarter: its fill to the left of the knob, the track to the right.
  const Shot again = shot("again.png");
  const demo::Rgb fill = again.at_scene(500, 460), track = again.at_scene(700, 460);
  EXPECT_GT(fill.r, track.r + 0.2f);
}

// One script, headless and in the window: the same scenes and angles at every step.
TEST_F(DemoInAWindow, AScriptTellsTheSameStoryHeadlessAndInTheWindow) {
  const std::string script = std::string(kToTheRoom) + kClickSceneTwenty +
                             "dump scene_number angle_number\n"
                             "end VideoPlayer_2\nframes 20\n"
                             "dump scene_number angle_number\n"
                             "tap W\nframes 10\n"
                             "dump scene_number angle_number\n"
                             "tap W\nframes 10\n"
                             "dump scene_number angle_number\n"
                             "end mPlayer_a\nframes 20\n"
                             "dump scene_number angle_number\n"
                             "tap D\nframes 30\n"
                             "dump scene_number angle_number\n"
                             "tap A\nframes 30\n"
                             "dump scene_number angle_number\n"
                             "click 540 600\nframes 2\nclick 540 900\nframes 10\n"
                             "dump scene_number angle_number\n";
  const auto window = run("window", script);
  const auto headless = run("headless", script, {"--headless"});
  ASSERT_EQ(window.size(), 8u);
  EXPECT_EQ(window, headless);
  EXPECT_EQ(window[1]["scene_number"], 40);
}

}  // namespace
}  // namespace mav::desktop
