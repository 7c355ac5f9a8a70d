#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "demo/media_writer.h"
#include "engine/exit_status.h"
#include "engine/prefs_store.h"
#include "support/desktop/process.h"
#include "support/desktop/screenshot.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

using test::dumps;
using test::near;
using test::Shot;

// SDL_RENDER_DRIVER: empty for SDL's renderer as the viewer picks it (its own software renderer
// where OpenGL would draw on the CPU, as under a virtual display), or "opengl" for SDL's OpenGL
// renderer with YUV textures, as on a GPU. The viewer's "drawing with" line names it.
class DesktopDemo : public ::testing::TestWithParam<std::string> {};

// The bundled demo scene under a display of the test's own, watched through screenshots: the
// logo, then the opening, then the room, each recognised by its pixels.
TEST_P(DesktopDemo, ShowsTheLogoThenTheOpeningThenTheRoom) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  test::TempDir dir;
  const std::string script = dir.file("look.mavs");
  std::ofstream(script) << "frames 30\n"
                        << "screenshot " << dir.file("logo.png") << "\n"
                        << "dump mPlayer_a.frame RawImage_a.enabled\n"
                        << "wait 4.1\n"
                        << "frames 40\n"
                        << "screenshot " << dir.file("opening.png") << "\n"
                        << "dump scene_number VideoPlayer_0.frame RawImage_0.enabled\n"
                        << "end VideoPlayer_0\n"
                        << "frames 30\n"
                        << "screenshot " << dir.file("room.png") << "\n"
                        << "dump scene_number Image_s0_room.active\n";
  // OpenAL's null output: nothing reaches a sound card during tests.
  std::map<std::string, std::string> env{{"DISPLAY", display.display()},
                                         {"ALSOFT_DRIVERS", "null"}};
  if (!GetParam().empty()) env["SDL_RENDER_DRIVER"] = GetParam();
  const test::RunResult r = test::run_program({test::mav_binary(), "--script", script}, env);
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t drawing = r.err.find("mav: drawing with ");
  ASSERT_NE(drawing, std::string::npos) << r.err;
  if (r.err.compare(drawing + 18, GetParam().size(), GetParam()) != 0) {
    GTEST_SKIP() << "this display has no such renderer: " << r.err;
  }
  const auto d = dumps(r.out);
  ASSERT_EQ(d.size(), 3u) << r.out;

  const Shot logo = Shot::load(dir.file("logo.png"));
  ASSERT_EQ(logo.w, 1440);
  ASSERT_EQ(logo.h, 1080);
  EXPECT_EQ(logo.frame_code(1080), d[0]["mPlayer_a.frame"].get<int>())
      << "the logo shows the frame for its player's time";
  EXPECT_TRUE(near(logo.at(20, 540), demo::colour_for("movie_logo")));

  const Shot opening = Shot::load(dir.file("opening.png"));
  EXPECT_EQ(opening.frame_code(1080), d[1]["VideoPlayer_0.frame"].get<int>());
  EXPECT_TRUE(near(opening.at(20, 540), demo::colour_for("single_0")));

  const Shot room = Shot::load(dir.file("room.png"));
  EXPECT_TRUE(d[2]["Image_s0_room.active"].get<bool>());
  // The room's picture: its wall above, its floor below, no video in front of it.
  EXPECT_TRUE(near(room.at(540, 60), {196 / 255.0f, 170 / 255.0f, 140 / 255.0f}));
  EXPECT_TRUE(near(room.at(540, 1070), {120 / 255.0f, 90 / 255.0f, 70 / 255.0f}));
  // The scene menu at the right is drawn over its dark panel.
  EXPECT_LT(room.at(1300, 540).r, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Renderers, DesktopDemo, ::testing::Values("", "opengl"),
                         [](const auto& info) {
                           return info.param.empty() ? std::string("chosen") : info.param;
                         });

// Played in the window and stopped by SIGTERM: the watched mark of the opening, written when it
// began, is in the store file, and the run ends cleanly, with the status that tells SIGTERM. The
// terminal stays quiet: the log (the controller's lines, the renderer chosen) goes to the log
// file, and to stderr only with -v.
TEST(DesktopWindow, ATerminatedViewerLeavesItsStoreWholeAndTheTerminalQuiet) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  test::TempDir dir;
  const std::string store = dir.file("store.json");
  const std::map<std::string, std::string> env{
      {"DISPLAY", display.display()}, {"ALSOFT_DRIVERS", "null"}, {"XDG_STATE_HOME", dir.path()}};
  // With -v the log is on stderr as well: stopped once the logo's end is logged there.
  const test::RunResult r =
      test::run_program({test::mav_binary(), "-v", "--store", store}, env, std::chrono::seconds(60),
                        std::chrono::milliseconds(500), "動画終了a");
  EXPECT_EQ(r.status, exit_status::kTerminate) << r.err;
  EXPECT_NE(r.err.find("動画終了a"), std::string::npos) << "with -v: " << r.err;
  engine::MemoryStore s;
  EXPECT_EQ(engine::load_store_file(store, s), "");
  EXPECT_EQ(s.get_int("Data_0", 0), 1) << engine::serialize_store(s.values());
  EXPECT_FALSE(std::filesystem::exists(store + ".tmp"));
  auto log = [&] {
    std::ifstream in(dir.file("mav/mav.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_NE(log().find("動画終了a"), std::string::npos) << log();

  const test::RunResult quiet =
      test::run_program({test::mav_binary(), "--store", store}, env, std::chrono::seconds(60),
                        std::chrono::milliseconds(3000));
  EXPECT_EQ(quiet.status, exit_status::kTerminate) << quiet.err;
  EXPECT_EQ(quiet.err, "") << "nothing on the terminal without -v";
  // Both runs' renderer lines, the later appended.
  const std::string text = log();
  const size_t first = text.find("mav: drawing with ");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("mav: drawing with ", first + 1), std::string::npos) << text;
}

}  // namespace
}  // namespace mav::desktop
