#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mav::engine {

// The JSON pointers (RFC 6901) of every key that appears a second time in its object, in the
// order they appear. The JSON reader keeps only the last of such keys, so a definition written
// twice would be dropped without a word. Empty for text that is not JSON.
std::vector<std::string> duplicate_keys(std::string_view text);

// A key as one step of a JSON pointer ("~" and "/" escaped), so that paths stay unambiguous.
std::string json_pointer_escape(std::string_view key);

}  // namespace mav::engine
