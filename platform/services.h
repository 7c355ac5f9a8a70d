#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace mav::platform {

// The production's keys first; the rest are read by the player of one's own recordings (and by
// nothing else in the production, where they only count as "any key").
enum class Key {
  D,
  A,
  W,
  S,
  C,
  F,
  P,
  Right,
  Left,
  Up,
  Down,
  Space,
  Q,
  Escape,
  M,
  Tab,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Comma,
  Period,
  Home,
  End,
  PageUp,
  PageDown,
  LeftBracket,
  RightBracket
};
inline constexpr int kKeyCount = 33;

// Input state of the current frame.
class Input {
 public:
  virtual ~Input() = default;
  virtual bool held(Key key) const = 0;
  virtual bool went_down(Key key) const = 0;
  virtual bool released(Key key) const = 0;
  // Some key or pointer button was pressed in this frame.
  virtual bool any_went_down() const = 0;
  // Screen pixels, origin bottom-left.
  virtual Vec2 pointer_position() const = 0;
  // A named axis of the GUI event being delivered ("Mouse ScrollWheel"); 0 outside one.
  virtual float axis(std::string_view name) const = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual bool full_screen() const = 0;
  virtual void set_full_screen(bool on) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void request_resolution(int width, int height, bool full_screen, int refresh_hz) = 0;
  virtual void set_frame_rate_cap(int fps) = 0;
};

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Elapsed time of the current frame in seconds.
  virtual float delta_time() const = 0;
};

class Log {
 public:
  virtual ~Log() = default;
  virtual void write(std::string_view line) = 0;
};

// Persistent ints and floats under string keys. A read of the other type yields the default.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual int get_int(const std::string& key, int fallback) const = 0;
  virtual float get_float(const std::string& key, float fallback) const = 0;
  virtual void set_int(const std::string& key, int value) = 0;
  virtual void set_float(const std::string& key, float value) = 0;
  virtual void delete_all() = 0;
};

// The global listener volume of all sound.
class AudioListener {
 public:
  virtual ~AudioListener() = default;
  virtual float volume() const = 0;
  virtual void set_volume(float volume) = 0;
};

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  // Null when no picture has that name.
  virtual Picture* load(std::string_view name) = 0;
};

class SceneLookup {
 public:
  virtual ~SceneLookup() = default;
  // Null when no object has that name.
  virtual SceneObject* find(std::string_view name) = 0;
};

// Everything the controller reaches besides its own references.
struct Services {
  Input& input;
  Screen& screen;
  FrameClock& clock;
  Log& log;
  AudioListener& listener;
  PrefsStore& store;
  PictureLoader& pictures;
  SceneLookup& scene;
  // The sound channels of the controller's own object, in order.
  std::vector<SoundSource*> own_sound_channels;
};

}  // namespace mav::platform
