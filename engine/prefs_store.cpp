#include "engine/prefs_store.h"

#include "engine/launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

namespace mav::engine {

using nlohmann::json;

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
  ++generation_;
  changed();
}

void MemoryStore::set_float(const std::string& key, float value) {
  values_[key] = value;
  ++generation_;
  changed();
}

void MemoryStore::delete_all() {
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
      const float f = std::get<float>(value);
      // JSON has no infinities or NaN; such a value cannot come from a slider, so keep the key
      // readable rather than writing a file that would not load.
      floats[key] = std::isfinite(f) ? static_cast<double>(f) : 0.0;
    }
  }
  json doc = {{"ints", ints}, {"floats", floats}};
  return doc.dump(2) + "\n";
}

std::optional<std::map<std::string, MemoryStore::Value>> parse_store(std::string_view text,
                                                                     std::string& error) {
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "the top level is not an object";
    return std::nullopt;
  }
  std::map<std::string, MemoryStore::Value> values;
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

std::string load_store_file(const std::string& path, MemoryStore& store) {
  if (!std::filesystem::exists(path)) return "";  // no file yet: an empty store
  const auto text = read_text_file(path);
  std::string error = "cannot be read";
  auto values = text ? parse_store(*text, error) : std::nullopt;
  if (values) {
    store.replace(std::move(*values));
    return "";
  }
  const std::string aside = path + ".bad";
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  store.replace({});
  return "store " + path + ": " + error + "; set aside as " + aside +
         (ec ? " failed (" + ec.message() + ")" : "") + ", starting with an empty store";
}

bool save_store_file(const std::string& path, const MemoryStore& store, std::string& error) {
  const std::string text = serialize_store(store.values());
  const std::string tmp = path + ".tmp";
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp;
    return false;
  }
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
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    error = "cannot replace " + path;
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace mav::engine
