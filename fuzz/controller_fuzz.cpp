// Random sequences of keys, pointer moves and clicks, wheel turns, clip ends, slider values and
// frame times (0 to 1 s) run on the simulated engine with the bundled demo scene. After every
// event: at most one of RawImage_a to d and one of RawImage_a2 to d2 enabled, scene_number a
// scene of the catalogue or 9999, no NaN or infinity in a colour or value of an element, and the
// store holding only the keys of the key table, each with the value type the table gives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "backends/sim/sim_media.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "fuzz/fuzz_check.h"
#include "scene_flow/catalogue.h"

using namespace mav;

namespace {

const std::string& demo_text() {
  static const std::string text = [] {
    std::ifstream in(MAV_FUZZ_DEMO_SCENE);
    std::stringstream s;
    s << in.rdbuf();
    if (s.str().empty()) fuzz::fail("the demo scene cannot be read", MAV_FUZZ_DEMO_SCENE);
    return s.str();
  }();
  return text;
}

bool finite(platform::Color c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// The keys of the store and the type each holds.
bool known_key(const std::string& key, const engine::MemoryStore::Value& v) {
  static const std::set<std::string> ints = {
      "Data_0",   "Data_1",   "Data_10",  "Data_20",  "Data_40",       "Data_50",
      "Data_60",  "Data_70",  "Data_80",  "Data_90",  "Data_95",       "Data_100",
      "Data_110", "Data_120", "Data_125", "Data_130", "subtitles_flag"};
  static const std::set<std::string> floats = {"Slider_F_value", "Slider_M_value",
                                               "Slider_SE_value", "Slider_BGM_value"};
  if (ints.count(key)) return std::holds_alternative<int>(v);
  if (floats.count(key)) return std::holds_alternative<float>(v);
  return false;
}

class Run {
 public:
  Run() {
    auto loaded = engine::load_scene_text(demo_text(), ".", "demo.scene.json", backend_).loaded;
    if (loaded == nullptr) fuzz::fail("the demo scene does not load");
    rt_ = std::make_unique<engine::Runtime>(backend_, std::move(loaded->scene), store_, log_);
    engine::install_scene(*loaded, *rt_);
    for (engine::Node* n : rt_->scene().draw_order()) {
      if (n->kind() == engine::NodeKind::Slider || n->kind() == engine::NodeKind::Scrollbar) {
        sliders_.push_back(n);
      }
    }
    rt_->start();
    check("start-up");
  }

  void step(std::uint8_t op, const std::uint8_t*& p, const std::uint8_t* end) {
    auto next = [&]() -> std::uint8_t { return p < end ? *p++ : 0; };
    static constexpr platform::Key kKeys[] = {
        platform::Key::D,    platform::Key::A,  platform::Key::W,   platform::Key::S,
        platform::Key::C,    platform::Key::F,  platform::Key::P,   platform::Key::Right,
        platform::Key::Left, platform::Key::Up, platform::Key::Down};
    switch (op % 10) {
      case 0:
      case 1:
        rt_->input().key_event(kKeys[next() % 11], op % 10 == 0);
        break;
      case 2: {
        const float x = next() * (1440.0f / 255), y = next() * (1080.0f / 255);
        rt_->pointer_move({x, y});
        break;
      }
      case 3:
        rt_->pointer_press();
        break;
      case 4:
        rt_->pointer_release();
        break;
      case 5:
        rt_->queue_wheel(next() & 1 ? 0.1f : -0.1f);
        break;
      case 6: {
        const auto& players = rt_->scene().players();
        if (!players.empty()) players[next() % players.size()]->reach_end();
        break;
      }
      case 7: {
        if (sliders_.empty()) break;
        engine::Node* s = sliders_[next() % sliders_.size()];
        const std::uint8_t v = next();
        const float odd[] = {std::nanf(""), INFINITY, -INFINITY, -1.0f, 2.0f};
        s->set_value(v >= 250 ? odd[(v - 250) % 5] : v / 249.0f);
        break;
      }
      default: {
        // Frames at a time of 0 to 1 s each; many at once, as a long stretch of viewing.
        const int n = 1 + next() % 60;
        const float dt = next() / 255.0f;
        for (int k = 0; k < n; ++k) {
          rt_->frame(dt);
          check("frame");
        }
        break;
      }
    }
    check("event");
  }

 private:
  void check(const char* when) {
    NewBehaviourScript& c = rt_->controller();
    const platform::MovieView* first[] = {c.RawImage_a, c.RawImage_b, c.RawImage_c, c.RawImage_d};
    const platform::MovieView* second[] = {c.RawImage_a2, c.RawImage_b2, c.RawImage_c2,
                                           c.RawImage_d2};
    int on = 0, on2 = 0;
    for (const auto* v : first) on += v->enabled();
    for (const auto* v : second) on2 += v->enabled();
    fuzz::check(on <= 1 && on2 <= 1, "more than one view of a set enabled", when);
    const int n = c.scene_number;
    fuzz::check(
        n == 9999 || catalogue::find_base(n) != nullptr || catalogue::find_variant(n) != nullptr,
        "scene_number outside the catalogue", std::to_string(n));
    for (const engine::Node* node : rt_->scene().draw_order()) {
      fuzz::check(finite(node->color()) && std::isfinite(node->value()),
                  "NaN or infinity in an element", node->name());
    }
    for (const auto& [key, value] : store_.values()) {
      fuzz::check(known_key(key, value), "a key outside the key table", key);
    }
  }

  sim::SimBackend backend_;
  engine::MemoryStore store_;
  engine::SinkLog log_{[](std::string_view) {}};
  std::unique_ptr<engine::Runtime> rt_;
  std::vector<engine::Node*> sliders_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run;
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  while (p < end) {
    const std::uint8_t op = *p++;
    run.step(op, p, end);
  }
  return 0;
}
