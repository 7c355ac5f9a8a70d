// Random moves, presses and releases over a small generated layout (nested elements, some hit
// and some not, shown and hidden as the run goes). Enter and exit alternate per element and
// always match what is under the pointer; a down, up or drag goes to an element the press
// started over; a click only follows a press that started within the element's subtree and a
// release over it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/pointer_dispatch.h"
#include "engine/scene.h"
#include "fuzz/fuzz_check.h"

using namespace mav;
using engine::Node;
using platform::EventKind;

namespace {

constexpr int kMaxNodes = 8;
constexpr int kMaxOps = 200;

enum class Phase { Idle, Move, Press, Release, Refresh };

// MAV_FUZZ_TRACE=1 prints the layout, the steps and the events of each input, for reading a
// reproducing input.
const bool kTrace = std::getenv("MAV_FUZZ_TRACE") != nullptr;

#define TRACE(...)                                 \
  do {                                             \
    if (kTrace) std::fprintf(stderr, __VA_ARGS__); \
  } while (0)

const char* kind_name(EventKind kind) {
  switch (kind) {
    case EventKind::Enter:
      return "enter";
    case EventKind::Exit:
      return "exit";
    case EventKind::Down:
      return "down";
    case EventKind::Up:
      return "up";
    case EventKind::Click:
      return "click";
    case EventKind::Drag:
      return "drag";
    default:
      return "other";
  }
}

struct Run {
  engine::Scene scene;
  engine::PointerDispatch dispatch{scene};
  std::vector<Node*> nodes;
  std::vector<bool> inside;        // entered and not yet exited
  std::vector<bool> got_down;      // received the down of the current press
  std::vector<Node*> press_chain;  // what the current press started over
  Phase phase = Phase::Idle;
  int clicks = 0, ups = 0;
  bool layout_changed = false;  // by a handler, during the current step

  int index(const Node* n) const {
    return static_cast<int>(std::find(nodes.begin(), nodes.end(), n) - nodes.begin());
  }
  std::vector<Node*> live_chain() const {
    std::vector<Node*> chain;
    for (Node* n = dispatch.hit_test(dispatch.position()); n != nullptr; n = n->parent()) {
      chain.push_back(n);
    }
    return chain;
  }
  static bool in(const std::vector<Node*>& chain, const Node* n) {
    return std::find(chain.begin(), chain.end(), n) != chain.end();
  }

  void record(Node* n, EventKind kind) {
    const int i = index(n);
    const std::string name = n->name();
    TRACE("  %s %s\n", kind_name(kind), name.c_str());
    switch (kind) {
      case EventKind::Enter:
        fuzz::check(!inside[i], "two enters without an exit", name);
        inside[i] = true;
        break;
      case EventKind::Exit:
        fuzz::check(inside[i], "an exit without an enter", name);
        inside[i] = false;
        break;
      case EventKind::Down:
        fuzz::check(phase == Phase::Press, "a down outside a press", name);
        fuzz::check(in(press_chain, n), "a down on an element the press was not over", name);
        fuzz::check(!got_down[i], "two downs for one press", name);
        got_down[i] = true;
        break;
      case EventKind::Up:
        fuzz::check(phase == Phase::Release, "an up outside a release", name);
        fuzz::check(in(press_chain, n), "an up on an element the press was not over", name);
        // A slider takes the down without a binding of its own; any other element heard it.
        fuzz::check(got_down[i] || !n->has_binding(EventKind::Down), "an up without a down", name);
        fuzz::check(++ups == 1, "two ups for one release", name);
        break;
      case EventKind::Click:
        fuzz::check(phase == Phase::Release, "a click outside a release", name);
        fuzz::check(in(press_chain, n), "a click without a press within the element", name);
        fuzz::check(in(live_chain(), n), "a click on an element the release was not over", name);
        fuzz::check(++clicks == 1, "two clicks for one release", name);
        break;
      case EventKind::Drag:
        fuzz::check(phase == Phase::Move && dispatch.held(), "a drag without a held move", name);
        fuzz::check(in(press_chain, n), "a drag on an element the press was not over", name);
        break;
      default:
        break;
    }
  }

  // Hover is exact whenever no handler changed the layout since the dispatch looked.
  void check_hover() const {
    if (layout_changed) return;
    const std::vector<Node*> chain = live_chain();
    for (size_t i = 0; i < nodes.size(); ++i) {
      fuzz::check(inside[i] == in(chain, nodes[i]), "hover differs from what is under the pointer",
                  nodes[i]->name());
    }
  }
};

engine::NodeKind pick_kind(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return engine::NodeKind::Object;
    case 1:
      return engine::NodeKind::Image;
    case 2:
      return engine::NodeKind::Slider;
    default:
      return engine::NodeKind::Scrollbar;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Run run;
  const int count = in.ConsumeIntegralInRange(1, kMaxNodes);
  for (int i = 0; i < count; ++i) {
    const int parent = in.ConsumeIntegralInRange(-1, i - 1);
    Node& n = run.scene.add_node("n" + std::to_string(i), pick_kind(in),
                                 parent < 0 ? nullptr : run.nodes[parent]);
    n.set_local_position({static_cast<float>(in.ConsumeIntegralInRange(0, 15)),
                          static_cast<float>(in.ConsumeIntegralInRange(0, 15)), 0});
    n.set_size({static_cast<float>(in.ConsumeIntegralInRange(0, 15)),
                static_cast<float>(in.ConsumeIntegralInRange(0, 15))});
    n.set_hit(in.ConsumeBool());
    n.set_active(in.ConsumeIntegralInRange(0, 3) != 0);
    run.nodes.push_back(&n);
    const engine::Rect r = n.rect();
    TRACE("%s %s parent %d rect %g %g %g %g%s%s\n", n.name().c_str(), node_kind_name(n.kind()),
          parent, r.x, r.y, r.w, r.h, n.hit() ? " hit" : "", n.active() ? "" : " hidden");
  }
  run.inside.assign(count, false);
  run.got_down.assign(count, false);

  // Every element reports enter and exit; down, up, click and drag only where bound, since a
  // binding decides which element of the chain takes them. Some handlers show or hide an element.
  for (int i = 0; i < count; ++i) {
    Node* n = run.nodes[i];
    const unsigned mask = in.ConsumeIntegral<std::uint8_t>();
    TRACE("%s binds down %d up %d click %d drag %d\n", n->name().c_str(), (mask & 1) != 0,
          (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    const EventKind kinds[] = {EventKind::Enter, EventKind::Exit,  EventKind::Down,
                               EventKind::Up,    EventKind::Click, EventKind::Drag};
    for (int k = 0; k < 6; ++k) {
      if (k >= 2 && (mask & (1u << (k - 2))) == 0) continue;
      const EventKind kind = kinds[k];
      n->add_binding(kind, [&run, n, kind](const platform::PointerEvent&) { run.record(n, kind); });
    }
    // On an enter, or on a down or a click the element reports (so that the harness knows it
    // heard it).
    const bool on_down = (mask & 0x10) != 0 && (mask & 1) != 0;
    const bool on_click = (mask & 0x20) != 0 && (mask & 4) != 0;
    const bool on_enter = (mask & 0x40) != 0;
    if (on_down || on_click || on_enter) {
      const EventKind kind = on_down    ? EventKind::Down
                             : on_click ? EventKind::Click
                                        : EventKind::Enter;
      Node* other = run.nodes[in.ConsumeIntegralInRange(0, count - 1)];
      TRACE("%s on %s shows or hides %s\n", n->name().c_str(), kind_name(kind),
            other->name().c_str());
      n->add_binding(kind, [&run, other](const platform::PointerEvent&) {
        other->set_active(!other->active());
        run.layout_changed = true;
      });
    }
  }

  for (int op = 0; op < kMaxOps && in.remaining_bytes() > 0; ++op) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
      case 0: {
        const float x = static_cast<float>(in.ConsumeIntegralInRange(-2, 40));
        const float y = static_cast<float>(in.ConsumeIntegralInRange(-2, 40));
        TRACE("move %g %g\n", x, y);
        run.phase = Phase::Move;
        run.dispatch.move({x, y});
        run.check_hover();
        break;
      }
      case 1:
        if (!run.dispatch.held()) {
          run.press_chain = run.live_chain();
          run.got_down.assign(count, false);
        }
        TRACE("press\n");
        run.phase = Phase::Press;
        run.dispatch.press();
        break;
      case 2:
        run.clicks = run.ups = 0;
        TRACE("release\n");
        run.phase = Phase::Release;
        run.dispatch.release();
        if (!run.dispatch.held()) run.press_chain.clear();
        break;
      case 3: {
        Node* n = run.nodes[in.ConsumeIntegralInRange(0, count - 1)];
        n->set_active(!n->active());
        TRACE("%s %s\n", n->name().c_str(), n->active() ? "shown" : "hidden");
        break;
      }
      case 4:
        TRACE("refresh\n");
        run.phase = Phase::Refresh;
        run.dispatch.refresh();
        run.check_hover();
        break;
      default: {
        Node* n = run.nodes[in.ConsumeIntegralInRange(0, count - 1)];
        n->set_hit(!n->hit());
        TRACE("%s %s\n", n->name().c_str(), n->hit() ? "hit" : "not hit");
        break;
      }
    }
    run.phase = Phase::Idle;
    run.layout_changed = false;
  }
  return 0;
}
