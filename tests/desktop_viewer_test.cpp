#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backends/desktop/disk_store.h"
#include "engine/exit_status.h"
#include "engine/prefs_store.h"
#include "support/desktop/process.h"
#include "support/desktop/screenshot.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

// Without a display there is no window to play in: the viewer says so, names the way to run
// without one, and exits with 2, rather than playing unseen on SDL's invisible driver.
TEST(DesktopViewer, WithoutADisplayTheViewerExitsWithTwoAndSaysWhatToDo) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {"no display at all", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
      {"X asked for, none there",
       {{"DISPLAY", ":999999"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    auto env = c.env;
    env["ALSOFT_DRIVERS"] = "null";
    env["XDG_STATE_HOME"] = dir.path();
    env["XDG_CONFIG_HOME"] = dir.path();
    const test::RunResult r =
        test::run_program({test::mav_binary()}, env, std::chrono::seconds(30));
    EXPECT_EQ(r.status, exit_status::kBadInput) << r.err;
    EXPECT_EQ(r.err.rfind("mav: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--headless --script"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

// The quit keys end a run in the window with 0, the store written: Q, and Escape when there is
// no full screen to leave and no settings panel to close.
TEST(DesktopViewer, TheQuitKeysCloseTheWindowCleanlyWithTheStoreWritten) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  for (const char* quit : {"Q", "Escape"}) {
    SCOPED_TRACE(quit);
    test::TempDir dir;
    const std::string script = dir.file("quit.mavs");
    const std::string store = dir.file("store.json");
    std::ofstream(script) << "fullscreen on\n"
                          << "wait 5\n"
                          << "tap " << quit << "\n"
                          << "dump screen.fullscreen\n"
                          << "tap " << quit << "\n"
                          << "dump scene_number\n";
    const test::RunResult r =
        test::run_program({test::mav_binary(), "--script", script, "--store", store},
                          {{"DISPLAY", display.display()}, {"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(r.status, exit_status::kSuccess) << r.err;
    if (std::string(quit) == "Escape") {
      // The first Escape left full screen and the run went on.
      EXPECT_NE(r.out.find("{\"screen.fullscreen\":false}"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out.find("screen.fullscreen"), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.find("scene_number"), std::string::npos) << "quit before: " << r.out;
    engine::MemoryStore s;
    EXPECT_EQ(engine::load_store_file(store, s), "");
    EXPECT_EQ(s.get_int("Data_0", 0), 1) << engine::serialize_store(s.values());
  }
}

// The demo's settings, kept before under a name made from the scene file's path, are taken over
// once by the store named after the production, whole.
TEST(DesktopViewer, AStoreKeptUnderTheScenePathIsTakenOverByTheProduction) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  test::TempDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  const std::string old_store =
      path_keyed_store_path(std::string(MAV_BINARY_DIR) + "/demo/demo.scene.json");
  ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::create_directories(dir.file("mav"));
  std::ofstream(old_store) << R"({"ints": {"Data_10": 1}, "floats": {"Slider_BGM_value": 0.75}})";
  const test::RunResult r =
      test::run_program({test::mav_binary()},
                        {{"DISPLAY", display.display()},
                         {"ALSOFT_DRIVERS", "null"},
                         {"XDG_CONFIG_HOME", dir.path()},
                         {"XDG_STATE_HOME", dir.path()}},
                        std::chrono::seconds(60), std::chrono::milliseconds(2000));
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(std::filesystem::exists(old_store));
  engine::MemoryStore s;
  EXPECT_EQ(engine::load_store_file(dir.file("mav/mav-demo.json"), s), "");
  EXPECT_EQ(s.get_int("Data_10", 0), 1) << engine::serialize_store(s.values());
  EXPECT_FLOAT_EQ(s.get_float("Slider_BGM_value", 0), 0.75f);
}

// In the window, Space pauses and the feedback line says so over the picture, then fades: the
// paused picture with the line and without it differ only where the line is.
TEST(DesktopViewer, SpacePausesAndTheWindowSaysSoForAMoment) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  test::TempDir dir;
  const std::string script = dir.file("pause.mavs");
  std::ofstream(script) << "wait 5\n"
                        << "tap Space\n"
                        << "screenshot " << dir.file("said.png") << "\n"
                        << "dump psuse_flag\n"
                        << "wait 2.5\n"
                        << "screenshot " << dir.file("gone.png") << "\n";
  const test::RunResult r =
      test::run_program({test::mav_binary(), "--script", script},
                        {{"DISPLAY", display.display()}, {"ALSOFT_DRIVERS", "null"}});
  ASSERT_EQ(r.status, exit_status::kSuccess) << r.err;
  EXPECT_NE(r.out.find("{\"psuse_flag\":1}"), std::string::npos) << r.out;
  const test::Shot said = test::Shot::load(dir.file("said.png"));
  const test::Shot gone = test::Shot::load(dir.file("gone.png"));
  ASSERT_EQ(said.w, 1440);
  ASSERT_EQ(gone.w, 1440);
  // The line's box, centred at the top of the picture (top-left origin, as the files are).
  int darker = 0, lit = 0, elsewhere = 0;
  for (int y = 0; y < 1080; y += 4) {
    for (int x = 0; x < 1080; x += 4) {
      const demo::Rgb a = said.at(x, y), b = gone.at(x, y);
      const float d = (a.r + a.g + a.b) - (b.r + b.g + b.b);
      const bool in_box = std::abs(x - 540) < 120 && y >= 60 && y < 120;
      if (!in_box) {
        elsewhere += std::fabs(d) > 0.2f;
      } else if (d < -0.2f) {
        ++darker;
      } else if (d > 0.2f) {
        ++lit;
      }
    }
  }
  EXPECT_GT(darker, 50) << "the dark box";
  EXPECT_GT(lit, 5) << "the letters";
  EXPECT_EQ(elsewhere, 0) << "the paused picture itself stays as it was";
}

// --restore-erased puts the copy the last erasure kept back in place of the demo's store, once.
TEST(DesktopViewer, RestoreErasedPutsTheLastErasedStoreBack) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("mav"));
  std::ofstream(dir.file("mav/mav-demo.erased.json"))
      << R"({"ints": {"Data_40": 1}, "floats": {}})";
  std::ofstream(dir.file("mav/mav-demo.json")) << R"({"ints": {"Data_0": 1}, "floats": {}})";
  const std::map<std::string, std::string> env{{"XDG_CONFIG_HOME", dir.path()}};
  const test::RunResult r = test::run_program({test::mav_binary(), "--restore-erased"}, env);
  EXPECT_EQ(r.status, exit_status::kSuccess) << r.err;
  engine::MemoryStore s;
  EXPECT_EQ(engine::load_store_file(dir.file("mav/mav-demo.json"), s), "");
  EXPECT_EQ(s.get_int("Data_40", 0), 1);
  EXPECT_EQ(s.get_int("Data_0", 0), 0) << "what was stored since is replaced";
  const test::RunResult again = test::run_program({test::mav_binary(), "--restore-erased"}, env);
  EXPECT_EQ(again.status, exit_status::kBadInput);
  EXPECT_NE(again.err.find("no erased store"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace mav::desktop
