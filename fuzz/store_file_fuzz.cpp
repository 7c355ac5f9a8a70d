// Any byte string read as a store file gives a store, or the file is set aside as NAME.bad with
// an empty store; a store that is read, written and read again is unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/prefs_store.h"
#include "fuzz/fuzz_check.h"

using namespace mav;
using Values = std::map<std::string, engine::MemoryStore::Value>;

namespace {

// Floats compare by their bits: -0 and 0 are different values to keep.
bool same(const Values& a, const Values& b) {
  // Both maps iterate in key order, so equal maps line up pair by pair. The loop tests only `ia`
  // against its end, so the sizes must match first or `ib` could run past its own.
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    // The variant index is compared before the value, so an int 1 and a float 1.0 under one key
    // count as different, and the `std::get` calls below always ask both sides for the type they
    // hold.
    if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
    if (std::holds_alternative<int>(ia->second)) {
      if (std::get<int>(ia->second) != std::get<int>(ib->second)) return false;
    } else {
      const float fa = std::get<float>(ia->second), fb = std::get<float>(ib->second);
      // A NaN also equals itself this way when its bits are kept, which `==` would deny.
      if (std::memcmp(&fa, &fb, sizeof fa) != 0) return false;
    }
  }
  return true;
}

// A file that cannot be opened reads as an empty string.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A folder of this process for the files; memory-backed where there is one, since saving syncs.
struct WorkDir {
  std::filesystem::path path;
  WorkDir() {
    std::error_code ec;
    // With `ec` passed, a missing /dev/shm gives false instead of throwing, and the temporary
    // folder is used.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's files.
    path = base / ("mav-fuzz-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~WorkDir() {
    std::error_code ec;
    // The `ec` overload reports a failure without throwing, as a destructor must not let an
    // exception out.
    std::filesystem::remove_all(path, ec);
  }
};

// `parsed` is what `parse_store` made of the same text; it decides which outcome the file route
// has to show.
void check_file_path(std::string_view text, const std::optional<Values>& parsed) {
  // Static, so one folder serves every input of the process and goes away at normal exit.
  static WorkDir dir;
  const std::filesystem::path file = dir.path / "prefs.json";
  const std::filesystem::path aside = dir.path / "prefs.json.bad";
  std::error_code ec;
  // An earlier bad input may have left its set-aside file here, which would fail the check that a
  // good file is not set aside.
  std::filesystem::remove(aside, ec);
  {
    // The inner scope closes the stream, so the bytes are written out before the load reads them.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  engine::MemoryStore store;
  // Shows that a load replaces what the store held rather than adding to it.
  store.set_int("left over from before", 1);
  const std::string message = engine::load_store_file(file.string(), store);
  if (parsed) {
    fuzz::check(message.empty(), "a good store file gave a message", message);
    fuzz::check(same(store.values(), *parsed), "the loaded store differs from the parsed one");
    fuzz::check(read_all(file) == text, "loading changed a good store file");
    fuzz::check(!std::filesystem::exists(aside), "a good store file was set aside");
  } else {
    fuzz::check(!message.empty(), "a bad store file gave no message");
    fuzz::check(message.find(aside.string()) != std::string::npos,
                "the message does not name the set-aside file", message);
    fuzz::check(store.values().empty(), "a bad store file left values in the store");
    fuzz::check(!std::filesystem::exists(file), "a bad store file stayed in place");
    fuzz::check(read_all(aside) == text, "the set-aside file differs from the bad one");
    return;
  }
  // Saved and loaded again: unchanged.
  std::string error;
  fuzz::check(engine::save_store_file(file.string(), store, error), "saving failed", error);
  engine::MemoryStore again;
  const std::string second = engine::load_store_file(file.string(), again);
  fuzz::check(second.empty(), "a saved store does not load", second);
  fuzz::check(same(again.values(), store.values()), "a saved store loads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Values> parsed = engine::parse_store(text, error);
  if (!parsed) {
    fuzz::check(!error.empty(), "a rejected store gave no reason");
  } else {
    const std::string written = engine::serialize_store(*parsed);
    std::string error2;
    const std::optional<Values> reread = engine::parse_store(written, error2);
    fuzz::check(reread.has_value(), "a written store does not read back", error2);
    fuzz::check(same(*reread, *parsed), "a store changed on its round trip", written);
    // Compared with `written`, not with the input, which may spell the same values differently.
    fuzz::check(engine::serialize_store(*reread) == written, "a store is written two ways");
  }
  check_file_path(text, parsed);
  return 0;
}
