#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/scene.h"

namespace mav::engine {

// Hit testing and pointer events, shared by every backend. The hit node is the topmost active
// raycast target under the pointer; it and its ancestors are hovered. Down, up, click and drag
// go to the nearest node of the hit chain that handles them.
class PointerDispatch {
 public:
  explicit PointerDispatch(const Scene& scene) : scene_(scene) {}

  void move(platform::Vec2 position);
  void press();
  void release();
  // Objects shown or hidden since the last event change what is under a resting pointer.
  void refresh() { update_hover(); }

  platform::Vec2 position() const { return position_; }
  bool held() const { return held_; }
  Node* hit_test(platform::Vec2 position) const;

 private:
  std::vector<Node*> chain_at(platform::Vec2 position) const;
  static Node* target(const std::vector<Node*>& chain, platform::EventKind kind);
  static bool takes_value(const Node* n) {
    return n->kind() == NodeKind::Slider || n->kind() == NodeKind::Scrollbar;
  }
  void set_value_from_pointer(Node* n) const;
  void update_hover();

  const Scene& scene_;
  platform::Vec2 position_{-1, -1};
  bool held_ = false;
  std::vector<Node*> hovered_;  // leaf first
  Node* down_target_ = nullptr;
  Node* click_target_ = nullptr;
  Node* drag_target_ = nullptr;
  Node* value_target_ = nullptr;
};

}  // namespace mav::engine
