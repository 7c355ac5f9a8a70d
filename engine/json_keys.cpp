/*
 * Finds repeated object keys from the events of nlohmann's SAX parser, which still show each key
 * as written. KeyWatcher keeps a stack of open objects and arrays, each with the step now being
 * read, and joins the steps into the pointer of a repeated key.
 */
#include "engine/json_keys.h"

#include <nlohmann/json.hpp>
#include <set>

namespace mav::engine {

// One pass over the key, so the "~" of an inserted "~1" is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string json_pointer_escape(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Follows the document's nesting with one frame per open object or array.
class KeyWatcher final : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<std::string> repeated;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    frames_.push_back({});
    return true;
  }
  bool key(string_t& k) override {
    Frame& f = frames_.back();
    // Set before the insert, so that path() ends in this key. A key written three times is
    // reported twice.
    f.step = json_pointer_escape(k);
    if (!f.keys.insert(k).second) repeated.push_back(path());
    return true;
  }
  bool end_object() override { return end(); }
  bool start_array(std::size_t) override {
    Frame f;
    f.array = true;
    f.step = "0";
    frames_.push_back(std::move(f));
    return true;
  }
  bool end_array() override { return end(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Repeats found before the broken place are dropped, and false stops the parser.
    repeated.clear();
    return false;
  }

 private:
  struct Frame {
    bool array = false;
    std::size_t index = 0;
    std::string step;  // the key or index of the element being read
    std::set<std::string> keys;
  };

  std::string path() const {
    std::string p;
    for (const Frame& f : frames_) {
      p.push_back('/');
      p.append(f.step);
    }
    return p;
  }
  // One element of the enclosing array is complete.
  bool value() {
    // Only arrays count here, since in an object the next key() sets the step. In
    // [{"k":1},{"k":1,"k":2}] the end of the first object moves the step from "0" to "1", so the
    // repeat is reported as /1/k.
    if (!frames_.empty() && frames_.back().array) {
      Frame& f = frames_.back();
      f.step = std::to_string(++f.index);
    }
    return true;
  }
  bool end() {
    // Popped first, because the closed container is itself one value of the container around it,
    // whose step must move on.
    frames_.pop_back();
    return value();
  }

  std::vector<Frame> frames_;
};

}  // namespace

std::vector<std::string> duplicate_keys(std::string_view text) {
  KeyWatcher watcher;
  nlohmann::json::sax_parse(text.begin(), text.end(), &watcher);
  return std::move(watcher.repeated);
}

}  // namespace mav::engine
