#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>

#include <functional>
#include <vector>

#include "shell/base/Log.hpp"
#include "shell/window/IsolatedTitle.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// Pages that use their dialogs against the user: a flood of alerts, a dialog that comes back with
// every reload, a text too long for any screen, and a blank window speaking for the page that
// opened it. The user can always answer, block or leave.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

void eachDescendant(Gtk::Widget& widget, const std::function<void(Gtk::Widget&)>& visit) {
  for (Gtk::Widget* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    visit(*child);
    eachDescendant(*child, visit);
  }
}

template <class W>
std::vector<W*> descendantsOf(Gtk::Widget& widget) {
  std::vector<W*> found;
  eachDescendant(widget, [&found](Gtk::Widget& each) {
    if (auto* typed = dynamic_cast<W*>(&each)) found.push_back(typed);
  });
  return found;
}

class PageDialogTrapsTest : public WindowFixture {
 protected:
  BrowserWindowController& openPage(const std::string& path) {
    return open(WindowOpening::addresses({*browser::Url::parse(server_.url(path))}));
  }
  // Waits for a sheet whose dialog is not `other`.
  requests::PageDialogSheet* nextSheet(BrowserWindowController& window,
                                       const std::shared_ptr<browser::PageDialog>& other = nullptr) {
    if (!testsupport::spinUntil(
            [&] {
              auto* sheet = window.browser().sheets().dialogSheet();
              return sheet != nullptr && sheet->dialog() != other;
            },
            20s))
      ADD_FAILURE() << "no new dialog sheet showed";
    auto* sheet = window.browser().sheets().dialogSheet();
    return sheet != nullptr && sheet->dialog() != other ? sheet : nullptr;
  }
  // Answers the page's first sheet, which offers no block, then ticks the block on the second and
  // answers it.
  void blockFromTheSecond(BrowserWindowController& window) {
    auto* first = nextSheet(window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->blockBox(), nullptr);
    const auto firstDialog = first->dialog();
    first->end(requests::SheetEnding::firstButton);
    auto* second = nextSheet(window, firstDialog);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->blockBox(), nullptr);
    second->blockBox()->set_active(true);
    second->end(requests::SheetEnding::firstButton);
  }
};

TEST_F(PageDialogTrapsTest, BlockingAFloodOfAlertsLetsThePageGoOn) {
  log::LogRecorder recorder;
  server_.page("/flood",
               "<title>flood</title><script>onload = () => setTimeout(() => {"
               "for (let i = 0; i < 300; i++) alert('x'); document.title = 'done'; }, 0);</script>");
  auto& window = openPage("/flood");
  ASSERT_NO_FATAL_FAILURE(blockFromTheSecond(window));

  // The other 298 are answered at once and the page finishes its script.
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return window.window().get_title().raw() == window::isolatedTitle("done"); }, 30s))
      << window.window().get_title();
  EXPECT_EQ(window.browser().sheets().dialogSheet(), nullptr);
  const auto lines = recorder.messages("pages");
  EXPECT_EQ(std::ranges::count_if(lines,
                                  [](const std::string& line) {
                                    return line.starts_with("Alert cancelled by at once, the page's dialogs blocked");
                                  }),
            298);
}

TEST_F(PageDialogTrapsTest, AQuestionTooLongForTheScreenFitsItsSheet) {
  server_.page("/long",
               "<title>long</title><script>onload = () => setTimeout(() => {"
               "document.title = String(confirm('W'.repeat(200000))); }, 0);</script>");
  auto& window = openPage("/long");
  auto* sheet = nextSheet(window);
  ASSERT_NE(sheet, nullptr);
  Gtk::Window& shown = sheet->window();
  ASSERT_TRUE(testsupport::spinUntil([&] { return shown.get_width() > 0 && shown.get_height() > 0; }));
  testsupport::spinFor(100ms);
  EXPECT_LE(shown.get_width(), 640);
  EXPECT_LE(shown.get_height(), 720);
  // Both buttons lie inside the sheet, where the user can reach them.
  const auto buttons = descendantsOf<Gtk::Button>(shown);
  ASSERT_GE(buttons.size(), 2U);
  for (Gtk::Button* button : buttons) {
    if (dynamic_cast<Gtk::CheckButton*>(button) != nullptr || !button->is_drawable()) continue;
    double x = -1;
    double y = -1;
    ASSERT_TRUE(button->translate_coordinates(shown, 0, 0, x, y));
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + button->get_width(), shown.get_width()) << button->get_label();
    EXPECT_LE(y + button->get_height(), shown.get_height()) << button->get_label();
  }
  sheet->end(requests::SheetEnding::firstButton);
  EXPECT_TRUE(
      testsupport::spinUntil([&] { return window.window().get_title().raw() == window::isolatedTitle("true"); }));
}

TEST_F(PageDialogTrapsTest, APageThatReloadsAfterItsAlertIsOfferedTheBlockFromTheSecond) {
  server_.page("/trap",
               "<title>trap</title><script>onload = () => setTimeout(() => {"
               "alert('x'); location.reload(); }, 0);</script>");
  auto& window = openPage("/trap");
  // The reloaded page's alert is its second in a row: the block is offered.
  ASSERT_NO_FATAL_FAILURE(blockFromTheSecond(window));
  // The block holds across the page's next reloads: no sheet comes back.
  testsupport::spinFor(1500ms);
  EXPECT_EQ(window.browser().sheets().dialogSheet(), nullptr);
}

}  // namespace
}  // namespace velmora::window::testing
