// The controller's record, declared once. Each list is in declaration order.
// X(Type, name) for references the scene supplies; X(type, name, initial) for numbers.
#pragma once

// NewBehaviourScript expands this list into its pointer fields and the registry into its table of
// names and kinds: X(MovieClip, dummy) becomes the field MovieClip* dummy = nullptr and the row
// "dummy" with RefKind::MovieClip. A Type must therefore exist both as an alias in the class and
// as a RefKind enumerator. Renaming an entry also changes the name under which it is looked up.
// The order here is the order of the fields and of scene_refs(). The last entry ends in a
// backslash too, so the blank line after the list closes the macro and must stay.
#define MAV_SCENE_REFS(X) \
  X(MovieClip, dummy) \
  X(MovieClip, movie_logo) \
  X(MovieClip, movie_0_a) \
  X(MovieClip, movie_1_a) \
  X(MovieClip, movie_2_a) \
  X(MovieClip, movie_4_a) \
  X(MovieClip, movie_4_b) \
  X(MovieClip, movie_4_a2) \
  X(MovieClip, movie_4_b2) \
  X(MovieClip, movie_5_a) \
  X(MovieClip, movie_6_a) \
  X(MovieClip, movie_6_b) \
  X(MovieClip, movie_6_a2) \
  X(MovieClip, movie_6_b2) \
  X(MovieClip, movie_7_a) \
  X(MovieClip, movie_8_a) \
  X(MovieClip, movie_8_b) \
  X(MovieClip, movie_8_a2) \
  X(MovieClip, movie_8_b2) \
  X(MovieClip, movie_9_a) \
  X(MovieClip, movie_9_b) \
  X(MovieClip, movie_9_a2) \
  X(MovieClip, movie_9_b2) \
  X(MovieClip, movie_10_a) \
  X(MovieClip, movie_11_a) \
  X(MovieClip, movie_11_b) \
  X(MovieClip, movie_11_c) \
  X(MovieClip, movie_11_a2) \
  X(MovieClip, movie_11_b2) \
  X(MovieClip, movie_11_c2) \
  X(MovieClip, movie_12_a) \
  X(MovieClip, movie_12_b) \
  X(MovieClip, movie_12_c) \
  X(MovieClip, movie_12_a2) \
  X(MovieClip, movie_12_b2) \
  X(MovieClip, movie_12_c2) \
  X(MovieClip, movie_13_a) \
  X(SoundClip, room_BGM) \
  X(SoundClip, kansei_BGM) \
  X(SoundClip, sound_0_SE) \
  X(SoundClip, sound_1_CV) \
  X(SoundClip, sound_1_CV_M) \
  X(SoundClip, sound_1_BGM) \
  X(SoundClip, sound_2_CV) \
  X(SoundClip, sound_2_CV_M) \
  X(SoundClip, sound_2_BGM) \
  X(SoundClip, sound_4_CV) \
  X(SoundClip, sound_4_CV_M) \
  X(SoundClip, sound_4_SE) \
  X(SoundClip, sound_4_CV2) \
  X(SoundClip, sound_4_SE2) \
  X(SoundClip, sound_4_CV3) \
  X(SoundClip, sound_4_SE3) \
  X(SoundClip, sound_5_CV) \
  X(SoundClip, sound_5_CV_M) \
  X(SoundClip, sound_5_BGM) \
  X(SoundClip, sound_6_CV) \
  X(SoundClip, sound_6_CV_M) \
  X(SoundClip, sound_6_CV2) \
  X(SoundClip, sound_6_CV3) \
  X(SoundClip, sound_7_CV) \
  X(SoundClip, sound_7_CV_M) \
  X(SoundClip, sound_7_BGM) \
  X(SoundClip, sound_8_CV) \
  X(SoundClip, sound_8_CV_M) \
  X(SoundClip, sound_8_CV2) \
  X(SoundClip, sound_8_CV3) \
  X(SoundClip, sound_9_CV) \
  X(SoundClip, sound_9_CV_M) \
  X(SoundClip, sound_9_SE) \
  X(SoundClip, sound_9_BGM) \
  X(SoundClip, sound_9_5_CV) \
  X(SoundClip, sound_9_5_CV2) \
  X(SoundClip, sound_10_CV) \
  X(SoundClip, sound_10_CV_M) \
  X(SoundClip, sound_10_BGM) \
  X(SoundClip, sound_11_CV) \
  X(SoundClip, sound_11_CV_M) \
  X(SoundClip, sound_11_CV2) \
  X(SoundClip, sound_11_CV3) \
  X(SoundClip, sound_12_CV) \
  X(SoundClip, sound_12_CV_M) \
  X(SoundClip, sound_12_SE) \
  X(SoundClip, sound_12_BGM) \
  X(SoundClip, sound_12_5_CV) \
  X(SoundClip, sound_12_5_CV2) \
  X(SoundClip, sound_13_CV) \
  X(SoundClip, sound_13_CV_M) \
  X(SoundClip, sound_13_BGM) \
  X(MovieView, RawImage_a) \
  X(MovieView, RawImage_b) \
  X(MovieView, RawImage_c) \
  X(MovieView, RawImage_d) \
  X(MovieView, RawImage_a2) \
  X(MovieView, RawImage_b2) \
  X(MovieView, RawImage_c2) \
  X(MovieView, RawImage_d2) \
  X(MoviePlayer, mPlayer_a) \
  X(MoviePlayer, mPlayer_b) \
  X(MoviePlayer, mPlayer_c) \
  X(MoviePlayer, mPlayer_d) \
  X(MoviePlayer, mPlayer_a2) \
  X(MoviePlayer, mPlayer_b2) \
  X(MoviePlayer, mPlayer_c2) \
  X(MoviePlayer, mPlayer_d2) \
  X(MovieView, RawImage_0) \
  X(MovieView, RawImage_1) \
  X(MovieView, RawImage_2) \
  X(MovieView, RawImage_3) \
  X(MovieView, RawImage_4) \
  X(MovieView, RawImage_5) \
  X(MovieView, RawImage_6) \
  X(MovieView, RawImage_7) \
  X(MovieView, RawImage_8) \
  X(MovieView, RawImage_9) \
  X(MovieView, RawImage_10) \
  X(MovieView, RawImage_11) \
  X(MovieView, RawImage_12) \
  X(MovieView, RawImage_13) \
  X(MoviePlayer, VideoPlayer_0) \
  X(MoviePlayer, VideoPlayer_1) \
  X(MoviePlayer, VideoPlayer_2) \
  X(MoviePlayer, VideoPlayer_3) \
  X(MoviePlayer, VideoPlayer_4) \
  X(MoviePlayer, VideoPlayer_5) \
  X(MoviePlayer, VideoPlayer_6) \
  X(MoviePlayer, VideoPlayer_7) \
  X(MoviePlayer, VideoPlayer_8) \
  X(MoviePlayer, VideoPlayer_9) \
  X(MoviePlayer, VideoPlayer_10) \
  X(MoviePlayer, VideoPlayer_11) \
  X(MoviePlayer, VideoPlayer_12) \
  X(MoviePlayer, VideoPlayer_13) \
  X(UiImage, Fill) \
  X(UiImage, Background) \
  X(UiImage, Background_back) \
  X(UiImage, Image_next) \
  X(UiImage, Image_next_icon) \
  X(UiImage, Image_prev) \
  X(UiImage, Image_prev_icon) \
  X(UiImage, Image_cam) \
  X(UiImage, Image_cam_icon) \
  X(UiImage, Image_pause) \
  X(UiImage, Image_pause_icon) \
  X(UiImage, Image_side_panel) \
  X(UiImage, canvas_back) \
  X(UiImage, canvas_tex) \
  X(UiImage, guide) \
  X(UiImage, image_click) \
  X(UiImage, image_saide_panel_over) \
  X(UiImage, image_btn_0_a) \
  X(UiImage, image_btn_1_a) \
  X(UiImage, image_btn_2_a) \
  X(UiImage, image_btn_2_5_a) \
  X(UiImage, image_btn_3_a) \
  X(UiImage, image_btn_3_b) \
  X(UiImage, image_btn_3_c) \
  X(UiImage, image_btn_3_d) \
  X(UiImage, image_btn_3_5_a) \
  X(UiImage, image_btn_4_a) \
  X(UiImage, image_btn_4_b) \
  X(UiImage, image_btn_4_c) \
  X(UiImage, image_btn_4_d) \
  X(UiImage, image_btn_5_a) \
  X(UiImage, image_btn_6_a) \
  X(UiImage, image_btn_6_b) \
  X(UiImage, image_btn_7_a) \
  X(UiImage, image_btn_7_b) \
  X(UiImage, image_btn_7_c) \
  X(UiImage, image_btn_8_a) \
  X(UiImage, image_btn_8_b) \
  X(UiImage, image_btn_9_a) \
  X(UiImage, image_btn_9_b) \
  X(UiImage, image_btn_9_c) \
  X(UiImage, image_btn_9_5_a) \
  X(UiImage, image_btn_9_5_b) \
  X(UiImage, image_btn_9_5_c) \
  X(UiImage, image_btn_10_a) \
  X(UiImage, image_btn_11_a) \
  X(UiImage, image_btn_11_b) \
  X(UiImage, image_btn_11_c) \
  X(UiImage, image_btn_11_d) \
  X(UiImage, image_btn_12_a) \
  X(UiImage, image_btn_12_b) \
  X(UiImage, image_btn_12_c) \
  X(UiImage, image_btn_12_5_a) \
  X(UiImage, image_btn_12_5_b) \
  X(UiImage, image_btn_12_5_c) \
  X(UiImage, image_btn_13_a) \
  X(UiImage, image_btn_13_b) \
  X(UiImage, image_btn_14_a) \
  X(UiImage, image_btn_14_b) \
  X(UiImage, image_btn_15_a) \
  X(UiImage, image_btn_15_b) \
  X(UiImage, image_btn_15_c) \
  X(UiImage, image_btn_16_a) \
  X(UiImage, image_btn_17_a) \
  X(UiImage, image_btn_17_b) \
  X(UiImage, image_btn_17_c) \
  X(UiImage, image_btn_17_d) \
  X(UiImage, image_btn_18_a) \
  X(UiImage, image_btn_19_a) \
  X(UiImage, image_btn_19_b) \
  X(UiImage, image_btn_19_c) \
  X(UiImage, image_btn_20_a) \
  X(UiImage, Panel_0_a) \
  X(UiImage, Panel_1_a) \
  X(UiImage, Panel_2_a) \
  X(UiImage, Panel_2_5_a) \
  X(UiImage, Panel_3_a) \
  X(UiImage, Panel_3_5_a) \
  X(UiImage, Panel_4_a) \
  X(UiImage, Panel_5_a) \
  X(UiImage, Panel_6_a) \
  X(UiImage, Panel_7_a) \
  X(UiImage, Panel_8_a) \
  X(UiImage, Panel_9_a) \
  X(UiImage, Panel_9_5_a) \
  X(UiImage, Panel_10_a) \
  X(UiImage, Panel_11_a) \
  X(UiImage, Panel_12_a) \
  X(UiImage, Panel_12_5_a) \
  X(UiImage, Panel_13_a) \
  X(UiImage, Panel_14_a) \
  X(UiImage, Panel_15_a) \
  X(UiImage, Panel_16_a) \
  X(UiImage, Panel_17_a) \
  X(UiImage, Panel_18_a) \
  X(UiImage, Panel_19_a) \
  X(UiImage, Panel_20_a) \
  X(SceneObject, Panel_over_0) \
  X(SceneObject, Panel_over_1) \
  X(SceneObject, Panel_over_2) \
  X(SceneObject, Panel_over_2_5) \
  X(SceneObject, Panel_over_3) \
  X(SceneObject, Panel_over_3_5) \
  X(SceneObject, Panel_over_4) \
  X(SceneObject, Panel_over_5) \
  X(SceneObject, Panel_over_6) \
  X(SceneObject, Panel_over_7) \
  X(SceneObject, Panel_over_8) \
  X(SceneObject, Panel_over_9) \
  X(SceneObject, Panel_over_9_5) \
  X(SceneObject, Panel_over_10) \
  X(SceneObject, Panel_over_11) \
  X(SceneObject, Panel_over_12) \
  X(SceneObject, Panel_over_12_5) \
  X(SceneObject, Panel_over_13) \
  X(SceneObject, Panel_over_14) \
  X(SceneObject, Panel_over_15) \
  X(SceneObject, Panel_over_16) \
  X(SceneObject, Panel_over_17) \
  X(SceneObject, Panel_over_18) \
  X(SceneObject, Panel_over_19) \
  X(SceneObject, Panel_over_20) \
  X(UiImage, Panel_play_0_a) \
  X(UiImage, Panel_play_1_a) \
  X(UiImage, Panel_play_2_a) \
  X(UiImage, Panel_play_2_5_a) \
  X(UiImage, Panel_play_3_a) \
  X(UiImage, Panel_play_3_5_a) \
  X(UiImage, Panel_play_4_a) \
  X(UiImage, Panel_play_5_a) \
  X(UiImage, Panel_play_6_a) \
  X(UiImage, Panel_play_7_a) \
  X(UiImage, Panel_play_8_a) \
  X(UiImage, Panel_play_9_a) \
  X(UiImage, Panel_play_9_5_a) \
  X(UiImage, Panel_play_10_a) \
  X(UiImage, Panel_play_11_a) \
  X(UiImage, Panel_play_12_a) \
  X(UiImage, Panel_play_12_5_a) \
  X(UiImage, Panel_play_13_a) \
  X(UiImage, Panel_play_14_a) \
  X(UiImage, Panel_play_15_a) \
  X(UiImage, Panel_play_16_a) \
  X(UiImage, Panel_play_17_a) \
  X(UiImage, Panel_play_18_a) \
  X(UiImage, Panel_play_19_a) \
  X(UiImage, Panel_play_20_a) \
  X(UiImage, btn_config) \
  X(UiImage, image_config) \
  X(UiImage, btn_config_close) \
  X(UiImage, image_config_close) \
  X(UiImage, btn_config_close_2) \
  X(UiImage, image_config_close_2) \
  X(UiImage, btn_fullscreen) \
  X(UiImage, btn_fullscreen_back) \
  X(UiImage, image_fullscreen) \
  X(UiImage, btn_subtitles) \
  X(UiImage, image_subtitles) \
  X(SceneObject, Image_s0_a_sync) \
  X(SceneObject, Image_s1_a_sync) \
  X(SceneObject, Image_s3_a_sync) \
  X(SceneObject, Image_s4_a_sync) \
  X(SceneObject, Image_s6_a_sync) \
  X(SceneObject, Image_s7_a_sync) \
  X(SceneObject, Image_s8_a_sync) \
  X(SceneObject, Image_s9_a_sync) \
  X(SceneObject, Image_s9_5_a_sync) \
  X(SceneObject, Image_s11_a_sync) \
  X(SceneObject, Image_s12_5_a_sync) \
  X(SceneObject, Image_s13_a_sync) \
  X(SceneObject, Image_s15_a_sync) \
  X(SceneObject, Image_s17_a_sync) \
  X(SceneObject, Image_s19_a_sync) \
  X(UiText, Text_D) \
  X(UiText, Text_A) \
  X(UiText, Text_W) \
  X(UiText, Text_S) \
  X(UiText, Text_T) \
  X(UiText, Text_F) \
  X(UiText, Text_C) \
  X(UiSlider, timeSlider) \
  X(UiSlider, timeSlider2) \
  X(UiScrollbar, Scrollbar) \
  X(UiSlider, Slider_F) \
  X(UiSlider, Slider_M) \
  X(UiSlider, Slider_SE) \
  X(UiSlider, Slider_BGM) \
  X(UiText, click) \
  X(SceneObject, config_panel) \
  X(SceneObject, main_panel) \
  X(SceneObject, subtitles_0_1) \
  X(SceneObject, subtitles_0_2) \
  X(SceneObject, subtitles_0_3) \
  X(SceneObject, subtitles_0_4) \
  X(SceneObject, subtitles_0_5) \
  X(SceneObject, subtitles_0_6) \
  X(SceneObject, subtitles_1_1) \
  X(SceneObject, subtitles_1_2) \
  X(SceneObject, subtitles_2_1) \
  X(SceneObject, subtitles_2_2) \
  X(SceneObject, subtitles_2_3) \
  X(SceneObject, subtitles_2_4) \
  X(SceneObject, subtitles_2_5) \
  X(SceneObject, subtitles_3_1) \
  X(SceneObject, subtitles_3_2) \
  X(SceneObject, subtitles_3_5_1) \
  X(SceneObject, subtitles_3_5_2) \
  X(SceneObject, subtitles_4_1) \
  X(SceneObject, subtitles_4_2) \
  X(SceneObject, subtitles_5_1) \
  X(SceneObject, subtitles_5_2) \
  X(SceneObject, subtitles_6_1) \
  X(SceneObject, subtitles_6_2) \
  X(SceneObject, subtitles_6_3) \
  X(SceneObject, subtitles_6_4) \
  X(SceneObject, subtitles_6_5) \
  X(SceneObject, subtitles_6_6) \
  X(SceneObject, subtitles_6_7) \
  X(SceneObject, subtitles_7_1) \
  X(SceneObject, subtitles_7_2) \
  X(SceneObject, subtitles_7_3) \
  X(SceneObject, subtitles_8_1) \
  X(SceneObject, subtitles_8_2) \
  X(SceneObject, subtitles_8_3) \
  X(SceneObject, subtitles_8_4) \
  X(SceneObject, subtitles_9_1) \
  X(SceneObject, subtitles_9_2) \
  X(SceneObject, subtitles_9_3) \
  X(SceneObject, subtitles_9_4) \
  X(SceneObject, subtitles_9_5) \
  X(SceneObject, subtitles_10_1) \
  X(SceneObject, subtitles_10_2) \
  X(SceneObject, subtitles_10_3) \
  X(SceneObject, subtitles_11_1) \
  X(SceneObject, subtitles_11_2) \
  X(SceneObject, subtitles_12_1) \
  X(SceneObject, subtitles_12_2) \
  X(SceneObject, subtitles_12_3) \
  X(SceneObject, subtitles_12_4) \
  X(SceneObject, subtitles_12_5) \
  X(SceneObject, subtitles_13_1) \
  X(SceneObject, subtitles_13_2) \
  X(SceneObject, subtitles_13_3) \
  X(SceneObject, subtitles_14_1) \
  X(SceneObject, subtitles_14_2) \
  X(SceneObject, subtitles_14_3) \
  X(SceneObject, subtitles_14_4) \
  X(SceneObject, subtitles_16_1) \
  X(SceneObject, subtitles_16_2) \
  X(SceneObject, subtitles_16_3) \
  X(SceneObject, subtitles_18_1) \
  X(SceneObject, subtitles_18_2) \
  X(SceneObject, subtitles_18_3) \
  X(SceneObject, subtitles_20_1) \
  X(SceneObject, subtitles_20_2) \
  X(SceneObject, subtitles_20_3) \
  X(SceneObject, subtitles_20_4) \
  X(SceneObject, subtitles_20_5) \
  X(SceneObject, subtitles_20_6) \
  X(SceneObject, subtitles_20_7) \
  X(SceneObject, subtitles_20_8) \
  X(SceneObject, subtitles_F_2_1) \
  X(SceneObject, subtitles_F_2_2) \
  X(SceneObject, subtitles_F_2_3) \
  X(SceneObject, subtitles_F_2_4) \
  X(SceneObject, subtitles_F_5_1) \
  X(SceneObject, subtitles_F_5_2) \
  X(SceneObject, subtitles_F_10_1) \
  X(SceneObject, subtitles_F_10_2) \
  X(SceneObject, subtitles_F_10_3) \
  X(SceneObject, subtitles_F_10_4) \
  X(SceneObject, subtitles_F_12_1) \
  X(SceneObject, subtitles_F_12_2) \
  X(SceneObject, subtitles_F_12_3) \
  X(SceneObject, subtitles_F_12_4) \
  X(SceneObject, subtitles_F_12_5) \
  X(SceneObject, subtitles_F_12_6) \
  X(SceneObject, subtitles_F_16_1) \
  X(SceneObject, subtitles_F_16_2) \
  X(SceneObject, subtitles_F_16_3) \
  X(SceneObject, subtitles_F_18_1) \
  X(SceneObject, subtitles_F_18_2) \
  X(SceneObject, subtitles_F_18_3) \
  X(SceneObject, subtitles_F_20_1) \
  X(SceneObject, subtitles_F_20_2) \
  X(SceneObject, obj_daimei) \
  X(SceneObject, Image_s0_room) \
  X(SceneObject, btn_skip) \
  X(SceneObject, btn_seek) \
  X(SceneObject, btn_next) \
  X(SceneObject, btn_prev) \
  X(SceneObject, btn_cam) \
  X(SceneObject, btn_pause) \


// X(float, delta_key, 0) becomes the field float delta_key = 0 and a row in the registry's float
// table. The registry pastes the type onto a macro name, so a type other than int or float needs
// helper macros there first. The initial values hold from construction: scene_number begins at
// 9999, which the playback status reports as no scene, and angle_number at 1, which it reports as
// camera 0. Similar names are separate fields: the playback status reads psuse_flag, not
// pause_flag. Here too the blank line after the last backslash ends the macro.
#define MAV_PRIVATE_NUMBERS(X) \
  X(int, frameCount2, 0) \
  X(float, prevTime2, 0) \
  X(float, a, 0) \
  X(float, b, 0) \
  X(float, c, 0) \
  X(int, screen_h, 1080) \
  X(int, screen_w, 1440) \
  X(float, delta, 0) \
  X(float, delta_scroll, 0) \
  X(float, delta_seek, 0) \
  X(float, delta_key, 0) \
  X(float, delta_skip, 0) \
  X(float, i, 0) \
  X(float, guide_alpha, 0) \
  X(int, btn_flag, 0) \
  X(float, timer_side_panel, 0) \
  X(float, timer_scroll, 0) \
  X(float, timer_scroll_2, 0) \
  X(float, tmpTime, 0) \
  X(float, scroll_yotei, 0) \
  X(float, timer_hayaokuri, 0) \
  X(float, timer_makimodoshi, 0) \
  X(float, movie_genzai_frame, 0) \
  X(float, order_scroll_value, 0) \
  X(float, VideoPlayer_time, 0) \
  X(int, order_scene_number, 9999) \
  X(int, order_angle_number, 1) \
  X(int, scene_number, 9999) \
  X(int, angle_number, 1) \
  X(int, order_scroll_value_flag, 0) \
  X(int, pause_flag, 0) \
  X(int, mPlayer_a_pause_flag, 0) \
  X(int, mPlayer_b_pause_flag, 0) \
  X(int, mPlayer_c_pause_flag, 0) \
  X(int, sounds_0_pause_flag, 0) \
  X(int, sounds_1_pause_flag, 0) \
  X(int, sounds_2_pause_flag, 0) \
  X(int, sounds_3_pause_flag, 0) \
  X(int, config_flag, 0) \
  X(int, scroll_flag, 0) \
  X(int, subtitles_flag, 1) \
  X(int, hayaokuri_flag, 0) \
  X(int, makimodoshi_flag, 0) \
  X(int, psuse_flag, 0) \
  X(int, VideoPlayer_0_psuse_flag, 0) \
  X(int, VideoPlayer_1_psuse_flag, 0) \
  X(int, VideoPlayer_2_psuse_flag, 0) \
  X(int, VideoPlayer_3_psuse_flag, 0) \
  X(int, VideoPlayer_4_psuse_flag, 0) \
  X(int, VideoPlayer_5_psuse_flag, 0) \
  X(int, VideoPlayer_6_psuse_flag, 0) \
  X(int, VideoPlayer_7_psuse_flag, 0) \
  X(int, VideoPlayer_8_psuse_flag, 0) \
  X(int, VideoPlayer_9_psuse_flag, 0) \
  X(int, VideoPlayer_10_psuse_flag, 0) \
  X(int, VideoPlayer_11_psuse_flag, 0) \
  X(int, VideoPlayer_12_psuse_flag, 0) \
  X(int, VideoPlayer_13_psuse_flag, 0) \
  X(int, mPlayer_a_psuse_flag, 0) \
  X(int, mPlayer_b_psuse_flag, 0) \
  X(int, mPlayer_c_psuse_flag, 0) \
  X(int, mPlayer_d_psuse_flag, 0) \
  X(int, mPlayer_a2_psuse_flag, 0) \
  X(int, mPlayer_b2_psuse_flag, 0) \
  X(int, mPlayer_c2_psuse_flag, 0) \
  X(int, mPlayer_d2_psuse_flag, 0) \
  X(int, sound_psuse_flag_0, 0) \
  X(int, sound_psuse_flag_1, 0) \
  X(int, sound_psuse_flag_2, 0) \
  X(int, sound_psuse_flag_3, 0) \
  X(int, sound_psuse_flag_4, 0) \


// Public: the scene may preset them.
#define MAV_WATCHED_FLAGS(X) \
  X(int, Panel_over_0_flag, 0) \
  X(int, Panel_over_1_flag, 0) \
  X(int, Panel_over_2_flag, 0) \
  X(int, Panel_over_2_5_flag, 0) \
  X(int, Panel_over_3_flag, 0) \
  X(int, Panel_over_3_5_flag, 0) \
  X(int, Panel_over_4_flag, 0) \
  X(int, Panel_over_5_flag, 0) \
  X(int, Panel_over_6_flag, 0) \
  X(int, Panel_over_7_flag, 0) \
  X(int, Panel_over_8_flag, 0) \
  X(int, Panel_over_9_flag, 0) \
  X(int, Panel_over_9_5_flag, 0) \
  X(int, Panel_over_10_flag, 0) \
  X(int, Panel_over_11_flag, 0) \
  X(int, Panel_over_12_flag, 0) \
  X(int, Panel_over_12_5_flag, 0) \
  X(int, Panel_over_13_flag, 0) \
  X(int, Panel_over_14_flag, 0) \
  X(int, Panel_over_15_flag, 0) \
  X(int, Panel_over_16_flag, 0) \
  X(int, Panel_over_17_flag, 0) \
  X(int, Panel_over_18_flag, 0) \
  X(int, Panel_over_19_flag, 0) \
  X(int, Panel_over_20_flag, 0) \

