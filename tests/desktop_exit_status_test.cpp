#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/exit_status.h"
#include "engine/prefs_store.h"
#include "support/desktop/process.h"
#include "support/desktop/test_media.h"

namespace mav {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files named on the command line that cannot be used end the run with status 2 and a line
// naming them, before anything runs; none of them blocks the run or is read without limit, and
// a store that is not a regular file is reported and left as it is.
TEST(BadFiles, OnTheCommandLine) {
  test::TempDir dir;
  const std::string script = dir.file("run.mavs");
  std::ofstream(script) << "frames 2\n";
  // Long enough for the opening to begin and store its watched mark.
  const std::string opening = dir.file("opening.mavs");
  std::ofstream(opening) << "frames 900\n";
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::ofstream(dir.file("huge.json"));
  std::filesystem::resize_file(dir.file("huge.json"), 17u << 20);
  std::ofstream(dir.file("file"));
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"script from a device", {"--script", "/dev/zero"}, 2, "/dev/zero: not a regular file"},
      {"script from a FIFO", {"--script", dir.file("fifo")}, 2, "fifo: not a regular file"},
      {"scene from a device",
       {"--script", script, "--scene", "/dev/zero"},
       2,
       "not a regular file"},
      {"scene from a FIFO", {"--script", script, "--scene", dir.file("fifo")}, 2, "not a regular"},
      {"scene too large",
       {"--script", script, "--scene", dir.file("huge.json")},
       2,
       "huge.json: cannot read the scene file: larger than 16 MB"},
      // Only the changes of the run are lost: said on stderr, and with status 4 when there were.
      {"store is a FIFO",
       {"--script", opening, "--store", dir.file("fifo")},
       exit_status::kStoreNotSaved,
       "fifo: not a regular file; left untouched"},
      {"store is a folder",
       {"--script", script, "--store", dir.file("folder")},
       0,
       "folder: not a regular file; left untouched"},
      {"store in a folder that is a file",
       {"--script", script, "--store", dir.file("file") + "/store.json"},
       exit_status::kStoreNotSaved,
       "the store was not saved"},
      {"store that works", {"--script", script, "--store", dir.file("store.json")}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{test::mav_binary(), "--headless"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const test::RunResult r = test::run_program(argv, {}, std::chrono::seconds(30));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(std::filesystem::status(dir.file("fifo")).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("fifo.bad")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("folder.bad")));
}

// Stopped by a signal, a scripted run saves its store and tells which signal ended it.
TEST(ExitStatus, ASignalEndsTheRunAfterTheStoreIsSaved) {
  test::TempDir dir;
  const std::string script = dir.file("long.mavs");
  std::ofstream(script) << "frames 90000000\n";
  const std::string store = dir.file("store.json");
  const test::RunResult r =
      test::run_program({test::mav_binary(), "--headless", "--script", script, "--store", store},
                        {}, std::chrono::seconds(60), std::chrono::milliseconds(700));
  EXPECT_EQ(r.status, exit_status::kTerminate) << r.err;
  engine::MemoryStore s;
  EXPECT_EQ(engine::load_store_file(store, s), "") << read_all(store);
  EXPECT_EQ(s.get_int("Data_0", 0), 1) << read_all(store);
}

// A window that cannot open is an environment the run cannot start in.
TEST(ExitStatus, NoDisplayIsStatusTwo) {
  const test::RunResult r = test::run_program(
      {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", test::mav_binary()},
      {{"SDL_VIDEODRIVER", "x11"}, {"ALSOFT_DRIVERS", "null"}}, std::chrono::seconds(30));
  EXPECT_EQ(r.status, exit_status::kBadInput) << r.err;
  EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
}

// --help and the README print the one table of exit statuses.
TEST(ExitStatus, HelpAndReadmeGiveTheTable) {
  const test::RunResult r = test::run_program({test::mav_binary(), "--help"}, {});
  EXPECT_NE(r.out.find(exit_status::kTable), std::string::npos) << r.out;
  EXPECT_NE(read_all(std::string(MAV_SOURCE_DIR) + "/README.md").find(exit_status::kTable),
            std::string::npos);
  EXPECT_NE(read_all(std::string(MAV_SOURCE_DIR) + "/packaging/mav.1").find(exit_status::kTable),
            std::string::npos)
      << "the manual page";
}

}  // namespace
}  // namespace mav
