/*
 * Works out where scene nodes are and runs their event handlers. A node stores its offset from its
 * parent, so position, rectangle and effective activity are worked out up the parent chain on each
 * call, with nothing cached to go stale. A changed value goes through fire() to the ValueChanged
 * bindings.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>

namespace mav::engine {

const char* node_kind_name(NodeKind kind) {
  switch (kind) {
    case NodeKind::Object:
      return "object";
    case NodeKind::Image:
      return "image";
    case NodeKind::Text:
      return "text";
    case NodeKind::Slider:
      return "slider";
    case NodeKind::Scrollbar:
      return "scrollbar";
    case NodeKind::View:
      return "view";
  }
  return "object";
}

platform::Vec3 Node::position() const {
  platform::Vec3 p = local_;
  for (const Node* n = parent_; n != nullptr; n = n->parent_) {
    p.x += n->local_.x;
    p.y += n->local_.y;
    p.z += n->local_.z;
  }
  return p;
}

// Stores the offset from the parent: with the parent at x 100, a world x of 130 is kept as 30.
void Node::set_position(platform::Vec3 position) {
  const platform::Vec3 base = parent_ ? parent_->position() : platform::Vec3{};
  local_ = {position.x - base.x, position.y - base.y, position.z - base.z};
}

// The pivot is a fraction of the size: 0.5 on a node 200 wide at x 300 puts the left edge at 200.
Rect Node::rect() const {
  const platform::Vec3 p = position();
  return {p.x - pivot_.x * size_.x, p.y - pivot_.y * size_.y, size_.x, size_.y};
}

bool Node::active_in_hierarchy() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->active_) return false;
  }
  return true;
}

void Node::set_value(float value) {
  // NaN would poison every later comparison; keep the old value instead.
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == value_) return;
  // Stored before firing, so a handler reads the new value, and one that sets it again ends at the
  // equality test above.
  value_ = value;
  fire(platform::EventKind::ValueChanged, {});
}

bool Node::has_binding(platform::EventKind kind) const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [kind](const auto& b) { return b.first == kind; });
}

void Node::fire(platform::EventKind kind, const platform::PointerEvent& event) {
  // By index: a handler may not add bindings, but the list must stay valid if it did.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    if (bindings_[i].first == kind) {
      // Copied, as a binding added by the handler can move the vector's storage while it runs.
      auto handler = bindings_[i].second;
      handler(event);
    }
  }
}

}  // namespace mav::engine
