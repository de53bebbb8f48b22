#include <webkit/webkit.h>

#include <fstream>
#include <sstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/browser/Tab.hpp"
#include "shell/memory/offers/MediaQuestion.hpp"
#include "shell/memory/offers/OfferCandidates.hpp"
#include "shell/memory/offers/tests/FakeOfferWindow.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

// A few seconds of silent WebM video (VP8), made with the GStreamer that the web engine plays with.
std::string silentVideo() {
  base::testing::TemporaryFolder folder;
  const std::string file = (folder / "silent.webm").string();
  const std::string location = "location=" + file;
  const char* argv[] = {"gst-launch-1.0",
                        "-q",
                        "videotestsrc",
                        "num-buffers=40",
                        "!",
                        "video/x-raw,width=64,height=48,framerate=10/1",
                        "!",
                        "vp8enc",
                        "!",
                        "webmmux",
                        "!",
                        "filesink",
                        location.c_str(),
                        nullptr};
  gint status = -1;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                    &status, &error)) {
    ADD_FAILURE() << "gst-launch-1.0: " << error->message;
    g_error_free(error);
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A background tab of a window, its page a real web view, asked as the rest offers ask every
// sample: what it captures or sounds at once, then its media elements in a script world of ours.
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
    auto front = offerWindow.f.addLoaded("A", "https://front.example/");
    offerWindow.f.model.setActiveTab(front->id);
    tab = offerWindow.f.addLoaded("A", "https://back.example/");
    tab->setNavigator(page);
    server.page("/", "<title>start</title><p>media");
  }
  void TearDown() override {
    // A page stuck in a loop would keep its web process busy past the test.
    webkit_web_view_terminate_web_process(page->view().get());
  }

  void load(const std::string& path) {
    LoadRecorder loads(page->view().get());
    ASSERT_TRUE(loadAndWait(page->view().get(), server.url(path), loads));
  }
  browser::CaptureState camera() const { return page->media().value_or(browser::PageMedia{}).camera; }
  // Whether the background tab counts as in use, and how long the answer took.
  bool inUse(std::chrono::milliseconds* took = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    const auto candidates = memory::gatheredCandidates({&offerWindow});
    if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(candidates.size(), 2u);
    return candidates.size() == 2 && candidates[1].isInUse;
  }
  // A page that answers after the question's time limit counts as in use, as the program errs on
  // that side; a busy machine's page may answer late a few times before it answers in time.
  [[nodiscard]] bool becomesUnused() {
    return testsupport::spinUntil([&] { return !inUse(); });
  }

  std::shared_ptr<WebPage> page;
  std::unique_ptr<PageWindow> window;
  memory::FakeOfferWindow offerWindow;
  browser::TabRef tab;
};

TEST_F(PageMediaStateTest, APageCapturingTheCameraIsInUseUntilItStops) {
  load("/");
  ASSERT_EQ(page->media(), browser::PageMedia{});
  EXPECT_TRUE(becomesUnused());

  evaluate(
      page->view().get(),
      "navigator.mediaDevices.getUserMedia({video: true})"
      ".then(s => { window.stream = s; document.title = 'capturing'; }, e => document.title = 'refused ' + e.name);"
      "'asked'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return camera() != browser::CaptureState::none; }, 20s))
      << webkit_web_view_get_title(page->view().get());
  EXPECT_EQ(memory::pageUseAtOnce(*tab), memory::PageUse::inUse);

  // Muted capture still counts.
  webkit_web_view_set_camera_capture_state(page->view().get(), WEBKIT_MEDIA_CAPTURE_STATE_MUTED);
  ASSERT_TRUE(testsupport::spinUntil([&] { return camera() == browser::CaptureState::muted; }));
  EXPECT_TRUE(inUse());

  evaluate(page->view().get(), "window.stream.getTracks().forEach(t => t.stop()); 'stopped'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return camera() == browser::CaptureState::none; }));
  EXPECT_TRUE(becomesUnused());
}

TEST_F(PageMediaStateTest, APagePlayingSoundIsInUse) {
  load("/");
  evaluate(page->view().get(),
           "window.context = new AudioContext(); const tone = context.createOscillator();"
           "tone.connect(context.destination); tone.start(); context.resume(); 'playing'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return page->media().value_or(browser::PageMedia{}).playsAudio; }, 20s))
      << evaluate(page->view().get(), "context.state");
  EXPECT_TRUE(inUse());
}

TEST_F(PageMediaStateTest, AMutedVideoPlayingIsInUseAndAPausedOneIsNot) {
  const std::string video = silentVideo();
  ASSERT_FALSE(video.empty());
  server.respond("/silent.webm", testsupport::Response{200, "video/webm", video, {}, {}});
  server.page("/video", "<title>video</title><video src='/silent.webm' muted loop autoplay></video>");
  load("/video");
  const std::string plays =
      "(() => { const v = document.querySelector('video');"
      " return String(!v.paused && !v.ended && v.readyState > 2); })()";
  ASSERT_TRUE(testsupport::spinUntil([&] { return evaluate(page->view().get(), plays) == "true"; }, 20s))
      << evaluate(page->view().get(), "String(document.querySelector('video').error?.code)");
  // The engine hears nothing: only the page's media elements can tell.
  ASSERT_FALSE(page->media().value_or(browser::PageMedia{}).playsAudio);
  EXPECT_TRUE(inUse());

  evaluate(page->view().get(), "document.querySelector('video').pause(); 'paused'");
  ASSERT_EQ(evaluate(page->view().get(), plays), "false");
  EXPECT_TRUE(becomesUnused());

  // A page cannot pass its playing video off as paused: the question runs apart from its scripts.
  // The video plays again once its time moves on a few times: its time stood still while it was paused.
  evaluate(page->view().get(),
           "Object.defineProperty(HTMLMediaElement.prototype, 'paused', {get() { return true; }});"
           "window.ticks = 0; document.querySelector('video').addEventListener('timeupdate', () => ++ticks);"
           "document.querySelector('video').play(); 'lying'");
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return evaluate(page->view().get(), "String(ticks >= 3)") == "true"; }, 20s));
  EXPECT_TRUE(inUse());
}

TEST_F(PageMediaStateTest, APageThatDoesNotAnswerInTimeIsInUse) {
  load("/");
  // The page's only thread stays busy: no script of any world runs until it stops. It asks the server
  // for /busy, waiting for the answer, on its way into the loop, so the question cannot come first.
  server.respond("/busy", testsupport::Response{200, "text/plain", "busy", {}, {}});
  evaluate(page->view().get(),
           "setTimeout(() => { const ask = new XMLHttpRequest(); ask.open('GET', '/busy', false); ask.send();"
           " const end = Date.now() + 20000; while (Date.now() < end) {} }, 0); 'scheduled'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.hits("/busy") == 1; }));
  std::chrono::milliseconds took{};
  EXPECT_TRUE(inUse(&took));
  // The sample is held up by the time limit, not by the page.
  EXPECT_GE(took, memory::mediaLimit);
  EXPECT_LT(took, 5s);
}

}  // namespace
}  // namespace velmora::pages::testing
