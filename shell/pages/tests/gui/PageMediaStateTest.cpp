#include <webkit/webkit.h>

#include "shell/browser/Tab.hpp"
#include "shell/memory/windows/OfferCandidates.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

// A background tab's page tells the rest offers whether it is in use through the real web view.
class PageMediaStateTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    webkit_settings_set_enable_mock_capture_devices(factory->settings(), TRUE);
    page = std::make_shared<WebPage>(factory->makeWebView(LoginGroup::shared()));
    window = std::make_unique<PageWindow>(page->view());
    // The test plays the user who lets the page use the camera.
    g_signal_connect(page->view().get(), "permission-request",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer) -> gboolean {
                       webkit_permission_request_allow(request);
                       return TRUE;
                     }),
                     nullptr);
    tab.setNavigator(page);
    server.page("/", "<title>start</title><p>media");
    LoadRecorder loads(page->view().get());
    ASSERT_TRUE(loadAndWait(page->view().get(), server.url("/"), loads));
  }
  browser::CaptureState camera() const { return page->media().value_or(browser::PageMedia{}).camera; }

  std::shared_ptr<WebPage> page;
  std::unique_ptr<PageWindow> window;
  browser::TabCounters counters;
  browser::Tab tab{counters, "A"};
};

TEST_F(PageMediaStateTest, APageCapturingTheCameraIsInUseUntilItStops) {
  ASSERT_EQ(page->media(), browser::PageMedia{});
  EXPECT_FALSE(memory::pageInUse(tab));

  evaluate(
      page->view().get(),
      "navigator.mediaDevices.getUserMedia({video: true})"
      ".then(s => { window.stream = s; document.title = 'capturing'; }, e => document.title = 'refused ' + e.name);"
      "'asked'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return camera() != browser::CaptureState::none; }, 20s))
      << webkit_web_view_get_title(page->view().get());
  EXPECT_TRUE(memory::pageInUse(tab));

  // Muted capture still counts.
  webkit_web_view_set_camera_capture_state(page->view().get(), WEBKIT_MEDIA_CAPTURE_STATE_MUTED);
  ASSERT_TRUE(testsupport::spinUntil([&] { return camera() == browser::CaptureState::muted; }, 10s));
  EXPECT_TRUE(memory::pageInUse(tab));

  evaluate(page->view().get(), "window.stream.getTracks().forEach(t => t.stop()); 'stopped'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return camera() == browser::CaptureState::none; }, 10s));
  EXPECT_FALSE(memory::pageInUse(tab));
}

TEST_F(PageMediaStateTest, APagePlayingSoundIsInUse) {
  evaluate(page->view().get(),
           "window.context = new AudioContext(); const tone = context.createOscillator();"
           "tone.connect(context.destination); tone.start(); context.resume(); 'playing'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return page->media().value_or(browser::PageMedia{}).playsAudio; }, 20s))
      << evaluate(page->view().get(), "context.state");
  EXPECT_TRUE(memory::pageInUse(tab));
}

}  // namespace
}  // namespace velmora::pages::testing
