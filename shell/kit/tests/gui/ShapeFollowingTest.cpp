/*
 * Checks how a shape travels through a widget tree. applyShape walks down from a given widget and
 * calls follow on those that implement ShapeFollowing, and ShapeTracking starts such a walk when
 * an observed setting changes. The drag area at the end is checked only for its type and for being
 * shown.
 */
#include <gtkmm/box.h>

#include <string>
#include <vector>

#include "shell/base/Observable.hpp"
#include "shell/kit/DragArea.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/ShapeTracking.hpp"
#include "shell/kit/SwitchControl.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

// A following container that records the order in which the walk reaches it.
class RecordingBox : public Gtk::Box, public ShapeFollowing {
 public:
  // The log is held by reference, so it must outlive the box; the test declares it first.
  RecordingBox(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void follow(Shape shape) override { log_.push_back(name_ + ":" + std::string(rawValue(shape))); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class ShapeFollowingTest : public GuiTest {};

TEST_F(ShapeFollowingTest, WalkReachesEveryFollowerParentFirst) {
  std::vector<std::string> log;
  RecordingBox panel("panel", log);
  RecordingBox row("row", log);
  Gtk::Box plain;  // not following, but its children are visited
  SwitchControl control("Option", false, Shape::rounded, "option");
  RecordingBox second("second", log);
  panel.append(row);
  row.append(plain);
  plain.append(control);
  panel.append(second);

  // The walk goes depth first: it finishes the row and what is inside it before it reaches
  // `second`. The switch writes no log entry, so its own shape shows that the walk passed through
  // the plain box.
  applyShape(panel, Shape::flat);
  EXPECT_EQ(log, (std::vector<std::string>{"panel:flat", "row:flat", "second:flat"}));
  EXPECT_EQ(control.shape(), Shape::flat);
  applyShape(panel, Shape::flat);  // the same shape again is handed on again
  EXPECT_EQ(log.size(), 6U);
  // Children are taken out of their parents while both still exist, since the widgets are locals.
  plain.remove(control);
  row.remove(plain);
  panel.remove(row);
  panel.remove(second);
}

TEST_F(ShapeFollowingTest, TrackingWalksOnlyWhenTheSettingChanges) {
  base::Observable<Shape> setting(Shape::rounded);
  Gtk::Box root;
  SwitchControl control("Option", false, Shape::rounded, "option");
  root.append(control);
  ShapeTracking tracking(root, Shape::rounded, [&] { return setting.get(); });
  // Tracking starts with the shape the setting already has, so no walk is due yet.
  EXPECT_EQ(tracking.walks(), 0U);

  setting.set(Shape::flat);
  // The walk comes from the main loop and not from inside set(), so the test has to run the loop
  // until it has happened.
  EXPECT_TRUE(testing::runUntil([&] { return tracking.walks() == 1; })) << tracking.walks();
  EXPECT_EQ(control.shape(), Shape::flat);
  setting.set(Shape::flat);
  // Gives an unwanted walk time to happen before the count is checked.
  testing::runFor(30);
  EXPECT_EQ(tracking.walks(), 1U);
  setting.set(Shape::rounded);
  EXPECT_TRUE(testing::runUntil([&] { return tracking.walks() == 2; })) << tracking.walks();
  EXPECT_EQ(control.shape(), Shape::rounded);
  root.remove(control);
}

TEST_F(ShapeFollowingTest, DragAreaIsAWindowHandle) {
  DragArea area;
  EXPECT_NE(dynamic_cast<Gtk::WindowHandle*>(&area), nullptr);
  testing::Host host(area);
  EXPECT_TRUE(area.get_mapped());
}

}  // namespace
}  // namespace velmora::kit
