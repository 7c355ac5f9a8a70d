/*
 * Checks the settings store in memory, its JSON text form and its file on disk. Values go from a
 * MemoryStore through serialize_store and parse_store, or through save_store_file and
 * load_store_file, and must come back equal. The failure tests share one rule: a bad file is moved
 * aside under a new name, and a path that can't hold a store is reported through a message and
 * left as it was. File tests work in a folder of their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs_store.h"

namespace mav::engine {
namespace {

// Gives the running test an empty folder named after it. Leftovers of an earlier run are removed
// first, since they would upset the checks on .bad and .tmp files. Call it only inside a test:
// current_test_info() is null elsewhere.
std::filesystem::path temp_dir() {
  auto d = std::filesystem::temp_directory_path() /
           ("mav_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

TEST(MemoryStore, KeepsIntsAndFloatsApart) {
  MemoryStore s;
  s.set_int("Data_40", 1);
  s.set_float("Slider_F_value", 0.8f);
  EXPECT_EQ(s.get_int("Data_40", 0), 1);
  EXPECT_EQ(s.get_float("Data_40", 0.5f), 0.5f) << "an int read as a float gives the default";
  // The other way round as well: a float read as an int gives the default.
  EXPECT_EQ(s.get_int("Slider_F_value", 7), 7);
  s.delete_all();
  EXPECT_EQ(s.get_int("Data_40", 0), 0);
}

TEST(StoreFile, RoundTripsExactly) {
  MemoryStore s;
  s.set_int("Data_0", 1);
  // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
  // literal.
  s.set_int("neg", -2147483647 - 1);
  s.set_float("Slider_BGM_value", 0.1f);
  // Below the smallest normal float (about 1.18e-38), so it checks that subnormal values survive
  // the text form.
  s.set_float("tiny", 1e-38f);
  std::string error;
  auto back = parse_store(serialize_store(s.values()), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, s.values());
}

TEST(StoreFile, RejectsWhatIsNotAStore) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The numbers sit just past what each type takes: 4294967296 is 2 to the power 32, and 1e300 is
  // a valid double far above the largest float. Repeated keys need a check of their own, as many
  // JSON parsers quietly keep just one of them.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"[1,2]", "not an object"},
      {R"({"ints": {"a": 1.5}})", "ints.a is not a 32-bit integer"},
      {R"({"ints": {"a": 4294967296}})", "ints.a is not a 32-bit integer"},
      {R"({"floats": {"a": "x"}})", "floats.a is not a number"},
      {R"({"floats": {"a": 1e300}})", "floats.a is out of range"},
      {R"({"ints": {"a": 1}, "floats": {"a": 1}})", "both an int and a float"},
      {R"({"strings": {}})", "unknown section"},
      {R"({"ints": {"a": 1, "a": 2}})", "/ints/a appears twice"},
      {R"({"ints": {}, "floats": {}, "ints": {}})", "/ints appears twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(parse_store(c.text, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(StoreFile, AnUnreadableFileIsSetAsideNotOverwritten) {
  const auto dir = temp_dir();
  const std::string path = (dir / "prefs.json").string();
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(path) << "{ torn";
  MemoryStore s;
  // Must be gone after the failed load: the store ends up empty rather than keeping old values.
  s.set_int("stale", 1);
  const std::string message = load_store_file(path, s);
  EXPECT_NE(message.find(path), std::string::npos);
  EXPECT_TRUE(s.values().empty());
  EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(StoreFile, SaveReplacesAtomicallyAndLoadsBack) {
  const auto dir = temp_dir();
  const std::string path = (dir / "prefs.json").string();
  MemoryStore s;
  s.set_int("Data_20", 1);
  std::string error;
  ASSERT_TRUE(save_store_file(path, s, error)) << error;
  // No temporary file may remain beside the store after a successful save.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  MemoryStore t;
  EXPECT_EQ(load_store_file(path, t), "");
  EXPECT_EQ(t.get_int("Data_20", 0), 1);
}

// Returns the whole file as text; a file that can't be opened gives an empty string.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(StoreFile, EveryBadCopyIsKept) {
  const auto dir = temp_dir();
  const std::string path = (dir / "prefs.json").string();
  // Each load moves the file away, so the next round writes a new one at the same path. The first
  // copy keeps the plain .bad name and later ones count up from .bad.1.
  for (const std::string bad : {"{ first", "{ second", "{ third"}) {
    std::ofstream(path) << bad;
    MemoryStore s;
    const std::string message = load_store_file(path, s);
    EXPECT_NE(message.find("set aside"), std::string::npos) << message;
  }
  EXPECT_EQ(read_all(path + ".bad"), "{ first");
  EXPECT_EQ(read_all(path + ".bad.1"), "{ second");
  EXPECT_EQ(read_all(path + ".bad.2"), "{ third");
}

// A store path that is not a regular file is reported and never renamed, replaced or written;
// the run keeps its settings in memory.
TEST(StoreFile, APathThatIsNotARegularFileIsLeftUntouched) {
  const auto dir = temp_dir();
  std::filesystem::create_directory(dir / "folder.json");
  // Opening a FIFO for reading blocks until a writer comes, so a load that opened the path before
  // checking its type would hang here.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  // A device node of our own (the null device), where the system lets us make one.
  const bool device = ::mknod((dir / "dev.json").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  for (const char* name : {"folder.json", "fifo.json", "dev.json"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    if (!device && std::string(name) == "dev.json") {
      std::printf("[  SKIPPED ] dev.json: no device node can be made here\n");
      continue;
    }
    const auto type = std::filesystem::status(path).type();
    MemoryStore s;
    // Starts as true, so the false expected below has to come from the load.
    bool writable = true;
    const std::string message = load_store_file(path, s, writable);
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    EXPECT_FALSE(writable);
    s.set_int("Data_0", 1);
    std::string error;
    // Saving must refuse by itself, even when the caller ignores the writable flag.
    EXPECT_FALSE(save_store_file(path, s, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // Same type as before the load and the save, so neither replaced the path with a regular file.
    EXPECT_EQ(std::filesystem::status(path).type(), type);
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

// A store that is a link to a file elsewhere (a dotfiles folder) stays a link: the file it points
// to is replaced atomically, and a bad one is set aside beside it.
TEST(StoreFile, ALinkedStoreIsWrittenThroughToItsTarget) {
  const auto dir = temp_dir();
  std::filesystem::create_directory(dir / "dotfiles");
  const auto target = dir / "dotfiles" / "prefs.json";
  const auto link = dir / "prefs.json";
  // The relative target is resolved from the link's own folder, not from the working directory.
  std::filesystem::create_symlink("dotfiles/prefs.json", link);  // dangling until the first save
  MemoryStore s;
  s.set_int("Data_3", 1);
  std::string error;
  ASSERT_TRUE(save_store_file(link.string(), s, error)) << error;
  // Renaming a temporary file onto the link's own path would have turned the link into a regular
  // file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  MemoryStore t;
  EXPECT_EQ(load_store_file(target.string(), t), "");
  EXPECT_EQ(t.get_int("Data_3", 0), 1);
  std::ofstream(target) << "{ torn";
  const std::string message = load_store_file(link.string(), t);
  // The bad copy is named after the target, so it lands in dotfiles and not beside the link.
  EXPECT_NE(message.find(target.string() + ".bad"), std::string::npos) << message;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_all(target.string() + ".bad"), "{ torn");
}

TEST(StoreFile, AFolderThatIsAFileIsAnErrorNotACrash) {
  const auto dir = temp_dir();
  // An empty regular file used as a folder in the path below, so nothing can be created under it.
  std::ofstream(dir / "file");
  MemoryStore s;
  s.set_int("Data_3", 1);
  std::string error;
  EXPECT_FALSE(save_store_file((dir / "file" / "prefs.json").string(), s, error));
  EXPECT_NE(error.find("prefs.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace mav::engine
