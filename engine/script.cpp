/*
 * Turns script text into a list of checked commands, then carries them out one by one against a
 * Runtime. parse_script matches each line to the verb table, checks the argument count and types,
 * and gives a Script when no line failed. run_script passes that to Runner, which converts the
 * same arguments again without testing them, so it depends on the parse having accepted them.
 * Setup commands must come first, because the first command of another kind starts the runtime.
 * Results of dump go to one stream as JSON lines, run-time failures to the other with the script
 * line.
 */
#include "engine/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "decor/axis_rotator.h"
#include "engine/runtime.h"

namespace mav::engine {

namespace {

// Both bounds are inclusive, so {0, 0} means the verb takes no arguments and {2, 2} exactly two.
struct Arity {
  size_t min, max;
};

// A verb must be listed here to get through parse_script. Adding one also needs a branch in
// Runner::execute, since a verb without a branch there falls through to ScriptHooks::command, as
// screenshot does.
const std::map<std::string, Arity, std::less<>>& verbs() {
  static const std::map<std::string, Arity, std::less<>> v = {
      {"store", {3, 3}},  {"preset", {2, 2}},  {"fullscreen", {1, 1}}, {"start", {0, 0}},
      {"frames", {1, 1}}, {"wait", {1, 1}},    {"frametime", {1, 1}},  {"key", {2, 2}},
      {"tap", {1, 1}},    {"pointer", {2, 2}}, {"press", {0, 0}},      {"release", {0, 0}},
      {"click", {2, 2}},  {"wheel", {1, 1}},   {"set", {2, 2}},        {"end", {1, 1}},
      {"call", {1, 1}},   {"dump", {1, 1000}}, {"screenshot", {1, 1}}};
  return v;
}

// These verbs set things up before Runtime::start. Runner refuses them once the runtime has
// started, and running one does not start it.
bool is_prestart(std::string_view verb) {
  return verb == "store" || verb == "preset" || verb == "fullscreen";
}

// The whole string has to be used up, so "1.5x", "" and "+2" give nothing. from_chars accepts
// "inf" and "nan" as numbers, hence the separate isfinite test.
std::optional<double> to_number(const std::string& s) {
  double d = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, d);
  if (ec != std::errc() || p != end || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Text such as "3.0" is refused because parsing stops at the dot, and a value beyond long long
// fails through ec. Narrower ranges are left to the caller.
std::optional<long long> to_integer(const std::string& s) {
  long long v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// Keys by the names scripts give them; Space, Q and Escape are the viewer's (below).
const std::map<std::string_view, platform::Key>& key_names() {
  using platform::Key;
  // Built once, on first use. Names match exactly, including case, so "d" is not a key while "D"
  // is.
  static const std::map<std::string_view, Key> keys = {{"D", Key::D},
                                                       {"A", Key::A},
                                                       {"W", Key::W},
                                                       {"S", Key::S},
                                                       {"C", Key::C},
                                                       {"F", Key::F},
                                                       {"P", Key::P},
                                                       {"Right", Key::Right},
                                                       {"Left", Key::Left},
                                                       {"Up", Key::Up},
                                                       {"Down", Key::Down},
                                                       {"M", Key::M},
                                                       {"Tab", Key::Tab},
                                                       {"1", Key::Num1},
                                                       {"2", Key::Num2},
                                                       {"3", Key::Num3},
                                                       {"4", Key::Num4},
                                                       {"5", Key::Num5},
                                                       {"6", Key::Num6},
                                                       {"7", Key::Num7},
                                                       {"8", Key::Num8},
                                                       {"9", Key::Num9},
                                                       {"Comma", Key::Comma},
                                                       {"Period", Key::Period},
                                                       {"Home", Key::Home},
                                                       {"End", Key::End},
                                                       {"PageUp", Key::PageUp},
                                                       {"PageDown", Key::PageDown},
                                                       {"LeftBracket", Key::LeftBracket},
                                                       {"RightBracket", Key::RightBracket}};
  return keys;
}

// An empty result means the name is no scene key; it may still be a viewer key, so callers that
// take both kinds ask to_viewer_key next.
std::optional<platform::Key> to_key(std::string_view s) {
  auto it = key_names().find(s);
  if (it == key_names().end()) return std::nullopt;
  return it->second;
}

std::optional<ViewerKey> to_viewer_key(std::string_view s) {
  if (s == "Space") return ViewerKey::Space;
  if (s == "Q") return ViewerKey::Quit;
  if (s == "Escape") return ViewerKey::Escape;
  return std::nullopt;
}

// The parser's test for key names. key_event relies on it, because it dereferences the viewer key
// without looking when the name is not a scene key.
bool is_key(std::string_view s) { return to_key(s) || to_viewer_key(s); }

// A scene key goes into the key state; a viewer key through the runtime, which may quit.
void key_event(Runtime& rt, const std::string& name, bool down) {
  if (auto k = to_key(name)) {
    rt.input().key_event(*k, down);
  } else {
    // A name that passed is_key and is no scene key must be a viewer key, so the optional holds a
    // value here.
    rt.viewer_key(*to_viewer_key(name), down);
  }
}

// A run stays within this many frames per command, so that a script always ends.
constexpr long long kMaxFrames = 100000000;

// The frames a wait runs. The small slack keeps 1 s at 1/60 s from rounding up to 61 frames.
double wait_frames(double seconds, float frame_time) {
  // Part of a frame counts as a whole one: 0.05 s at 0.02 s a frame is 2.5, so 3 frames run. A
  // wait of 0 gives ceil(-0.000001), which is zero frames. The result stays a double so that a
  // huge wait can be compared with kMaxFrames before it is converted to an integer.
  return std::ceil(seconds / frame_time - 1e-6);
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view s) {
  for (size_t k = 0; k < s.size();) {
    const auto b = static_cast<unsigned char>(s[k]);
    // The lead byte's high bits give the sequence length. A stray continuation byte (0x80 to 0xBF)
    // or a byte from 0xF8 up matches no pattern and gets 0, which is refused below.
    const size_t n = b < 0x80           ? 1
                     : (b >> 5) == 0x6  ? 2
                     : (b >> 4) == 0xE  ? 3
                     : (b >> 3) == 0x1E ? 4
                                        : 0;
    // The length test also keeps the inner loop from reading past the end when the text stops in
    // the middle of a sequence.
    if (n == 0 || k + n > s.size()) return false;
    // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3
    // A9 this leaves 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
    unsigned long cp = n == 1 ? b : b & (0x7F >> n);
    for (size_t j = 1; j < n; ++j) {
      const auto c = static_cast<unsigned char>(s[k + j]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, and so is refused as overlong.
    static const unsigned long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    k += n;
  }
  return true;
}

// Checks the argument types that need no scene.
std::string check_args(const ScriptCommand& c) {
  // The argument count must already match the verb table, since the arguments are indexed without
  // a size test. An empty return means no problem was found. Names of nodes, players, handlers and
  // preset fields are not looked at here; they can fail only when the command runs.
  const auto& a = c.args;
  auto number = [&](size_t k) { return to_number(a[k]).has_value(); };
  if (c.verb == "store") {
    // The store file is JSON text, which cannot hold any other key.
    if (!is_utf8(a[1])) return "store KEY must be UTF-8 text";
    if (a[0] == "int")
      return to_integer(a[2]) && *to_integer(a[2]) >= INT32_MIN && *to_integer(a[2]) <= INT32_MAX
                 ? ""
                 : "store int needs a 32-bit integer";
    if (a[0] == "float") return number(2) ? "" : "store float needs a number";
    return "store takes int or float";
  }
  if (c.verb == "preset") {
    auto v = to_integer(a[1]);
    return v && *v >= INT32_MIN && *v <= INT32_MAX ? "" : "preset needs an integer value";
  }
  if (c.verb == "fullscreen") return a[0] == "on" || a[0] == "off" ? "" : "fullscreen on or off";
  if (c.verb == "frames") {
    auto v = to_integer(a[0]);
    return v && *v >= 0 && *v <= kMaxFrames ? "" : "frames needs a count from 0";
  }
  if (c.verb == "wait" || c.verb == "frametime") {
    auto v = to_number(a[0]);
    if (!v || *v < 0) return c.verb + " needs seconds from 0";
    // Above 0 as the float the runner keeps, or a wait would divide by 0.
    if (c.verb == "frametime" && (!(static_cast<float>(*v) > 0) || *v > 10)) {
      return "frametime needs seconds above 0";
    }
    return "";
  }
  if (c.verb == "key") {
    if (a[0] != "down" && a[0] != "up") return "key down K or key up K";
    return is_key(a[1]) ? "" : "unknown key " + a[1] + " (see docs/scripting.md)";
  }
  if (c.verb == "tap") return is_key(a[0]) ? "" : "unknown key " + a[0];
  if (c.verb == "pointer" || c.verb == "click") {
    return number(0) && number(1) ? "" : c.verb + " needs X Y";
  }
  if (c.verb == "wheel") return number(0) ? "" : "wheel needs a number";
  if (c.verb == "set") return number(1) ? "" : "set needs a number";
  return "";
}

// Nine significant digits are enough to read the same float back, so 0.1f prints as 0.100000001.
// JSON has no infinity or NaN, so those print as null.
std::string fmt_float(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Doubles need seventeen digits to survive the round trip. Player times use this, as they are
// handled as double rather than float.
std::string fmt_double(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Text from files may not be valid UTF-8; such bytes print as U+FFFD instead of failing.
std::string fmt_string(std::string_view s) {
  return nlohmann::json(std::string(s))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string fmt_color(platform::Color c) {
  return "[" + fmt_float(c.r) + "," + fmt_float(c.g) + "," + fmt_float(c.b) + "," + fmt_float(c.a) +
         "]";
}

// Carries out one script against one runtime. What lasts between commands here is the frame time;
// all other state lives in the runtime and the objects it gives access to.
class Runner {
 public:
  Runner(Runtime& rt, std::ostream& out, std::ostream& err, ScriptHooks& hooks)
      : rt_(rt), out_(out), err_(err), hooks_(hooks) {}

  int run(const Script& script) {
    // The first failing command stops the run with 2, leaving the effects of earlier commands in
    // place. Finishing the list and quitting both give 0, and after a quit the remaining commands
    // are skipped, dumps included.
    for (const ScriptCommand& c : script.commands) {
      std::string error;
      if (!execute(c, error)) {
        err_ << "script:" << c.line << ": " << error << "\n";
        return 2;
      }
      // A quit key ends the run as a closed window does.
      if (rt_.quit_requested()) return 0;
    }
    return 0;
  }

 private:
  // Both frames and wait, as well as tap, advance time through here, so the hooks surround each
  // frame a script runs.
  void frame() {
    hooks_.before_frame(rt_);
    rt_.frame(frame_time_);
    hooks_.after_frame(rt_);
  }

  // Returns false with error filled in when the command cannot be carried out. The optionals are
  // dereferenced without a test because check_args has accepted the same strings; a Script built
  // in another way has to meet the same conditions.
  bool execute(const ScriptCommand& c, std::string& error) {
    const auto& a = c.args;
    if (is_prestart(c.verb)) {
      if (rt_.started()) {
        error = c.verb + " must come before the start";
        return false;
      }
      if (c.verb == "store") {
        if (a[0] == "int") {
          rt_.store().set_int(a[1], static_cast<int>(*to_integer(a[2])));
        } else {
          rt_.store().set_float(a[1], static_cast<float>(*to_number(a[2])));
        }
      } else if (c.verb == "preset") {
        // The parser checked the value but cannot know the field names, so an unknown field shows
        // up here.
        if (!rt_.hosted().preset(a[0], static_cast<int>(*to_integer(a[1])))) {
          error = "unknown preset field " + a[0];
          return false;
        }
      } else {
        rt_.screen().set_full_screen(a[0] == "on");
      }
      return true;
    }
    // Reached by every command that is not a setup one, even "frames 0", so an explicit start is
    // needed only to start without doing anything else. The call is repeated for each later
    // command and relies on start() accepting that. A script of setup commands alone never gets
    // here.
    rt_.start();
    if (c.verb == "start") return true;
    if (c.verb == "frames") {
      for (long long k = *to_integer(a[0]); k > 0; --k) frame();
      return true;
    }
    if (c.verb == "wait") {
      const double n = wait_frames(*to_number(a[0]), frame_time_);
      // The count fits a long long because parse_script limited it to kMaxFrames using the same
      // frame time.
      for (long long k = static_cast<long long>(n); k > 0; --k) frame();
      return true;
    }
    if (c.verb == "frametime") {
      frame_time_ = static_cast<float>(*to_number(a[0]));
      return true;
    }
    if (c.verb == "key") {
      key_event(rt_, a[1], a[0] == "down");
      return true;
    }
    if (c.verb == "tap") {
      key_event(rt_, a[0], true);
      // When the key going down asks to quit, neither the two frames nor the key release happen,
      // and run() then ends with 0.
      if (rt_.quit_requested()) return true;
      // One frame runs with the key down and one after it is up, so a tap costs two frames and the
      // scene gets a frame in which to notice each state.
      frame();
      key_event(rt_, a[0], false);
      frame();
      return true;
    }
    if (c.verb == "pointer" || c.verb == "click") {
      rt_.pointer_move(
          {static_cast<float>(*to_number(a[0])), static_cast<float>(*to_number(a[1]))});
      // The press and release come right after the move with no frame between them. To hold the
      // pointer over some frames, a script uses press, frames and release instead.
      if (c.verb == "click") {
        rt_.pointer_press();
        rt_.pointer_release();
      }
      return true;
    }
    if (c.verb == "press") {
      rt_.pointer_press();
      return true;
    }
    if (c.verb == "release") {
      rt_.pointer_release();
      return true;
    }
    if (c.verb == "wheel") {
      rt_.queue_wheel(static_cast<float>(*to_number(a[0])));
      return true;
    }
    if (c.verb == "set") return set(a[0], *to_number(a[1]), error);
    if (c.verb == "end") {
      EnginePlayer* p = rt_.scene().player(a[0]);
      if (p == nullptr) {
        error = "unknown player " + a[0];
        return false;
      }
      p->reach_end();
      return true;
    }
    if (c.verb == "call") {
      if (!rt_.hosted().call(a[0])) {
        error = "unknown handler " + a[0];
        return false;
      }
      return true;
    }
    if (c.verb == "dump") {
      std::string line = "{";
      for (size_t k = 0; k < a.size(); ++k) {
        std::string value;
        // The line is written only after every name has resolved, so a dump with one unknown name
        // prints nothing, not half an object.
        if (!dump(a[k], value)) {
          error = "unknown name " + a[k];
          return false;
        }
        line += (k ? "," : "") + fmt_string(a[k]) + ":" + value;
      }
      out_ << line << "}\n" << std::flush;
      return true;
    }
    // Verbs that have no branch above are left to the hooks, which report failure in the same way.
    return hooks_.command(c, rt_, error);
  }

  static bool split(const std::string& name, std::string& object, std::string& prop) {
    // Splitting at the last dot lets object names contain dots: "a.b.active" becomes "a.b" and
    // "active".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    object = name.substr(0, dot);
    prop = name.substr(dot + 1);
    return true;
  }

  platform::SoundSource* channel(const std::string& object) {
    // "sounds[i]"
    if (object.rfind("sounds[", 0) != 0 || object.back() != ']') return nullptr;
    // For "sounds[12]" this takes two characters from position 7, giving "12". The prefix and
    // bracket tests before it ensure at least eight characters, so the length cannot wrap;
    // "sounds[]" gives an empty string, which is no integer.
    auto k = to_integer(object.substr(7, object.size() - 8));
    const auto list = rt_.hosted().sound_channels();
    // An index out of range gives null like any other non-channel name, so set and dump go on to
    // look for a player or node with that name.
    if (!k || *k < 0 || static_cast<size_t>(*k) >= list.size()) return nullptr;
    return list[static_cast<size_t>(*k)];
  }

  bool set(const std::string& name, double v, std::string& error) {
    std::string object, prop;
    // Filled in first so that each false return below carries a message. On success the text stays
    // behind, but run() reads it only after a failure.
    error = "unknown name " + name;
    if (!split(name, object, prop)) return false;
    if (platform::SoundSource* s = channel(object)) {
      if (prop == "time") {
        s->set_time(static_cast<float>(v));
      } else if (prop == "volume") {
        s->set_volume(static_cast<float>(v));
      } else {
        return false;
      }
      return true;
    }
    if (EnginePlayer* p = rt_.scene().player(object)) {
      // Once a player matches, the search ends. A node with the same name cannot be reached
      // through set, even for a property that players lack.
      if (prop != "time") return false;
      p->set_time(v);
      return true;
    }
    Node* n = rt_.scene().node(object);
    if (n == nullptr) return false;
    // A property is accepted only for the node kinds that have it; for other kinds the name is
    // reported as unknown. For active and enabled, any value except 0 means on.
    if (prop == "value" && (n->kind() == NodeKind::Slider || n->kind() == NodeKind::Scrollbar)) {
      n->set_value(static_cast<float>(v));
    } else if (prop == "active") {
      n->set_active(v != 0);
    } else if (prop == "enabled" && n->kind() == NodeKind::View) {
      n->set_enabled(v != 0);
    } else {
      return false;
    }
    return true;
  }

  // Writes one JSON value for the name, or returns false when it is unknown. Fixed names come
  // first, then the hosted controller's own, then object and property pairs, so an earlier group
  // hides a later one with the same name.
  bool dump(const std::string& name, std::string& value) {
    if (name == "store") {
      value = "{";
      bool first = true;
      for (const auto& [key, v] : rt_.store().values()) {
        // A whole float prints without a decimal point, so an int 1 and a float 1 look the same in
        // the output.
        value += (first ? "" : ",") + fmt_string(key) + ":" +
                 (std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v))
                                                 : fmt_float(std::get<float>(v)));
        first = false;
      }
      value += "}";
      return true;
    }
    if (name == "listener.volume") {
      value = fmt_float(rt_.backend().listener().volume());
      return true;
    }
    if (name == "screen.fullscreen") {
      value = rt_.screen().full_screen() ? "true" : "false";
      return true;
    }
    if (name == "screen.size") {
      value = "[" + std::to_string(rt_.screen().width()) + "," +
              std::to_string(rt_.screen().height()) + "]";
      return true;
    }
    // Each recorded request becomes [width, height, fullscreen, refresh], in the order the screen
    // lists them, and no requests give [].
    if (name == "screen.requests") {
      value = "[";
      bool first = true;
      for (const auto& r : rt_.screen().requests()) {
        value += std::string(first ? "" : ",") + "[" + std::to_string(r.width) + "," +
                 std::to_string(r.height) + "," + (r.full_screen ? "true" : "false") + "," +
                 std::to_string(r.refresh_hz) + "]";
        first = false;
      }
      value += "]";
      return true;
    }
    if (name == "screen.frame_cap") {
      value = std::to_string(rt_.screen().frame_cap());
      return true;
    }
    if (rt_.hosted().dump(name, value)) return true;
    std::string object, prop;
    if (!split(name, object, prop)) return false;
    if (object.rfind("rotator:", 0) == 0) {
      // The name after the 8-character prefix "rotator:" must be a node carrying an AxisRotator.
      // That holds for rotation too, although the value is read from the node itself.
      Node* n = rt_.scene().node(object.substr(8));
      AxisRotator* r = n ? platform::get_component<AxisRotator>(*n) : nullptr;
      if (r == nullptr) return false;
      if (prop == "speed") {
        value = fmt_float(r->_angleSpeed);
      } else if (prop == "rotation") {
        const platform::Quat q = n->rotation();
        value = "[" + fmt_float(q.x) + "," + fmt_float(q.y) + "," + fmt_float(q.z) + "," +
                fmt_float(q.w) + "]";
      } else {
        return false;
      }
      return true;
    }
    if (platform::SoundSource* s = channel(object)) {
      // A channel without a clip dumps null, which stays distinct from a clip whose name is empty,
      // printed as "".
      if (prop == "clip") {
        value = s->clip() ? fmt_string(s->clip()->name()) : "null";
      } else if (prop == "volume") {
        value = fmt_float(s->volume());
      } else if (prop == "time") {
        value = fmt_float(s->time());
      } else if (prop == "playing") {
        value = s->is_playing() ? "true" : "false";
      } else {
        return false;
      }
      return true;
    }
    if (EnginePlayer* p = rt_.scene().player(object)) {
      if (prop == "time") {
        value = fmt_double(p->time());
      } else if (prop == "playing") {
        value = p->is_playing() ? "true" : "false";
      } else if (prop == "looping") {
        value = p->looping() ? "true" : "false";
      } else if (prop == "clip") {
        value = p->clip() ? fmt_string(p->clip()->name()) : "null";
      } else if (prop == "frame") {
        value = std::to_string(p->frame());
      } else if (prop == "frame_count") {
        value = std::to_string(p->frame_count());
      } else if (prop == "frame_rate") {
        value = fmt_float(p->frame_rate());
      } else {
        return false;
      }
      return true;
    }
    Node* n = rt_.scene().node(object);
    if (n == nullptr) return false;
    const NodeKind k = n->kind();
    if (prop == "active") {
      value = n->active() ? "true" : "false";
    } else if (prop == "enabled" && k == NodeKind::View) {
      value = n->enabled() ? "true" : "false";
    } else if (prop == "color" && (k == NodeKind::Image || k == NodeKind::Text)) {
      value = fmt_color(n->color());
    } else if (prop == "picture" && k == NodeKind::Image) {
      value = n->picture() ? fmt_string(n->picture()->name()) : "null";
    } else if (prop == "text" && k == NodeKind::Text) {
      value = fmt_string(n->text());
    } else if (prop == "position") {
      const platform::Vec3 p = n->position();
      value = "[" + fmt_float(p.x) + "," + fmt_float(p.y) + "," + fmt_float(p.z) + "]";
    } else if (prop == "value" && (k == NodeKind::Slider || k == NodeKind::Scrollbar)) {
      value = fmt_float(n->value());
    } else {
      return false;
    }
    return true;
  }

  // The references are borrowed, so the runtime, both streams and the hooks must outlive the
  // runner; run_script creates it for the length of a single call.
  Runtime& rt_;
  std::ostream& out_;
  std::ostream& err_;
  ScriptHooks& hooks_;
  // Must start equal to frame_time in parse_script, or the frame limit checked there would not
  // match the frames a wait really runs.
  float frame_time_ = 1.0f / 60;
};

}  // namespace

// The fallback behaviour refuses every command. Of the verbs in the table only screenshot gets
// this far; the other message covers verbs in scripts that did not come through parse_script.
bool ScriptHooks::command(const ScriptCommand& command, Runtime&, std::string& error) {
  error = command.verb == "screenshot" ? "screenshot needs the desktop engine"
                                       : "unknown command " + command.verb;
  return false;
}

std::optional<Script> parse_script(std::string_view text, std::vector<std::string>& errors) {
  Script script;
  // The caller's list may already hold messages, so success is judged by whether this call added
  // any.
  const size_t errors_before = errors.size();
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  float frame_time = 1.0f / 60;  // as the runner will have it at each line
  while (std::getline(in, line)) {
    ++number;
    // A comment may start anywhere in a line, even inside a word, so no argument can contain '#'.
    // Arguments cannot contain spaces either, as there is no quoting.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    ScriptCommand c;
    c.line = number;
    // Blank and comment lines add no command but are still counted, so reported line numbers match
    // the text.
    if (!(words >> c.verb)) continue;
    for (std::string w; words >> w;) c.args.push_back(w);
    auto it = verbs().find(c.verb);
    std::string problem;
    if (it == verbs().end()) {
      problem = "unknown command " + c.verb;
    } else if (c.args.size() < it->second.min || c.args.size() > it->second.max) {
      problem = c.verb + " takes " + std::to_string(it->second.min) +
                (it->second.max != it->second.min ? " or more" : "") + " argument" +
                (it->second.min == 1 && it->second.max == 1 ? "" : "s");
    } else {
      // Runs only once the argument count is known to fit, which check_args needs before it
      // indexes them.
      problem = check_args(c);
    }
    // Commands run in the order written, so following frametime here gives the value each wait
    // will see. "wait 2000000" at the starting 1/60 s needs about 120 million frames and is
    // refused; after "frametime 1" it needs 2 million and passes.
    if (problem.empty() && c.verb == "frametime") {
      frame_time = static_cast<float>(*to_number(c.args[0]));
    } else if (problem.empty() && c.verb == "wait" &&
               wait_frames(*to_number(c.args[0]), frame_time) > kMaxFrames) {
      problem = "wait needs at most " + std::to_string(kMaxFrames) + " frames";
    }
    if (!problem.empty()) {
      errors.push_back("script:" + std::to_string(number) + ": " + problem);
      // Parsing goes on after a bad line so that a single call reports the problems of the whole
      // script.
      continue;
    }
    script.commands.push_back(std::move(c));
  }
  // A script with any bad line is withheld completely, so nothing runs from it. Empty text is
  // valid and gives a script with no commands.
  if (errors.size() != errors_before) return std::nullopt;
  return script;
}

int run_script(const Script& script, Runtime& runtime, std::ostream& out, std::ostream& err,
               ScriptHooks& hooks) {
  return Runner(runtime, out, err, hooks).run(script);
}

// Line breaks inside the text are escaped, so the result stays on one line like a dump; the caller
// adds the line end.
std::string log_json_line(std::string_view text) { return "{\"log\":" + fmt_string(text) + "}"; }

}  // namespace mav::engine
