#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backends/desktop/disk_store.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

using namespace std::chrono_literals;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a later run of the viewer would load from the file.
engine::MemoryStore reload(const std::string& path) {
  engine::MemoryStore store;
  EXPECT_EQ(engine::load_store_file(path, store), "") << read_file(path);
  return store;
}

// Runs body in a child process that announces each change through a pipe, so that the parent
// can kill it at a chosen moment after the change.
class Child {
 public:
  explicit Child(const std::function<void(const std::function<void()>& changed)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      body([fd = fds[1]] { (void)!::write(fd, "c", 1); });
      for (;;) ::pause();
    }
    ::close(fds[1]);
    read_fd_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) kill();
    ::close(read_fd_);
  }
  // Waits for the next announced change.
  bool wait_change() {
    char c;
    return ::read(read_fd_, &c, 1) == 1;
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int read_fd_ = -1;
};

TEST(DesktopStore, AChangeIsReadAtOnceAndReachesTheFile) {
  test::TempDir dir;
  const std::string path = dir.file("prefs/store.json");
  {
    DiskStore store(path, {});
    store.set_int("Data_40", 1);
    store.set_float("Slider_BGM_value", 0.25f);
    EXPECT_EQ(store.get_int("Data_40", 0), 1);
    EXPECT_EQ(store.get_float("Slider_BGM_value", 1), 0.25f);
    store.flush();
    EXPECT_EQ(reload(path).get_int("Data_40", 0), 1);
    store.delete_all();
  }  // leaving flushes the last change
  EXPECT_TRUE(reload(path).values().empty());
  DiskStore again(path, {});
  EXPECT_TRUE(again.values().empty());
}

TEST(DesktopStore, AChangeSurvivesACrash) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  Child child([&](const std::function<void()>& changed) {
    DiskStore store(path, {});
    store.set_int("Data_40", 1);
    store.set_float("Slider_F_value", 0.75f);
    changed();
  });
  ASSERT_TRUE(child.wait_change());
  std::this_thread::sleep_for(300ms);
  child.kill();
  const engine::MemoryStore s = reload(path);
  EXPECT_EQ(s.get_int("Data_40", 0), 1);
  EXPECT_EQ(s.get_float("Slider_F_value", 0), 0.75f);
}

TEST(DesktopStore, ADragCoalescesIntoFewWritesAndKeepsTheLastValue) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  Child child([&](const std::function<void()>& changed) {
    DiskStore store(path, {});
    // One second of a slider drag at 60 frames a second.
    for (int k = 1; k <= 60; ++k) {
      store.set_float("Slider_BGM_value", static_cast<float>(k) / 60);
      std::this_thread::sleep_for(16ms);
    }
    changed();
    std::ofstream(path + ".writes") << store.writes();
    changed();
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(child.wait_change());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(child.wait_change());
  std::this_thread::sleep_for(300ms);
  child.kill();
  EXPECT_EQ(reload(path).get_float("Slider_BGM_value", 0), 1.0f);
  const int writes = std::stoi(read_file(path + ".writes"));
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, static_cast<int>(seconds / 0.1) + 2) << "over " << seconds << " s";
}

TEST(DesktopStore, ATornTemporaryFileNeverReplacesAGoodStore) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  {
    DiskStore store(path, {});
    store.set_int("Data_10", 1);
  }
  // A writer killed half-way leaves a torn temporary file behind.
  std::ofstream(path + ".tmp") << "{\"ints\": {\"Data_10\": ";
  {
    std::vector<std::string> reports;
    DiskStore store(path, [&](const std::string& m) { reports.push_back(m); });
    EXPECT_EQ(store.get_int("Data_10", 0), 1);
    EXPECT_TRUE(reports.empty());
    store.set_int("Data_20", 1);
  }
  EXPECT_EQ(reload(path).get_int("Data_20", 0), 1);

  // Killed at any moment of a stream of writes, the store on disk is always whole.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child([&](const std::function<void()>& changed) {
      DiskStore store(path, {});
      changed();
      for (int k = 0;; ++k) {
        store.set_int("counter", k);
        store.set_float("Slider_M_value", static_cast<float>(k % 100) / 100);
        std::this_thread::sleep_for(1ms);
      }
    });
    ASSERT_TRUE(child.wait_change());
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + 37 * round % 250));
    child.kill();
    const engine::MemoryStore s = reload(path);
    EXPECT_EQ(s.get_int("Data_20", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
  }
}

TEST(DesktopStore, AnUnreadableStoreIsSetAsideAndReplacedByDefaults) {
  test::TempDir dir;
  const std::string path = dir.file("store.json");
  std::ofstream(path) << "{ this is not a store";
  std::vector<std::string> reports;
  {
    DiskStore store(path, [&](const std::string& m) { reports.push_back(m); });
    EXPECT_TRUE(store.values().empty());
    store.set_int("Data_40", 1);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
  EXPECT_EQ(read_file(path + ".bad"), "{ this is not a store");
  EXPECT_EQ(reload(path).get_int("Data_40", 0), 1);
}

// A production with an id keeps its store under the id wherever its scene file lies; one without
// has a store per scene file, told apart by a hash of the full path.
TEST(DesktopStore, AProductionKeepsOneStoreWhereverItsSceneFileLies) {
  test::TempDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  const std::string a = default_store_path("/scenes/one/demo.scene.json", "");
  const std::string b = default_store_path("/scenes/two/demo.scene.json", "");
  EXPECT_EQ(a.rfind(dir.path() + "/mav/demo-", 0), 0u) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(a, path_keyed_store_path("/scenes/one/demo.scene.json"));
  EXPECT_EQ(default_store_path("/scenes/one/demo.scene.json", "mav-demo"),
            dir.path() + "/mav/mav-demo.json");
  EXPECT_EQ(default_store_path("/elsewhere/x.json", "mav-demo"), dir.path() + "/mav/mav-demo.json");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", dir.path().c_str(), 1);
  EXPECT_EQ(
      default_store_path("/scenes/one/demo.scene.json", "").rfind(dir.path() + "/.config/mav/", 0),
      0u);
}

// The store kept under the scene file's path before is taken over once, whole; a store already
// under the id is never replaced by it.
TEST(DesktopStore, AStoreKeptUnderThePathMovesToTheIdOnce) {
  test::TempDir dir;
  const std::string old_path = dir.file("old/demo-0123.json");
  const std::string new_path = dir.file("new/mav-demo.json");
  std::filesystem::create_directories(dir.file("old"));
  std::ofstream(old_path) << R"({"ints": {"Data_10": 1}, "floats": {"Slider_F_value": 0.25}})";
  EXPECT_NE(adopt_store(old_path, new_path), "");
  EXPECT_FALSE(std::filesystem::exists(old_path));
  const engine::MemoryStore moved = reload(new_path);
  EXPECT_EQ(moved.get_int("Data_10", 0), 1);
  EXPECT_FLOAT_EQ(moved.get_float("Slider_F_value", 0), 0.25f);

  std::ofstream(old_path) << R"({"ints": {"Data_20": 1}, "floats": {}})";
  EXPECT_EQ(adopt_store(old_path, new_path), "");
  EXPECT_EQ(reload(new_path).get_int("Data_20", 0), 0) << "the newer store stays";
  EXPECT_TRUE(std::filesystem::exists(old_path));
}

// An erasure first keeps the values beside the store (the last erasure's only), and restoring
// puts them back in place of what was stored since.
TEST(DesktopStore, AnErasureKeepsACopyThatCanBeRestored) {
  test::TempDir dir;
  const std::string path = dir.file("mav-demo.json");
  const std::string copy = dir.file("mav-demo.erased.json");
  EXPECT_EQ(erased_copy_path(path), copy);
  EXPECT_NE(restore_erased_copy(path), "") << "nothing to restore yet";
  {
    DiskStore store(path, {});
    store.set_int("Data_40", 1);
    store.delete_all();
    store.set_int("Data_50", 1);
    store.delete_all();  // the last erasure's copy holds what stood just before it
    store.delete_all();  // nothing to keep: the copy stays
    store.set_int("Data_60", 1);
  }
  EXPECT_EQ(reload(copy).get_int("Data_50", 0), 1);
  EXPECT_EQ(reload(copy).get_int("Data_40", 0), 0);
  EXPECT_EQ(reload(path).get_int("Data_60", 0), 1);
  EXPECT_EQ(restore_erased_copy(path), "");
  EXPECT_EQ(reload(path).get_int("Data_50", 0), 1);
  EXPECT_EQ(reload(path).get_int("Data_60", 0), 0);
  EXPECT_FALSE(std::filesystem::exists(copy));
}

}  // namespace
}  // namespace mav::desktop
