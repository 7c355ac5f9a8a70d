/*
 * Answers the engine's requests by name against the one NewBehaviourScript this adapter owns. A
 * name goes to the registry, which finds the matching field or method, and the result is then
 * read, written or invoked on that object. Reading, calling and presetting return false for a name
 * they do not accept, and then nothing has been changed. The sound channels and the playback
 * status are taken from the same object at the moment of the request.
 */
#include "controller/production_controller.h"

#include <cmath>
#include <cstdio>

#include "controller/playback_status.h"
#include "controller/registry.h"
#include "decor/axis_rotator.h"

namespace mav {

namespace {

// JSON has no NaN or infinity, so such values become null. Nine significant digits are enough to
// read the same float back: 0.1f prints as 0.100000001. The longest results, such as
// -1.17549435e-38, fit the buffer easily.
std::string json_float(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

// Reads a number as JSON text. Scene references are not looked up here, so their names give false
// like unknown ones, and json then keeps what the caller had in it.
bool ProductionController::dump(std::string_view name, std::string& json) {
  NewBehaviourScript& c = *script_;
  // This value belongs to the object behind c.script, not to the record, so the field tables
  // cannot supply it. While the pointer is null the name still counts as known and the answer is a
  // JSON null.
  if (name == "script.speed") {
    json = c.script ? json_float(c.script->_angleSpeed) : "null";
    return true;
  }
  // The order of the two lookups does not matter: both tables are built from member names of one
  // class, so a name stands in one of them at most.
  if (int* i = find_int_field(c, name)) {
    json = std::to_string(*i);
    return true;
  }
  if (float* f = find_float_field(c, name)) {
    json = json_float(*f);
    return true;
  }
  return false;
}

// Runs a handler synchronously and tells whether one was found, not whether it had an effect.
// "Start" passes the first branch by, is no pointer handler either, and so ends in false.
bool ProductionController::call(std::string_view handler) {
  NewBehaviourScript& c = *script_;
  // The start-up is the engine's to run, once.
  if (PlainMethod m = find_plain_method(handler); m != nullptr && handler != "Start") {
    (c.*m)();
    return true;
  }
  // Pointer handlers need an event argument. They get a default-constructed one here, so a handler
  // sees no position or button of a real pointer.
  if (PointerMethod h = find_pointer_handler(handler)) {
    (c.*h)(platform::PointerEvent{});
    return true;
  }
  return false;
}

// Writes only the fields of MAV_WATCHED_FLAGS, although dump can read the other numbers too. The
// lookup below is dereferenced without a null check because the int table takes in that same list;
// this holds as long as its entries stay int. The value is stored as given, without a range check.
bool ProductionController::preset(std::string_view name, int value) {
  if (!is_preset_field(name)) return false;
  *find_int_field(*script_, name) = value;
  return true;
}

// The vector is returned by value, so changing it does not alter either list, but its pointers
// refer to the same channels.
std::vector<platform::SoundSource*> ProductionController::sound_channels() const {
  // The start-up takes the engine's channels; before it the engine's own list stands.
  return script_->sounds.empty() ? services_.own_sound_channels : script_->sounds;
}

engine::PlaybackStatus ProductionController::playback_status() const {
  // The mav:: prefix is needed: inside the class the plain name finds this member first, which
  // hides the free function that takes the controller.
  return mav::playback_status(*script_);
}

}  // namespace mav
