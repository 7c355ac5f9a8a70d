#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services.h"

namespace mav::engine {

// Ints and floats under string keys, kept apart: a read of the other type gives the default.
class MemoryStore : public platform::PrefsStore {
 public:
  using Value = std::variant<int, float>;

  int get_int(const std::string& key, int fallback) const override;
  float get_float(const std::string& key, float fallback) const override;
  void set_int(const std::string& key, int value) override;
  void set_float(const std::string& key, float value) override;
  void delete_all() override;

  const std::map<std::string, Value>& values() const { return values_; }
  void replace(std::map<std::string, Value> values) { values_ = std::move(values); }
  // Counts every change, so that a writer knows when it has something new to write.
  unsigned long generation() const { return generation_; }
  // Counts the erasures of the whole store.
  unsigned long erasures() const { return erasures_; }

 protected:
  virtual void changed() {}
  // Called with the values still in place, just before an erasure clears them.
  virtual void before_erase() {}

 private:
  std::map<std::string, Value> values_;
  unsigned long generation_ = 0;
  unsigned long erasures_ = 0;
};

// The file format: {"ints": {KEY: int, ...}, "floats": {KEY: number, ...}}.
std::string serialize_store(const std::map<std::string, MemoryStore::Value>& values);
// Empty when the text is not a store file; the reason goes into error.
std::optional<std::map<std::string, MemoryStore::Value>> parse_store(std::string_view text,
                                                                     std::string& error);

// Loads a store file. A file that cannot be read as a store is renamed to the first free name
// of NAME.bad, NAME.bad.1, ... so that it is never silently overwritten; the store then starts
// empty. A path that is not a regular file (a device, a folder, a FIFO) is left untouched, and
// writable says the store must then not be saved there. Returns a message for the log, or "".
std::string load_store_file(const std::string& path, MemoryStore& store, bool& writable);
std::string load_store_file(const std::string& path, MemoryStore& store);
// Writes atomically: a temporary file, fsync, rename over, fsync of the directory. A symbolic
// link is written through, to its target; a path that is not a regular file is refused.
bool save_store_file(const std::string& path, const MemoryStore& store, std::string& error);

}  // namespace mav::engine
