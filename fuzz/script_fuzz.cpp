// Any byte string parses as a script or gives errors that each start with "script:LINE: ", LINE
// being a line of the text; what a script puts in the store can be saved and read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs_store.h"
#include "engine/script.h"
#include "fuzz/fuzz_check.h"

using namespace mav;

namespace {

// The line number an error names, or 0 when it does not start with "script:LINE: ".
long error_line(const std::string& e) {
  if (e.rfind("script:", 0) != 0) return 0;
  size_t k = 7;
  long line = 0;
  while (k < e.size() && e[k] >= '0' && e[k] <= '9' && line < 1000000000) {
    line = line * 10 + (e[k] - '0');
    ++k;
  }
  if (k == 7 || e.compare(k, 2, ": ") != 0) return 0;
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  long lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;

  std::vector<std::string> errors;
  const std::optional<engine::Script> script = engine::parse_script(text, errors);
  if (!script) {
    fuzz::check(!errors.empty(), "a rejected script gave no error");
    long previous = 0;
    for (const std::string& e : errors) {
      const long line = error_line(e);
      fuzz::check(line >= 1 && line <= lines, "an error does not name a line of the script", e);
      fuzz::check(line > previous, "errors out of line order", e);
      previous = line;
    }
    return 0;
  }
  fuzz::check(errors.empty(), "a parsed script gave errors", errors.empty() ? "" : errors[0]);
  int previous = 0;
  for (const engine::ScriptCommand& c : script->commands) {
    fuzz::check(c.line > previous && c.line <= lines, "a command has no line of its own", c.verb);
    previous = c.line;
    fuzz::check(!c.verb.empty() && c.verb[0] != '#', "a command without a verb");
    if (c.verb == "store") {
      std::map<std::string, engine::MemoryStore::Value> values;
      if (c.args.at(0) == "int") {
        values[c.args.at(1)] = 1;
      } else {
        values[c.args.at(1)] = 1.5f;
      }
      std::string error;
      const auto reread = engine::parse_store(engine::serialize_store(values), error);
      fuzz::check(reread && reread->size() == 1 && reread->begin()->first == c.args.at(1),
                  "a stored key does not survive the store file", error);
    }
  }
  return 0;
}
