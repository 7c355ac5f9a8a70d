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
  int run(const std::string& text) {
    std::vector<std::string> errors;
    auto script = parse_script(text, errors);
    if (!script) {
      for (auto& e : errors) err_ << e << "\n";
      return 2;
    }
    auto r = load_scene_file(test::demo_scene_path(), backend_);
    if (!r.loaded) return 99;
    rt_ = std::make_unique<Runtime>(backend_, std::move(r.loaded->scene), store_, log_);
    install_scene(*r.loaded, *rt_);
    ScriptHooks hooks;
    return run_script(*script, *rt_, out_, err_, hooks);
  }

  sim::SimBackend backend_;
  MemoryStore store_;
  std::ostringstream out_, err_;
  SinkLog log_{[this](std::string_view l) { out_ << log_json_line(l) << "\n"; }};
  std::unique_ptr<Runtime> rt_;
};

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

TEST_F(ScriptRun, UnknownNamesStopTheRunWithTheirLine) {
  EXPECT_EQ(run("frames 1\ndump scene_number nope.value\nframes 5\n"), 2);
  EXPECT_EQ(err_.str(), "script:2: unknown name nope.value\n");
  EXPECT_EQ(rt_->frames(), 1);
}

TEST_F(ScriptRun, SettingUpAfterTheStartIsRefused) {
  EXPECT_EQ(run("frames 1\nstore int Data_0 1\n"), 2);
  EXPECT_EQ(err_.str(), "script:2: store must come before the start\n");
}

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

}  // namespace
}  // namespace mav::engine
