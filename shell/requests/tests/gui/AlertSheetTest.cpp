/*
 * Drives real alert windows through GTK and checks what they show and how they end. A sheet is
 * shown either over a parent window, which then counts as having a sheet, or alone. Its answer
 * reaches a callback as the index of the button, or as nothing when Escape or a close ended it.
 * The tests press buttons and keys by activating widgets or emitting signals, and turn the main
 * loop only where GTK acts later.
 */
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "shell/requests/AlertSheet.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::requests {
namespace {

class AlertSheetTest : public ::testing::Test {
 protected:
  // Runs once before the tests of the suite, since each of them makes windows and so needs GTK
  // started on a display.
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()) << "no display"; }

  static AlertSheet::Texts texts() {
    return {"Stop 2 downloads and quit?",
            "Velmora can't finish them once it quits.",
            {"Stop and quit", "Keep downloading"}};
  }
};

// Collects the text of each label below the widget, parents before their children and siblings in
// order; the widget itself is not looked at. It goes all the way down because the test does not
// depend on how the sheet nests its boxes.
std::vector<std::string> labelsUnder(Gtk::Widget& widget) {
  std::vector<std::string> found;
  for (auto* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    if (auto* label = dynamic_cast<Gtk::Label*>(child)) found.push_back(label->get_text());
    for (auto& text : labelsUnder(*child)) found.push_back(text);
  }
  return found;
}

bool holds(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

TEST_F(AlertSheetTest, ShowsItsTextsOverTheWindowWithTheFirstButtonAsDefaultWhileItHoldsTheWindow) {
  Gtk::Window parent;
  parent.present();
  AlertSheet sheet(texts());
  sheet.show(parent, [](std::optional<std::size_t>) {});
  EXPECT_TRUE(testsupport::spinUntil([&] { return sheet.window().get_visible(); }));
  EXPECT_EQ(sheet.window().get_transient_for(), &parent);
  EXPECT_TRUE(sheet.window().get_modal());
  EXPECT_TRUE(WindowSheets::of(parent).hasSheet());
  const auto shown = labelsUnder(sheet.window());
  EXPECT_TRUE(holds(shown, "Stop 2 downloads and quit?"));
  EXPECT_TRUE(holds(shown, "Velmora can't finish them once it quits."));
  // A fatal check, because the lines below index both buttons.
  ASSERT_EQ(sheet.buttons().size(), 2u);
  EXPECT_EQ(sheet.buttons()[0]->get_label(), "Stop and quit");
  EXPECT_EQ(sheet.buttons()[1]->get_label(), "Keep downloading");
  EXPECT_EQ(sheet.window().get_default_widget(), sheet.buttons()[0]);
  // Activating a GTK button shows it pressed for a moment before it clicks, so the loop has to
  // turn until the sheet is down.
  sheet.buttons()[1]->activate();
  EXPECT_TRUE(testsupport::spinUntil([&] { return !sheet.isShown(); }));
  // Once the sheet is no longer shown its hold on the parent must be gone too, or other sheets
  // would go on waiting.
  EXPECT_FALSE(WindowSheets::of(parent).hasSheet());
}

// A key press handed to the window's own key controllers, as GTK would hand it on.
void pressKey(Gtk::Window& window, guint keyval) {
  // The returned list is ours to release, as is each item taken from it, hence the unref in every
  // round and the one after the loop.
  GListModel* controllers = gtk_widget_observe_controllers(GTK_WIDGET(window.gobj()));
  for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
    auto* controller = static_cast<GObject*>(g_list_model_get_item(controllers, i));
    if (GTK_IS_EVENT_CONTROLLER_KEY(controller)) {
      // The signal is emitted directly, with no GDK event behind it: a handler that reads the key
      // from its arguments works, while one that asks the controller for its current event finds
      // none.
      gboolean handled = FALSE;
      g_signal_emit_by_name(controller, "key-pressed", keyval, 0U, static_cast<GdkModifierType>(0), &handled);
    }
    g_object_unref(controller);
  }
  g_object_unref(controllers);
}

TEST_F(AlertSheetTest, EachWayOfEndingGivesItsAnswerOnceWithOrWithoutAWindow) {
  enum class Way { first, second, escape, closeRequest, otherKey };
  struct Case {
    Way way;
    // Shown without a parent window, through `showAlone`.
    bool alone;
    // The button answered; none for Escape or a close. Not ended at all: `ends` false.
    std::optional<std::size_t> button;
    bool ends;
  };
  // Both ways of showing are spread over the endings rather than each ending being tried with
  // both.
  const Case cases[] = {
      {Way::first, false, 0, true},
      {Way::second, true, 1, true},
      {Way::escape, false, std::nullopt, true},
      {Way::closeRequest, true, std::nullopt, true},
      {Way::otherKey, false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.way));
    Gtk::Window parent;
    parent.present();
    AlertSheet sheet(texts());
    std::vector<std::optional<std::size_t>> endings;
    auto record = [&](std::optional<std::size_t> button) {
      // The order matters to whoever handles the answer: it may open another window at once, and
      // the alert must not still be on screen.
      EXPECT_FALSE(sheet.window().get_visible()) << "the alert is hidden before its answer is handled";
      endings.push_back(button);
    };
    if (c.alone) {
      sheet.showAlone(record);
      EXPECT_EQ(sheet.window().get_transient_for(), nullptr);
      // A sheet shown alone must leave the record of every window untouched, even with a browser
      // window open beside it.
      EXPECT_FALSE(WindowSheets::of(parent).hasSheet());
    } else {
      sheet.show(parent, record);
    }
    switch (c.way) {
      case Way::first:
        // Emitting the signal runs its handlers before returning, so the endings can be checked
        // right after the switch with no turn of the main loop.
        g_signal_emit_by_name(sheet.buttons()[0]->gobj(), "clicked");
        break;
      case Way::second:
        g_signal_emit_by_name(sheet.buttons()[1]->gobj(), "clicked");
        break;
      case Way::escape:
        pressKey(sheet.window(), GDK_KEY_Escape);
        break;
      case Way::closeRequest:
        sheet.window().close();
        break;
      case Way::otherKey:
        pressKey(sheet.window(), GDK_KEY_a);
        break;
    }
    if (c.ends) {
      EXPECT_EQ(endings, std::vector<std::optional<std::size_t>>{c.button});
    } else {
      // A key that means nothing to the alert neither answers nor hides it.
      EXPECT_TRUE(endings.empty());
      EXPECT_TRUE(sheet.isShown());
    }
    // Nothing answers twice, and a withdrawal after an answer tells no one.
    sheet.withdraw();
    // For the four real endings the count was already 1 and the withdrawal adds nothing. For the
    // other key the sheet was still up, so the withdrawal itself makes the one call.
    EXPECT_EQ(endings.size(), 1u);
  }
}

}  // namespace
}  // namespace velmora::requests
