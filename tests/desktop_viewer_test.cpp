#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/exit_status.h"
#include "engine/prefs_store.h"
#include "support/desktop/process.h"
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
    if (std::string(c.name) == "no display at all") {
      EXPECT_NE(r.err.find("--headless --script"), std::string::npos) << r.err;
    }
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

}  // namespace
}  // namespace mav::desktop
