#pragma once

#include <string_view>
#include <vector>

#include "controller/handler_names.h"
#include "controller/record_fields.h"
#include "platform/media.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "ui/menu_buttons.h"

namespace mav {

class AxisRotator;

// The viewer's one controller. Every piece of state is a field; the methods are defined in the
// folder of their subsystem (controller/, scene_flow/, frame/, commands/, ui/).
class NewBehaviourScript {
 public:
  using MovieClip = platform::MovieClip;
  using SoundClip = platform::SoundClip;
  using MovieView = platform::MovieView;
  using MoviePlayer = platform::MoviePlayer;
  using UiImage = platform::UiImage;
  using UiText = platform::UiText;
  using UiSlider = platform::UiSlider;
  using UiScrollbar = platform::UiScrollbar;
  using SceneObject = platform::SceneObject;
  using Picture = platform::Picture;
  using SoundSource = platform::SoundSource;
  using PointerEvent = platform::PointerEvent;

  explicit NewBehaviourScript(platform::Services& services) : services_(services) {}
  NewBehaviourScript(const NewBehaviourScript&) = delete;
  NewBehaviourScript& operator=(const NewBehaviourScript&) = delete;

  // --- Scene references (public, filled in by the scene before start-up) ---
#define MAV_DECLARE_REF(Type, name) Type* name = nullptr;
  MAV_SCENE_REFS(MAV_DECLARE_REF)
#undef MAV_DECLARE_REF

#define MAV_DECLARE_NUMBER(type, name, initial) type name = initial;
  MAV_WATCHED_FLAGS(MAV_DECLARE_NUMBER)

  // --- Private state (public in C++ so that tests and dumps can read it) ---
  std::vector<SoundSource*> sounds;
  Picture* sprite = nullptr;
  MAV_PRIVATE_NUMBERS(MAV_DECLARE_NUMBER)
#undef MAV_DECLARE_NUMBER
  AxisRotator* script = nullptr;

  // --- Lifecycle, called by the engine ---
  void Start();   // start-up, once before the first frame
  void Update();  // per-frame update
  void OnGUI();   // once per GUI event

  // --- Scene flow ---
  void ChangeScene();
  void ChangeAngle();
  void FinishPlayingVideo();
#define MAV_DECLARE_FINISH(suffix, player) void FinishPlayingVideo_##suffix(MoviePlayer& player);
  MAV_FINISH_HANDLERS(MAV_DECLARE_FINISH)
#undef MAV_DECLARE_FINISH
  void VideoPlayer_Looping_off();
  void VideoPlayer_reset();
  void VideoPlayer_play_reset();
  void flag_reset();
  void VideoPlayer_Looping_on();
  void side_panel_reset();

  // --- Frame loop ---
  void DownKeyCheck();

  // --- Commands ---
  void D_key();
  void A_key();
  void W_key();
  void S_key();
  void C_key();
  void F_key();

  // --- Panels ---
  void main_panel_reset();
  void main_panel_reset2();
  void Scrollbar_jidou_sousa();
  void Scrollbar_sousa();
  void Image_s0_room_active();

#define MAV_DECLARE_MENU(suffix, scene, angle, keeps_set)    \
  void MyPointerEnterUI_##suffix(const PointerEvent& event); \
  void MyPointerExitUI_##suffix(const PointerEvent& event);  \
  void MyPointerClickUI_##suffix(const PointerEvent& event);
  MAV_MENU_BUTTONS(MAV_DECLARE_MENU)
#undef MAV_DECLARE_MENU

#define MAV_DECLARE_POINTER(name) void name(const PointerEvent& event);
  MAV_POINTER_HANDLERS(MAV_DECLARE_POINTER)
#undef MAV_DECLARE_POINTER

  platform::Services& services() { return services_; }
  // The player whose position the progress bar and the subtitles follow.
  MoviePlayer* main_player() const;

 private:
  // Internal steps of the per-frame update; the bool tells whether the frame ends there.
  void scroll_easing_step();
  bool fast_forward_step();
  void seek_tracking_step();
  void room_hint_step();
  void subtitles_step();
  void wire_pointer_bindings();
  void register_end_of_clip();

  // Shared pieces of the handlers.
  void menu_enter(UiImage* button);
  void menu_exit(UiImage* button);
  void menu_click(std::string_view log_text, UiImage* button, int scene, int angle, bool keeps_set);
  void load_picture(std::string_view name, UiImage* target);

  // --- Helpers of the start-up, scene flow, menu, looks and glide ---
  // Control-bar looks. The shown look; a button lit on top of it (hint may be null); the hidden
  // look, as the resets leave it (it also clears the settings hints Text_C and Text_F) or as the
  // idle fade and leaving next or previous leave it (settings hints untouched).
  enum class HiddenLook { Reset, Fade };
  void set_shown_look();
  void set_button_highlight(UiImage* plate, UiImage* icon, UiText* hint);
  void set_hidden_look(HiddenLook look);
  // The subtitle lines that every scene start hides; the timed subtitles own the others.
  void hide_reset_subtitles();
  // The subtitles switch in the colours of subtitles_flag (1 on, 0 off; other values: untouched).
  void paint_subtitles_switch();

  // --- Helpers of the commands, keyboard, fast-forward, control bar, seek, settings, scrolling ---
  // The command debounce: true while the last accepted action lies more than 0.1 s back.
  bool debounce_accepts() const;
  // Stops what plays and remembers it; resumes exactly that.
  void pause_playback();
  void resume_playback();
  // The five preferences, in the order of the settings panel.
  void save_preferences();
  // Opens a closed panel or closes an open one. The close buttons also recolour the settings
  // picture and reset the control bar.
  void toggle_settings_panel(bool close_button);
  // Enters or leaves full screen; true when it left.
  bool switch_full_screen(int leaving_refresh_hz);
  // The release of a key that taps the next or previous scene or holds fast-forward or rewind.
  void release_scene_key(bool next);
  void set_scrubbing_look();

  platform::Services& services_;
};

}  // namespace mav
