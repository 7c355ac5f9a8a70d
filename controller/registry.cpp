/*
 * Finds members of NewBehaviourScript by their names. The tables are expanded from the same macro
 * lists that declare the fields and handlers, so a new list entry becomes reachable without a
 * second edit here. Each table is a function-local static, built on the first request and not
 * changed afterwards. The field and method tables hold pointers to members rather than addresses,
 * so one table serves any controller object. An unknown name gives a null pointer, or false from
 * the preset check, and the caller has to test for it.
 */
#include "controller/registry.h"

#include <algorithm>
#include <map>

namespace mav {

// The switch has no default, which lets a compiler warn when a new RefKind lacks a case. The
// return after it covers a value outside the enumerators. The texts are string literals and stay
// valid for the whole run.
const char* ref_kind_name(RefKind kind) {
  switch (kind) {
    case RefKind::MovieClip:
      return "movie clip";
    case RefKind::SoundClip:
      return "sound clip";
    case RefKind::MovieView:
      return "view";
    case RefKind::MoviePlayer:
      return "player";
    case RefKind::UiImage:
      return "image";
    case RefKind::UiText:
      return "text";
    case RefKind::UiSlider:
      return "slider";
    case RefKind::UiScrollbar:
      return "scrollbar";
    case RefKind::SceneObject:
      return "object";
  }
  return "object";
}

// Builds one row for each scene reference, in declaration order. The macro turns the name into a
// string and appends the type to RefKind::, so a type without an enumerator of that name fails to
// compile.
const std::vector<RefInfo>& scene_refs() {
  static const std::vector<RefInfo> refs = {
#define MAV_REF_INFO(Type, name) {#name, RefKind::Type},
      MAV_SCENE_REFS(MAV_REF_INFO)
#undef MAV_REF_INFO
  };
  return refs;
}

// Looks a reference up by its exact, case-sensitive name. The result describes the reference, its
// name and kind, and does not hold the pointer stored in a controller.
const RefInfo* find_scene_ref(std::string_view name) {
  // The index points at the elements of the vector in scene_refs(). Calling that function here
  // makes sure the vector is complete first; as it never grows later, the pointers stay valid.
  static const auto index = [] {
    std::map<std::string_view, const RefInfo*> m;
    for (const RefInfo& r : scene_refs()) m.emplace(r.name, &r);
    return m;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

namespace {

// A pointer to member becomes an address only when joined with an object, which the find functions
// do with c.*.
template <class T>
using FieldMap = std::map<std::string_view, T NewBehaviourScript::*>;

// Gathers the int fields of both number lists, so the preset flags can be found here as well as
// the private state.
const FieldMap<int>& int_fields() {
  static const FieldMap<int> m = [] {
    FieldMap<int> f;
// The preprocessor cannot compare types, so the type word selects a macro by its name. X(int,
// scene_number, 9999) becomes MAV_INT_FIELD_int(scene_number), which adds a row.
#define MAV_INT_FIELD_int(name) f.emplace(#name, &NewBehaviourScript::name);
// Expands to nothing, which leaves the float entries out: X(float, delta_key, 0) adds no row to
// this table.
#define MAV_INT_FIELD_float(name)
#define MAV_INT_FIELD(type, name, initial) MAV_INT_FIELD_##type(name)
    MAV_PRIVATE_NUMBERS(MAV_INT_FIELD)
    MAV_WATCHED_FLAGS(MAV_INT_FIELD)
#undef MAV_INT_FIELD
    return f;
  }();
  return m;
}

// The counterpart for floats, with the empty and the filling macro swapped. The watched flags are
// not expanded here because that list holds only int entries; a float added to it would need its
// own expansion.
const FieldMap<float>& float_fields() {
  static const FieldMap<float> m = [] {
    FieldMap<float> f;
#define MAV_FLOAT_FIELD_int(name)
#define MAV_FLOAT_FIELD_float(name) f.emplace(#name, &NewBehaviourScript::name);
#define MAV_FLOAT_FIELD(type, name, initial) MAV_FLOAT_FIELD_##type(name)
    MAV_PRIVATE_NUMBERS(MAV_FLOAT_FIELD)
#undef MAV_FLOAT_FIELD
    return f;
  }();
  return m;
}

}  // namespace

// Returns the address of the field inside c, so a write through it changes the controller
// directly, and it is valid only as long as c lives. The name of a float field gives null, just as
// an unknown name does.
int* find_int_field(NewBehaviourScript& c, std::string_view name) {
  auto it = int_fields().find(name);
  return it == int_fields().end() ? nullptr : &(c.*(it->second));
}

// Works like the int lookup on the float table. Callers that do not know the type of a name try
// both, as dump does.
float* find_float_field(NewBehaviourScript& c, std::string_view name) {
  auto it = float_fields().find(name);
  return it == float_fields().end() ? nullptr : &(c.*(it->second));
}

// Tells whether a name may be written from outside. This is narrower than being an int field:
// scene_number is found by find_int_field but gives false here.
bool is_preset_field(std::string_view name) {
  static const std::vector<std::string_view> names = {
#define MAV_PRESET_NAME(type, name, initial) #name,
      MAV_WATCHED_FLAGS(MAV_PRESET_NAME)
#undef MAV_PRESET_NAME
  };
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Covers the methods without arguments listed in MAV_PLAIN_METHODS. The caller supplies the
// object, as in (c.*m)(). A method in the list must be public, since the table is built outside
// the class.
PlainMethod find_plain_method(std::string_view name) {
  static const std::map<std::string_view, PlainMethod> m = {
#define MAV_PLAIN(name) {#name, &NewBehaviourScript::name},
      MAV_PLAIN_METHODS(MAV_PLAIN)
#undef MAV_PLAIN
  };
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

// Joins the listed pointer handlers and the menu buttons in one table. Each button adds three
// rows, for enter, exit and click, and its scene, angle and keeps values go unused here. Adjacent
// string literals merge, so a suffix 1_a would give the key "MyPointerClickUI_1_a", the same
// spelling that ## produces for the method.
PointerMethod find_pointer_handler(std::string_view name) {
  static const std::map<std::string_view, PointerMethod> m = {
#define MAV_POINTER(name) {#name, &NewBehaviourScript::name},
      MAV_POINTER_HANDLERS(MAV_POINTER)
#undef MAV_POINTER
#define MAV_MENU(suffix, scene, angle, keeps)                                      \
  {"MyPointerEnterUI_" #suffix, &NewBehaviourScript::MyPointerEnterUI_##suffix},   \
      {"MyPointerExitUI_" #suffix, &NewBehaviourScript::MyPointerExitUI_##suffix}, \
      {"MyPointerClickUI_" #suffix, &NewBehaviourScript::MyPointerClickUI_##suffix},
          MAV_MENU_BUTTONS(MAV_MENU)
#undef MAV_MENU
  };
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

}  // namespace mav
