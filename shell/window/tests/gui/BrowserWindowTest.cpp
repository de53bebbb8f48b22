#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/text.h>
#include <gtkmm/textview.h>

#include <memory>
#include <vector>

#include "shell/window/BrowserWindow.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::window {
namespace {

class BrowserWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }
};

TEST_F(BrowserWindowTest, OpensAtItsSizeAndKeepsItsMinimum) {
  BrowserWindow window;
  Gtk::Box content;
  window.setContent(content);
  int width = 0;
  int height = 0;
  window.get_default_size(width, height);
  EXPECT_EQ(width, 1440);
  EXPECT_EQ(height, 900);
  EXPECT_EQ(window.get_title(), "Velmora");
  window.set_default_size(300, 200);
  window.present();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.get_mapped() && window.get_width() > 0; }));
  EXPECT_GE(window.get_width(), 800);
  EXPECT_GE(window.get_height(), 500);
  window.applyTitle("Example page");
  EXPECT_EQ(window.get_title(), "Example page");
}

// The tab and Nest chords reach the window's actions before a focused widget can take them; other
// keys, and chords whose action is off, go to the widget as usual.
TEST_F(BrowserWindowTest, TabAndNestChordsReachTheWindowWhileAWidgetHasFocus) {
  BrowserWindow window;
  Gtk::Box content(Gtk::Orientation::VERTICAL);
  // A text view takes Tab and Ctrl+Tab for itself when nothing comes first.
  Gtk::TextView text;
  text.set_accepts_tab(true);
  content.append(text);
  window.setContent(content);
  std::vector<std::string> ran;
  window.add_action("show-next-tab", [&] { ran.push_back("next"); });
  window.add_action("show-previous-tab", [&] { ran.push_back("previous"); });
  window.add_action_with_parameter("show-nest", Glib::VARIANT_TYPE_INT32, [&](const Glib::VariantBase& value) {
    ran.push_back("nest " + std::to_string(Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(value).get()));
  });
  auto nextNest = window.add_action("show-next-nest", [&] { ran.push_back("next nest"); });
  nextNest->set_enabled(false);
  window.present();
  ASSERT_TRUE(testsupport::focusWindow(window));
  text.grab_focus();
  ASSERT_TRUE(testsupport::spinUntil([&] { return text.has_focus(); }));

  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Tab});
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_Tab});
  testsupport::typeChord({GDK_KEY_Alt_L, GDK_KEY_3});
  testsupport::typeChord({GDK_KEY_Alt_L, GDK_KEY_Page_Down});  // disabled: not routed
  testsupport::typeChord({GDK_KEY_Tab});
  ASSERT_TRUE(testsupport::spinUntil([&] { return ran.size() >= 3; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"next", "previous", "nest 3"}));
  EXPECT_TRUE(text.has_focus());
  EXPECT_EQ(text.get_buffer()->get_text(), "\t");  // the plain Tab reached the text view
}

}  // namespace
}  // namespace velmora::window
