/*
 * Tests the window's views apart from the rest of the browser, each built on the stack and put on
 * screen by the fixture's show(). Frames are read only after that call, since widgets have no size
 * before layout. Callbacks are checked by recording them in order, and animations by spinning the
 * main loop until the drawn values arrive. Tests that type or click through the X server focus the
 * window first.
 */
#include <gdk/gdkkeysyms.h>
#include <gdkmm/memorytexture.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "shell/kit/IconButton.hpp"
#include "shell/window/FindBarView.hpp"
#include "shell/window/KeyCap.hpp"
#include "shell/window/LoadingBar.hpp"
#include "shell/window/TopBarView.hpp"
#include "shell/window/WakingCover.hpp"
#include "shell/window/tests/gui/ViewFixture.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::window {
namespace {

using namespace std::chrono_literals;

class WindowViewsTest : public testing::ViewFixture {};

TEST_F(WindowViewsTest, TopBarCentresTheAddressCapsuleBesideTheButtons) {
  Gtk::Box buttons;
  buttons.set_size_request(118, 28);
  Gtk::Box address;
  address.set_size_request(10, 28);
  TopBarView bar(buttons, address);
  show(bar, 1200, 44);
  EXPECT_EQ(bar.get_height(), 44);
  EXPECT_EQ(frameOf(buttons, bar), (kit::Rect{78, 8, 118, 28}));
  // The capsule is centred in the whole bar, not in the space the buttons leave: (1200 - 480) / 2
  // = 360 across and (44 - 28) / 2 = 8 down. Its requested width of 10 is stretched to 480.
  EXPECT_EQ(frameOf(address, bar), (kit::Rect{360, 8, 480, 28}));
}

TEST_F(WindowViewsTest, FindBarKeysAndButtonsReachTheirCallbacks) {
  FindBarView bar(kit::Shape::rounded);
  std::vector<std::string> events;
  bar.onWordsChange = [&](const std::string& words) { events.push_back("words " + words); };
  bar.onNext = [&] { events.push_back("next"); };
  bar.onPrevious = [&] { events.push_back("previous"); };
  bar.onDone = [&] { events.push_back("done"); };
  show(bar, 1000, 44);
  ASSERT_TRUE(testsupport::focusWindow(window_));
  bar.setWords("kiwi");
  EXPECT_TRUE(events.empty());  // setting the words is no edit
  bar.focusField();
  // Focus arrives through the main loop, and keys typed before it would go elsewhere.
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar.containsFocus(); }));
  EXPECT_TRUE(bar.box().hasFocus());
  testsupport::typeChord({GDK_KEY_s});
  testsupport::typeChord({GDK_KEY_Return});
  testsupport::typeChord({GDK_KEY_Shift_L, GDK_KEY_Return});
  testsupport::typeChord({GDK_KEY_Escape});
  // The last "next" in the list comes from this click, the earlier one from Return.
  bar.nextButton().performClick();
  // Typing over the selected words reports the emptied field, then the new words.
  EXPECT_EQ(events, (std::vector<std::string>{"words ", "words s", "next", "previous", "done", "next"}));
  EXPECT_EQ(frameOf(bar.previousButton(), bar).width, 28);
  EXPECT_EQ(frameOf(bar.box(), bar).width, 320);
}

TEST_F(WindowViewsTest, FindBarShowsAndAnnouncesEachNewCountOnce) {
  FindBarView bar(kit::Shape::rounded);
  std::vector<std::string> announced;
  bar.onAnnounce = [&](const std::string& text, int priority) {
    EXPECT_EQ(priority, 10);
    announced.push_back(text);
  };
  show(bar, 1000, 44);
  bar.setLabel("1 of 3", Announce::yes);
  bar.setLabel("1 of 3", Announce::yes);
  EXPECT_TRUE(bar.countLabel().get_visible());
  bar.setLabel("2 of 3", Announce::no);
  bar.setLabel(std::nullopt, Announce::yes);
  EXPECT_FALSE(bar.countLabel().get_visible());
  // The repeated label, the one set with Announce::no and the removed one add nothing, so one
  // entry remains.
  EXPECT_EQ(announced, (std::vector<std::string>{"1 of 3"}));
}

TEST_F(WindowViewsTest, LoadingBarJumpsWithoutAnimationAndFinishesWithIt) {
  LoadingBar bar;
  bar.set_size_request(400, 2);
  show(bar, 400, 2);
  bar.update(true, Motion::immediate, 0.4);
  EXPECT_DOUBLE_EQ(bar.drawnProgress(), 0.4);
  EXPECT_DOUBLE_EQ(bar.drawnOpacity(), 1);
  EXPECT_FALSE(bar.isAnimating());
  // An animated end runs to the full width, fades, then resets.
  bar.update(false, Motion::animated, 1);
  EXPECT_TRUE(bar.isAnimating());
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar.drawnProgress() == 1.0; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !bar.isAnimating() && bar.drawnOpacity() == 0; }));
  EXPECT_EQ(bar.state().shownProgress(), 0);
  EXPECT_FALSE(bar.get_can_target());
}

TEST_F(WindowViewsTest, KeyCapIsAtLeastASquareKeyAndGrowsWithItsText) {
  // The two values fit 14 units added to the text: 5 + 14 = 19 is raised to the minimum of 28,
  // while 40 + 14 = 54 stands.
  EXPECT_EQ(KeyCap::widthFor(5), 28);
  EXPECT_EQ(KeyCap::widthFor(40), 54);
  Gtk::Box row(Gtk::Orientation::HORIZONTAL, 8);
  KeyCap single("T", kit::Shape::rounded);
  KeyCap chord("Ctrl+Shift+Alt+T", kit::Shape::rounded);
  // Start alignment leaves each cap its natural size; otherwise the row would stretch it to its
  // own height and the check for 22 would fail.
  single.set_halign(Gtk::Align::START);
  single.set_valign(Gtk::Align::START);
  chord.set_halign(Gtk::Align::START);
  chord.set_valign(Gtk::Align::START);
  row.append(single);
  row.append(chord);
  show(row, 400, 40);
  EXPECT_EQ(single.get_height(), 22);
  EXPECT_EQ(single.get_width(), 28);
  EXPECT_GT(chord.get_width(), 28);
  // Widths are whole pixels once laid out, so a difference of up to one is accepted.
  EXPECT_LE(std::abs(chord.get_width() - KeyCap::widthFor(frameOf(chord.label(), chord).width)), 1.0);
  EXPECT_EQ(chord.cornerRadius(), 6);
  chord.follow(kit::Shape::flat);
  EXPECT_EQ(chord.cornerRadius(), 0);
}

TEST_F(WindowViewsTest, WakingCoverCatchesInputAndLeavesOnce) {
  Gtk::Box page;
  bool pageClicked = false;
  auto click = Gtk::GestureClick::create();
  click->signal_pressed().connect([&](int, double, double) { pageClicked = true; });
  page.add_controller(click);
  // Four bytes a pixel make 40 * 30 * 4 = 4800. Bytes::create copies them, so the temporary vector
  // may go at the end of the statement.
  const auto pixels = Glib::Bytes::create(std::vector<guint8>(40 * 30 * 4, 0x80).data(), 40 * 30 * 4);
  auto texture = Gdk::MemoryTexture::create(40, 30, Gdk::MemoryTexture::Format::R8G8B8A8, pixels, 40 * 4);
  WakingCover cover(kit::Shape::rounded, 7, texture);
  EXPECT_EQ(cover.tab(), 7u);
  EXPECT_EQ(cover.snapshotSize(), (kit::Size{40, 30}));
  int gone = 0;
  cover.onGone = [&] { ++gone; };
  Gtk::Overlay overlay;
  overlay.set_child(page);
  // The overlay stacks the cover above the page, so the first click below has to get past it to be
  // seen by the page's gesture.
  overlay.add_overlay(cover);
  show(overlay, 600, 400);
  ASSERT_TRUE(testsupport::focusWindow(window_));
  EXPECT_EQ(frameOf(cover.note(), cover).y, 24);
  EXPECT_EQ(frameOf(cover.note(), cover).height, 34);
  // For a centred note, twice its left edge plus its width equals the cover's 600; the tolerance
  // of 1 allows for an odd remainder.
  EXPECT_NEAR(frameOf(cover.note(), cover).x * 2 + cover.note().get_width(), 600, 1);
  testsupport::clickAt(window_, 300, 300);
  EXPECT_FALSE(pageClicked);
  cover.leave(Motion::animated);
  EXPECT_TRUE(cover.isLeaving());
  testsupport::clickAt(window_, 300, 300);
  EXPECT_TRUE(pageClicked);  // clicks pass through while the cover fades
  ASSERT_TRUE(testsupport::spinUntil([&] { return gone == 1; }));
  cover.leave(Motion::immediate);
  // Gives a second onGone time to arrive, so the count of 1 means something.
  testsupport::spinFor(50ms);
  EXPECT_EQ(gone, 1);
}

}  // namespace
}  // namespace velmora::window
