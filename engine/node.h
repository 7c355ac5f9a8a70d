#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace mav::engine {

enum class NodeKind { Object, Image, Text, Slider, Scrollbar, View };

// Where a text's words come from: the scene, or the engine each frame.
enum class TextSource {
  Fixed,
  // Elapsed and total time of the player the seek bar follows, "0:10 / 0:14"; empty while that
  // player has no clip and in the room.
  PlaybackTime,
  // While D or A is held past the scrubbing threshold, how fast that player's picture moves:
  // what the frame's update moved it by, over the frame time ("▶▶ 54×"); empty otherwise.
  ScrubSpeed,
};

const char* node_kind_name(NodeKind kind);

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // screen pixels, origin bottom-left
  bool contains(platform::Vec2 p) const {
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
  }
};

// One object of the scene. It is at once the scene object, its transform and the UI element or
// view it carries; the controller sees it only through the platform interfaces.
class Node final : public platform::SceneObject,
                   public platform::UiImage,
                   public platform::UiText,
                   public platform::UiSlider,
                   public platform::UiScrollbar,
                   public platform::MovieView,
                   public platform::SceneTransform {
 public:
  Node(std::string name, NodeKind kind) : name_(std::move(name)), kind_(kind) {}

  NodeKind kind() const { return kind_; }

  // --- SceneObject ---
  const std::string& name() const override { return name_; }
  bool active() const override { return active_; }
  void set_active(bool active) override { active_ = active; }
  const std::vector<platform::Component*>& components() const override { return component_ptrs_; }
  platform::UiImage* image() override { return kind_ == NodeKind::Image ? this : nullptr; }
  platform::SceneTransform& transform() override { return *this; }

  // --- PointerTarget ---
  void add_binding(platform::EventKind kind, platform::PointerHandler handler) override {
    bindings_.emplace_back(kind, std::move(handler));
  }

  // --- UiImage / UiText ---
  platform::Color color() const override { return color_; }
  void set_color(platform::Color color) override { color_ = color; }
  platform::Picture* picture() const override { return picture_; }
  void set_picture(platform::Picture* picture) override { picture_ = picture; }

  // --- SceneTransform (world coordinates; children move with their parent) ---
  platform::Vec3 position() const override;
  void set_position(platform::Vec3 position) override;
  platform::Quat rotation() const override { return rotation_; }
  void set_rotation(platform::Quat rotation) override { rotation_ = rotation; }

  // --- UiSlider / UiScrollbar: kept within 0..1; a change fires the value-change bindings ---
  float value() const override { return value_; }
  void set_value(float value) override;

  // --- MovieView ---
  bool enabled() const override { return enabled_; }
  void set_enabled(bool enabled) override { enabled_ = enabled; }

  // --- Engine side ---
  Node* parent() const { return parent_; }
  const std::vector<Node*>& children() const { return children_; }
  void add_child(Node* child) {
    child->parent_ = this;
    children_.push_back(child);
  }
  // Active itself and every ancestor active.
  bool active_in_hierarchy() const;

  platform::Vec3 local_position() const { return local_; }
  void set_local_position(platform::Vec3 p) { local_ = p; }
  platform::Vec2 size() const { return size_; }
  void set_size(platform::Vec2 size) { size_ = size; }
  platform::Vec2 pivot() const { return pivot_; }
  void set_pivot(platform::Vec2 pivot) { pivot_ = pivot; }
  Rect rect() const;

  // Receives the pointer (a raycast target).
  bool hit() const { return hit_; }
  void set_hit(bool hit) { hit_ = hit; }
  // Sliders run left to right; scroll bars bottom to top.
  bool vertical() const { return kind_ == NodeKind::Scrollbar; }

  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }
  float font_size() const { return font_size_; }
  void set_font_size(float size) { font_size_ = size; }
  TextSource text_source() const { return text_source_; }
  void set_text_source(TextSource source) { text_source_ = source; }
  // A dark outline this many pixels wide around the letters, so that they read on any picture.
  int outline() const { return outline_; }
  void set_outline(int pixels) { outline_ = pixels; }

  // Drawn only while this other object's colour is not fully transparent (null: always), so
  // that an element the controller does not colour shows and hides with one it does.
  const Node* shown_with() const { return shown_with_; }
  void set_shown_with(const Node* other) { shown_with_ = other; }
  // An image drawn only up to the value of this slider, from its left edge (null: whole).
  const Node* fill_of() const { return fill_of_; }
  void set_fill_of(const Node* slider) { fill_of_ = slider; }
  // Drawn: active, and its companion (if any) not transparent.
  bool drawn() const {
    return active_in_hierarchy() && (shown_with_ == nullptr || shown_with_->color().a > 0);
  }

  platform::MoviePlayer* player() const { return player_; }
  void set_player(platform::MoviePlayer* player) { player_ = player; }

  void add_component(std::unique_ptr<platform::Component> component) {
    component_ptrs_.push_back(component.get());
    components_.push_back(std::move(component));
  }
  bool woken() const { return woken_; }
  void mark_woken() { woken_ = true; }

  bool has_binding(platform::EventKind kind) const;
  size_t binding_count() const { return bindings_.size(); }
  // Runs the bindings of that kind in list order.
  void fire(platform::EventKind kind, const platform::PointerEvent& event);

 private:
  std::string name_;
  NodeKind kind_;
  bool active_ = true;
  bool enabled_ = true;
  bool hit_ = false;
  bool woken_ = false;
  platform::Vec3 local_;
  platform::Vec2 size_;
  platform::Vec2 pivot_{0, 0};
  platform::Quat rotation_;
  platform::Color color_{1, 1, 1, 1};
  platform::Picture* picture_ = nullptr;
  std::string text_;
  float font_size_ = 24;
  TextSource text_source_ = TextSource::Fixed;
  int outline_ = 0;
  const Node* shown_with_ = nullptr;
  const Node* fill_of_ = nullptr;
  float value_ = 0;
  platform::MoviePlayer* player_ = nullptr;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  std::vector<std::pair<platform::EventKind, platform::PointerHandler>> bindings_;
  std::vector<std::unique_ptr<platform::Component>> components_;
  std::vector<platform::Component*> component_ptrs_;
};

}  // namespace mav::engine
