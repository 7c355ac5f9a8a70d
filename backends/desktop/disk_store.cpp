#include "backends/desktop/disk_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace mav::desktop {

DiskStore::DiskStore(std::string path, std::function<void(const std::string&)> report)
    : path_(std::move(path)), report_(std::move(report)) {
  const std::string message = engine::load_store_file(path_, *this, writable_);
  if (!message.empty() && report_) report_(message);
  writer_ = std::thread([this] { run(); });
}

DiskStore::~DiskStore() {
  flush();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  cv_.notify_all();
  writer_.join();
}

bool DiskStore::saved() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_ == wanted_ && !failing_ && (writable_ || wanted_ == 0);
}

unsigned long DiskStore::writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

void DiskStore::changed() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_ = values();
    // The first change since the writer last took a copy opens the window that later ones join.
    if (taken_ == wanted_) due_ = Clock::now() + kCoalesce;
    wanted_ = generation();
  }
  cv_.notify_all();
}

void DiskStore::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (written_ == wanted_) return;
  urgent_ = true;
  cv_.notify_all();
  cv_.wait(lock, [&] { return written_ == wanted_ || quit_; });
}

void DiskStore::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    cv_.wait(lock, [&] { return quit_ || written_ != wanted_; });
    if (written_ == wanted_) return;  // quitting with nothing left to write
    // Changes arriving meanwhile join this write.
    cv_.wait_until(lock, due_, [&] { return urgent_ || quit_; });
    urgent_ = false;
    engine::MemoryStore copy;
    copy.replace(snapshot_);
    const unsigned long generation = wanted_;
    taken_ = generation;
    lock.unlock();

    std::string error;
    std::error_code ec;
    const auto dir = std::filesystem::path(path_).parent_path();
    if (writable_ && !dir.empty()) std::filesystem::create_directories(dir, ec);
    // A path that is not a regular file is left untouched; it was reported at load.
    const bool ok = writable_ && engine::save_store_file(path_, copy, error);

    lock.lock();
    ++writes_;
    written_ = generation;
    // One report per run of failures, not one per slider step.
    if (!ok && writable_ && !failing_ && report_)
      report_("store " + path_ + " was not saved: " + error);
    failing_ = !ok;
    cv_.notify_all();
  }
}

void DiskStore::before_erase() {
  // An erasure of an empty store has nothing to keep, and must not replace the copy of the
  // erasure before it: a second P in a row would otherwise lose it.
  if (values().empty()) return;
  std::string error;
  if (!engine::save_store_file(erased_copy_path(path_), *this, error) && report_) {
    report_("the erased store was not kept: " + error);
  }
}

std::string erased_copy_path(const std::string& store_path) {
  std::string stem = store_path;
  if (stem.ends_with(".json")) stem.resize(stem.size() - 5);
  return stem + ".erased.json";
}

std::string restore_erased_copy(const std::string& store_path) {
  const std::string copy = erased_copy_path(store_path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(copy, ec)) {
    return "no erased store to restore (" + copy + " does not exist)";
  }
  engine::MemoryStore kept;
  if (const std::string bad = engine::load_store_file(copy, kept); !bad.empty()) return bad;
  // Saved as every store is (in one step, through a link to wherever the store lives), and only
  // then is the copy let go.
  std::string error;
  if (!engine::save_store_file(store_path, kept, error)) {
    return "the store " + store_path + " was not restored: " + error;
  }
  std::filesystem::remove(copy, ec);
  return "";
}

std::string adopt_store(const std::string& old_path, const std::string& new_path) {
  std::error_code ec;
  if (old_path.empty() || old_path == new_path || std::filesystem::exists(new_path, ec) ||
      !std::filesystem::is_regular_file(old_path, ec)) {
    return "";
  }
  const auto dir = std::filesystem::path(new_path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  std::filesystem::rename(old_path, new_path, ec);
  if (ec)
    return "the store " + old_path + " could not be moved to " + new_path + ": " + ec.message();
  return "the store " + old_path + " moved to " + new_path;
}

namespace {

std::filesystem::path config_folder() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = std::filesystem::path(home) / ".config";
  }
  return base;
}

}  // namespace

std::string default_store_path(const std::string& scene_file, const std::string& production_id) {
  if (production_id.empty()) return path_keyed_store_path(scene_file);
  const std::filesystem::path base = config_folder();
  if (base.empty()) return "";
  return (base / "mav" / (production_id + ".json")).string();
}

std::string path_keyed_store_path(const std::string& scene_file) {
  const std::filesystem::path base = config_folder();
  if (base.empty()) return "";
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(scene_file, ec);
  if (ec) full = std::filesystem::absolute(scene_file, ec);
  // FNV-1a of the full path tells apart scene files of the same name.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : full.string()) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  std::string stem = full.filename().string();
  if (const size_t dot = stem.find('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
  return (base / "mav" / (stem + "-" + hex + ".json")).string();
}

}  // namespace mav::desktop
