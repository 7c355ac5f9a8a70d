#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs_store.h"

namespace mav::engine {
namespace {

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
  EXPECT_EQ(s.get_int("Slider_F_value", 7), 7);
  s.delete_all();
  EXPECT_EQ(s.get_int("Data_40", 0), 0);
}

TEST(StoreFile, RoundTripsExactly) {
  MemoryStore s;
  s.set_int("Data_0", 1);
  s.set_int("neg", -2147483647 - 1);
  s.set_float("Slider_BGM_value", 0.1f);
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
  const Case cases[] = {
      {"", "not valid JSON"},
      {"[1,2]", "not an object"},
      {R"({"ints": {"a": 1.5}})", "ints.a is not a 32-bit integer"},
      {R"({"ints": {"a": 4294967296}})", "ints.a is not a 32-bit integer"},
      {R"({"floats": {"a": "x"}})", "floats.a is not a number"},
      {R"({"floats": {"a": 1e300}})", "floats.a is out of range"},
      {R"({"ints": {"a": 1}, "floats": {"a": 1}})", "both an int and a float"},
      {R"({"strings": {}})", "unknown section"},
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
  std::ofstream(path) << "{ torn";
  MemoryStore s;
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
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  MemoryStore t;
  EXPECT_EQ(load_store_file(path, t), "");
  EXPECT_EQ(t.get_int("Data_20", 0), 1);
}

}  // namespace
}  // namespace mav::engine
