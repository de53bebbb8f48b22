/*
 * Checks what a page reports when pointer clicks land on its links. The test sets up the server's
 * pages, calls observe, loads the page to its end and then clicks elements by id. The outcome of a
 * click is read from the reports object, while the server's hit count and the view's address show
 * that the tab itself stayed where it was.
 */
#include <gdk/gdkkeysyms.h>
#include <gtkmm/widget.h>
#include <webkit/webkit.h>

#include <string>

#include "shell/pages/tests/gui/ObserverFixture.hpp"
#include "tests/support/RealInput.hpp"

// Clicks through the X server: the page sees the user's own gesture with its modifier keys.
namespace velmora::pages::testing {
namespace {

class PageInputTest : public PageObserverTest {
 protected:
  // Clicks the element through the X server, with the modifier keys held.
  void clickWithPointer(const std::string& id, std::initializer_list<unsigned> modifiers) {
    // Aims 3 pixels right of and below the element's top left corner, in the page's coordinates: a
    // corner at 8,10 gives "11,13", which is split at the comma below.
    const std::string at =
        evaluate(view.get(), "(() => { const r = document.getElementById('" + id +
                                 "').getBoundingClientRect(); return (r.left + 3) + ',' + (r.top + 3); })()");
    Gtk::Widget* widget = Glib::wrap(view.widget());
    auto* root = dynamic_cast<Gtk::Window*>(widget->get_root());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(testsupport::focusWindow(*root)) << "the page's window never took the keyboard";
    testsupport::moveTo(*widget, std::stod(at.substr(0, at.find(','))), std::stod(at.substr(at.find(',') + 1)));
    for (unsigned key : modifiers) testsupport::holdKey(key);
    testsupport::pressButton();
    testsupport::releaseButton();
    // The keys go up after the button, so the press and the release both happen with the modifiers
    // held.
    for (unsigned key : modifiers) testsupport::letGoOfKey(key);
  }
};

TEST_F(PageInputTest, ControlClickOpensATabBehindAndAnAttachmentDownloads) {
  server.page("/links", R"(<title>links</title><a id="next" href="/next">next</a><a id="file" href="/file">file</a>)");
  server.page("/next", "<title>next</title>");
  server.attachment("/file", "report.txt", "plain words", "text/plain");
  observe();
  loadAndWaitForEnd(server.url("/links"));

  clickWithPointer("next", {GDK_KEY_Control_L});
  ASSERT_TRUE(testsupport::spinUntil([&] { return !reports.openedLinks.empty(); }));
  EXPECT_EQ(reports.openedLinks.front(), std::make_pair(server.url("/next"), OpenBehind::yes));
  // A load started by mistake would need a moment to reach the server, so the pause comes before
  // the check for zero hits.
  testsupport::spinFor(200ms);
  EXPECT_EQ(server.hits("/next"), 0);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view.get())), server.url("/links"));

  clickWithPointer("file", {});
  ASSERT_TRUE(testsupport::spinUntil([&] { return !reports.downloads.empty(); }));
  EXPECT_EQ(reports.downloads.front(), server.url("/file"));
  EXPECT_EQ(reports.downloadReports, 1);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view.get())), server.url("/links"));
}

}  // namespace
}  // namespace velmora::pages::testing
