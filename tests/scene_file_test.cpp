/*
 * Feeds the scene loader intact, edited and broken documents and checks that it gives either a
 * loaded scene or a list of errors that say what is wrong. Many failure cases edit the demo scene
 * as JSON and turn it back into text, so the edits pass through the loader's own parser. What a
 * JSON value cannot express, such as duplicate keys or cut-off text, is built as a string. The
 * last test carries a loaded scene into a Runtime, in the order load, install, start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "backends/sim/sim_media.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "support/demo_scene.h"

namespace mav::engine {
namespace {

using nlohmann::json;

LoadResult load(const json& doc) {
  sim::SimBackend backend;
  // The files the demo scene names live next to it.
  return load_scene_text(doc.dump(), MAV_BINARY_DIR "/demo", "scene.json", backend);
}

// Searches depth first, children included, and returns a pointer into the document so the caller
// can edit in place. It is null when nothing matches; the tests dereference it unchecked, so the
// names they ask for must exist in the demo scene.
json* find_object(json& list, const std::string& name) {
  for (json& o : list) {
    if (o["name"] == name) return &o;
    if (o.contains("children")) {
      if (json* hit = find_object(o["children"], name)) return hit;
    }
  }
  return nullptr;
}

TEST(SceneFile, TheDemoSceneLoadsComplete) {
  sim::SimBackend backend;
  LoadResult r = load_scene_file(test::demo_scene_path(), backend);
  ASSERT_TRUE(r.loaded) << (r.errors.empty() ? "" : r.errors.front());
  EXPECT_TRUE(r.errors.empty());
}

TEST(SceneFile, ReportsEveryProblemWithItsPath) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    // A part of the expected message, not the whole: "/color: ..." leaves out the path in front,
    // which depends on where the object sits in the scene.
    const char* error;
  };
  const Case cases[] = {
      {"missing reference", [](json& d) { d["movie_clips"].erase("movie_logo"); },
       "missing reference movie_logo: no movie clip of that name"},
      {"typo in a field", [](json& d) { d["players"]["mPlayer_a"]["loping"] = true; },
       "/players/mPlayer_a/loping: unknown field"},
      {"wrong type", [](json& d) { (*find_object(d["objects"], "guide"))["color"] = "yellow"; },
       "/color: expected [r, g, b, a] from 0 to 1"},
      {"file that does not exist",
       [](json& d) { d["movie_clips"]["movie_logo"]["file"] = "no/such/clip.mp4"; },
       "/movie_clips/movie_logo/file: file does not exist"},
      {"handler that does not exist",
       [](json& d) {
         (*find_object(d["objects"], "Scrollbar"))["bindings"][0]["handler"] = "Scroll_typo";
       },
       "/handler: no handler \"Scroll_typo\""},
      {"the start-up is not a handler",
       [](json& d) {
         (*find_object(d["objects"], "Scrollbar"))["bindings"][0]["handler"] = "Start";
       },
       "no handler \"Start\""},
      {"reference of the wrong kind",
       [](json& d) { (*find_object(d["objects"], "Scrollbar"))["type"] = "slider"; },
       "reference Scrollbar is a slider, the controller needs a scrollbar"},
      {"a name used twice",
       [](json& d) { (*find_object(d["objects"], "Text_T"))["name"] = "Text_C"; },
       "the name \"Text_C\" is used twice"},
      {"player of a clip that is not there",
       [](json& d) { d["players"]["VideoPlayer_0"]["clip"] = "nope"; },
       "/players/VideoPlayer_0/clip: no movie clip \"nope\""},
      {"too few channels", [](json& d) { d["sounds"].erase(4); },
       "needs at least 5 sound channels, the scene gives 4"},
      {"preset of an unknown field", [](json& d) { d["presets"]["delta"] = 3; },
       "/presets/delta: no preset field of that name"},
      {"rotator missing",
       [](json& d) { (*find_object(d["objects"], "Image_btn_4_a_sync")).erase("rotator"); },
       "object Image_btn_4_a_sync has no rotator"},
      {"picture loaded by name missing", [](json& d) { d["pictures"].erase("play_tex"); },
       "missing picture \"play_tex\""},
      {"value change on an image",
       [](json& d) {
         (*find_object(d["objects"], "guide"))["bindings"] =
             json::array({{{"event", "change"}, {"handler", "Scrollbar_sousa"}}});
       },
       "only sliders and scroll bars have a value to change"},
      {"a NUL in a file name",
       [](json& d) {
         // The length of 16 is needed: 11 characters, the NUL and ".txt". Without it the string
         // would end before the NUL and be an ordinary file name.
         d["movie_clips"]["movie_logo"]["file"] = std::string("media/a.mp4\0.txt", 16);
       },
       "/movie_clips/movie_logo/file: the file name holds a NUL character"},
      {"sim clip without timing", [](json& d) { d["movie_clips"]["dummy"].erase("length"); },
       "/movie_clips/dummy: the simulated engine needs \"length\" and \"frame_rate\""},
      {"a fill of an image, not a slider",
       [](json& d) { (*find_object(d["objects"], "Fill"))["fill"] = "Background"; },
       "/fill: no slider or scroll bar \"Background\""},
      {"a fill on a text", [](json& d) { (*find_object(d["objects"], "Text_T"))["fill"] = "x"; },
       "/fill: not a field of a text"},
      {"shown with an object that is not there",
       [](json& d) { (*find_object(d["objects"], "Text_T"))["shown_with"] = "nothing"; },
       "/shown_with: no object with a colour named \"nothing\""},
      {"a text that shows what no text shows",
       [](json& d) { (*find_object(d["objects"], "Text_T"))["shows"] = "weather"; },
       "/shows: unknown \"weather\""},
      {"an outline too wide",
       [](json& d) { (*find_object(d["objects"], "Text_T"))["outline"] = 40; },
       "/outline: expected a whole number of pixels from 0 to 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = test::demo_scene_json();
    c.edit(doc);
    LoadResult r = load(doc);
    EXPECT_FALSE(r.loaded);
    bool found = false;
    // One matching error is enough, since a single edit may lead to further errors and their order
    // does not matter here.
    for (const auto& e : r.errors) found = found || e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << (r.errors.empty() ? "no error" : r.errors.front());
  }
}

// The JSON reader keeps the last of two keys of one name; the author hears of the first.
TEST(SceneFile, AKeyGivenTwiceIsAnErrorWithItsPath) {
  sim::SimBackend backend;
  // dump() without arguments writes no spaces, and the search texts below rely on that.
  const std::string text = test::demo_scene_json().dump();
  struct Case {
    const char* after;  // the duplicate goes right after this text
    const char* insert;
    const char* error;
  };
  // The keys go in as text because a json object keeps a name once and would lose the duplicate.
  // Each insert ends in a comma so the document stays well formed, and it lands before the
  // original key. The lone brace matches the very first character, which puts "presets" at the top
  // level.
  const Case cases[] = {
      {"\"movie_clips\":{", R"("movie_logo":{"file":"x.mp4"},)",
       "/movie_clips/movie_logo: defined twice"},
      {"{", R"("presets":{},)", "scene.json: /presets: defined twice"},
      {"\"objects\":[{", R"("name":"a","name":"b",)", "/objects/0/name: defined twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    std::string doc = text;
    const size_t at = doc.find(c.after);
    // Stops the test if the text is missing: npos plus a length would wrap round to a small offset
    // and put the duplicate in the wrong place.
    ASSERT_NE(at, std::string::npos);
    doc.insert(at + std::strlen(c.after), c.insert);
    LoadResult r = load_scene_text(doc, ".", "scene.json", backend);
    EXPECT_FALSE(r.loaded);
    bool found = false;
    for (const auto& e : r.errors) found = found || e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << (r.errors.empty() ? "no error" : r.errors.front());
  }
}

// The loader must go on after the first problem, so that two missing clips and an unknown
// top-level field come out of one run. The count is a lower bound, as one missing clip may cause
// more than one error.
TEST(SceneFile, AllProblemsAtOnce) {
  json doc = test::demo_scene_json();
  doc["movie_clips"].erase("movie_logo");
  doc["sound_clips"].erase("room_BGM");
  doc["bogus"] = 1;
  LoadResult r = load(doc);
  EXPECT_FALSE(r.loaded);
  EXPECT_GE(r.errors.size(), 3u);
}

TEST(SceneFile, BrokenDocumentsGiveAnErrorNotACrash) {
  sim::SimBackend backend;
  // Cut-off text, wrong top-level types, a number where a list belongs and lists where objects
  // belong. 1e393 and -1e400 are well-formed numbers but too large for a double.
  for (const char* text : {"", "{", "[]", "null", "{\"objects\": 3}", "{\"objects\": [[[[]]]]}",
                           "1e393", "{\"sounds\": [{\"volume\": -1e400}]}"}) {
    SCOPED_TRACE(text);
    LoadResult r = load_scene_text(text, ".", "scene.json", backend);
    EXPECT_FALSE(r.loaded);
    EXPECT_FALSE(r.errors.empty());
  }
  std::string deep;
  // Opens 200 nested objects and closes none of them, so the text is both deep and incomplete.
  for (int k = 0; k < 200; ++k)
    deep += R"({"name": "n)" + std::to_string(k) + R"(", "children": [)";
  LoadResult r = load_scene_text("{\"objects\": [" + deep, ".", "scene.json", backend);
  EXPECT_FALSE(r.loaded);
}

TEST(SceneFile, SceneBindingsStayInFrontOfTheWiring) {
  json doc = test::demo_scene_json();
  std::vector<std::string> order;
  (*find_object(doc["objects"], "btn_skip"))["bindings"] =
      json::array({{{"event", "click"}, {"handler", "Image_s0_room_active"}}});
  LoadResult r = load(doc);
  ASSERT_TRUE(r.loaded);
  sim::SimBackend backend;
  MemoryStore store;
  SinkLog log([](std::string_view) {});
  // The scene moves into the runtime first; install_scene then still reads r.loaded, so r has to
  // outlive that call.
  Runtime rt(backend, std::move(r.loaded->scene), store, log);
  install_scene(*r.loaded, rt);
  Node* skip = rt.scene().node("btn_skip");
  // The binding from the file is attached before start adds the controller's own, which is why it
  // comes first.
  EXPECT_EQ(skip->binding_count(), 1u);
  rt.start();
  EXPECT_EQ(skip->binding_count(), 2u) << "the wiring appends its own click";
  // Shown first, so that the handler hiding it can be seen.
  rt.scene().node("Image_s0_room")->set_active(true);
  skip->fire(platform::EventKind::Click, {});
  EXPECT_FALSE(rt.scene().node("Image_s0_room")->active()) << "the scene's binding ran";
}

}  // namespace
}  // namespace mav::engine
