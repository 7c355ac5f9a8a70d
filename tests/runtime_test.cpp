#include <gtest/gtest.h>

#include "backends/sim/sim_media.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "support/demo_scene.h"

namespace mav {
namespace {

// A clip end that restarts a set of players must not leave one of them a frame ahead because it
// comes after the ended player in the frame's order of advancing. The demo scene orders its
// players by name (mPlayer_a, mPlayer_a2, mPlayer_b, ...), which interleaves the two sets.
TEST(FrameLoop, PlayersRestartedByAClipEndStayInStep) {
  sim::SimBackend backend;
  auto r = engine::load_scene_file(test::demo_scene_path(), backend);
  ASSERT_TRUE(r.loaded);
  engine::MemoryStore store;
  engine::SinkLog log([](std::string_view) {});
  engine::Runtime rt(backend, std::move(r.loaded->scene), store, log);
  engine::install_scene(*r.loaded, rt);
  rt.start();
  NewBehaviourScript& c = rt.controller();
  c.order_scene_number = 40;
  c.ChangeScene();
  auto time = [&](const char* p) { return rt.scene().player(p)->time(); };
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    const int scene = c.scene_number;
    while (c.scene_number == scene) rt.frame(1.0f / 60);
    rt.frame(1.0f / 60);
    EXPECT_EQ(time("mPlayer_a"), time("mPlayer_b"));
    EXPECT_EQ(time("mPlayer_a2"), time("mPlayer_b2"));
  }
}

}  // namespace
}  // namespace mav
