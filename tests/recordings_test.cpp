#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "backends/sim/sim_media.h"
#include "engine/runtime.h"
#include "recordings/recordings_controller.h"
#include "recordings/recordings_scene.h"
#include "recordings/resume.h"

namespace mav::recordings {
namespace {

using platform::Key;

AngleSource angle(const std::string& label, double fps, double seconds, bool sound = true) {
  AngleSource a;
  a.path = "/recordings/" + label;
  a.label = label;
  a.stream = 0;
  a.frame_rate = fps;
  a.frame_count = std::llround(seconds * fps);
  a.width = 1920;
  a.height = 1080;
  a.has_sound = sound;
  a.sound_length = seconds;
  return a;
}

// Footage of a variable frame rate, as a phone films: 30 frames a second, then 15 in the dark,
// then 30 again, with a little jitter.
AngleSource phone(const std::string& label, double seconds) {
  auto times = std::make_shared<std::vector<double>>();
  for (double t = 0; t < seconds;) {
    times->push_back(t);
    const double step = (t > seconds / 3 && t < seconds * 2 / 3) ? 1.0 / 15 : 1.0 / 30;
    t += step * (times->size() % 3 == 0 ? 1.1 : 0.95);
  }
  AngleSource a = angle(label, 30, seconds);
  a.frame_count = static_cast<std::int64_t>(times->size());
  a.frame_rate = static_cast<double>(times->size()) / seconds;
  a.frame_times = times;
  return a;
}

// A set of recordings on the simulated engine.
struct Player {
  explicit Player(std::vector<AngleSource> angles, std::map<int, double> offsets = {},
                  engine::MemoryStore* kept = nullptr, bool restore = true) {
    RecordingsSettings s;
    s.angles = std::move(angles);
    s.offsets = std::move(offsets);
    s.restore = restore;
    rt = host_recordings(backend, s, kept ? *kept : store, log);
    rt->start();
  }
  RecordingsController& c() { return static_cast<RecordingsController&>(rt->hosted()); }
  void frames(int n = 1) {
    for (int k = 0; k < n; ++k) rt->frame(1.0f / 60);
  }
  void tap(Key k) {
    rt->input().key_event(k, true);
    frames();
    rt->input().key_event(k, false);
    frames();
  }
  engine::Node& node(const std::string& n) { return *rt->scene().node(n); }
  platform::MoviePlayer& player(size_t k) {
    return *rt->scene().player("angle" + std::to_string(k + 1));
  }
  // Every angle shows its frame with the greatest timestamp at or before t - offset, within its
  // frames: the first before it starts, the last after it ends.
  void expect_exact(const std::string& where) {
    const Timeline& tl = c().timeline();
    const double t = c().time();
    for (size_t k = 0; k < tl.size(); ++k) {
      const auto& a = tl.angle(k);
      const double local = t - a.offset;
      auto stamp = [&](std::int64_t i) {
        return a.times ? (*a.times)[static_cast<size_t>(i)] : static_cast<double>(i) / a.frame_rate;
      };
      // The greatest timestamp at or before the angle's time, by search.
      std::int64_t want = 0;
      while (want + 1 < a.frame_count && stamp(want + 1) <= local + 1e-12) ++want;
      EXPECT_EQ(player(k).frame(), want) << where << ": angle " << k + 1 << " at t=" << t;
      if (local >= 0 && local < tl.length_of(k) && want + 1 < a.frame_count) {
        EXPECT_LE(stamp(want), local) << where;
        EXPECT_LT(local, stamp(want + 1)) << where;
      }
    }
  }

  sim::SimBackend backend;
  engine::MemoryStore store;
  engine::SinkLog log{[](std::string_view) {}};
  std::unique_ptr<engine::Runtime> rt;
};

TEST(RecordingsGrid, ByCountAndAspect) {
  struct Case {
    int count;
    double aspect;
    int columns, rows;
  };
  const Case cases[] = {{1, 1.78, 1, 1},  {2, 1.78, 2, 1},  {3, 1.78, 2, 2},  {4, 1.78, 2, 2},
                        {5, 1.78, 3, 2},  {6, 1.33, 3, 2},  {7, 1.78, 3, 3},  {9, 1.78, 3, 3},
                        {10, 1.78, 4, 3}, {12, 1.78, 4, 3}, {13, 1.78, 4, 4}, {16, 1.78, 4, 4},
                        {2, 0.56, 2, 1},  {3, 0.56, 3, 1},  {4, 0.56, 4, 1},  {6, 0.56, 3, 2},
                        {8, 0.56, 4, 2},  {9, 0.56, 3, 3}};
  for (const Case& c : cases) {
    const Grid g = grid_for(c.count, c.aspect);
    EXPECT_EQ(g.columns, c.columns) << c.count << " at " << c.aspect;
    EXPECT_EQ(g.rows, c.rows) << c.count << " at " << c.aspect;
    EXPECT_GE(g.columns * g.rows, c.count);
  }
  // Row by row from the top left.
  const Box area{0, 0, 1440, 1080};
  const Box last = tile_of({2, 2}, 3, area);
  EXPECT_FLOAT_EQ(last.x, 720);
  EXPECT_FLOAT_EQ(last.y, 0);
  const Box first = tile_of({2, 2}, 0, area);
  EXPECT_FLOAT_EQ(first.y, 540);
}

TEST(RecordingsTimeline, RunsFromTheEarliestStartToTheLatestEnd) {
  Timeline tl({{30, 300, 0, nullptr}, {25, 100, 1.5, nullptr}, {60, 600, -0.8, nullptr}});
  EXPECT_DOUBLE_EQ(tl.start(), -0.8);
  EXPECT_DOUBLE_EQ(tl.end(), 10);
  EXPECT_EQ(tl.at(1, 1.0).place, Timeline::Place::Before);
  EXPECT_EQ(tl.at(1, 1.0).frame, 0);
  EXPECT_EQ(tl.at(1, 5.5).place, Timeline::Place::After);
  EXPECT_EQ(tl.at(1, 5.5).frame, 99);
  EXPECT_EQ(tl.at(1, 1.5 + 0.04 * 7).frame, 7);
  EXPECT_EQ(tl.at(2, tl.time_of_frame(2, 123)).frame, 123);
}

// Angles of 24, 25, 30 and 60 frames a second and a phone's variable rate, with offsets, each
// on its exact frame for the timeline's time after every frame of plays, seeks, scrubs, steps
// and pauses.
TEST(RecordingsPlayer, EveryAngleStaysOnItsFrameForTheTime) {
  Player p({angle("a24.mp4", 24, 20), angle("b25.mp4", 25, 18), angle("c30.mp4", 30, 21),
            angle("d60.mp4", 60, 15), phone("e.mp4", 19)},
           {{2, 0.25}, {3, 1.7}, {4, -0.8}, {5, 0.6}});
  EXPECT_DOUBLE_EQ(p.c().time(), -0.8);
  auto run = [&](int n, const std::string& what) {
    for (int k = 0; k < n; ++k) {
      p.frames();
      p.expect_exact(what);
    }
  };
  run(90, "playing");
  p.tap(Key::D);
  p.expect_exact("tap forward");
  run(30, "after a seek");
  p.rt->input().key_event(Key::Right, true);
  run(40, "scrubbing");
  p.rt->input().key_event(Key::Right, false);
  run(5, "after a scrub");
  p.rt->input().key_event(Key::Left, true);
  run(45, "scrubbing back");
  p.rt->input().key_event(Key::Left, false);
  run(5, "after a scrub back");
  p.tap(Key::Space);
  EXPECT_FALSE(p.c().playing());
  const double paused_at = p.c().time();
  run(20, "paused");
  EXPECT_EQ(p.c().time(), paused_at);
  for (Key step : {Key::Period, Key::Period, Key::Comma, Key::Period}) {
    const std::int64_t before = p.player(0).frame();
    p.tap(step);
    p.expect_exact("frame step");
    EXPECT_EQ(p.player(0).frame(), before + (step == Key::Period ? 1 : -1));
  }
  p.tap(Key::Tab);
  for (int k = 0; k < 3; ++k) {
    const std::int64_t before = p.player(1).frame();
    p.tap(Key::Period);
    p.expect_exact("frame step of angle 2");
    EXPECT_EQ(p.player(1).frame(), before + 1);
  }
  p.tap(Key::Num5);
  for (Key step : {Key::Period, Key::Period, Key::Comma}) {
    const std::int64_t before = p.player(4).frame();
    p.tap(step);
    p.expect_exact("frame step of the phone's angle");
    EXPECT_EQ(p.player(4).frame(), before + (step == Key::Period ? 1 : -1));
  }
  p.tap(Key::PageDown);
  p.expect_exact("page down");
  EXPECT_DOUBLE_EQ(p.c().time(), -0.8);
  p.tap(Key::Space);
  run(1500, "playing on to the end");
  EXPECT_DOUBLE_EQ(p.c().time(), p.c().timeline().end());
  EXPECT_FALSE(p.c().playing());
  p.tap(Key::Home);
  p.expect_exact("home");
  EXPECT_DOUBLE_EQ(p.c().time(), -0.8);
  p.tap(Key::End);
  p.expect_exact("end");
  EXPECT_DOUBLE_EQ(p.c().time(), p.c().timeline().end());
}

TEST(RecordingsPlayer, ASwitchShowsTheNewAngleOnTheNextFrameAtTheSameTime) {
  Player p({angle("one.mp4", 30, 10), angle("two.mp4", 25, 10), angle("three.mp4", 60, 10)});
  p.frames(40);
  EXPECT_TRUE(p.node("view1").enabled());
  EXPECT_FALSE(p.node("view3").enabled());
  p.rt->input().key_event(Key::Num3, true);
  p.frames();
  // The frame the key went down in already shows angle 3, on its frame for the time.
  EXPECT_EQ(p.c().chosen(), 2u);
  EXPECT_TRUE(p.node("view3").enabled());
  EXPECT_FALSE(p.node("view1").enabled());
  EXPECT_EQ(p.player(2).frame(), static_cast<std::int64_t>(std::floor(p.c().time() * 60)));
  EXPECT_FLOAT_EQ(p.node("view3").rect().w, kScreenWidth);
  p.rt->input().key_event(Key::Num3, false);
  // Tab moves on and wraps; W and Up do the same.
  for (Key k : {Key::Tab, Key::W, Key::Up}) p.tap(k);
  EXPECT_EQ(p.c().chosen(), 2u);
  // A number beyond the angles does nothing.
  p.tap(Key::Num9);
  EXPECT_EQ(p.c().chosen(), 2u);
}

TEST(RecordingsPlayer, MosaicShowsEveryAngleAndAClickChoosesATile) {
  Player p({angle("one.mp4", 30, 10), angle("two.mp4", 30, 10), angle("three.mp4", 30, 10)});
  p.tap(Key::M);
  EXPECT_EQ(p.c().view(), View::Mosaic);
  for (int k = 1; k <= 3; ++k) {
    engine::Node& v = p.node("view" + std::to_string(k));
    EXPECT_TRUE(v.enabled());
    EXPECT_LT(v.rect().w, kScreenWidth / 2 + 1);
    EXPECT_GT(p.node("label" + std::to_string(k)).color().a, 0);
  }
  EXPECT_EQ(p.node("label2").text(), "2  two.mp4");
  // The chosen tile is outlined.
  EXPECT_GT(p.node("outline.top").color().a, 0);
  EXPECT_NEAR(p.node("outline.left").rect().x + 4, p.node("view1").rect().x, 0.01);
  // A click on the bottom-left tile (angle 3 in 2 x 2) chooses it and leaves the mosaic.
  p.rt->pointer_move({300, 300});
  p.rt->pointer_press();
  p.rt->pointer_release();
  p.frames();
  EXPECT_EQ(p.c().chosen(), 2u);
  EXPECT_EQ(p.c().view(), View::Single);
  EXPECT_FALSE(p.node("view1").enabled());
  // A second click soon after is a double click: full screen.
  p.rt->pointer_press();
  p.rt->pointer_release();
  p.frames();
  EXPECT_TRUE(p.rt->screen().full_screen());
  p.tap(Key::Escape);
  EXPECT_FALSE(p.rt->screen().full_screen());
  EXPECT_FALSE(p.c().quit_requested());
  p.tap(Key::Escape);
  EXPECT_TRUE(p.c().quit_requested());
}

TEST(RecordingsPlayer, AnAngleBeforeItsStartOrAfterItsEndShowsItsFirstOrLastFrameDimmed) {
  Player p({angle("long.mp4", 30, 10), angle("late.mp4", 30, 2)}, {{2, 4}});
  p.tap(Key::M);
  EXPECT_EQ(p.node("note2").text(), "starts in 4.0 s");
  EXPECT_LT(p.node("view2").color().r, 1);
  EXPECT_EQ(p.player(1).frame(), 0);
  p.tap(Key::D);  // to about 5 s: inside
  EXPECT_EQ(p.node("note2").text(), "");
  EXPECT_EQ(p.node("view2").color().r, 1);
  p.tap(Key::D);  // about 10 s: angle 2 has ended
  EXPECT_EQ(p.node("note2").text(), "ended");
  EXPECT_EQ(p.player(1).frame(), 59);
}

TEST(RecordingsPlayer, OffsetsShiftByAFrameAndTheSoundFollowsTheChosenAngle) {
  Player p({angle("one.mp4", 30, 10), angle("two.mp4", 25, 10, false)});
  p.frames(30);
  platform::SoundSource& channel = *p.rt->hosted().sound_channels()[0];
  EXPECT_TRUE(channel.is_playing());
  EXPECT_EQ(channel.clip()->name(), "sound1");
  p.tap(Key::Num2);
  // The second file has no sound: silence.
  EXPECT_FALSE(channel.is_playing());
  p.tap(Key::RightBracket);
  p.tap(Key::RightBracket);
  p.tap(Key::LeftBracket);
  std::string offsets;
  ASSERT_TRUE(p.rt->hosted().dump("offsets", offsets));
  EXPECT_EQ(offsets, "[0,0.040000000000000001]");
  EXPECT_EQ(p.node("bar.info").text(), "angle 2 offset +0.040 s");
  p.expect_exact("after an offset change");
  // C and P do nothing here.
  const double t = p.c().time();
  p.tap(Key::C);
  p.tap(Key::P);
  EXPECT_NEAR(p.c().time(), t + 4.0 / 60, 1e-6);
}

TEST(RecordingsPlayer, TheBarShowsOnPointerMotionSeeksAndHidesAfterThreeSeconds) {
  Player p({angle("one.mp4", 30, 100), angle("two.mp4", 30, 50)});
  p.frames();
  EXPECT_EQ(p.node("bar").color().a, 0);
  p.rt->pointer_move({700, 600});
  p.frames();
  EXPECT_GT(p.node("bar").color().a, 0);
  EXPECT_EQ(p.node("bar.time").text(), "0:00.0 / 1:40.0");
  // A click at the middle of the seek bar goes to the middle of the timeline.
  const engine::Rect seek = p.node("bar.seek").rect();
  p.rt->pointer_move({seek.x + seek.w / 2, seek.y + seek.h / 2});
  p.rt->pointer_press();
  p.rt->pointer_release();
  p.frames();
  EXPECT_NEAR(p.c().time(), 50, 0.1);
  EXPECT_EQ(p.node("bar.time").text().substr(0, 6), "0:50.0");
  // Resting on the bar keeps it; resting on the picture hides it after 3 s.
  p.frames(200);
  EXPECT_GT(p.node("bar").color().a, 0);
  p.rt->pointer_move({700, 600});
  p.frames(170);
  EXPECT_GT(p.node("bar").color().a, 0);
  p.frames(20);
  EXPECT_EQ(p.node("bar").color().a, 0);
  EXPECT_EQ(p.node("bar.seek").color().a, 0);
}

// Every action says what it did on the on-screen line, through the status the engine shows.
TEST(RecordingsPlayer, EachActionHasItsLine) {
  Player p({angle("one.mp4", 30, 100), angle("two.mp4", 25, 100)});
  p.frames(30);
  p.tap(Key::Space);  // paused from here: the times below stay put
  struct Case {
    Key key;
    const char* line;
  };
  const Case cases[] = {{Key::D, "+5 s  0:05.5 / 1:40.0"},
                        {Key::PageUp, "+60 s  1:05.5 / 1:40.0"},
                        {Key::A, "\u22125 s  1:00.5 / 1:40.0"},
                        {Key::Num2, "Angle 2: two.mp4"},
                        {Key::M, "Mosaic of 2 angles"},
                        {Key::Period, "Frame 1513 of angle 2"},
                        {Key::RightBracket, "Angle 2 offset +0.040 s"},
                        {Key::Home, "Start"},
                        {Key::End, "End  1:40.0"}};
  for (const Case& c : cases) {
    const std::uint64_t before = p.rt->status().notes;
    p.tap(c.key);
    EXPECT_EQ(p.rt->status().note, c.line);
    EXPECT_GT(p.rt->status().notes, before) << c.line;
  }
}

TEST(RecordingsPlayer, ResumeRestoresWhereTheSetWasLeft) {
  engine::MemoryStore kept;
  double left_at = 0;
  {
    Player p({angle("one.mp4", 30, 100), angle("two.mp4", 30, 100)}, {}, &kept);
    p.tap(Key::PageUp);
    p.tap(Key::Num2);
    p.tap(Key::RightBracket);
    p.tap(Key::M);
    p.tap(Key::Space);
    left_at = p.c().time();
  }
  Player again({angle("one.mp4", 30, 100), angle("two.mp4", 30, 100)}, {}, &kept);
  EXPECT_GT(left_at, 60);
  EXPECT_NEAR(again.c().time(), left_at, 0.001);
  EXPECT_EQ(again.c().chosen(), 1u);
  EXPECT_EQ(again.c().view(), View::Mosaic);
  EXPECT_NEAR(again.c().timeline().angle(1).offset, 1.0 / 30, 1e-6);
  // An offset given again on the command line wins; starting fresh ignores what was kept.
  Player given({angle("one.mp4", 30, 100), angle("two.mp4", 30, 100)}, {{2, 0.5}}, &kept);
  EXPECT_DOUBLE_EQ(given.c().timeline().angle(1).offset, 0.5);
  Player fresh({angle("one.mp4", 30, 100), angle("two.mp4", 30, 100)}, {}, &kept, false);
  EXPECT_DOUBLE_EQ(fresh.c().time(), 0);
  EXPECT_EQ(fresh.c().chosen(), 0u);
}

TEST(RecordingsResume, TheKeyIsOfTheSameFilesUnchangedInTheSameOrder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("mav-resume-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string a = (dir / "a.mp4").string(), b = (dir / "b.mp4").string();
  std::ofstream(a) << "one";
  std::ofstream(b) << "two";
  std::string error;
  const auto ab = resume_key({a, b}, error);
  ASSERT_TRUE(ab) << error;
  EXPECT_EQ(resume_key({a, b}, error), ab);
  EXPECT_NE(resume_key({b, a}, error), ab);
  EXPECT_NE(resume_key({a}, error), ab);
  // A file changed since is another set: its place is not taken up.
  fs::last_write_time(b, fs::last_write_time(b) + std::chrono::seconds(5));
  EXPECT_NE(resume_key({a, b}, error), ab);
  EXPECT_FALSE(resume_key({a, (dir / "gone.mp4").string()}, error));
  EXPECT_NE(error.find("gone.mp4"), std::string::npos);
  fs::remove_all(dir);

  // The environment as it was, afterwards.
  struct Restore {
    std::string name;
    std::optional<std::string> value;
    ~Restore() { value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str()); }
  };
  auto saved = [](const char* name) {
    const char* v = std::getenv(name);
    return Restore{name, v ? std::optional<std::string>(v) : std::nullopt};
  };
  const Restore state = saved("XDG_STATE_HOME"), home = saved("HOME");
  ::setenv("XDG_STATE_HOME", "/state", 1);
  EXPECT_EQ(resume_path("0123"), "/state/mav/recordings/0123.json");
  // Not an absolute path: the home's folder, as the XDG rules say.
  ::setenv("XDG_STATE_HOME", "relative", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(resume_path("0123"), "/home/someone/.local/state/mav/recordings/0123.json");
}

}  // namespace
}  // namespace mav::recordings
