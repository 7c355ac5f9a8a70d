/*
 * Plays several recordings of one event against a single timeline, driven by keys, clicks and a
 * seek bar. One timeline time, t_, is the shared state: input and the clock move it, and the
 * players, the sound channel, the tile layout, the bar and the stored position are then derived
 * from it in each update. The constructor finds the scene's nodes and players, and start() must
 * run after it and before update(), since it restores the state and binds the click and seek
 * handlers. Jumps go through seek(), which clamps the time, has the sound set to it and stores it.
 * Angles are indexes from 0 inside, and numbers from 1 in node names, settings, stored keys and
 * texts.
 */
#include "recordings/recordings_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "recordings/recordings_scene.h"

namespace mav::recordings {

namespace {

using platform::Key;

// A tap of a seek key, and Page Up / Page Down.
constexpr double kTapSeek = 5;
constexpr double kPageSeek = 60;
// What a hold moves per frame, as the production's hold does: forward faster the longer it
// lasts, back at one pace.
double scrub_step_for(int direction, float held_for) {
  // The step is added once per update and not scaled by its duration, so the pace follows the
  // frame rate: at 60 frames a second 0.9 moves 54 s of timeline per second, and 3.9 moves 234 s.
  if (direction < 0) return -0.9;
  if (held_for < 1.5f) return 0.9;
  if (held_for < 2.5f) return 1.9;
  return 3.9;
}
// Two clicks this close are a double click.
constexpr double kDoubleClick = 0.4;
// While playing, the kept position follows at this pace; any jump is kept at once.
constexpr double kKeepEvery = 1.0;
// Both the thickness of the chosen tile's outline and the gap a mosaic tile leaves inside its
// cell, so the outline fits that gap exactly.
constexpr float kOutline = 4;
constexpr platform::Color kDimmed{0.35f, 0.35f, 0.35f, 1};

// The scene must hold a player named "angleN" for every angle, as the pointer is used unchecked.
// Every offset starts at 0; the constructor and start() set them afterwards.
std::vector<Timeline::Angle> timings(const engine::Scene& scene,
                                     const std::vector<AngleSource>& angles) {
  std::vector<Timeline::Angle> out;
  for (size_t k = 0; k < angles.size(); ++k) {
    // Rate and count as the player reports them, so that both agree on every frame.
    const platform::MoviePlayer* p = scene.player("angle" + std::to_string(k + 1));
    out.push_back(
        {p->frame_rate(), static_cast<std::int64_t>(p->frame_count()), 0, angles[k].frame_times});
  }
  return out;
}

std::string clock_text(double seconds) {
  // Written as a negation so that NaN also becomes 0; converting NaN to an integer would be
  // undefined.
  if (!(seconds > 0)) seconds = 0;
  const auto tenths = static_cast<long long>(std::floor(seconds * 10));
  const long long s = tenths / 10, h = s / 3600, m = (s / 60) % 60;
  char buf[48];
  if (h > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld.%lld", h, m, s % 60, tenths % 10);
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", m, s % 60, tenths % 10);
  }
  return buf;
}

std::string signed_seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.3f s", s);
  return buf;
}

// 17 significant digits bring back the same double when read again. JSON has no infinity or NaN,
// so these become null.
std::string json_double(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Six characters and the terminator fit the buffer. The unsigned comparison above keeps
      // bytes from 0x80 on out of this branch, where a signed char would be negative, so UTF-8
      // text passes through unchanged.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void place(engine::Node& n, const Box& b) {
  n.set_local_position({b.x, b.y, 0});
  n.set_size({b.w, b.h});
}

// Showing and hiding is done by alpha alone, which keeps the colour the scene gave the node.
void set_alpha(engine::Node& n, float a) {
  platform::Color c = n.color();
  c.a = a;
  n.set_color(c);
}

}  // namespace

// timeline_ is built from settings_, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so settings_ must stay declared
// before timeline_.
RecordingsController::RecordingsController(platform::Services& services, engine::Scene& scene,
                                           RecordingsSettings settings)
    : services_(services),
      scene_(scene),
      settings_(std::move(settings)),
      timeline_(timings(scene, settings_.angles)) {
  for (size_t k = 0; k < settings_.angles.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    tiles_.push_back({scene.node("view" + n), scene.node("label" + n),
                      scene.node("label" + n + ".back"), scene.node("note" + n),
                      scene.player("angle" + n), scene.sound_clip("sound" + n)});
    tiles_.back().label->set_text(n + "  " + settings_.angles[k].label);
  }
  const char* sides[4] = {"outline.top", "outline.bottom", "outline.left", "outline.right"};
  for (int s = 0; s < 4; ++s) outline_[s] = scene.node(sides[s]);
  bar_ = scene.node("bar");
  seek_ = scene.node("bar.seek");
  time_text_ = scene.node("bar.time");
  info_text_ = scene.node("bar.info");
  for (auto& [angle, offset] : settings_.offsets) {
    // The keys are angle numbers from 1; one outside the set is ignored. Testing for at least 1
    // first keeps a negative number from turning into a huge size_t.
    if (angle >= 1 && static_cast<size_t>(angle) <= tiles_.size()) {
      timeline_.set_offset(static_cast<size_t>(angle - 1), offset);
    }
  }
}

// Restores what keep() stored, under the same key names and units, then binds the handlers and
// shows the first picture without waiting for an update. Without settings_.restore the stored
// values are left unread, but the keep() at the end still replaces them.
void RecordingsController::start() {
  if (tiles_.empty()) return;
  platform::PrefsStore& store = services_.store;
  if (settings_.restore) {
    for (size_t k = 0; k < tiles_.size(); ++k) {
      // An offset given in the settings wins over the stored one.
      if (settings_.offsets.count(static_cast<int>(k + 1))) continue;
      // INT_MIN stands for "nothing stored". keep() limits what it writes to +-2.0e9, so it can
      // never store that value itself. 500000 is read as an offset of 0.5 s.
      const int us = store.get_int("offset_us." + std::to_string(k + 1), INT_MIN);
      if (us != INT_MIN) timeline_.set_offset(k, us / 1e6);
    }
    const int angle = store.get_int("angle", 1);
    if (angle >= 1 && static_cast<size_t>(angle) <= tiles_.size()) {
      chosen_ = static_cast<size_t>(angle - 1);
    }
    view_ = store.get_int("view", 0) == 1 ? View::Mosaic : View::Single;
    const int ms = store.get_int("time_ms", INT_MIN);
    t_ = ms != INT_MIN ? ms / 1000.0 : timeline_.start();
  } else {
    t_ = timeline_.start();
  }
  // The stored time may lie outside this timeline, as the files or offsets may differ from those
  // it was stored with, so this comes after the offsets are set. A time at the end goes back to
  // the start, or playing would stop at once.
  t_ = timeline_.clamp(t_);
  if (t_ >= timeline_.end()) t_ = timeline_.start();

  for (size_t k = 0; k < tiles_.size(); ++k) {
    // k is captured by value because it ends with the loop. The handlers also hold this, so the
    // controller must stay in place for as long as the scene can call them.
    tiles_[k].view->add_binding(platform::EventKind::Click,
                                [this, k](const platform::PointerEvent&) { click_view(k); });
  }
  seek_->add_binding(platform::EventKind::ValueChanged, [this](const platform::PointerEvent&) {
    // bar() writes the slider's value on every update; the flag keeps a change made there from
    // being taken for the user's and seeking.
    if (setting_bar_) return;
    const double from = timeline_.start(), to = timeline_.end();
    // The slider's 0 to 1 spans the whole timeline: 0.25 on one from 10 to 50 s seeks to 20 s.
    seek(from + static_cast<double>(seek_->value()) * (to - from));
    bar_idle_ = 0;
  });
  services_.screen.set_frame_rate_cap(60);
  present();
  layout();
  keep(true);
}

// The order matters: keys() settles the hold and the play state before the time moves, and
// present() sets the notes' texts before layout() decides from them which notes to show.
void RecordingsController::update() {
  if (tiles_.empty()) return;  // a set always has an angle; nothing to play without one
  const float dt = services_.clock.delta_time();
  now_ += dt;
  keys(dt);
  if (hold_ != 0 && held_for_ > kHoldAfter) {
    scrub_step_ = scrub_step_for(hold_, held_for_);
    // While playing, the time that passed is added to the step, so a hold moves relative to the
    // running picture. A hold shorter than kHoldAfter does not come here and ends as a tap in
    // keys().
    seek(t_ + scrub_step_ + (playing_ ? dt : 0));
  } else {
    scrub_step_ = 0;
    if (playing_) {
      t_ += dt;
      if (t_ >= timeline_.end()) {
        // Playback stops exactly on the end, where toggle_pause() recognises it and starts over.
        t_ = timeline_.end();
        playing_ = false;
        keep(true);
      }
    }
  }
  present();
  sound();
  layout();
  bar(dt);
  keep(false);
}

// Turns key changes into actions on the state; the players and the sound follow later in the same
// update. hold_ is the direction of the seek key held, 1, -1 or 0, and held_for_ how long it has
// been down.
void RecordingsController::keys(float dt) {
  const platform::Input& in = services_.input;
  auto down = [&in](std::initializer_list<Key> ks) {
    return std::any_of(ks.begin(), ks.end(), [&in](Key k) { return in.went_down(k); });
  };
  auto released = [&in](std::initializer_list<Key> ks) {
    return std::any_of(ks.begin(), ks.end(), [&in](Key k) { return in.released(k); });
  };

  // Seek keys: a tap seeks on its release, a hold scrubs until it ends.
  if (down({Key::D, Key::Right})) {
    // A new press takes over from a key still held in the other direction and starts the count
    // again.
    hold_ = 1;
    held_for_ = 0;
  } else if (down({Key::A, Key::Left})) {
    hold_ = -1;
    held_for_ = 0;
  } else if (hold_ != 0) {
    held_for_ += dt;
  }
  // Only releasing the key of the current direction ends the hold: with D pressed, then A, letting
  // go of D leaves the backward hold running.
  const bool forward_up = released({Key::D, Key::Right}) && hold_ > 0;
  const bool back_up = released({Key::A, Key::Left}) && hold_ < 0;
  auto jump = [this](double by) {
    // Seeking comes first, so the note shows the time actually reached after clamping, beside the
    // length that was asked for.
    seek(t_ + by);
    note((by > 0 ? "+" : "\u2212") + std::to_string(static_cast<int>(std::fabs(by))) + " s  " +
         clock_text(t_ - timeline_.start()) + " / " +
         clock_text(timeline_.end() - timeline_.start()));
  };
  if (forward_up || back_up) {
    // Must read hold_ before it is cleared below, as it gives the tap its sign: -1 * 5 goes back 5
    // s.
    if (held_for_ < kHoldAfter) jump(hold_ * kTapSeek);
    hold_ = 0;
    held_for_ = 0;
    resync_sound_ = true;
  }

  static constexpr Key kNumbers[9] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5,
                                      Key::Num6, Key::Num7, Key::Num8, Key::Num9};
  for (size_t n = 0; n < 9; ++n) {
    // A number beyond the set does nothing. Angles after the ninth have no key of their own and
    // are reached by stepping with Tab.
    if (in.went_down(kNumbers[n]) && n < tiles_.size()) choose(n, true);
  }
  // Wraps from the last angle to the first and, unlike the number keys, leaves the view as it is,
  // so the outline moves through a mosaic.
  if (down({Key::Tab, Key::W, Key::Up})) choose((chosen_ + 1) % tiles_.size(), false);
  if (down({Key::M})) {
    view_ = view_ == View::Mosaic ? View::Single : View::Mosaic;
    note(view_ == View::Mosaic ? "Mosaic of " + std::to_string(tiles_.size()) + " angles"
                               : angle_name(chosen_));
    keep(true);
  }
  if (down({Key::Space, Key::S, Key::Down})) toggle_pause();
  if (down({Key::PageUp})) jump(kPageSeek);
  if (down({Key::PageDown})) jump(-kPageSeek);
  if (down({Key::Home})) {
    seek(timeline_.start());
    note("Start");
  }
  if (down({Key::End})) {
    seek(timeline_.end());
    note("End  " + clock_text(timeline_.end() - timeline_.start()));
  }
  if (down({Key::Period})) step_frame(1);
  if (down({Key::Comma})) step_frame(-1);
  if (down({Key::RightBracket})) shift_offset(1);
  if (down({Key::LeftBracket})) shift_offset(-1);
  if (down({Key::F})) toggle_full_screen();
  if (down({Key::Q})) quit_ = true;
  if (down({Key::Escape})) {
    // Escape leaves full screen first, as a video player's does; else it leaves the viewer.
    if (services_.screen.full_screen()) {
      services_.screen.set_full_screen(false);
    } else {
      quit_ = true;
    }
  }
}

// The common way to jump. Storing at once, not after kKeepEvery, means a jump is not lost when the
// viewer closes right after it.
void RecordingsController::seek(double t) {
  t_ = timeline_.clamp(t);
  resync_sound_ = true;
  keep(true);
}

// Moves to the start time of the neighbouring frame of the chosen angle. Playback is paused even
// when there is no frame to go to, as the flag is cleared before the checks.
void RecordingsController::step_frame(int direction) {
  // A step is of the chosen angle's frames and leaves the picture paused, as players do.
  playing_ = false;
  const Timeline::At at = timeline_.at(chosen_, t_);
  std::int64_t target = at.frame + direction;
  if (at.place == Timeline::Place::Before) {
    if (direction < 0) return;
    // Outside the angle's recording, only a step towards it does something: from before it,
    // forward lands on frame 0; from after it, back lands on the frame the timeline reports there,
    // without taking one off.
    target = 0;
  } else if (at.place == Timeline::Place::After) {
    if (direction > 0) return;
    target = at.frame;
  }
  // The lower limit of 0 keeps an angle with no frames from giving a last frame of -1. A target
  // out of range is dropped, not clamped, so no note appears at either edge.
  const std::int64_t last = std::max<std::int64_t>(timeline_.angle(chosen_).frame_count - 1, 0);
  if (target < 0 || target > last) return;
  seek(timeline_.time_of_frame(chosen_, target));
  note("Frame " + std::to_string(target) + " of angle " + std::to_string(chosen_ + 1));
}

// k must be below the number of tiles. Number keys and clicks pass single to show the angle alone;
// Tab keeps the current view.
void RecordingsController::choose(size_t k, bool single) {
  chosen_ = k;
  if (single) view_ = View::Single;
  note(angle_name(k));
  resync_sound_ = true;
  keep(true);
}

void RecordingsController::shift_offset(int frames) {
  const Timeline::Angle& a = timeline_.angle(chosen_);
  // Guards the division below. One press shifts by one frame's duration, 0.04 s at 25 frames a
  // second.
  if (a.frame_rate <= 0) return;
  // The picture stays where it is on the timeline; the angle's frames move under it.
  timeline_.set_offset(chosen_, a.offset + frames / static_cast<double>(a.frame_rate));
  // Moving an angle can move the ends of the timeline, so the time is brought back inside.
  t_ = timeline_.clamp(t_);
  message_ = "angle " + std::to_string(chosen_ + 1) + " offset " +
             signed_seconds(timeline_.angle(chosen_).offset);
  note("Angle " + std::to_string(chosen_ + 1) + " offset " +
       signed_seconds(timeline_.angle(chosen_).offset));
  // Keeps the message readable for a while even if the bar fades out before it.
  message_for_ = kBarIdle;
  bar_idle_ = 0;
  resync_sound_ = true;
  keep(true);
}

void RecordingsController::note(std::string line) {
  note_ = std::move(line);
  // The count lets a reader of playback_status() notice a new note whose text equals the last one.
  ++notes_;
}

std::string RecordingsController::angle_name(size_t k) const {
  return "Angle " + std::to_string(k + 1) + ": " + settings_.angles[k].label;
}

void RecordingsController::toggle_pause() {
  // Playing from the end would stop again in the next update, so it begins at the start.
  if (!playing_ && t_ >= timeline_.end()) t_ = timeline_.start();
  playing_ = !playing_;
  resync_sound_ = true;
  keep(true);
}

void RecordingsController::toggle_full_screen() {
  services_.screen.set_full_screen(!services_.screen.full_screen());
}

// The first click acts at once, without waiting for a second: in a mosaic it opens the angle
// alone, and a second one soon after then switches full screen.
void RecordingsController::click_view(size_t k) {
  if (now_ - last_click_ < kDoubleClick) {
    // Forgets the pair, so a third quick click counts as a first one and does not switch back.
    last_click_ = -1;
    toggle_full_screen();
    return;
  }
  last_click_ = now_;
  if (view_ == View::Mosaic) choose(k, true);
}

// Brings every player to the current time, hidden angles included, so that changing the angle or
// the view finds them in place.
void RecordingsController::present() {
  const bool moving = playing_ && hold_ == 0;
  for (size_t k = 0; k < tiles_.size(); ++k) {
    platform::MoviePlayer* p = tiles_[k].player;
    const Timeline::At at = timeline_.at(k, t_);
    const double length = timeline_.length_of(k);
    // Outside its recording an angle's local time is negative or beyond its length; the clamp then
    // holds it at its first or last picture.
    p->set_time(std::clamp(at.local, 0.0, length));
    const bool run = moving && at.place == Timeline::Place::Inside;
    if (run && !p->is_playing()) {
      p->play();
    } else if (!run && p->is_playing()) {
      p->pause();
    }
    tiles_[k].view->set_color(at.place == Timeline::Place::Inside ? platform::Color{1, 1, 1, 1}
                                                                  : kDimmed);
    if (at.place == Timeline::Place::Before) {
      char buf[48];
      // Before the start the local time is negative: -2.5 reads "starts in 2.5 s".
      std::snprintf(buf, sizeof buf, "starts in %.1f s", -at.local);
      tiles_[k].note->set_text(buf);
    } else if (at.place == Timeline::Place::After) {
      tiles_[k].note->set_text("ended");
    } else {
      tiles_[k].note->set_text("");
    }
  }
}

// Uses one channel for the whole set. It plays the angle fixed by settings_.sound_angle, or
// follows the chosen angle when that number is outside the set. Sound stops during a hold and
// while its angle is outside its recording.
void RecordingsController::sound() {
  if (services_.own_sound_channels.empty()) return;
  platform::SoundSource* channel = services_.own_sound_channels[0];
  const size_t s =
      settings_.sound_angle >= 1 && static_cast<size_t>(settings_.sound_angle) <= tiles_.size()
          ? static_cast<size_t>(settings_.sound_angle - 1)
          : chosen_;
  platform::SoundClip* clip = tiles_[s].sound;
  if (clip != sound_clip_) {
    sound_clip_ = clip;
    channel->set_clip(clip);
    resync_sound_ = true;
  }
  const Timeline::At at = timeline_.at(s, t_);
  const bool want =
      clip != nullptr && playing_ && hold_ == 0 && at.place == Timeline::Place::Inside;
  // The channel is set to a time only after a jump or when it starts; in between it runs on by
  // itself.
  if (want && (resync_sound_ || !channel->is_playing())) {
    channel->set_time(static_cast<float>(at.local));
  }
  if (want && !channel->is_playing()) {
    channel->play();
  } else if (!want && channel->is_playing()) {
    channel->pause();
  }
  // May be cleared even when nothing is to sound now, because a stopped channel is given its time
  // again before it plays.
  resync_sound_ = false;
}

// Places everything afresh on each update, so a change of view, angle or note needs no call of its
// own. The grid takes its shape from the first angle's aspect.
void RecordingsController::layout() {
  const Box screen{0, 0, kScreenWidth, kScreenHeight};
  const bool mosaic = view_ == View::Mosaic;
  const Grid grid = grid_for(static_cast<int>(tiles_.size()),
                             settings_.angles.empty() ? 16.0 / 9 : settings_.angles[0].aspect());
  Box chosen_box = screen;
  for (size_t k = 0; k < tiles_.size(); ++k) {
    Tile& tile = tiles_[k];
    const bool shown = mosaic || k == chosen_;
    tile.view->set_enabled(shown);
    tile.view->set_hit(shown);
    Box b = screen;
    if (mosaic) {
      const Box cell = tile_of(grid, static_cast<int>(k), screen);
      // The gap leaves room for the outline inside the cell: a 640 by 360 cell at 0, 0 gives a
      // picture of 632 by 352 at 4, 4, and the outline around it ends on the cell's edges.
      b = {cell.x + kOutline, cell.y + kOutline, cell.w - 2 * kOutline, cell.h - 2 * kOutline};
    }
    if (k == chosen_) chosen_box = b;
    place(*tile.view, shown ? b : Box{});
    place(*tile.label, {b.x, b.y + b.h - 40, b.w, 40});
    place(*tile.label_back, {b.x, b.y + b.h - 40, b.w, 40});
    set_alpha(*tile.label_back, mosaic ? 0.45f : 0.0f);
    place(*tile.note, {b.x, b.y + b.h / 2 - 30, b.w, 60});
    set_alpha(*tile.label, mosaic ? 1.0f : 0.0f);
    // Hidden angles must not show their notes: in the single view their boxes also cover the whole
    // screen, so the texts would lie over the chosen picture.
    set_alpha(*tile.note, shown && !tile.note->text().empty() ? 1.0f : 0.0f);
  }
  const Box& c = chosen_box;
  // Top and bottom run over the corners, so the sides need only the picture's height. y grows
  // upwards, hence the top edge at c.y + c.h.
  place(*outline_[0], {c.x - kOutline, c.y + c.h, c.w + 2 * kOutline, kOutline});
  place(*outline_[1], {c.x - kOutline, c.y - kOutline, c.w + 2 * kOutline, kOutline});
  place(*outline_[2], {c.x - kOutline, c.y, kOutline, c.h});
  place(*outline_[3], {c.x + c.w, c.y, kOutline, c.h});
  const bool outlined = mosaic && tiles_.size() > 1;
  for (engine::Node* side : outline_) set_alpha(*side, outlined ? 1.0f : 0.0f);
}

// Shows the bar until the pointer has been still for kBarIdle, then writes the position and the
// texts, which stay current even while hidden.
void RecordingsController::bar(float dt) {
  const platform::Vec2 p = services_.input.pointer_position();
  if (p.x != last_pointer_.x || p.y != last_pointer_.y) {
    // A negative x counts as no pointer: arriving or leaving wakes the bar, a change between two
    // such positions does not.
    if (last_pointer_.x >= 0 || p.x >= 0) bar_idle_ = 0;
    last_pointer_ = p;
  } else if (p.y >= 0 && p.y < kBarHeight) {
    bar_idle_ = 0;  // kept while the pointer rests on it
  } else {
    bar_idle_ += dt;
  }
  message_for_ = std::max(0.0f, message_for_ - dt);
  const bool shown = bar_idle_ < kBarIdle;
  set_alpha(*bar_, shown ? 0.6f : 0.0f);
  set_alpha(*seek_, shown ? 1.0f : 0.0f);
  set_alpha(*time_text_, shown ? 1.0f : 0.0f);
  set_alpha(*info_text_, shown || message_for_ > 0 ? 1.0f : 0.0f);
  // A faded bar is only transparent, so it must also stop taking clicks.
  bar_->set_hit(shown);
  seek_->set_hit(shown);

  const double from = timeline_.start(), to = timeline_.end();
  setting_bar_ = true;
  // An empty timeline would divide by zero, so the slider rests at 0.
  seek_->set_value(to > from ? static_cast<float>((t_ - from) / (to - from)) : 0.0f);
  setting_bar_ = false;
  // Shown from the timeline's start, which need not be 0 once angles have offsets.
  time_text_->set_text(clock_text(t_ - from) + " / " + clock_text(to - from));
  if (message_for_ > 0) {
    info_text_->set_text(message_);
  } else {
    const Timeline::Angle& a = timeline_.angle(chosen_);
    std::string info = "angle " + std::to_string(chosen_ + 1) + "/" +
                       std::to_string(tiles_.size()) + "  " + settings_.angles[chosen_].label;
    if (a.offset != 0) info += "  offset " + signed_seconds(a.offset);
    if (!playing_) info += "  paused";
    info_text_->set_text(info);
  }
}

void RecordingsController::keep(bool now) {
  // Compared as a distance, so the ordinary call at the end of update() stores about once a second
  // while playing and not at all while paused.
  if (!now && std::fabs(t_ - kept_time_) < kKeepEvery) return;
  platform::PrefsStore& store = services_.store;
  kept_time_ = t_;
  const double ms = std::round(t_ * 1000);
  // Limits the value before the conversion, since a double outside int's range has no defined
  // result.
  store.set_int("time_ms", static_cast<int>(std::clamp(ms, -2.0e9, 2.0e9)));
  store.set_int("angle", static_cast<int>(chosen_ + 1));
  store.set_int("view", view_ == View::Mosaic ? 1 : 0);
  for (size_t k = 0; k < tiles_.size(); ++k) {
    const double us = std::round(timeline_.angle(k).offset * 1e6);
    // Offsets are stored in whole microseconds, so the limit lies at 2000 s either way.
    store.set_int("offset_us." + std::to_string(k + 1),
                  static_cast<int>(std::clamp(us, -2.0e9, 2.0e9)));
  }
}

// Writes the named piece of state as JSON. For an unknown name it returns false and leaves json
// untouched. "time", "start" and "end" are plain timeline times, not counted from the start.
bool RecordingsController::dump(std::string_view name, std::string& json) {
  auto list = [this](auto value) {
    std::string out = "[";
    // value must return a std::string, as the separator before it is a plain character pointer.
    for (size_t k = 0; k < tiles_.size(); ++k) out += (k ? "," : "") + value(k);
    return out + "]";
  };
  if (name == "time") {
    json = json_double(t_);
  } else if (name == "start") {
    json = json_double(timeline_.start());
  } else if (name == "end") {
    json = json_double(timeline_.end());
  } else if (name == "angle") {
    json = std::to_string(chosen_ + 1);
  } else if (name == "view") {
    json = view_ == View::Mosaic ? "\"mosaic\"" : "\"single\"";
  } else if (name == "playing") {
    json = playing_ ? "true" : "false";
  } else if (name == "frames") {
    json = list([this](size_t k) { return std::to_string(tiles_[k].player->frame()); });
  } else if (name == "offsets") {
    json = list([this](size_t k) { return json_double(timeline_.angle(k).offset); });
  } else if (name == "places") {
    json = list([this](size_t k) {
      switch (timeline_.at(k, t_).place) {
        case Timeline::Place::Before:
          return std::string("\"before\"");
        case Timeline::Place::After:
          return std::string("\"after\"");
        default:
          return std::string("\"inside\"");
      }
    });
  } else if (name == "labels") {
    json = list([this](size_t k) { return json_string(settings_.angles[k].label); });
  } else if (name == "bar.shown") {
    json = bar_idle_ < kBarIdle ? "true" : "false";
  } else if (name == "sound.angle") {
    // Reports the clip last given to the channel, playing or paused, and null when there is none.
    const platform::SoundClip* c = sound_clip_;
    json = "null";
    for (size_t k = 0; k < tiles_.size(); ++k) {
      if (c != nullptr && tiles_[k].sound == c) json = std::to_string(k + 1);
    }
  } else {
    return false;
  }
  return true;
}

// Unlike dump(), gives the angle as an index from 0 and the time counted from the timeline's
// start, so time runs from 0 to length.
engine::PlaybackStatus RecordingsController::playback_status() const {
  engine::PlaybackStatus s;
  s.paused = !playing_;
  s.angle = static_cast<int>(chosen_);
  s.scrubbing = scrub_step_ != 0;
  s.scrub_step = scrub_step_;
  s.full_screen = services_.screen.full_screen();
  s.time = t_ - timeline_.start();
  s.length = timeline_.end() - timeline_.start();
  s.note = note_;
  s.notes = notes_;
  return s;
}

}  // namespace mav::recordings
