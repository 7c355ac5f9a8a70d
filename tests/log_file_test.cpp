#include "engine/log_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace mav::engine {
namespace {

std::filesystem::path temp_dir() {
  auto d = std::filesystem::temp_directory_path() /
           ("mav_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(d);
  return d;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The log appends across runs, keeps to its limit by setting the full file aside as NAME.1 (the
// one before replaced) and begins anew, losing no line of the run.
TEST(LogFile, AppendsAndKeepsThePreviousFileOnceFull) {
  const auto dir = temp_dir();
  const std::string path = (dir / "mav" / "mav.log").string();
  { LogFile(path).write("first run"); }
  {
    LogFile log(path);
    ASSERT_TRUE(log.is_open()) << log.error();
    log.write("second run");
  }
  EXPECT_EQ(read_file(path), "first run\nsecond run\n");

  const std::string line(1000, 'x');
  {
    LogFile log(path);
    for (int k = 0; k < 2 * LogFile::kLimit / 1000 + 10; ++k) log.write(line);
    log.write("last");
  }
  EXPECT_LE(std::filesystem::file_size(path), static_cast<std::uintmax_t>(LogFile::kLimit));
  EXPECT_LE(std::filesystem::file_size(path + ".1"),
            static_cast<std::uintmax_t>(LogFile::kLimit + 1001));
  EXPECT_TRUE(read_file(path).ends_with("last\n"));
  EXPECT_EQ(read_file(path + ".1").find("first run"), std::string::npos)
      << "only the one before is kept";
  std::filesystem::remove_all(dir);
}

TEST(LogFile, ItsFolderIsTheStateFolder) {
  // Each test runs in a process of its own: the environment it changes goes with it.
  ::setenv("XDG_STATE_HOME", "/var/state-test", 1);
  EXPECT_EQ(default_log_path(), "/var/state-test/mav/mav.log");
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not an absolute path: not taken
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(default_log_path(), "/home/someone/.local/state/mav/mav.log");
}

}  // namespace
}  // namespace mav::engine
