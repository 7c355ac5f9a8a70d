// Handler and method names, declared once: the class declares them from these lists and the
// registry finds them by name for scene bindings and scripted calls.
#pragma once

// X(suffix, player): FinishPlayingVideo_<suffix> is registered on <player>.
#define MAV_FINISH_HANDLERS(X) \
  X(a, mPlayer_a)              \
  X(b, mPlayer_b)              \
  X(c, mPlayer_c)              \
  X(d, mPlayer_d)              \
  X(a2, mPlayer_a2)            \
  X(b2, mPlayer_b2)            \
  X(c2, mPlayer_c2)            \
  X(d2, mPlayer_d2)            \
  X(0, VideoPlayer_0)          \
  X(1, VideoPlayer_1)          \
  X(2, VideoPlayer_2)          \
  X(3, VideoPlayer_3)          \
  X(4, VideoPlayer_4)          \
  X(5, VideoPlayer_5)          \
  X(6, VideoPlayer_6)          \
  X(7, VideoPlayer_7)          \
  X(8, VideoPlayer_8)          \
  X(9, VideoPlayer_9)          \
  X(10, VideoPlayer_10)        \
  X(11, VideoPlayer_11)        \
  X(12, VideoPlayer_12)        \
  X(13, VideoPlayer_13)

// Pointer handlers other than the scene-menu buttons.
#define MAV_POINTER_HANDLERS(X)     \
  X(MyPointerClickUI_skip)          \
  X(MyPointerEnterUI_seek)          \
  X(MyPointerExitUI_seek)           \
  X(MyPointerEnterUI_timeSlider)    \
  X(MyPointerExitUI_timeSlider)     \
  X(MyPointerClickUI_timeSlider)    \
  X(MyPointerEnterUI_next)          \
  X(MyPointerExitUI_next)           \
  X(MyPointerClickUI_next)          \
  X(MyPointerEnterUI_prev)          \
  X(MyPointerExitUI_prev)           \
  X(MyPointerClickUI_prev)          \
  X(MyPointerEnterUI_cam)           \
  X(MyPointerExitUI_cam)            \
  X(MyPointerClickUI_cam)           \
  X(MyPointerEnterUI_pause)         \
  X(MyPointerExitUI_pause)          \
  X(MyPointerClickUI_pause)         \
  X(MyPointerClickUI_config)        \
  X(MyPointerEnterUI_config)        \
  X(MyPointerExitUI_config)         \
  X(MyPointerClickUI_config_close)  \
  X(MyPointerEnterUI_config_close)  \
  X(MyPointerExitUI_config_close)   \
  X(MyPointerClickUI_config_close_2) \
  X(MyPointerClickUI_fullscreen)    \
  X(MyPointerEnterUI_fullscreen)    \
  X(MyPointerExitUI_fullscreen)     \
  X(MyPointerExitUI_config_panel)   \
  X(MyPointerClickUI_subtitles)     \
  X(MyPointerEnterUI_subtitles)     \
  X(MyPointerExitUI_subtitles)      \
  X(MyPointerClickUI_Slider_F)      \
  X(MyDragUI_Slider_F)              \
  X(MyPointerClickUI_Slider_M)      \
  X(MyDragUI_Slider_M)              \
  X(MyPointerClickUI_Slider_SE)     \
  X(MyDragUI_Slider_SE)             \
  X(MyPointerClickUI_Slider_BGM)    \
  X(MyDragUI_Slider_BGM)            \
  X(MyPointerDownUI_Scrollbar)      \
  X(MyPointerUpUI_Scrollbar)        \
  X(MyPointerClickUI_Scrollbar)     \
  X(MyDragUI_Scrollbar)

// Methods without arguments that a scene or a script may call by name.
#define MAV_PLAIN_METHODS(X)  \
  X(Start)                    \
  X(Update)                   \
  X(OnGUI)                    \
  X(ChangeScene)              \
  X(ChangeAngle)              \
  X(FinishPlayingVideo)       \
  X(VideoPlayer_Looping_off)  \
  X(VideoPlayer_reset)        \
  X(VideoPlayer_play_reset)   \
  X(flag_reset)               \
  X(VideoPlayer_Looping_on)   \
  X(side_panel_reset)         \
  X(DownKeyCheck)             \
  X(D_key)                    \
  X(A_key)                    \
  X(W_key)                    \
  X(S_key)                    \
  X(C_key)                    \
  X(F_key)                    \
  X(main_panel_reset)         \
  X(main_panel_reset2)        \
  X(Scrollbar_jidou_sousa)    \
  X(Scrollbar_sousa)          \
  X(Image_s0_room_active)
