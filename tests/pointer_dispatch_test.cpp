/*
 * Drives PointerDispatch over a small scene and checks which elements get which events, and in
 * what order. The fixture binds a recorder to each event kind of the panel, button and slider; a
 * test moves, presses or releases, then compares the recorded text with the expected sequence. The
 * record is shared by all steps of a test, so it has to be emptied with take() before the step of
 * interest. Two further tests use nodes without the dispatcher, for value changes and for
 * positions under a parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pointer_dispatch.h"
#include "engine/scene.h"

namespace mav::engine {
namespace {

using platform::EventKind;

// A panel with a button inside, a slider beside it, and a cover over the button that lets the
// pointer through.
class DispatchTest : public ::testing::Test {
 protected:
  // In scene coordinates the panel covers 0 to 400 both ways, the button 100 to 200 inside it, and
  // the slider x 500 to 700, y 0 to 20. So (50, 50) is panel only, (150, 150) is the button and
  // (450, 450) hits nothing.
  void SetUp() override {
    panel_ = &scene_.add_node("panel", NodeKind::Image, nullptr);
    panel_->set_size({400, 400});
    panel_->set_hit(true);
    button_ = &scene_.add_node("button", NodeKind::Image, panel_);
    button_->set_local_position({100, 100, 0});
    button_->set_size({100, 100});
    button_->set_hit(true);
    // Lies exactly over the button but never gets set_hit(true), so the tests at (150, 150) must
    // still reach the button.
    cover_ = &scene_.add_node("cover", NodeKind::Image, panel_);
    cover_->set_local_position({100, 100, 0});
    cover_->set_size({100, 100});
    slider_ = &scene_.add_node("slider", NodeKind::Slider, nullptr);
    slider_->set_local_position({500, 0, 0});
    slider_->set_size({200, 20});
    slider_->set_hit(true);
    for (Node* n : {panel_, button_, slider_}) {
      for (EventKind k : {EventKind::Enter, EventKind::Exit, EventKind::Down, EventKind::Up,
                          EventKind::Click, EventKind::Drag, EventKind::ValueChanged}) {
        // n and k are captured by value because the handler runs long after the loops have moved
        // on. The name table is indexed by the enum's number, so its order must match EventKind.
        n->add_binding(k, [this, n, k](const platform::PointerEvent&) {
          static const char* names[] = {"enter", "exit", "down", "up", "click", "drag", "change"};
          events_.push_back(n->name() + ":" + names[static_cast<int>(k)]);
        });
      }
    }
  }

  // Returns the events so far and leaves the list empty, so each check sees only what came after
  // the last one.
  std::vector<std::string> take() { return std::exchange(events_, {}); }

  // Must stay declared before dispatch_, which is initialised with it.
  Scene scene_;
  PointerDispatch dispatch_{scene_};
  Node *panel_, *button_, *cover_, *slider_;
  std::vector<std::string> events_;
};

TEST_F(DispatchTest, EnterAndExitFollowTheHitChain) {
  dispatch_.move({50, 50});
  EXPECT_EQ(take(), (std::vector<std::string>{"panel:enter"}));
  // Onto the child: the panel stays hovered, so only the button enters.
  dispatch_.move({150, 150});
  EXPECT_EQ(take(), (std::vector<std::string>{"button:enter"}));
  dispatch_.move({50, 50});
  EXPECT_EQ(take(), (std::vector<std::string>{"button:exit"}));
  dispatch_.move({450, 450});
  EXPECT_EQ(take(), (std::vector<std::string>{"panel:exit"}));
}

TEST_F(DispatchTest, ClickNeedsDownAndUpOnTheSameElement) {
  dispatch_.move({150, 150});
  take();
  dispatch_.press();
  dispatch_.release();
  EXPECT_EQ(take(), (std::vector<std::string>{"button:down", "button:up", "button:click"}));
  // Once pressed, the button keeps receiving drag and up although the pointer has left it; only
  // the click is lost.
  dispatch_.press();
  dispatch_.move({50, 50});
  dispatch_.release();
  EXPECT_EQ(take(),
            (std::vector<std::string>{"button:down", "button:exit", "button:drag", "button:up"}));
}

TEST_F(DispatchTest, SliderTakesItsValueBeforeThePressAndOnEveryDrag) {
  dispatch_.move({550, 10});
  take();
  dispatch_.press();
  // (550 - 500) / 200 = 0.25. The drag to 800 would give 1.5 and is held at 1.
  EXPECT_FLOAT_EQ(slider_->value(), 0.25f);
  dispatch_.move({800, 10});  // beyond the end: kept within 0..1
  EXPECT_FLOAT_EQ(slider_->value(), 1.0f);
  dispatch_.release();
  EXPECT_EQ(take(), (std::vector<std::string>{"slider:change", "slider:down", "slider:exit",
                                              "slider:change", "slider:drag", "slider:up"}));
}

TEST_F(DispatchTest, HiddenObjectsAreNotHitAndLeaveTheHover) {
  dispatch_.move({150, 150});
  take();
  panel_->set_active(false);
  // The pointer has not moved, so it is refresh that notices the hidden panel; the exits run from
  // child to parent.
  dispatch_.refresh();
  EXPECT_EQ(take(), (std::vector<std::string>{"button:exit", "panel:exit"}));
  EXPECT_EQ(dispatch_.hit_test({150, 150}), nullptr);
  dispatch_.press();
  dispatch_.release();
  EXPECT_TRUE(take().empty());
}

TEST(NodeBindings, ValueChangeFiresOnlyOnAChangeAndKeepsOrder) {
  Scene scene;
  Node& bar = scene.add_node("bar", NodeKind::Scrollbar, nullptr);
  std::vector<int> calls;
  bar.add_binding(EventKind::ValueChanged,
                  [&](const platform::PointerEvent&) { calls.push_back(1); });
  bar.add_binding(EventKind::ValueChanged,
                  [&](const platform::PointerEvent&) { calls.push_back(2); });
  // Of the three calls the second repeats 0.5 and is silent; the third is held at 0, which is a
  // change, so each handler runs twice.
  bar.set_value(0.5f);
  bar.set_value(0.5f);
  bar.set_value(-3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(bar.value(), 0);
}

TEST(NodeTransform, ChildrenMoveWithTheirParent) {
  Scene scene;
  Node& parent = scene.add_node("p", NodeKind::Image, nullptr);
  Node& child = scene.add_node("c", NodeKind::Image, &parent);
  child.set_local_position({10, 20, 0});
  parent.set_position({100, 1000, 0});
  EXPECT_FLOAT_EQ(child.position().y, 1020);
  // Sets the scene position, so the local one becomes 0 - 100 = -100 under the parent at x = 100.
  child.set_position({0, 0, 0});
  EXPECT_FLOAT_EQ(child.local_position().x, -100);
}

}  // namespace
}  // namespace mav::engine
