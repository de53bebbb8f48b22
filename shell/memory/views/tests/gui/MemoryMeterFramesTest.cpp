#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <string>

#include "shell/memory/views/MemoryMeterView.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/WindowSizings.hpp"

// A reading reaches the meter every second. Only what changes its pixels may cost a frame: an idle
// browser with a steady figure must not keep drawing.
namespace velmora::memory {
namespace {

using namespace std::chrono_literals;

MemoryMeterModel::Reading reading(double fill, const std::string& used = "1.2 GB") {
  return {used, used, false, "4 GB", MeterState::under, fill, 0};
}

class MemoryMeterFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    window = std::make_unique<Gtk::Window>();
    meter = std::make_unique<MemoryMeterView>(kit::Shape::rounded);
    meter->set_size_request(224, 100);
    meter->update(reading(0.5), "Memory", false);
    window->set_child(*meter);
    window->present();
    ASSERT_TRUE(testsupport::spinUntil([&] { return meter->get_mapped() && meter->treelineDraws() > 0; }));
    clock = window->get_frame_clock();
    ASSERT_TRUE(clock);
    paints = clock->signal_paint().connect([this] { ++painted; });
    // Whatever the first map still draws, let it finish before counting.
    testsupport::spinFor(300ms);
    painted = 0;
  }
  void TearDown() override {
    paints.disconnect();
    if (window) window->unset_child();
  }

  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<MemoryMeterView> meter;
  Glib::RefPtr<Gdk::FrameClock> clock;
  sigc::connection paints;
  int painted = 0;
};

TEST_F(MemoryMeterFramesTest, ReadingsThatMoveNoPixelDrawNoFrame) {
  // The track's fill is 206 points: these readings stay within a third of a pixel of the first.
  for (int step = 1; step <= 8; ++step) {
    meter->update(reading(0.5 + step * 0.0002), "Memory", false);
    EXPECT_FALSE(meter->isAnimating()) << step;
    testsupport::spinFor(50ms);
  }
  testsupport::spinFor(200ms);
  EXPECT_EQ(painted, 0);
  EXPECT_DOUBLE_EQ(meter->shownFill(), 0.5 + 8 * 0.0002);
}

// Eased, a step of one pixel would show the same single change after a dozen frames, each of which
// lays the window out again.
TEST_F(MemoryMeterFramesTest, AFillThatMovesOnePixelIsDrawnInOneFrame) {
  // 206 points of fill: 0.5 ends at 103, 0.505 at 104, and the bird moves from 104 to 105.
  meter->update(reading(0.505), "Memory", false);
  EXPECT_FALSE(meter->isAnimating());
  EXPECT_DOUBLE_EQ(meter->shownFill(), 0.505);
  ASSERT_TRUE(testsupport::spinUntil([&] { return painted > 0; }));
  testsupport::spinFor(300ms);
  EXPECT_EQ(painted, 1);
}

TEST_F(MemoryMeterFramesTest, AMovingFillDrawsThenStops) {
  meter->update(reading(0.8, "2.1 GB"), "Memory", false);
  ASSERT_TRUE(testsupport::spinUntil([&] { return painted > 0 && !meter->isAnimating(); }));
  EXPECT_DOUBLE_EQ(meter->shownFill(), 0.8);
  // The animation's frames placed the same treeline pixels again.
  EXPECT_EQ(meter->treelineDraws(), 1);
  // Once it ends, nothing more is drawn.
  testsupport::spinFor(300ms);
  const int settled = painted;
  testsupport::spinFor(500ms);
  EXPECT_EQ(painted, settled);
}

// The figure's text changes every few seconds while the pages work. One of the same width is drawn in
// its place: laying the window out again asks the desktop for the screen's work area each time.
TEST_F(MemoryMeterFramesTest, AFigureOfTheSameWidthIsDrawnWithoutLayingOutTheWindow) {
  auto surface = window->get_surface();
  ASSERT_TRUE(surface);
  testsupport::WindowSizings sized(surface);
  const auto shows = [&](const std::string& used) {
    meter->update(reading(0.5, used), "Memory", false);
    EXPECT_EQ(meter->figureText().text(), used + " / 4 GB");
    ASSERT_TRUE(testsupport::spinUntil([&] { return painted > 0; }));
    testsupport::spinFor(100ms);
    painted = 0;
  };

  shows("1.3 GB");
  EXPECT_EQ(sized.count(), 0);
  const int figureWidth = meter->figureText().textSize().width;
  shows("1.25 GB");
  EXPECT_GE(sized.count(), 1);
  EXPECT_GT(meter->figureText().textSize().width, figureWidth);
}

}  // namespace
}  // namespace velmora::memory
