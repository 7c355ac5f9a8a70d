#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/file_reader.h"

namespace mav::engine {
namespace {

class FileReader : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("mav_reader_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// What is not a regular file of a sane size is refused before it is read; the open of a FIFO
// does not wait for a writer, and a file over the limit is not read into memory.
TEST_F(FileReader, RefusesWhatIsNotASmallRegularFile) {
  std::ofstream(file("small.json")) << "{}";
  std::ofstream(file("empty.json"));
  std::filesystem::create_directory(file("folder.json"));
  ASSERT_EQ(::mkfifo(file("fifo.json").c_str(), 0600), 0);
  // Sparse: takes no room on the disk, and reading it would fill 17 MB of memory.
  std::ofstream(file("huge.json"));
  std::filesystem::resize_file(file("huge.json"), 17u << 20);
  std::filesystem::create_symlink(file("small.json"), file("link.json"));
  struct Case {
    std::string path;
    std::optional<std::string> text;
    const char* error;
  };
  const Case cases[] = {
      {file("small.json"), "{}", ""},
      {file("empty.json"), "", ""},
      {file("link.json"), "{}", ""},
      {file("folder.json"), std::nullopt, "not a regular file"},
      {file("fifo.json"), std::nullopt, "not a regular file"},
      {"/dev/zero", std::nullopt, "not a regular file"},
      {file("huge.json"), std::nullopt, "larger than 16 MB"},
      {file("missing.json"), std::nullopt, "cannot open (No such file or directory)"},
      {file("small.json") + std::string(1, '\0') + ".txt", std::nullopt, "NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    const auto got = read_whole_file(c.path, kTextFileLimit, error);
    EXPECT_EQ(got, c.text);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(FileReader, StopsAtItsLimitWhateverTheSizeSays) {
  // /proc files say they are empty and hold more: the limit still holds.
  std::string error;
  EXPECT_FALSE(read_whole_file("/proc/self/maps", 16, error));
  EXPECT_EQ(error, "larger than 16 bytes");
  const auto maps = read_whole_file("/proc/self/maps", kTextFileLimit, error);
  ASSERT_TRUE(maps) << error;
  EXPECT_FALSE(maps->empty());
}

}  // namespace
}  // namespace mav::engine
