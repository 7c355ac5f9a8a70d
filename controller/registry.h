#pragma once

// The controller's fields and methods by name, derived from the lists that declare them: the
// scene loader fills references by field name, scripts dump fields and call methods by name.

#include <string_view>
#include <vector>

#include "controller/new_behaviour_script.h"

namespace mav {

enum class RefKind {
  MovieClip,
  SoundClip,
  MovieView,
  MoviePlayer,
  UiImage,
  UiText,
  UiSlider,
  UiScrollbar,
  SceneObject
};

const char* ref_kind_name(RefKind kind);

struct RefInfo {
  std::string_view name;
  RefKind kind;
};

// Every scene reference, in declaration order.
const std::vector<RefInfo>& scene_refs();
const RefInfo* find_scene_ref(std::string_view name);

// Calls v(name, slot) for every reference; slot is a reference to the member pointer.
template <class Visitor>
void visit_refs(NewBehaviourScript& c, Visitor&& v) {
#define MAV_VISIT_REF(Type, name) v(std::string_view(#name), c.name);
  MAV_SCENE_REFS(MAV_VISIT_REF)
#undef MAV_VISIT_REF
}

// Int and float fields (private numbers and watched flags) by name; null when none.
int* find_int_field(NewBehaviourScript& c, std::string_view name);
float* find_float_field(NewBehaviourScript& c, std::string_view name);
// The watched flags, which the scene may preset.
bool is_preset_field(std::string_view name);

using PlainMethod = void (NewBehaviourScript::*)();
using PointerMethod = void (NewBehaviourScript::*)(const platform::PointerEvent&);

PlainMethod find_plain_method(std::string_view name);
PointerMethod find_pointer_handler(std::string_view name);

}  // namespace mav
