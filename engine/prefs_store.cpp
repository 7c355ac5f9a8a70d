/*
 * Keeps settings as ints and floats in memory and moves them to and from a JSON file.
 * serialize_store() and parse_store() convert between the map and the text, and load_store_file()
 * and save_store_file() put the file handling around them. Both follow symbolic links through
 * store_target() and refuse an existing path that is not a regular file. A load that cannot use
 * the text tries to move the file aside, so that a later save does not replace it. The caller has
 * to heed the writable flag, as saving knows nothing of it.
 */
#include "engine/prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/file_reader.h"
#include "engine/json_keys.h"

namespace mav::engine {

using nlohmann::json;

// A key held as a float gives the fallback here, with no conversion; get_float() treats ints the
// same way.
int MemoryStore::get_int(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return fallback;
  return std::get<int>(it->second);
}

float MemoryStore::get_float(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) return fallback;
  return std::get<float>(it->second);
}

void MemoryStore::set_int(const std::string& key, int value) {
  values_[key] = value;
  // Counted before the hook, so that changed() sees the new number. Setting an equal value counts
  // too.
  ++generation_;
  changed();
}

void MemoryStore::set_float(const std::string& key, float value) {
  values_[key] = value;
  ++generation_;
  changed();
}

void MemoryStore::delete_all() {
  // Comes first, so that an override can still read or copy the values.
  before_erase();
  values_.clear();
  ++erasures_;
  ++generation_;
  changed();
}

std::string serialize_store(const std::map<std::string, MemoryStore::Value>& values) {
  json ints = json::object(), floats = json::object();
  for (const auto& [key, value] : values) {
    if (std::holds_alternative<int>(value)) {
      ints[key] = std::get<int>(value);
    } else {
      // Widening to double loses nothing, and parse_store() narrows it back to the same float:
      // 0.1f is written as 0.10000000149011612.
      const float f = std::get<float>(value);
      // JSON has no infinities or NaN; such a value cannot come from a slider, so keep the key
      // readable rather than writing a file that would not load.
      floats[key] = std::isfinite(f) ? static_cast<double>(f) : 0.0;
    }
  }
  // Both sections are written, even when empty.
  json doc = {{"ints", ints}, {"floats", floats}};
  return doc.dump(2) + "\n";
}

std::optional<std::map<std::string, MemoryStore::Value>> parse_store(std::string_view text,
                                                                     std::string& error) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "the top level is not an object";
    return std::nullopt;
  }
  // The parsed document holds a repeated key once, so repeats have to be looked for in the text
  // itself.
  if (const auto repeated = duplicate_keys(text); !repeated.empty()) {
    error = repeated.front() + " appears twice";
    return std::nullopt;
  }
  std::map<std::string, MemoryStore::Value> values;
  // A section may be absent: {} loads as an empty store.
  for (const auto& [section, content] : doc.items()) {
    if (section != "ints" && section != "floats") {
      error = "unknown section \"" + section + "\"";
      return std::nullopt;
    }
    if (!content.is_object()) {
      error = "\"" + section + "\" is not an object";
      return std::nullopt;
    }
    for (const auto& [key, v] : content.items()) {
      // Both sections fill one map, where a second entry would replace the first.
      if (values.count(key) != 0) {
        error = "key \"" + key + "\" is both an int and a float";
        return std::nullopt;
      }
      if (section == "ints") {
        if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<int>::min() ||
            v.get<long long>() > std::numeric_limits<int>::max()) {
          error = "ints." + key + " is not a 32-bit integer";
          return std::nullopt;
        }
        values[key] = static_cast<int>(v.get<long long>());
      } else {
        if (!v.is_number()) {
          error = "floats." + key + " is not a number";
          return std::nullopt;
        }
        const double d = v.get<double>();
        // Tested after narrowing: 1e39 is a finite double but too large for a float.
        if (!std::isfinite(static_cast<float>(d))) {
          error = "floats." + key + " is out of range";
          return std::nullopt;
        }
        values[key] = static_cast<float>(d);
      }
    }
  }
  return values;
}

namespace {

// The file a store path names: the path itself or, for a symbolic link, what it points to
// (followed to the end), so that the store is written through the link rather than over it.
std::filesystem::path store_target(const std::string& path) {
  std::filesystem::path p(path);
  std::error_code ec;
  // The cap ends a loop of links. is_symlink() looks at the link itself, so a dangling link still
  // leads to its absent target, which a save then creates.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
    std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    // A relative link counts from the link's own folder: /a/s.json pointing to ../b/s.json gives
    // /a/../b/s.json.
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

// Renames from to the first of NAME.bad, NAME.bad.1, ... that does not exist, never replacing
// an earlier copy. Returns the name, or "" with error set.
std::string set_aside(const std::filesystem::path& from, std::string& error) {
  const std::string base = from.string() + ".bad";
  for (int k = 0; k < 1000; ++k) {
    const std::string to = k == 0 ? base : base + "." + std::to_string(k);
    // The check and the rename are one step, so a copy that appears under the name in the meantime
    // is not replaced. With x.bad and x.bad.1 taken, the file becomes x.bad.2.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without the no-replace rename: look first.
      std::error_code ec;
      // symlink_status() makes a dangling link count as taken, and so does a name that cannot be
      // examined.
      if (std::filesystem::symlink_status(to, ec).type() != std::filesystem::file_type::not_found) {
        continue;
      }
      if (::rename(from.c_str(), to.c_str()) == 0) return to;
    }
    error = std::strerror(errno);
    return "";
  }
  error = "too many earlier copies";
  return "";
}

}  // namespace

// The writable answer is dropped here, so a caller that goes on to save needs the other overload.
std::string load_store_file(const std::string& path, MemoryStore& store) {
  bool writable = true;
  return load_store_file(path, store, writable);
}

std::string load_store_file(const std::string& path, MemoryStore& store, bool& writable) {
  writable = true;
  const std::filesystem::path target = store_target(path);
  std::error_code ec;
  const auto type = std::filesystem::status(target, ec).type();
  if (type == std::filesystem::file_type::not_found) return "";  // no file yet: an empty store
  // A path whose status cannot be read lands here as well, since its type is neither of the two.
  if (type != std::filesystem::file_type::regular) {
    // A device, a folder, a FIFO: never read as settings, never renamed or replaced.
    writable = false;
    return "store " + path + ": not a regular file; left untouched, the settings of this run " +
           "are not kept";
  }
  std::string error;
  const auto text = read_whole_file(target.string(), kTextFileLimit, error);
  // On failure, error holds the reason from the read or from the parse, whichever went wrong.
  auto values = text ? parse_store(*text, error) : std::nullopt;
  if (values) {
    // replace() leaves the generation alone, so loading does not count as a change to be written.
    store.replace(std::move(*values));
    return "";
  }
  // Emptied whether or not the file can then be moved.
  store.replace({});
  std::string why;
  const std::string aside = set_aside(target, why);
  if (aside.empty()) {
    // Left where it is, it must not be overwritten either.
    writable = false;
    return "store " + path + ": " + error + "; it could not be set aside (" + why +
           "), so it is left as it is and the settings of this run are not kept";
  }
  return "store " + path + ": " + error + "; set aside as " + aside +
         ", starting with an empty store";
}

bool save_store_file(const std::string& path, const MemoryStore& store, std::string& error) {
  const std::string text = serialize_store(store.values());
  const std::filesystem::path target = store_target(path);
  std::error_code ec;
  const auto type = std::filesystem::status(target, ec).type();
  if (type != std::filesystem::file_type::not_found &&
      type != std::filesystem::file_type::regular) {
    error = path + " is not a regular file";
    return false;
  }
  // In the target's own folder, because a rename cannot cross file systems.
  const std::string tmp = target.string() + ".tmp";
  std::filesystem::path dir = target.parent_path();
  // A bare file name has no parent path, and open() needs a folder to name.
  if (dir.empty()) dir = ".";
  // Never through a link or into a FIFO someone left under the temporary name.
  int fd =
      ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  struct stat st {};
  // O_NONBLOCK keeps a FIFO from holding up the open, but one that has a reader still opens, so
  // the type is checked on the descriptor.
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    error = "cannot create " + tmp;
    return false;
  }
  // write() may take just part of the text, so each round goes on from where the last one stopped.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      error = "cannot write " + tmp;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    error = "cannot flush " + tmp;
    return false;
  }
  // Comes after the flush, so the name does not pass to contents still on their way to the disk.
  // Readers find the old file or the new one, and a failure before this point leaves the old one
  // in place.
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    error = "cannot replace " + target.string();
    return false;
  }
  // Flushing the folder makes the rename itself last through a crash. The new file is already in
  // place, so a folder that cannot be opened does not fail the save.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace mav::engine
