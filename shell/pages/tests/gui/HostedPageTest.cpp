#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include "shell/pages/WebPage.hpp"
#include "shell/pages/hosting/WebPageHosting.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

// A page hosted as a window hosts it, inside a box of a window of its own.
class HostedPageTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    hosting = std::make_unique<WebPageHosting>(*factory);
    page = std::make_shared<WebPage>(factory->makeWebView(LoginGroup::shared()));
    PageCallbacks callbacks;
    callbacks.onFullScreen = [this](bool full) { fullScreen.push_back(full); };
    hosted = hosting->adopt(page, std::move(callbacks), browser::FormResubmission::asks, browser::PageMadeFor::tab);
    ASSERT_NE(hosted, nullptr);
    box.append(hosted->widget());
    window.set_default_size(640, 480);
    window.set_child(box);
    window.present();
    ASSERT_TRUE(testsupport::spinUntil([&] { return hosted->widget().get_width() > 0; }));
  }
  void TearDown() override { window.destroy(); }

  WebKitWebView* view() const { return page->view().get(); }

  std::unique_ptr<WebPageHosting> hosting;
  std::shared_ptr<WebPage> page;
  std::unique_ptr<pages::HostedPage> hosted;
  std::vector<bool> fullScreen;
  Gtk::Box box;
  Gtk::Window window;
};

TEST_F(HostedPageTest, APageDroppedInElementFullScreenLeavesItFirst) {
  server.page("/", "<title>video</title><div id=player style='width:200px;height:100px;background:#333'></div>");
  LoadRecorder recorder(view());
  ASSERT_TRUE(loadAndWait(view(), server.url("/"), recorder));
  // A script the browser runs counts as the user's gesture, which element full screen needs.
  evaluate(view(), "document.getElementById('player').requestFullscreen(); 'asked'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !fullScreen.empty() && fullScreen.back(); }));
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return evaluate(view(), "String(!!document.fullscreenElement)") == "true"; }));

  hosted->stopForRemoval();
  EXPECT_EQ(hosted->widget().get_parent(), nullptr);
  EXPECT_TRUE(testsupport::spinUntil([&] { return fullScreen.back() == false; }));
  EXPECT_TRUE(
      testsupport::spinUntil([&] { return evaluate(view(), "String(!!document.fullscreenElement)") == "false"; }));

  // The engine still reaches for a view that was in element full screen after the view is gone (a
  // crash inside the engine, seconds later, in whatever test this process runs next), so the view
  // stays for the rest of the process.
  static std::vector<std::shared_ptr<WebPage>> keptForTheEngine;
  keptForTheEngine.push_back(page);
}

TEST_F(HostedPageTest, APageDroppedOutsideFullScreenIsOnlyStopped) {
  server.page("/", "<title>plain</title>");
  LoadRecorder recorder(view());
  ASSERT_TRUE(loadAndWait(view(), server.url("/"), recorder));
  hosted->stopForRemoval();
  EXPECT_EQ(hosted->widget().get_parent(), nullptr);
  EXPECT_TRUE(fullScreen.empty());
}

}  // namespace
}  // namespace velmora::pages::testing
