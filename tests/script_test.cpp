/*
 * Feeds whole scripts as text to the parser and the runner, then checks exit codes, output, error
 * text and frame counts. ScriptRun::run parses the text, loads the demo scene, builds a Runtime on
 * simulated media and runs the commands. Dumps and log lines both land in out_ and errors in err_;
 * the fixture keeps these between runs, so a test that compares the output of several scripts has
 * to clear them itself. rt_ outlives the run, which lets a test read frames() and status() once
 * the script is over.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "backends/sim/sim_media.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/script.h"
#include "support/demo_scene.h"

namespace mav::engine {
namespace {

TEST(ScriptParser, EveryMalformedLineIsReportedWithItsNumber) {
  const char* text =
      "# a comment\n"
      "frames 2   # trailing comment\n"
      "jump 3\n"
      "frames\n"
      "key down X\n"
      "wait -1\n"
      "store text KEY 1\n"
      "click 10\n"
      "frames 1.5\n"
      "store int \xe5\xad\x97\xe5\xb9\x95 1\n"
      "store int bad\xffkey 1\n"
      "store float \xed\xa0\x80 1\n"
      "wait 1e300\n"
      "frametime 1e-300\n"
      "frametime 10\n"
      "wait 1000000010\n"
      "wait 1000000000\n";
  std::vector<std::string> errors;
  EXPECT_FALSE(parse_script(text, errors));
  const std::vector<std::string> expected = {"script:3: unknown command jump",
                                             "script:4: frames takes 1 argument",
                                             "script:5: unknown key X (see docs/scripting.md)",
                                             "script:6: wait needs seconds from 0",
                                             "script:7: store takes int or float",
                                             "script:8: click takes 2 arguments",
                                             "script:9: frames needs a count from 0",
                                             "script:11: store KEY must be UTF-8 text",
                                             "script:12: store KEY must be UTF-8 text",
                                             "script:13: wait needs at most 100000000 frames",
                                             "script:14: frametime needs seconds above 0",
                                             "script:16: wait needs at most 100000000 frames"};
  EXPECT_EQ(errors, expected);
}

class ScriptRun : public ::testing::Test {
 protected:
  // Gives 2 for a script that does not parse, the same code the runner gives for a line that
  // fails, and 99 when the scene file does not load, so a setup failure cannot pass for a script's
  // own result.
  int run(const std::string& text) {
    std::vector<std::string> errors;
    auto script = parse_script(text, errors);
    if (!script) {
      for (auto& e : errors) err_ << e << "\n";
      return 2;
    }
    auto r = load_scene_file(test::demo_scene_path(), backend_);
    if (!r.loaded) return 99;
    // The scene moves into the Runtime before install_scene, which needs the finished Runtime as
    // well as the loaded file. A further run in the same test replaces rt_ but goes on with the
    // same backend_ and store_.
    rt_ = std::make_unique<Runtime>(backend_, std::move(r.loaded->scene), store_, log_);
    install_scene(*r.loaded, *rt_);
    ScriptHooks hooks;
    return run_script(*script, *rt_, out_, err_, hooks);
  }

  // The order matters: log_ writes to out_, and rt_ is built on backend_, store_ and log_. Members
  // are destroyed in reverse, so rt_ has to stay last.
  sim::SimBackend backend_;
  MemoryStore store_;
  std::ostringstream out_, err_;
  SinkLog log_{[this](std::string_view l) { out_ << log_json_line(l) << "\n"; }};
  std::unique_ptr<Runtime> rt_;
};

// A float prints with up to 9 significant digits and a double with up to 17, so 0.83 becomes
// 0.829999983 and 0.1 becomes 0.10000000000000001. One second at 0.1 s per frame is 10 frames; set
// and dump add none.
TEST_F(ScriptRun, DumpsPrintOneJsonLineWithFloatAndDoublePrecision) {
  EXPECT_EQ(run("store float Slider_F_value 0.83\n"
                "preset Panel_over_4_flag 2\n"
                "frametime 0.1\n"
                "wait 1\n"
                "set VideoPlayer_1.time 0.1\n"
                "dump scene_number Panel_over_4_flag VideoPlayer_1.time store screen.size\n"),
            0)
      << err_.str();
  EXPECT_EQ(rt_->frames(), 10);
  EXPECT_EQ(
      out_.str(),
      "{\"scene_number\":9999,\"Panel_over_4_flag\":2,\"VideoPlayer_1.time\":0.10000000000000001,"
      "\"store\":{\"Slider_F_value\":0.829999983},\"screen.size\":[1440,1080]}\n");
}

// The script parses, because names are looked up only when their line runs. The count of 1 shows
// that the first line took effect and the last one did not.
TEST_F(ScriptRun, UnknownNamesStopTheRunWithTheirLine) {
  EXPECT_EQ(run("frames 1\ndump scene_number nope.value\nframes 5\n"), 2);
  EXPECT_EQ(err_.str(), "script:2: unknown name nope.value\n");
  EXPECT_EQ(rt_->frames(), 1);
}

TEST_F(ScriptRun, SettingUpAfterTheStartIsRefused) {
  EXPECT_EQ(run("frames 1\nstore int Data_0 1\n"), 2);
  EXPECT_EQ(err_.str(), "script:2: store must come before the start\n");
}

// At the default 1/60 s, 0.02 s is 1.2 frames and rounds up to 2; with the 2 of the tap that makes
// 4.
TEST_F(ScriptRun, TapTakesTwoFramesAndWaitRoundsUp) {
  EXPECT_EQ(run("tap C\nwait 0.02\n"), 0) << err_.str();
  EXPECT_EQ(rt_->frames(), 4);
}

TEST_F(ScriptRun, SetMovesASliderAsThePlatformWould) {
  EXPECT_EQ(run("set Slider_BGM.value 0.8\nset sounds[3].volume 0.3\n"
                "dump Slider_BGM.value sounds[3].volume\n"),
            0)
      << err_.str();
  EXPECT_EQ(out_.str(), "{\"Slider_BGM.value\":0.800000012,\"sounds[3].volume\":0.300000012}\n");
}

// The viewer's own keys run through the scene keys they stand for, or quit: a quit ends the run
// with 0 at once, so nothing after it runs.
TEST_F(ScriptRun, TheViewerKeysPauseLeaveFullScreenCloseTheSettingsAndQuit) {
  struct Case {
    const char* name;
    std::string script;
    std::string out;  // "" when the run quits before its dump
  };
  // Pause does nothing during the logo: the opening plays after 5 s.
  const Case cases[] = {
      {"space pauses and resumes",
       "wait 5\ntap Space\nwait 0.2\ndump psuse_flag\ntap Space\nwait 0.2\ndump psuse_flag\n",
       "{\"psuse_flag\":1}\n{\"psuse_flag\":0}\n"},
      {"escape leaves full screen", "fullscreen on\nwait 0.5\ntap Escape\ndump screen.fullscreen\n",
       "{\"screen.fullscreen\":false}\n"},
      {"escape closes the settings",
       "wait 0.5\ntap C\nwait 0.2\ndump config_flag\ntap Escape\ndump config_flag\n",
       "{\"config_flag\":1}\n{\"config_flag\":0}\n"},
      {"escape quits", "wait 0.5\ntap Escape\ndump scene_number\n", ""},
      {"q quits", "tap Q\ndump scene_number\n", ""},
      {"q held quits", "key down Q\nframes 10\ndump scene_number\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The streams belong to the fixture, so without this the output of the case before would be
    // compared again.
    out_.str("");
    err_.str("");
    EXPECT_EQ(run(c.script), 0) << err_.str();
    std::string dumps;
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) {
      // Log lines share out_ with the dumps and are dropped here. What remains is empty only if
      // the run ended before its dump.
      if (line.rfind("{\"log\"", 0) != 0) dumps += line + "\n";
    }
    EXPECT_EQ(dumps, c.out);
  }
}

// The status view the engine's feedback reads: the real step of a fast-forward or rewind as
// the frame step takes it, and the pause.
TEST_F(ScriptRun, TheStatusViewTellsThePauseAndTheScrubbingStep) {
  struct Case {
    const char* script;
    bool paused;
    double step;
  };
  // The waits lie on both sides of the hold time that turns a press into scrubbing: 0.3 s still
  // counts as a tap, 0.55 s already steps.
  const Case cases[] = {
      {"wait 5\n", false, 0},
      {"wait 5\ntap S\nframes 1\n", true, 0},
      {"wait 5\nkey down D\nwait 0.3\n", false, 0},  // a tap so far: no step
      {"wait 5\nkey down D\nwait 1\n", false, 0.9},
      {"wait 5\nkey down A\nwait 1\n", false, -0.9},
      {"key down D\nwait 1\n", false, 0},  // the logo is never scrubbed
      // Scene 10, 32 s long: a step that would pass its end is not taken.
      {"wait 5\ntap D\nwait 0.3\ntap D\nwait 0.3\nkey down D\nwait 0.55\n", false, 0.9},
      {"wait 5\ntap D\nwait 0.3\ntap D\nwait 0.3\nset VideoPlayer_1.time 31\nkey down D\n"
       "wait 0.55\n",
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Must be an ASSERT: after a failed run rt_ may be null or still belong to the case before.
    ASSERT_EQ(run(c.script), 0) << err_.str();
    const PlaybackStatus s = rt_->status();
    EXPECT_EQ(s.paused, c.paused);
    EXPECT_DOUBLE_EQ(s.scrub_step, c.step);
    EXPECT_EQ(s.scrubbing, c.step != 0);
    EXPECT_FLOAT_EQ(static_cast<float>(s.frame_time), 1 / 60.0f);
  }
}

}  // namespace
}  // namespace mav::engine
