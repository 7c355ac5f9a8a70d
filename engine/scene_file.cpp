/*
 * Turns a scene's JSON text into a Scene with its presets and bindings, or into a list of errors.
 * The text passes a size limit, the JSON parser and a test for repeated keys, then a Reader copies
 * it into plain descriptions and collects the problems it finds. Only descriptions without errors
 * reach the backend, which loads the media before the players, channels and nodes that use them
 * are made. install_scene comes later, once a Runtime holds the scene, and connects it to the
 * controller. Two small helpers check a production id and read one from a file without loading the
 * scene.
 */
#include "engine/scene_file.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "controller/registry.h"
#include "decor/axis_rotator.h"
#include "engine/attach.h"
#include "engine/json_keys.h"
#include "engine/launch.h"
#include "engine/runtime.h"

namespace mav::engine {

using nlohmann::json;

namespace {

// 16 << 20 is 16,777,216 bytes; the error message shifts it back by 20 to print 16.
constexpr size_t kMaxSceneBytes = 16 << 20;
// Bounds the recursion of read_nodes, and with it build_nodes and link_nodes, which later recurse
// over the same tree.
constexpr int kMaxDepth = 64;

// The clip is held by name, and is empty for a player that starts without one.
struct PlayerDesc {
  std::string name;
  std::string clip;
  bool looping = false;
};

// A channel has no name: errors refer to it by its place in the list, and that order is kept
// through to the scene.
struct SoundDesc {
  std::string clip;
  float volume = 1;
};

// One object as the file describes it; the initial values are what a field left out means, such as
// active, white and a font size of 24. Pictures, players and other objects are held by name,
// because no Node exists until the whole document has passed.
struct NodeDesc {
  std::string name;
  NodeKind kind = NodeKind::Object;
  bool active = true, hit = false, enabled = true, has_rotator = false;
  platform::Vec3 position;
  platform::Vec2 size, pivot;
  platform::Quat rotation;
  platform::Color color{1, 1, 1, 1};
  std::string picture, text, player;
  std::string fill_of, shown_with;  // names of other objects, checked once all are read
  TextSource text_source = TextSource::Fixed;
  int outline = 0;
  float font_size = 24, value = 0, rotator_speed = 90;
  std::vector<NodeDesc> children;
};

// Tells a path from a font pattern by spelling alone, without looking at the disk: "fonts/a" and
// "a.ttf" are files, "Sans" is a pattern. The endings are matched in lower case only.
bool names_font_file(std::string_view font) {
  return font.find('/') != std::string_view::npos || font.ends_with(".ttf") ||
         font.ends_with(".otf") || font.ends_with(".ttc");
}

// Looks in the same two tables as install_scene, so a name accepted here resolves to a method
// there.
bool is_bindable(std::string_view name) {
  if (find_pointer_handler(name) != nullptr) return true;
  // The lifecycle belongs to the engine: a scene may not re-run the start-up or a frame.
  return find_plain_method(name) != nullptr && name != "Start" && name != "Update" &&
         name != "OnGUI";
}

// Reads the JSON document, recording every problem with its path instead of stopping at the first.
class Reader {
 public:
  // needs_files comes from the backend. When it is true, clips and pictures must name a file; when
  // it is false, a movie clip must state its length and frame rate, and a file is optional.
  Reader(std::string label, std::string base_dir, bool needs_files)
      : label_(std::move(label)), base_(std::move(base_dir)), needs_files_(needs_files) {}

  // Empty after read() is the sign of success. When it is not empty, the other results may be
  // partial or hold filler values and must not be used.
  std::vector<std::string> errors;
  std::string font, font_pattern, id, title;
  std::map<std::string, MovieClipDesc> movies;
  std::map<std::string, SoundClipDesc> sound_clips;
  std::map<std::string, std::string> pictures;  // name -> resolved file, may be empty
  std::vector<PlayerDesc> players;
  std::vector<SoundDesc> sounds;
  std::map<std::string, int> presets;
  // Kept flat, with the object's name in each entry, so that they can outlive the Reader and be
  // connected when a controller exists.
  std::vector<SceneBinding> bindings;
  std::vector<NodeDesc> roots;

  // Reads the sections in the order of their dependencies, whatever order the file has: clips
  // before the players and channels that name them, then pictures and players before the objects.
  // The three checks at the end need the complete object tree. Call it once per Reader, since the
  // results are appended to lists that are not cleared.
  void read(const json& doc) {
    if (!doc.is_object()) {
      fail("", "the scene must be a JSON object");
      return;
    }
    allow(doc, "",
          {"version", "id", "title", "font", "movie_clips", "sound_clips", "pictures", "players",
           "sounds", "presets", "objects"});
    // The version may be left out. 1.0 is refused, because the library stores it as a float and
    // is_number_integer is then false.
    if (doc.contains("version") && !(doc["version"].is_number_integer() && doc["version"] == 1)) {
      fail("/version", "only version 1 is known");
    }
    if (doc.contains("id")) {
      if (auto i = string_at(doc["id"], "/id")) {
        if (is_production_id(*i)) {
          id = *i;
        } else {
          fail("/id", "an id is 1 to 64 of the characters A-Z a-z 0-9 . _ -");
        }
      }
    }
    if (doc.contains("title")) {
      if (auto t = string_at(doc["title"], "/title")) {
        // The size counts UTF-8 bytes, so a title of 100 two-byte letters just fits, and 101 of
        // them are refused.
        if (t->size() > 200) {
          fail("/title", "a title is at most 200 bytes");
        } else {
          title = *t;
        }
      }
    }
    if (doc.contains("font")) {
      // A file, relative to the scene, or else a pattern the desktop engine looks up among the
      // installed fonts.
      if (auto f = string_at(doc["font"], "/font")) {
        if (names_font_file(*f)) {
          font = file_at(*f, "/font", true);
        } else if (f->empty()) {
          fail("/font", "empty font name");
        } else {
          font_pattern = *f;
        }
      }
    }
    read_map(doc, "movie_clips", [&](const std::string& name, const json& v, const std::string& p) {
      allow(v, p, {"file", "length", "frame_rate"});
      MovieClipDesc desc;
      desc.name = name;
      if (v.contains("file")) {
        if (auto f = string_at(v["file"], p + "/file")) desc.file = file_at(*f, p + "/file", true);
      } else if (needs_files_) {
        fail(p, "a clip needs a \"file\" here");
      }
      // A bad value gives nullopt, so the length stays unset and the error that positive recorded
      // stops the load.
      if (v.contains("length")) desc.length = positive(v["length"], p + "/length");
      if (v.contains("frame_rate")) {
        if (auto r = positive(v["frame_rate"], p + "/frame_rate")) {
          desc.frame_rate = static_cast<float>(*r);
        }
      }
      // Only the presence of the fields is tested, because a bad value was reported above: a
      // length of 0 gives one error, not two.
      if (!needs_files_ && v.is_object() && (!v.contains("length") || !v.contains("frame_rate"))) {
        fail(p, "the simulated engine needs \"length\" and \"frame_rate\"");
      }
      // Stored even after an error, so that a player naming this clip does not cause a second,
      // misleading message about a missing clip.
      movies[name] = desc;
    });
    read_map(doc, "sound_clips", [&](const std::string& name, const json& v, const std::string& p) {
      allow(v, p, {"file", "length"});
      SoundClipDesc desc{name, "", std::nullopt};
      if (v.contains("file")) {
        if (auto f = string_at(v["file"], p + "/file")) desc.file = file_at(*f, p + "/file", true);
      } else if (needs_files_) {
        fail(p, "a sound clip needs a \"file\" here");
      }
      if (v.contains("length")) desc.length = positive(v["length"], p + "/length");
      sound_clips[name] = desc;
    });
    read_map(doc, "pictures", [&](const std::string& name, const json& v, const std::string& p) {
      allow(v, p, {"file"});
      std::string file;
      if (v.contains("file")) {
        if (auto f = string_at(v["file"], p + "/file")) file = file_at(*f, p + "/file", true);
      } else if (needs_files_) {
        fail(p, "a picture needs a \"file\" here");
      }
      // The path stays empty when a backend that needs no files gets a picture without one; the
      // name must still be known to the objects that use it.
      pictures[name] = file;
    });
    read_map(doc, "players", [&](const std::string& name, const json& v, const std::string& p) {
      allow(v, p, {"clip", "looping"});
      PlayerDesc desc{name, "", false};
      desc.clip = clip_at(v, p, movies, "movie clip");
      if (v.contains("looping")) desc.looping = boolean(v["looping"], p + "/looping");
      // nlohmann::json keeps object keys sorted, so players arrive here in name order rather than
      // file order. The scene stores that order, and the frame loop advances them in it.
      players.push_back(desc);
    });
    if (doc.contains("sounds")) {
      const json& list = doc["sounds"];
      if (!list.is_array()) {
        fail("/sounds", "expected an array of channels");
      } else {
        for (size_t k = 0; k < list.size(); ++k) {
          // Paths in errors count from 0, so the second channel is /sounds/1.
          const std::string p = "/sounds/" + std::to_string(k);
          const json& v = list[k];
          if (!v.is_object()) {
            fail(p, "expected an object");
            continue;
          }
          allow(v, p, {"clip", "volume"});
          SoundDesc desc;
          desc.clip = clip_at(v, p, sound_clips, "sound clip");
          if (v.contains("volume")) desc.volume = unit(v["volume"], p + "/volume");
          sounds.push_back(desc);
        }
      }
    }
    read_map(doc, "presets", [&](const std::string& name, const json& v, const std::string& p) {
      // install_scene writes through the result of find_int_field without a null test, so an
      // unknown name has to be stopped here.
      if (!is_preset_field(name)) {
        fail(p, "no preset field of that name (the scene presets the watched flags)");
      } else if (!v.is_number_integer() || v.get<long long>() < INT32_MIN ||
                 v.get<long long>() > INT32_MAX) {
        fail(p, "expected a 32-bit integer");
      } else {
        // The range was tested as long long before this cast, so 2147483648 is reported instead of
        // turning into a negative int.
        presets[name] = static_cast<int>(v.get<long long>());
      }
    });
    if (doc.contains("objects")) read_nodes(doc["objects"], "/objects", roots, 0);
    check_names();
    check_links();
    check_needs();
  }

 private:
  // Records the problem and returns, so the caller must itself skip the value or put a filler in
  // its place. An empty path means the whole document and is printed as "/".
  void fail(const std::string& path, const std::string& message) {
    errors.push_back(label_ + ": " + (path.empty() ? "/" : path) + ": " + message);
  }

  // Makes a misspelt optional field an error, where it would otherwise be ignored and its default
  // used. A value that is not an object is reported too, but the caller gets no result back and
  // must test for that itself before indexing.
  void allow(const json& v, const std::string& path, std::initializer_list<const char*> keys) {
    if (!v.is_object()) {
      fail(path, "expected an object");
      return;
    }
    for (const auto& [key, value] : v.items()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      // The key is escaped because it can itself hold a slash, which would read as one more level
      // of the path.
      if (!known) fail(path + "/" + json_pointer_escape(key), "unknown field");
    }
  }

  // Calls each(name, value, path) for the entries of one top-level section; a section left out
  // counts as empty. A bad entry is reported and skipped, and the rest are still read. The
  // callbacks may index their value as an object, except for presets, whose values are plain
  // integers.
  template <class F>
  void read_map(const json& doc, const char* key, F&& each) {
    if (!doc.contains(key)) return;
    const json& m = doc[key];
    const std::string path = std::string("/") + key;
    if (!m.is_object()) {
      fail(path, "expected an object keyed by name");
      return;
    }
    for (const auto& [name, v] : m.items()) {
      const std::string p = path + "/" + json_pointer_escape(name);
      if (name.empty()) {
        fail(p, "empty name");
        continue;
      }
      // The string_view makes this a comparison of text; two plain char pointers would be compared
      // by address.
      if (!v.is_object() && std::string_view(key) != "presets") {
        fail(p, "expected an object");
        continue;
      }
      each(name, v, p);
    }
  }

  std::optional<std::string> string_at(const json& v, const std::string& path) {
    if (!v.is_string()) {
      fail(path, "expected a string");
      return std::nullopt;
    }
    return v.get<std::string>();
  }

  // The optional "clip" of a player or a channel: null or the name of a clip read before.
  template <class Clips>
  std::string clip_at(const json& v, const std::string& path, const Clips& clips,
                      const char* what) {
    // contains comes first because operator[] on a const json requires the key to exist. The other
    // optional fields follow the same pattern.
    if (!v.contains("clip") || v["clip"].is_null()) return "";
    auto c = string_at(v["clip"], path + "/clip");
    if (!c) return "";
    // An unknown name is still returned; the recorded error keeps the scene from being built with
    // it.
    if (clips.count(*c) == 0) fail(path + "/clip", std::string("no ") + what + " \"" + *c + "\"");
    return *c;
  }

  std::optional<double> number_at(const json& v, const std::string& path) {
    if (!v.is_number()) {
      fail(path, "expected a number");
      return std::nullopt;
    }
    const double d = v.get<double>();
    // Tested as a float, since that is what most of these values become: 1e39 is a finite double
    // but overflows a float, so it is refused.
    if (!std::isfinite(static_cast<float>(d))) {
      fail(path, "number out of range");
      return std::nullopt;
    }
    return d;
  }

  // Zero is refused along with negative numbers. A value that is not a number was already reported
  // by number_at and is passed on as nullopt without a second error.
  std::optional<double> positive(const json& v, const std::string& path) {
    auto d = number_at(v, path);
    if (d && *d <= 0) {
      fail(path, "expected a number above 0");
      return std::nullopt;
    }
    return d;
  }

  // Out of range is an error, not a clamp: 1.5 is reported and gives 0. That 0 is only a filler,
  // as the error stops the load.
  float unit(const json& v, const std::string& path) {
    auto d = number_at(v, path);
    if (d && (*d < 0 || *d > 1)) {
      fail(path, "expected a number from 0 to 1");
      return 0;
    }
    return d ? static_cast<float>(*d) : 0;
  }

  bool boolean(const json& v, const std::string& path) {
    if (!v.is_boolean()) {
      fail(path, "expected true or false");
      return false;
    }
    return v.get<bool>();
  }

  // Gives between min and max numbers, or an empty vector after an error, but not a partial list.
  // Callers rely on this: they test only for empty and then index the first min elements.
  std::vector<float> numbers(const json& v, const std::string& path, size_t min, size_t max,
                             const char* what) {
    std::vector<float> out;
    if (!v.is_array() || v.size() < min || v.size() > max) {
      fail(path, std::string("expected ") + what);
      return out;
    }
    for (size_t k = 0; k < v.size(); ++k) {
      auto d = number_at(v[k], path + "/" + std::to_string(k));
      if (!d) return {};
      out.push_back(static_cast<float>(*d));
    }
    return out;
  }

  // A file the scene names, relative to the scene's folder; it must exist.
  std::string file_at(const std::string& name, const std::string& path, bool must_exist) {
    if (name.empty()) {
      fail(path, "empty file name");
      return "";
    }
    // The system would cut the name there and open another file than the one named.
    if (name.find('\0') != std::string::npos) {
      fail(path, "the file name holds a NUL character");
      return "";
    }
    std::filesystem::path p(name);
    // "a.png" in a scene from the folder "scenes" becomes scenes/a.png, whatever the working
    // directory is. An absolute path is used as given.
    if (p.is_relative()) p = std::filesystem::path(base_) / p;
    // With an error_code, a failed query returns false instead of throwing, so a path the system
    // cannot examine is reported like a missing file.
    std::error_code ec;
    if (must_exist && !std::filesystem::is_regular_file(p, ec)) {
      fail(path, "file does not exist: " + p.string());
      return "";
    }
    return p.string();
  }

  // Appends the objects of one list to out. read_node calls back here for the children, so the two
  // recurse through the tree together. An object with bad fields is still kept, so that the checks
  // at the end know its name.
  void read_nodes(const json& list, const std::string& path, std::vector<NodeDesc>& out,
                  int depth) {
    if (!list.is_array()) {
      fail(path, "expected an array of objects");
      return;
    }
    // The roots are at depth 0, so 64 levels, 0 to 63, are accepted. An object on the last level
    // may not have a "children" list at all, not even an empty one.
    if (depth >= kMaxDepth) {
      fail(path, "objects nested deeper than " + std::to_string(kMaxDepth));
      return;
    }
    for (size_t k = 0; k < list.size(); ++k) {
      const std::string p = path + "/" + std::to_string(k);
      const json& v = list[k];
      if (!v.is_object()) {
        fail(p, "expected an object");
        continue;
      }
      NodeDesc n;
      read_node(v, p, n, depth);
      out.push_back(std::move(n));
    }
  }

  // The order inside matters: the type is read before the fields that only some kinds have,
  // because only() compares with n.kind, and the name is read before the bindings, which copy it.
  void read_node(const json& v, const std::string& p, NodeDesc& n, int depth) {
    allow(v, p,
          {"name",     "type",     "active", "position",   "size",  "pivot",  "rotation", "hit",
           "color",    "picture",  "text",   "font_size",  "value", "player", "enabled",  "rotator",
           "bindings", "children", "fill",   "shown_with", "shows", "outline"});
    if (!v.contains("name")) {
      fail(p, "an object needs a \"name\"");
    } else if (auto s = string_at(v["name"], p + "/name")) {
      n.name = *s;
      if (n.name.empty()) fail(p + "/name", "empty name");
    }
    static const std::map<std::string, NodeKind> kinds = {
        {"object", NodeKind::Object}, {"image", NodeKind::Image},         {"text", NodeKind::Text},
        {"slider", NodeKind::Slider}, {"scrollbar", NodeKind::Scrollbar}, {"view", NodeKind::View}};
    if (v.contains("type")) {
      if (auto s = string_at(v["type"], p + "/type")) {
        auto it = kinds.find(*s);
        // After this error the kind stays Object, so fields of the intended type, such as "text",
        // are reported as well.
        if (it == kinds.end()) {
          fail(p + "/type",
               "unknown type \"" + *s + "\" (object, image, text, slider, scrollbar or view)");
        } else {
          n.kind = it->second;
        }
      }
    }
    // True when the field is present and fits the kind, so the caller may index it at once. A
    // field that is left out gives false silently; one that belongs to other kinds gives false
    // with an error.
    auto only = [&](const char* key, std::initializer_list<NodeKind> ok) {
      if (!v.contains(key)) return false;
      for (NodeKind k : ok) {
        if (k == n.kind) return true;
      }
      fail(p + "/" + key, std::string("not a field of a ") + node_kind_name(n.kind));
      return false;
    };
    if (v.contains("active")) n.active = boolean(v["active"], p + "/active");
    if (v.contains("hit")) n.hit = boolean(v["hit"], p + "/hit");
    if (v.contains("position")) {
      auto xs = numbers(v["position"], p + "/position", 2, 3, "[x, y] or [x, y, z]");
      // With two numbers the depth is 0: [10, 20] becomes (10, 20, 0).
      if (!xs.empty()) n.position = {xs[0], xs[1], xs.size() > 2 ? xs[2] : 0.0f};
    }
    if (v.contains("size")) {
      auto xs = numbers(v["size"], p + "/size", 2, 2, "[width, height]");
      if (!xs.empty()) {
        if (xs[0] < 0 || xs[1] < 0) {
          fail(p + "/size", "a size cannot be negative");
        } else {
          n.size = {xs[0], xs[1]};
        }
      }
    }
    if (v.contains("pivot")) {
      auto xs = numbers(v["pivot"], p + "/pivot", 2, 2, "[x, y] from 0 to 1");
      if (!xs.empty()) n.pivot = {xs[0], xs[1]};
    }
    if (v.contains("rotation")) {
      auto xs = numbers(v["rotation"], p + "/rotation", 4, 4, "a quaternion [x, y, z, w]");
      if (!xs.empty()) n.rotation = {xs[0], xs[1], xs[2], xs[3]};
    }
    if (only("color", {NodeKind::Image, NodeKind::Text, NodeKind::Slider, NodeKind::Scrollbar,
                       NodeKind::View})) {
      auto xs = numbers(v["color"], p + "/color", 4, 4, "[r, g, b, a] from 0 to 1");
      if (!xs.empty()) n.color = {xs[0], xs[1], xs[2], xs[3]};
    }
    // null means no picture, the same as leaving the field out.
    if (only("picture", {NodeKind::Image}) && !v["picture"].is_null()) {
      if (auto s = string_at(v["picture"], p + "/picture")) {
        if (pictures.count(*s) == 0) fail(p + "/picture", "no picture \"" + *s + "\"");
        n.picture = *s;
      }
    }
    if (only("text", {NodeKind::Text})) {
      if (auto s = string_at(v["text"], p + "/text")) n.text = *s;
    }
    if (only("font_size", {NodeKind::Text})) {
      if (auto d = positive(v["font_size"], p + "/font_size")) n.font_size = static_cast<float>(*d);
    }
    if (only("shows", {NodeKind::Text})) {
      if (auto s = string_at(v["shows"], p + "/shows")) {
        if (*s == "playback_time") {
          n.text_source = TextSource::PlaybackTime;
        } else if (*s == "scrub_speed") {
          n.text_source = TextSource::ScrubSpeed;
        } else {
          fail(p + "/shows",
               "unknown \"" + *s + "\" (a text shows \"playback_time\" or \"scrub_speed\")");
        }
      }
    }
    if (only("outline", {NodeKind::Text})) {
      const json& o = v["outline"];
      // Read as long long so that 4294967297 fails the range test; narrowed to int first, it would
      // pass as 1.
      if (!o.is_number_integer() || o.get<long long>() < 0 || o.get<long long>() > 16) {
        fail(p + "/outline", "expected a whole number of pixels from 0 to 16");
      } else {
        n.outline = static_cast<int>(o.get<long long>());
      }
    }
    if (only("fill", {NodeKind::Image})) {
      // Only the name is taken, because the slider or scroll bar may stand later in the file;
      // check_links tests it once all objects are read. The same holds for shown_with below.
      if (auto s = string_at(v["fill"], p + "/fill")) n.fill_of = *s;
    }
    if (v.contains("shown_with")) {
      if (auto s = string_at(v["shown_with"], p + "/shown_with")) n.shown_with = *s;
    }
    if (only("value", {NodeKind::Slider, NodeKind::Scrollbar})) {
      n.value = unit(v["value"], p + "/value");
    }
    if (only("enabled", {NodeKind::View})) n.enabled = boolean(v["enabled"], p + "/enabled");
    // The player is a required field for a view, so a missing one is an error here, whereas only()
    // would let it pass silently.
    if (n.kind == NodeKind::View) {
      if (!v.contains("player")) {
        fail(p, "a view needs a \"player\"");
      } else if (auto s = string_at(v["player"], p + "/player")) {
        bool found = false;
        // Works because read() fills the players before it reads any object.
        for (const auto& pl : players) found = found || pl.name == *s;
        if (!found) fail(p + "/player", "no player \"" + *s + "\"");
        n.player = *s;
      }
    } else {
      // Called for its error alone: it reports a player on an object that is not a view.
      only("player", {NodeKind::View});
    }
    if (v.contains("rotator")) {
      const json& r = v["rotator"];
      allow(r, p + "/rotator", {"speed"});
      // Set even when the rotator's fields are faulty, so that the index in check_needs does not
      // treat the rotator as missing.
      n.has_rotator = true;
      if (r.is_object() && r.contains("speed")) {
        // Any finite speed is accepted, zero and negative ones included.
        if (auto d = number_at(r["speed"], p + "/rotator/speed")) {
          n.rotator_speed = static_cast<float>(*d);
        }
      }
    }
    if (v.contains("bindings")) read_bindings(v["bindings"], p + "/bindings", n);
    if (v.contains("children")) read_nodes(v["children"], p + "/children", n.children, depth + 1);
  }

  // Adds the entries that pass all tests to the shared list, in the order given, and reports and
  // skips the others. n must already have its final name and kind, since the name is copied and
  // the kind decides whether "change" is allowed.
  void read_bindings(const json& list, const std::string& path, const NodeDesc& n) {
    if (!list.is_array()) {
      fail(path, "expected an array of {\"event\", \"handler\"}");
      return;
    }
    static const std::map<std::string, platform::EventKind> events = {
        {"enter", platform::EventKind::Enter},        {"exit", platform::EventKind::Exit},
        {"down", platform::EventKind::Down},          {"up", platform::EventKind::Up},
        {"click", platform::EventKind::Click},        {"drag", platform::EventKind::Drag},
        {"change", platform::EventKind::ValueChanged}};
    for (size_t k = 0; k < list.size(); ++k) {
      const std::string p = path + "/" + std::to_string(k);
      const json& b = list[k];
      allow(b, p, {"event", "handler"});
      // No message is needed here, because allow has just reported it.
      if (!b.is_object()) continue;
      if (!b.contains("event") || !b.contains("handler")) {
        fail(p, "a binding needs \"event\" and \"handler\"");
        continue;
      }
      auto ev = string_at(b["event"], p + "/event");
      auto handler = string_at(b["handler"], p + "/handler");
      // Tested after both reads, so that two bad fields give two errors in one run.
      if (!ev || !handler) continue;
      auto it = events.find(*ev);
      if (it == events.end()) {
        fail(p + "/event",
             "unknown event \"" + *ev + "\" (enter, exit, down, up, click, drag or change)");
        continue;
      }
      if (it->second == platform::EventKind::ValueChanged && n.kind != NodeKind::Slider &&
          n.kind != NodeKind::Scrollbar) {
        fail(p + "/event", "only sliders and scroll bars have a value to change");
        continue;
      }
      if (!is_bindable(*handler)) {
        fail(p + "/handler", "no handler \"" + *handler + "\"");
        continue;
      }
      bindings.push_back({n.name, it->second, *handler});
    }
  }

  // Names must be unique because links and bindings find an object by name alone, and the scene's
  // index keeps just the first of a name. The walk uses its own stack instead of recursion.
  void check_names() {
    std::set<std::string> seen;
    std::vector<const NodeDesc*> stack;
    for (const auto& r : roots) stack.push_back(&r);
    while (!stack.empty()) {
      const NodeDesc* n = stack.back();
      stack.pop_back();
      // An empty name is left out because read_node has reported it. insert fails from the second
      // use on, so a name used three times gives two errors.
      if (!n->name.empty() && !seen.insert(n->name).second) {
        errors.push_back(label_ + ": /objects: the name \"" + n->name + "\" is used twice");
      }
      for (const auto& c : n->children) stack.push_back(&c);
    }
  }

  // The objects that others name: a fill follows a slider or scroll bar, an object is shown with
  // one that has a colour.
  void check_links() {
    // Filled in a first pass over all objects and consulted in a second, so an object may name one
    // that comes later in the file.
    std::map<std::string, NodeKind> kinds;
    std::vector<std::pair<const NodeDesc*, std::string>> stack;
    for (size_t k = 0; k < roots.size(); ++k) {
      stack.emplace_back(&roots[k], "/objects/" + std::to_string(k));
    }
    // The pointers into the tree stay valid, because reading is over and no list of objects grows
    // any more. Each travels with its path for the messages, such as /objects/2/children/0.
    std::vector<std::pair<const NodeDesc*, std::string>> all;
    while (!stack.empty()) {
      // A copy, not a reference, because the next line destroys the stack's entry while n and path
      // are still in use.
      auto [n, path] = stack.back();
      stack.pop_back();
      kinds.emplace(n->name, n->kind);
      all.emplace_back(n, path);
      for (size_t k = 0; k < n->children.size(); ++k) {
        stack.emplace_back(&n->children[k], path + "/children/" + std::to_string(k));
      }
    }
    for (const auto& [n, path] : all) {
      if (!n->fill_of.empty()) {
        auto it = kinds.find(n->fill_of);
        if (it == kinds.end() ||
            (it->second != NodeKind::Slider && it->second != NodeKind::Scrollbar)) {
          fail(path + "/fill", "no slider or scroll bar \"" + n->fill_of + "\"");
        }
      }
      if (!n->shown_with.empty()) {
        auto it = kinds.find(n->shown_with);
        // Object is the one kind for which read_node refuses a colour, so it cannot be the target.
        if (it == kinds.end() || it->second == NodeKind::Object) {
          fail(path + "/shown_with", "no object with a colour named \"" + n->shown_with + "\"");
        } else if (n->shown_with == n->name) {
          fail(path + "/shown_with", "an object cannot be shown with itself");
        }
      }
    }
  }

  // The references and what the controller looks up by name, against what was read.
  void check_needs() {
    // Compares with std::less<> so that the string_view lookups below need no temporary string.
    std::map<std::string, const NodeDesc*, std::less<>> nodes;
    std::vector<const NodeDesc*> stack;
    for (const auto& r : roots) stack.push_back(&r);
    while (!stack.empty()) {
      const NodeDesc* n = stack.back();
      stack.pop_back();
      nodes.emplace(n->name, n);
      for (const auto& c : n->children) stack.push_back(&c);
    }
    // Answers questions about names from the descriptions, so that both checks below run before
    // any media is loaded or any node is made. The lambdas refer to local variables and to this
    // Reader, so the index must not be used after this method returns.
    SceneIndex index;
    index.has_movie_clip = [&](std::string_view n) { return movies.count(std::string(n)) != 0; };
    index.has_sound_clip = [&](std::string_view n) {
      return sound_clips.count(std::string(n)) != 0;
    };
    index.has_player = [&](std::string_view n) {
      for (const auto& p : players) {
        if (p.name == n) return true;
      }
      return false;
    };
    index.has_picture = [&](std::string_view n) { return pictures.count(std::string(n)) != 0; };
    // nullopt says that there is no such object, as distinct from one whose kind is the plain
    // Object.
    index.node_kind = [&](std::string_view n) -> std::optional<NodeKind> {
      auto it = nodes.find(n);
      if (it == nodes.end()) return std::nullopt;
      return it->second->kind;
    };
    index.has_rotator = [&](std::string_view n) {
      auto it = nodes.find(n);
      return it != nodes.end() && it->second->has_rotator;
    };
    index.sound_channels = sounds.size();
    // The messages come back without the label, which is added here so that they match those from
    // fail.
    for (const std::string& e : check_references(index)) errors.push_back(label_ + ": " + e);
    for (const std::string& e : check_controller_needs(index)) errors.push_back(label_ + ": " + e);
  }

  std::string label_, base_;
  bool needs_files_;
};

// Where a text stops being JSON, for any kind of fault (a number beyond a double is one too),
// without exceptions.
struct FaultPosition final : nlohmann::json_sax<json> {
  size_t byte = 0;
  // The interface requires a handler for each event. These accept and drop the value, and true
  // tells the parser to go on.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(size_t position, const std::string&, const json::exception&) override {
    byte = position;
    // Returning false ends the parse, so byte keeps the position of the first fault.
    return false;
  }
};

// Adds each object before its children, so the parent exists when a child is attached, and keeps
// siblings in file order, which sets their stacking. Pictures and players are looked up by name,
// so they must be in the scene already.
void build_nodes(const std::vector<NodeDesc>& descs, Node* parent, Scene& scene) {
  for (const NodeDesc& s : descs) {
    Node& n = scene.add_node(s.name, s.kind, parent);
    n.set_active(s.active);
    n.set_hit(s.hit);
    n.set_enabled(s.enabled);
    n.set_local_position(s.position);
    n.set_size(s.size);
    n.set_pivot(s.pivot);
    n.set_rotation(s.rotation);
    n.set_color(s.color);
    if (!s.picture.empty()) n.set_picture(scene.picture(s.picture));
    n.set_text(s.text);
    n.set_font_size(s.font_size);
    n.set_text_source(s.text_source);
    n.set_outline(s.outline);
    n.set_value(s.value);
    if (!s.player.empty()) n.set_player(scene.player(s.player));
    if (s.has_rotator) {
      auto r = std::make_unique<AxisRotator>();
      // The speed is set before the move below, which leaves r null.
      r->_angleSpeed = s.rotator_speed;
      n.add_component(std::move(r));
    }
    build_nodes(s.children, &n, scene);
  }
}

// Every object exists now: the names that objects give of others become links.
void link_nodes(const std::vector<NodeDesc>& descs, Scene& scene) {
  for (const NodeDesc& s : descs) {
    // The lookups are not tested for null: the reader refused empty and repeated names as well as
    // links to unknown objects, and build_nodes has added every object.
    Node* n = scene.node(s.name);
    if (!s.fill_of.empty()) n->set_fill_of(scene.node(s.fill_of));
    if (!s.shown_with.empty()) n->set_shown_with(scene.node(s.shown_with));
    link_nodes(s.children, scene);
  }
}

}  // namespace

// Gives either a loaded scene and no errors, or errors and no scene, since loaded is set only at
// the very end. base_dir is where relative file names start; label merely begins each message.
LoadResult load_scene_text(std::string_view text, const std::string& base_dir,
                           const std::string& label, Backend& backend) {
  LoadResult result;
  // Tested before parsing, so that no time or memory goes into a document that is refused anyway.
  if (text.size() > kMaxSceneBytes) {
    result.errors.push_back(label + ": larger than " + std::to_string(kMaxSceneBytes >> 20) +
                            " MB");
    return result;
  }
  // The last argument turns exceptions off, so bad text gives a discarded value. That value does
  // not say where the fault is, which is why the text is parsed a second time with FaultPosition.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    FaultPosition fault;
    json::sax_parse(text.begin(), text.end(), &fault);
    result.errors.push_back(label + ": not valid JSON at byte " + std::to_string(fault.byte));
    return result;
  }
  // The reader would take the last of two definitions under one name, silently.
  if (const auto repeated = duplicate_keys(text); !repeated.empty()) {
    for (const std::string& path : repeated) {
      result.errors.push_back(label + ": " + path + ": defined twice (only one may be given)");
    }
    return result;
  }
  Reader reader(label, base_dir, backend.needs_media_files());
  reader.read(doc);
  if (!reader.errors.empty()) {
    result.errors = std::move(reader.errors);
    return result;
  }

  // From here on the names of clips, pictures, players and linked objects have been matched, so
  // the lookups below are used without a test.
  auto scene = std::make_unique<Scene>();
  scene->text_style.font = reader.font;
  scene->text_style.font_pattern = reader.font_pattern;
  scene->id = reader.id;
  scene->title = reader.title;
  auto media_error = [&](const std::string& what, const std::string& name, const LoadError& e) {
    result.errors.push_back(label + ": /" + what + "/" + name + ": " + e.what());
  };
  // LoadError is caught for each clip separately, so that one run reports every file that cannot
  // be loaded. Other exceptions pass through to the caller.
  for (const auto& [name, desc] : reader.movies) {
    try {
      scene->add_movie_clip(name, backend.load_movie_clip(desc));
    } catch (const LoadError& e) {
      media_error("movie_clips", name, e);
    }
  }
  for (const auto& [name, desc] : reader.sound_clips) {
    try {
      scene->add_sound_clip(name, backend.load_sound_clip(desc));
    } catch (const LoadError& e) {
      media_error("sound_clips", name, e);
    }
  }
  for (const auto& [name, file] : reader.pictures) {
    try {
      scene->add_picture(name, backend.load_picture(name, file));
    } catch (const LoadError& e) {
      media_error("pictures", name, e);
    }
  }
  // A failed clip or picture is not in the scene, so nothing that could refer to it may be made.
  if (!result.errors.empty()) return result;

  for (const PlayerDesc& p : reader.players) {
    auto player = backend.make_player(p.name);
    player->set_looping(p.looping);
    // The scene keeps ownership of the clip and the player gets a plain pointer, which is why
    // clips are added first.
    if (!p.clip.empty()) player->set_clip(scene->movie_clip(p.clip));
    scene->add_player(p.name, std::move(player));
  }
  for (const SoundDesc& s : reader.sounds) {
    auto source = backend.make_sound_source();
    if (!s.clip.empty()) source->set_clip(scene->sound_clip(s.clip));
    source->set_volume(s.volume);
    // The order matters, because Runtime offers the channels to the controller in the order they
    // are added here.
    scene->add_sound_source(std::move(source));
  }
  // Building and linking are separate passes, because a fill or shown_with may name an object that
  // comes later in the file.
  build_nodes(reader.roots, nullptr, *scene);
  link_nodes(reader.roots, *scene);

  result.loaded = std::make_unique<LoadedScene>();
  result.loaded->scene = std::move(scene);
  result.loaded->presets = std::move(reader.presets);
  // Moved out of the reader, which ends with this function, because install_scene needs them once
  // a controller exists.
  result.loaded->bindings = std::move(reader.bindings);
  return result;
}

LoadResult load_scene_file(const std::string& path, Backend& backend) {
  std::string why;
  const auto text = read_text_file(path, why);
  if (!text) {
    LoadResult r;
    r.errors.push_back(path + ": cannot read the scene file: " + why);
    return r;
  }
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // For a path without a folder, such as "demo.json", parent_path is empty and "." is passed
  // instead.
  return load_scene_text(*text, dir.empty() ? "." : dir.string(), path, backend);
}

// Call it after the runtime has been made with this scene, because nodes are found by name in
// runtime.scene() and only the presets and bindings are read from loaded. The runtime must host
// the production's controller: controller() dereferences a pointer that is null for any other.
void install_scene(LoadedScene& loaded, Runtime& runtime) {
  NewBehaviourScript& c = runtime.controller();
  attach_references(runtime.scene(), c);
  for (const auto& [name, value] : loaded.presets) *find_int_field(c, name) = value;
  for (const SceneBinding& b : loaded.bindings) {
    Node* n = runtime.scene().node(b.node);
    if (PointerMethod m = find_pointer_handler(b.handler)) {
      // m is copied, because it ends with the if statement, while c is held by reference and must
      // live for as long as the binding can fire.
      n->add_binding(b.kind, [&c, m](const platform::PointerEvent& e) { (c.*m)(e); });
    } else if (PlainMethod m = find_plain_method(b.handler)) {
      // A plain method takes no argument, so the event is dropped.
      n->add_binding(b.kind, [&c, m](const platform::PointerEvent&) { (c.*m)(); });
    }
  }
}

// Accepts 1 to 64 characters. The ranges are spelled out so that the result does not depend on the
// locale, and bytes outside ASCII, such as those of an accented letter, are refused.
bool is_production_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Returns an empty string when the file cannot be read, is not valid JSON, or has no valid id; the
// caller cannot tell these cases apart. The rest of the scene is not checked.
std::string read_production_id(const std::string& path) {
  const auto text = read_text_file(path);
  if (!text) return "";
  const json doc = json::parse(*text, nullptr, false);
  // A discarded value from a failed parse is not an object either, so it needs no test of its own.
  if (!doc.is_object() || !doc.contains("id") || !doc["id"].is_string()) return "";
  const std::string id = doc["id"].get<std::string>();
  return is_production_id(id) ? id : "";
}

}  // namespace mav::engine
