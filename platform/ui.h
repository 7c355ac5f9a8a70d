#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/media.h"

namespace mav::platform {

enum class EventKind { Enter, Exit, Down, Up, Click, Drag, ValueChanged };

// What the pointer did; handlers receive it and may ignore it.
struct PointerEvent {
  Vec2 position;
};

using PointerHandler = std::function<void(const PointerEvent&)>;

// Anything that keeps an ordered list of pointer bindings.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  // Appends; bindings already on the list (the scene's own) stay in front.
  virtual void add_binding(EventKind kind, PointerHandler handler) = 0;
};

// Position and orientation of a scene object.
class SceneTransform {
 public:
  virtual ~SceneTransform() = default;
  virtual Vec3 position() const = 0;
  virtual void set_position(Vec3 position) = 0;
  virtual Quat rotation() const = 0;
  virtual void set_rotation(Quat rotation) = 0;
};

class UiImage : public virtual PointerTarget {
 public:
  virtual Color color() const = 0;
  virtual void set_color(Color color) = 0;
  virtual Picture* picture() const = 0;
  virtual void set_picture(Picture* picture) = 0;
  // Position of the element's object.
  virtual Vec3 position() const = 0;
  virtual void set_position(Vec3 position) = 0;
};

class UiText : public virtual PointerTarget {
 public:
  virtual Color color() const = 0;
  virtual void set_color(Color color) = 0;
};

// Value from 0 to 1.
class UiSlider : public virtual PointerTarget {
 public:
  virtual float value() const = 0;
  virtual void set_value(float value) = 0;
};

// Value kept within 0 to 1.
class UiScrollbar : public virtual PointerTarget {
 public:
  virtual float value() const = 0;
  virtual void set_value(float value) = 0;
};

// A behaviour attached to a scene object.
class Component {
 public:
  virtual ~Component() = default;
  // Once, when the object is first active, before any frame step.
  virtual void wake(SceneTransform& transform) = 0;
  virtual void frame_step(float elapsed_seconds) = 0;
};

class SceneObject : public virtual PointerTarget {
 public:
  virtual const std::string& name() const = 0;
  // The object's own flag; hidden parents do not change it.
  virtual bool active() const = 0;
  virtual void set_active(bool active) = 0;
  virtual const std::vector<Component*>& components() const = 0;
  // The object's picture, or null when it carries none.
  virtual UiImage* image() = 0;
  virtual SceneTransform& transform() = 0;
};

template <class T>
T* get_component(SceneObject& object) {
  for (Component* c : object.components()) {
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

}  // namespace mav::platform
