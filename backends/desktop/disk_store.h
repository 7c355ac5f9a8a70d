#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/prefs_store.h"

namespace mav::desktop {

// The store kept in a JSON file. Every change is visible at once to later reads; a writer thread
// writes the file soon after (changes that come faster, such as a slider drag, coalesce into one
// write) by atomic replacement, so a frame never waits on the disk and a crash never leaves a
// half-written store.
class DiskStore final : public engine::MemoryStore {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the writer waits after a change for more changes to join it.
  static constexpr std::chrono::milliseconds kCoalesce{100};

  // Loads the file if there is one. A file that cannot be read as a store is reported, set aside
  // as NAME.bad and replaced by an empty store. report gets one line per problem (it may be
  // called from the writer thread).
  DiskStore(std::string path, std::function<void(const std::string&)> report);
  // Writes the last change.
  ~DiskStore() override;
  DiskStore(const DiskStore&) = delete;
  DiskStore& operator=(const DiskStore&) = delete;

  // Writes the last change now and waits until it is on disk (or has failed).
  void flush();
  const std::string& path() const { return path_; }
  // Files written so far.
  unsigned long writes() const;
  // Whether every change so far is in the file: false after a failed write, and for a path that
  // is not a regular file, which is never written (the store then lives in memory only).
  bool saved() const;

 protected:
  void changed() override;
  // The whole store is about to be erased: as a mend against a slip, its values are first
  // kept beside it (erased_copy_path), the last erasure's only; erasing an empty store keeps
  // the copy there is.
  void before_erase() override;

 private:
  void run();

  const std::string path_;
  const std::function<void(const std::string&)> report_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, Value> snapshot_;
  unsigned long wanted_ = 0;   // generation of the latest change
  unsigned long taken_ = 0;    // generation of the writer's latest copy
  unsigned long written_ = 0;  // generation last written (or attempted)
  Clock::time_point due_;
  bool urgent_ = false;
  bool quit_ = false;
  bool failing_ = false;
  bool writable_ = true;
  unsigned long writes_ = 0;
  std::thread writer_;
};

// Where a production's store lives by default: $XDG_CONFIG_HOME/mav/, else ~/.config/mav/. A
// production with an id has ID.json, wherever its scene file lies; a scene without one has a
// file of its own named after it, with a hash of its full path. Empty when neither is known.
std::string default_store_path(const std::string& scene_file, const std::string& production_id);
// What default_store_path gives a scene without an id: where a production's store lived before
// stores were named after productions.
std::string path_keyed_store_path(const std::string& scene_file);
// Moves a store found at the old path to the new one, when the new one does not exist yet, so
// that settings kept before are found once and nothing is lost. Returns a line for the log
// when it moved one, else "".
std::string adopt_store(const std::string& old_path, const std::string& new_path);

// Where an erasure keeps the store's values: NAME.erased.json beside NAME.json.
std::string erased_copy_path(const std::string& store_path);
// Puts the erased copy back in place of the store. Returns "" or what went wrong.
std::string restore_erased_copy(const std::string& store_path);

}  // namespace mav::desktop
