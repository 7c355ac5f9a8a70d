/*
 * Finds the node under the pointer and turns moves, presses and releases into events on it and its
 * ancestors. update_hover() keeps the chain of nodes under the pointer, leaf first, and press()
 * picks its targets from that chain. Those targets stay fixed until release() clears them, so a
 * drag goes on reaching its node after the pointer has left it.
 */
#include "engine/pointer_dispatch.h"

#include <algorithm>

namespace mav::engine {

using platform::EventKind;

// Walks the draw order backwards, as the node drawn last lies on top.
Node* PointerDispatch::hit_test(platform::Vec2 p) const {
  const auto& order = scene_.draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Node* n = *it;
    if (n->hit() && n->rect().contains(p) && n->active_in_hierarchy()) return n;
  }
  return nullptr;
}

std::vector<Node*> PointerDispatch::chain_at(platform::Vec2 p) const {
  std::vector<Node*> chain;
  for (Node* n = hit_test(p); n != nullptr; n = n->parent()) chain.push_back(n);
  return chain;
}

Node* PointerDispatch::target(const std::vector<Node*>& chain, EventKind kind) {
  for (Node* n : chain) {
    if (n->has_binding(kind)) return n;
    // Sliders and scroll bars take the press and the drag even without a binding, so an ancestor's
    // handler does not get them.
    if (takes_value(n) && (kind == EventKind::Down || kind == EventKind::Drag)) return n;
  }
  return nullptr;
}

void PointerDispatch::set_value_from_pointer(Node* n) const {
  const Rect r = n->rect();
  const float span = n->vertical() ? r.h : r.w;
  if (span <= 0) return;
  const float along = n->vertical() ? position_.y - r.y : position_.x - r.x;
  // On a bar 200 wide starting at x 100, a pointer at 150 gives 0.25; one at 350 gives 1.25, which
  // set_value() clamps to 1.
  n->set_value(along / span);
}

void PointerDispatch::update_hover() {
  const std::vector<Node*> now = chain_at(position_);
  const platform::PointerEvent event{position_};
  const std::vector<Node*> before = hovered_;
  // Stored before the handlers run, so that a nested refresh() compares with the new chain.
  hovered_ = now;
  for (Node* n : before) {
    if (std::find(now.begin(), now.end(), n) == now.end()) n->fire(EventKind::Exit, event);
  }
  for (Node* n : now) {
    if (std::find(before.begin(), before.end(), n) == before.end())
      n->fire(EventKind::Enter, event);
  }
}

void PointerDispatch::move(platform::Vec2 position) {
  position_ = position;
  update_hover();
  if (held_ && drag_target_ != nullptr) {
    // A nearer node with its own Drag binding takes the drag instead, and the slider then keeps
    // its value.
    if (drag_target_ == value_target_) set_value_from_pointer(drag_target_);
    drag_target_->fire(EventKind::Drag, {position_});
  }
}

void PointerDispatch::press() {
  if (held_) return;
  held_ = true;
  update_hover();
  const std::vector<Node*>& chain = hovered_;
  value_target_ = nullptr;
  for (Node* n : chain) {
    if (takes_value(n)) {
      value_target_ = n;
      break;
    }
  }
  // The slider takes its value before anything hears of the press.
  if (value_target_ != nullptr) set_value_from_pointer(value_target_);
  down_target_ = target(chain, EventKind::Down);
  click_target_ = target(chain, EventKind::Click);
  drag_target_ = target(chain, EventKind::Drag);
  if (down_target_ != nullptr) down_target_->fire(EventKind::Down, {position_});
}

void PointerDispatch::release() {
  if (!held_) return;
  held_ = false;
  const platform::PointerEvent event{position_};
  if (down_target_ != nullptr) down_target_->fire(EventKind::Up, event);
  // Looked up after Up, whose handler may have hidden the node: a click needs its target still
  // under the pointer.
  const std::vector<Node*> chain = chain_at(position_);
  if (click_target_ != nullptr &&
      std::find(chain.begin(), chain.end(), click_target_) != chain.end()) {
    click_target_->fire(EventKind::Click, event);
  }
  down_target_ = click_target_ = drag_target_ = value_target_ = nullptr;
}

}  // namespace mav::engine
