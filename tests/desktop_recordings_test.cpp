/*
 * Tests playing and aligning several recordings as the angles of one timeline. Helpers first build
 * the input files: flat_clip writes plain coloured movies, while join_videos and slow_down_after
 * copy encoded packets into new MP4 files without decoding them. Most tests then run the mav
 * binary as a separate process with a script file and check its exit status, output or
 * screenshots. Another hosts the recordings in this process, feeds them keys and frames, and reads
 * the frame numbers out of the decoded pictures. Recordings and scripts must be complete on disk
 * before the program that reads them starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backends/desktop/desktop_backend.h"
#include "backends/desktop/ffmpeg_handles.h"
#include "backends/desktop/recording_probe.h"
#include "backends/desktop/sdl_handles.h"
#include "backends/desktop/video_player.h"
#include "demo/media_writer.h"
#include "demo/recording_writer.h"
#include "engine/backend.h"
#include "engine/runtime.h"
#include "recordings/recordings_controller.h"
#include "recordings/recordings_scene.h"
#include "support/desktop/process.h"
#include "support/desktop/test_media.h"

extern "C" {
#include <libavutil/display.h>
}

namespace mav::desktop {
namespace {

// Closes an opened input. avformat_close_input wants the address of the pointer so that it can
// clear it; here that is the deleter's own copy.
struct InputFree {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
// Frees an output context and the file under it. The file is closed first because
// avformat_free_context does not do so, and pb is still null when a failed step leaves the
// function before avio_open.
struct OutputFree {
  void operator()(AVFormatContext* f) const {
    if (f->pb != nullptr) avio_closep(&f->pb);
    avformat_free_context(f);
  }
};

// Copies the video streams of the inputs, in order, into one MP4 file; the first stream gets a
// display matrix turning it `rotation` degrees clockwise. With a cover, the file also holds that
// PNG picture as its cover, as music and phone apps attach one.
void join_videos(const std::vector<std::string>& inputs, const std::string& out, int rotation,
                 const std::string& cover = {}) {
  AVFormatContext* raw = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "mp4", out.c_str()), 0);
  std::unique_ptr<AVFormatContext, OutputFree> o(raw);
  std::vector<std::unique_ptr<AVFormatContext, InputFree>> ins;
  for (const std::string& path : inputs) {
    AVFormatContext* in = nullptr;
    ASSERT_GE(avformat_open_input(&in, path.c_str(), nullptr, nullptr), 0);
    // Owned at once, so that a failed ASSERT further down, which returns from this function, still
    // closes the file.
    ins.emplace_back(in);
    ASSERT_GE(avformat_find_stream_info(in, nullptr), 0);
    // One output stream per input, made in the inputs' order, so output stream k belongs to
    // ins[k]; the packet loop relies on it.
    AVStream* st = avformat_new_stream(o.get(), nullptr);
    ASSERT_GE(avcodec_parameters_copy(st->codecpar, in->streams[0]->codecpar), 0);
    st->time_base = in->streams[0]->time_base;
    st->avg_frame_rate = in->streams[0]->avg_frame_rate;
    if (rotation != 0 && ins.size() == 1) {
      auto* m = reinterpret_cast<int32_t*>(
          av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
      av_display_rotation_set(m, rotation);
    }
  }
  std::string png;
  if (!cover.empty()) {
    std::ifstream in(cover, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
    AVStream* st = avformat_new_stream(o.get(), nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_PNG;
    // The sides are stated here, not read from the PNG, so the cover passed in must be 64 x 64.
    st->codecpar->width = 64;
    st->codecpar->height = 64;
    st->disposition = AV_DISPOSITION_ATTACHED_PIC;
  }
  ASSERT_GE(avio_open(&o->pb, out.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(o.get(), nullptr), 0);
  PacketPtr pkt = make_packet();
  if (!png.empty()) {
    ASSERT_GE(av_new_packet(pkt.get(), static_cast<int>(png.size())), 0);
    std::memcpy(pkt->data, png.data(), png.size());
    // The cover's stream was added after those of the inputs, so its index is their count: 2 for
    // two inputs.
    pkt->stream_index = static_cast<int>(ins.size());
    pkt->flags |= AV_PKT_FLAG_KEY;
    ASSERT_GE(av_interleaved_write_frame(o.get(), pkt.get()), 0);
    av_packet_unref(pkt.get());
  }
  // The inputs are read one after the other, not side by side; av_interleaved_write_frame holds
  // packets back to put them in time order across the streams.
  for (size_t k = 0; k < ins.size(); ++k) {
    while (av_read_frame(ins[k].get(), pkt.get()) >= 0) {
      if (pkt->stream_index == 0) {
        // Writing the header may have changed the output stream's time base, so the ticks are
        // converted: 1000 ticks of 1/1000 s become 12800 of 1/12800 s.
        av_packet_rescale_ts(pkt.get(), ins[k]->streams[0]->time_base, o->streams[k]->time_base);
        pkt->stream_index = static_cast<int>(k);
        pkt->pos = -1;
        ASSERT_GE(av_interleaved_write_frame(o.get(), pkt.get()), 0);
      }
      av_packet_unref(pkt.get());
    }
  }
  // Writes out the packets still held and the MP4 index, so it must come before the deleter closes
  // the file.
  ASSERT_GE(av_write_trailer(o.get()), 0);
}

// A copy of a clip whose frames come at half the rate after `from` seconds, as a phone's do in
// the dark: every timestamp past it is stretched twice.
void slow_down_after(const std::string& in_path, const std::string& out, double from) {
  AVFormatContext* raw = nullptr;
  ASSERT_GE(avformat_open_input(&raw, in_path.c_str(), nullptr, nullptr), 0);
  std::unique_ptr<AVFormatContext, InputFree> in(raw);
  ASSERT_GE(avformat_find_stream_info(in.get(), nullptr), 0);
  AVFormatContext* o_raw = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&o_raw, nullptr, "mp4", out.c_str()), 0);
  std::unique_ptr<AVFormatContext, OutputFree> o(o_raw);
  const AVStream* src = in->streams[0];
  AVStream* st = avformat_new_stream(o.get(), nullptr);
  ASSERT_GE(avcodec_parameters_copy(st->codecpar, src->codecpar), 0);
  st->time_base = src->time_base;
  ASSERT_GE(avio_open(&o->pb, out.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(o.get(), nullptr), 0);
  const auto edge = static_cast<std::int64_t>(from / av_q2d(src->time_base));
  // Keeps times up to the edge and doubles the distance of later ones: with the edge at 4 s, 5 s
  // becomes 6 s and 6 s becomes 8 s. Order is preserved, so a decoding time that was not after its
  // presentation time still is not. A missing timestamp stays missing.
  auto warp = [edge](std::int64_t ts) {
    return ts == AV_NOPTS_VALUE || ts <= edge ? ts : edge + 2 * (ts - edge);
  };
  PacketPtr pkt = make_packet();
  while (av_read_frame(in.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == 0) {
      pkt->pts = warp(pkt->pts);
      pkt->dts = warp(pkt->dts);
      // pts is already stretched here, but stretching never moves a time across the edge, so the
      // comparison picks the same packets as it would have before.
      pkt->duration *= pkt->pts > edge ? 2 : 1;
      av_packet_rescale_ts(pkt.get(), src->time_base, st->time_base);
      pkt->pos = -1;
      ASSERT_GE(av_interleaved_write_frame(o.get(), pkt.get()), 0);
    }
    av_packet_unref(pkt.get());
  }
  ASSERT_GE(av_write_trailer(o.get()), 0);
}

std::string flat_clip(const test::TempDir& dir, const std::string& name, demo::Rgb colour,
                      double fps, double length) {
  demo::MovieDesc d;
  d.title = "";
  d.subtitle = "";
  d.length = length;
  d.frame_rate = fps;
  d.width = 320;
  d.height = 180;
  d.background = colour;
  const std::string path = dir.file(name);
  demo::write_movie(path, d);
  return path;
}

// Attached cover pictures are not angles.
TEST(DesktopRecordings, EveryVideoStreamOfAFileIsAnAngleWithItsRotation) {
  test::TempDir dir;
  const std::string a = flat_clip(dir, "a.mp4", {1, 0, 0}, 30, 1);
  const std::string b = flat_clip(dir, "b.mp4", {0, 1, 0}, 25, 2);
  const std::string both = dir.file("both.mp4");
  demo::write_png(dir.file("cover.png"), 64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200));
  join_videos({a, b}, both, 90, dir.file("cover.png"));
  {
    // The file holds the cover as a third video stream, marked as an attached picture.
    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_open_input(&raw, both.c_str(), nullptr, nullptr), 0);
    std::unique_ptr<AVFormatContext, InputFree> f(raw);
    ASSERT_EQ(f->nb_streams, 3u);
    EXPECT_TRUE(f->streams[2]->disposition & AV_DISPOSITION_ATTACHED_PIC);
  }
  const auto angles = probe_recording(both);
  ASSERT_EQ(angles.size(), 2u);
  EXPECT_EQ(angles[0].stream, 0);
  EXPECT_EQ(angles[1].stream, 1);
  EXPECT_EQ(angles[0].rotation, 90);
  EXPECT_EQ(angles[1].rotation, 0);
  EXPECT_NEAR(angles[0].frame_rate, 30, 0.01);
  EXPECT_NEAR(angles[1].frame_rate, 25, 0.01);
  // A quarter turn swaps the sides: 320 x 180 is shown as 180 x 320, an aspect of 0.5625.
  EXPECT_NEAR(angles[0].aspect(), 180.0 / 320, 1e-9);
  EXPECT_FALSE(angles[0].has_sound);
  // A scripted run plays both streams as angles 1 and 2 next to a file of its own.
  std::ofstream(dir.file("s.mavs")) << "frames 12\ndump frames labels\n";
  const auto r = test::run_program(
      {test::mav_binary(), "--headless", "--script", dir.file("s.mavs"), both, a}, {});
  EXPECT_EQ(r.status, 0) << r.err;
  // The numbers are those of 0.2 s, twelve frames at 60 a second: 0.2 x 30 = 6 and 0.2 x 25 = 5.
  EXPECT_EQ(r.out, "{\"frames\":[6,5,6],\"labels\":[\"both.mp4\",\"both.mp4\",\"a.mp4\"]}\n");
}

TEST(DesktopRecordings, FilesThatCannotBePlayedStopTheRunBeforeItStarts) {
  test::TempDir dir;
  const std::string good = flat_clip(dir, "good.mp4", {0, 0, 1}, 30, 1);
  std::ofstream(dir.file("text.mp4")) << "not a video at all\n";
  std::ofstream(dir.file("list.m3u8")) << "#EXTM3U\n#EXTINF:1,\n" << good << "\n";
  demo::write_tone(dir.file("tone.wav"), 1, 440);
  std::ofstream(dir.file("s.mavs")) << "frames 1\n";
  const auto r = test::run_program(
      {test::mav_binary(), "--headless", "--script", dir.file("s.mavs"), good, dir.file("text.mp4"),
       dir.file("missing.mp4"), dir.file("list.m3u8"), dir.file("tone.wav")},
      {});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  std::istringstream lines(r.err);
  std::vector<std::string> errs;
  for (std::string l; std::getline(lines, l);) errs.push_back(l);
  // One line for each bad file, in the order given, and none for the good one, so a user learns of
  // all of them at once. The ASSERT also guards the indexing below.
  ASSERT_EQ(errs.size(), 4u) << r.err;
  const char* names[] = {"text.mp4", "missing.mp4", "list.m3u8", "tone.wav"};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NE(errs[k].find(dir.file(names[k]) + ": "), std::string::npos) << errs[k];
  }
  EXPECT_NE(errs[1].find("cannot open"), std::string::npos) << errs[1];
  EXPECT_NE(errs[3].find("no video"), std::string::npos) << errs[3];

  // Seventeen angles are one too many.
  std::vector<std::string> argv = {test::mav_binary(), "--headless", "--script",
                                   dir.file("s.mavs")};
  for (int k = 0; k < 17; ++k) argv.push_back(good);
  const auto many = test::run_program(argv, {});
  EXPECT_EQ(many.status, 2);
  EXPECT_NE(many.err.find("at most 16 angles"), std::string::npos) << many.err;
  // Offsets and sound name angles that exist.
  const auto bad = test::run_program(
      {test::mav_binary(), "--headless", "--script", dir.file("s.mavs"), "--offset", "3=1",
       "--offset", "x", "--offset", "1=1e9", "--sound", "2", good},
      {});
  // All four mistakes are reported in one run. With one file only angle 1 exists, so 1=1e9 is
  // refused for its size and not for its angle.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--offset 3=1: there is no angle 3"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("--offset x: give it as N=SECONDS"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("--sound 2: there is no angle 2"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("--offset 1=1e9: at most a day"), std::string::npos) << bad.err;
}

// Decoded pictures, read by the frame numbers they carry: angles of 24, 25, 30 and 60 frames a
// second and a phone's of a variable rate, with offsets, each show, every frame, the frame for the
// timeline's time, through plays, seeks, a scrub, pauses and steps.
TEST(DesktopRecordings, EveryAngleShowsItsExactFrameThroughSeeksScrubsAndSteps) {
  std::vector<recordings::AngleSource> angles;
  int tag = 1;
  for (double fps : {24.0, 25.0, 30.0, 60.0}) {
    test::ClipOptions o;
    o.length = 12;
    o.frame_rate = fps;
    o.tag = tag++;
    for (auto& a : probe_recording(test::test_clip("rate" + std::to_string(int(fps)), o))) {
      angles.push_back(a);
    }
  }
  // And a phone's: 30 frames a second for 4 s, then 15.
  test::TempDir dir;
  test::ClipOptions o;
  o.length = 8;
  o.tag = 5;
  slow_down_after(test::test_clip("steady30", o), dir.file("phone.mp4"), 4);
  for (auto& a : probe_recording(dir.file("phone.mp4"))) angles.push_back(a);
  ASSERT_EQ(angles.size(), 5u);
  ASSERT_NE(angles[4].frame_times, nullptr);
  EXPECT_EQ(angles[4].frame_count, 240);
  // Frame 150 was at 5 s, 1 s past the edge, and so lands at 6 s.
  EXPECT_NEAR((*angles[4].frame_times)[150], 4 + 2 * 30 / 30.0, 1e-3);
  recordings::RecordingsSettings settings;
  settings.angles = angles;
  // Keyed by angle number, which counts from 1 while the vector counts from 0: key 2 is the 25 fps
  // clip. Angle 1 is given no offset.
  settings.offsets = {{2, 0.25}, {3, 1.7}, {4, -0.8}, {5, 0.4}};
  settings.restore = false;
  DesktopBackend backend(AudioDevice::silent());
  engine::MemoryStore store;
  engine::SinkLog log([](std::string_view) {});
  auto hosted = recordings::host_recordings(backend, settings, store, log);
  engine::Runtime& rt = *hosted;
  rt.start();
  auto& c = static_cast<recordings::RecordingsController&>(rt.hosted());
  // Compares, for each angle, the number drawn into the decoded picture with the frame the
  // timeline gives for the controller's current time. The number comes from the pixels, so a wrong
  // picture with a plausible timestamp is caught as well.
  auto check = [&](const std::string& where) {
    for (size_t k = 0; k < angles.size(); ++k) {
      auto* p = dynamic_cast<DesktopPlayer*>(rt.scene().player("angle" + std::to_string(k + 1)));
      const AVFrame* f = p->picture(DesktopPlayer::Clock::now() + std::chrono::seconds(5));
      ASSERT_NE(f, nullptr) << where;
      const recordings::Timeline::At at = c.timeline().at(k, c.time());
      EXPECT_EQ(test::frame_number_of(f), at.frame)
          << where << ": angle " << k + 1 << " at " << c.time();
    }
  };
  // Checks after every frame, so one wrong picture in passing fails too. At normal speed an angle
  // of 24 fps keeps a picture for 2 or 3 of these frames, while one of 60 changes on each.
  auto frames = [&](int n, const std::string& where) {
    for (int i = 0; i < n; ++i) {
      rt.frame(1.0f / 60);
      check(where);
    }
  };
  // Press and release get a frame each, so a tap takes 1/30 s of frame time.
  auto tap = [&](platform::Key k) {
    rt.input().key_event(k, true);
    rt.frame(1.0f / 60);
    rt.input().key_event(k, false);
    rt.frame(1.0f / 60);
  };
  frames(40, "playing");
  tap(platform::Key::D);
  frames(10, "after a seek");
  rt.input().key_event(platform::Key::Right, true);
  frames(36, "scrubbing");
  rt.input().key_event(platform::Key::Right, false);
  frames(5, "after the scrub");
  tap(platform::Key::Space);
  check("paused");
  for (platform::Key k : {platform::Key::Period, platform::Key::Period, platform::Key::Comma}) {
    tap(k);
    check("a frame step");
  }
  tap(platform::Key::Tab);
  tap(platform::Key::Period);
  check("a step of angle 2");
  tap(platform::Key::Home);
  check("home");
  tap(platform::Key::Space);
  frames(20, "playing from the start");
}

// --align on recordings of one event started at different times, of different lengths, rates
// and sample rates: every offset within a frame, the lines printed, unrelated sound left at 0.
TEST(DesktopRecordings, AlignFindsEachAngleOffsetFromItsSound) {
  test::TempDir dir;
  // One camera's recording. As the first camera starts at 0, start is also the offset expected of
  // each related one. An equal seed stands for the same event; the last camera's 99 gives it
  // unrelated sound.
  struct Cam {
    const char* name;
    double fps, start, duration;
    int rate;
    std::uint32_t seed;
  };
  const Cam cams[] = {{"ref.mp4", 30, 0, 20, 48000, 1},
                      {"late.mp4", 25, 0.25, 16, 44100, 1},
                      {"later.mkv", 60, 1.7, 14, 32000, 1},
                      {"early.mp4", 24, -0.8, 18, 48000, 1},
                      {"other.mp4", 30, 0, 12, 48000, 99}};
  std::vector<std::string> argv = {test::mav_binary(), "--headless", "--script", dir.file("s.mavs"),
                                   "--align"};
  for (const Cam& c : cams) {
    demo::RecordingDesc d;
    d.fps = c.fps;
    d.start = c.start;
    d.duration = c.duration;
    d.sample_rate = c.rate;
    d.seed = c.seed;
    demo::write_recording(dir.file(c.name), d);
    argv.push_back(dir.file(c.name));
  }
  std::ofstream(dir.file("s.mavs")) << "dump offsets\n";
  const auto r = test::run_program(argv, {});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto offsets = nlohmann::json::parse(r.out)["offsets"];
  ASSERT_EQ(offsets.size(), 5u);
  // Angle 1 is the reference and angle 5 has unrelated sound, so only those between are compared,
  // each to within one of its own frames: 0.04 s at 25 fps.
  for (size_t k = 1; k < 4; ++k) {
    EXPECT_NEAR(offsets[k].get<double>(), cams[k].start, 1 / cams[k].fps) << cams[k].name;
  }
  EXPECT_EQ(offsets[4].get<double>(), 0);
  // These digits suffice: 0.25 give or take 0.04 stays between 0.21 and 0.29.
  EXPECT_NE(r.err.find("angle 2 (late.mp4): offset +0.2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("angle 4 (early.mp4): offset -0.8"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("mav: angle 5 (other.mp4): the sound gives no confident offset"),
            std::string::npos)
      << r.err;
}

// A screenshot as RGB pixels, top row first.
struct Shot {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  explicit Shot(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) return;
    SurfacePtr c(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
    w = c->w;
    h = c->h;
    for (int y = 0; y < h; ++y) {
      // SDL may pad its rows, so pitch can exceed w * 3; copying row by row leaves rgb packed.
      const auto* row = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch;
      rgb.insert(rgb.end(), row, row + w * 3);
    }
  }
  // Which of red, green, blue is strongest at logical (x, y), origin bottom-left; -1 for dark.
  int channel(int x, int y) const {
    // Rows are stored from the top, so y is flipped: y = 810 in a height of 1080 is row 269. The
    // range is not checked here; the point must lie inside a loaded picture.
    const std::uint8_t* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
    const int best = p[0] >= p[1] && p[0] >= p[2] ? 0 : p[1] >= p[2] ? 1 : 2;
    // The clips' weak channels are 0.1, about 26, and their strong ones 0.9, about 230, so 120
    // parts them with room for losses in coding.
    return p[best] > 120 ? best : -1;
  }
};

TEST(DesktopRecordings, TheMosaicShowsEveryAngleInItsTileAndOutlinesTheChosenOne) {
  test::VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why_not();
  test::TempDir dir;
  const std::string red = flat_clip(dir, "red.mp4", {0.9f, 0.1f, 0.1f}, 30, 3);
  const std::string green = flat_clip(dir, "green.mp4", {0.1f, 0.9f, 0.1f}, 25, 3);
  const std::string blue = flat_clip(dir, "blue.mp4", {0.1f, 0.1f, 0.9f}, 24, 3);
  std::ofstream(dir.file("s.mavs"))
      << "frames 10\ntap M\ntap Tab\nscreenshot " << dir.file("mosaic.png")
      << "\ntap 3\nscreenshot " << dir.file("single.png") << "\ndump angle view\n";
  const auto r = test::run_program(
      {test::mav_binary(), "--script", dir.file("s.mavs"), "--sound", "1", red, green, blue},
      // OpenAL's null output: nothing reaches a sound card during tests.
      {{"DISPLAY", display.display()}, {"ALSOFT_DRIVERS", "null"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"angle\":3,\"view\":\"single\"}\n");
  const Shot mosaic(dir.file("mosaic.png"));
  // Ends the test before pixels of a shot that did not load, or has another width, are read.
  ASSERT_EQ(mosaic.w, 1440);
  // 2 x 2: red top left, green top right, blue bottom left, the fourth tile empty.
  EXPECT_EQ(mosaic.channel(360, 810), 0);
  // Tiles are 720 x 540, so their centres lie at x 360 and 1080 and y 270 and 810.
  EXPECT_EQ(mosaic.channel(1080, 810), 1);
  EXPECT_EQ(mosaic.channel(360, 270), 2);
  EXPECT_EQ(mosaic.channel(1080, 400), -1);
  // The outline runs along the chosen (second) tile's left edge, between the tiles.
  const std::uint8_t* edge = &mosaic.rgb[(static_cast<size_t>(1080 - 1 - 810) * 1440 + 722) * 3];
  // Strong red and green with little blue make yellow. The chosen clip is green with little red,
  // so the red shows that this is the outline and not the picture.
  EXPECT_GT(edge[0], 200);
  EXPECT_GT(edge[1], 150);
  EXPECT_LT(edge[2], 120);
  const Shot single(dir.file("single.png"));
  // Blue both in the middle and near the left edge: the one angle now spans the screen instead of
  // a tile.
  EXPECT_EQ(single.channel(720, 540), 2);
  EXPECT_EQ(single.channel(100, 540), 2);
}

}  // namespace
}  // namespace mav::desktop
