/*
 * Checks the generated demo scene and how the viewer program refuses bad input. One test loads the
 * scene in process and compares what the player reads from each movie file with the scene's JSON.
 * The others start the built binary as a child process and judge it by exit status and printed
 * text, where 2 means the scene or an option was refused. The broken-scene tests follow one order:
 * damage the JSON held in memory, write it out as scene.json in a temporary folder, run the
 * program on it, then search its error output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "backends/desktop/desktop_backend.h"
#include "backends/desktop/video_player.h"
#include "engine/scene_file.h"
#include "support/desktop/process.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

using nlohmann::json;

std::string demo_scene() { return std::string(MAV_BINARY_DIR) + "/demo/demo.scene.json"; }

// A file that cannot be opened reads as empty input, on which parse throws, so the calling test
// fails at once and does not go on with a null document.
json read_json(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// The generated media are what the generated scene says they are.
TEST(DesktopScene, TheDemoSceneAndItsMediaAgree) {
  DesktopBackend backend(AudioDevice::silent());
  engine::LoadResult r = engine::load_scene_file(demo_scene(), backend);
  // Must be an ASSERT, since the loop below dereferences r.loaded. The message guards against an
  // empty error list before taking its front.
  ASSERT_TRUE(r.loaded) << (r.errors.empty() ? "" : r.errors.front());
  const json doc = read_json(demo_scene());
  DesktopPlayer p("probe");
  for (const auto& [name, clip] : doc["movie_clips"].items()) {
    SCOPED_TRACE(name);
    p.set_clip(r.loaded->scene->movie_clip(name));
    // Length times rate is rounded, not truncated: 0.29 s at 100 frames a second multiplies to
    // just under 29 in doubles, which a plain cast would turn into 28.
    EXPECT_EQ(p.frame_count(),
              static_cast<std::uint64_t>(
                  std::llround(clip["length"].get<double>() * clip["frame_rate"].get<double>())));
    EXPECT_FLOAT_EQ(p.frame_rate(), clip["frame_rate"].get<float>());
  }
}

// A copy of the demo scene in a folder of the test's own, with the demo's files beside it.
class BrokenScene : public ::testing::Test {
 protected:
  // The media folders are symlinks, so the scene's relative paths resolve without copying.
  // Anything written below them would land in the demo itself, so tests put their own files at the
  // top of dir.
  void SetUp() override {
    doc = read_json(demo_scene());
    const std::string from = std::filesystem::path(demo_scene()).parent_path().string();
    std::filesystem::create_directory_symlink(from + "/media", dir.file("media"));
    std::filesystem::create_directory_symlink(from + "/pictures", dir.file("pictures"));
  }
  // Writes doc as it stands now, so edits must come before the call. The temporary stream closes
  // at the end of its statement, so the file is complete before the child opens it.
  test::RunResult run() {
    std::ofstream(dir.file("scene.json")) << doc.dump(1);
    return test::run_program({test::mav_binary(), "--scene", dir.file("scene.json")},
                             {{"ALSOFT_DRIVERS", "null"}});
  }
  test::TempDir dir;
  json doc;
};

// All four faults go into one run, so the program must collect problems and not stop at the first.
TEST_F(BrokenScene, MediaThatCannotBeUsedStopTheRunNamingEachFile) {
  std::ofstream(dir.file("notes.mp4")) << "no video here";
  std::ofstream(dir.file("notes.wav")) << "no sound here";
  std::ofstream(dir.file("notes.png")) << "no picture here";
  doc["movie_clips"]["movie_4_a"]["file"] = "notes.mp4";
  doc["sound_clips"]["sound_4_CV"]["file"] = "notes.wav";
  doc["pictures"]["pause_tex"]["file"] = "notes.png";
  // The scene and the file disagree about the clip's length.
  doc["movie_clips"]["movie_5_a"]["length"] = 3;
  const test::RunResult r = run();
  EXPECT_EQ(r.status, 2) << r.err;
  // Each fault is looked for twice, by its place in the JSON and by its file. The last file is
  // intact; only its stated length is wrong.
  for (const std::string what :
       {"/movie_clips/movie_4_a", "notes.mp4", "/sound_clips/sound_4_CV", "notes.wav",
        "/pictures/pause_tex", "notes.png", "/movie_clips/movie_5_a", "movie_5_a.mp4"}) {
    EXPECT_NE(r.err.find(what), std::string::npos) << what << " in\n" << r.err;
  }
}

// Sounds are still being probed when the window shows the logo: a bad one ends the run there.
TEST_F(BrokenScene, ASoundFoundBadOnceTheWindowIsUpStillStopsTheRun) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  std::ofstream(dir.file("notes.wav")) << "no sound here";
  doc["sound_clips"]["sound_4_CV"]["file"] = "notes.wav";
  // Written by hand because run() does not pass the virtual display on to the child.
  std::ofstream(dir.file("scene.json")) << doc.dump(1);
  const test::RunResult r =
      test::run_program({test::mav_binary(), "--scene", dir.file("scene.json")},
                        {{"ALSOFT_DRIVERS", "null"}, {"DISPLAY", display.display()}});
  EXPECT_EQ(r.status, 2) << r.err;
  // The count in the last string pins that this one fault is reported as a single problem.
  for (const std::string what :
       {"scene.json: /sound_clips/sound_4_CV: ", "notes.wav", "(1 problem)"}) {
    EXPECT_NE(r.err.find(what), std::string::npos) << what << " in\n" << r.err;
  }
}

TEST_F(BrokenScene, AMissingMediaFileStopsTheRun) {
  // The path goes through the linked media folder, so the folder exists and only the file is
  // absent.
  doc["movie_clips"]["movie_6_b"]["file"] = "media/gone.mp4";
  const test::RunResult r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("gone.mp4"), std::string::npos) << r.err;
}

TEST_F(BrokenScene, AFontThatCannotBeReadOrFoundStopsTheRun) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  std::ofstream(dir.file("font.ttf")) << "not a font";
  // A file relative to the scene, and a pattern that no installed font matches.
  for (const std::string font : {"font.ttf", "No Such Family Anywhere"}) {
    SCOPED_TRACE(font);
    // Each pass overwrites the font and rewrites the scene, so the second font is tried without
    // the first one's fault.
    doc["font"] = font;
    std::ofstream(dir.file("scene.json")) << doc.dump(1);
    const test::RunResult r =
        test::run_program({test::mav_binary(), "--scene", dir.file("scene.json")},
                          {{"ALSOFT_DRIVERS", "null"}, {"DISPLAY", display.display()}});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(font), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/font"), std::string::npos) << r.err;
  }
}

TEST(DesktopApp, HelpVersionAndBadOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // No case needs a display. Each args list needs at least one entry, as its front labels the
  // trace.
  for (const Case& c : std::vector<Case>{{{"--help"}, 0, "--scene"},
                                         {{"--version"}, 0, "mav "},
                                         {{"--no-such-option"}, 2, "no-such-option"},
                                         {{"--scene", "/nowhere/scene.json"}, 2, "scene.json"}}) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> argv{test::mav_binary()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const test::RunResult r = test::run_program(argv, {});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // The two outputs are joined, so the text may appear on either stream.
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
}  // namespace mav::desktop
