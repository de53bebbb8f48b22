/*
 * Connects the voice functions to a real fixture window and reads back its live regions. Priority
 * decides the region: text sent at 90 lands in the alert, the application's own sentences at 10 in
 * the status.
 */
#include <memory>

#include "shell/run/WindowVoice.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// The application's sentences reach the window's live regions; the command bar speaks through its
// own window and makes the Nest panels give way.
namespace velmora::run {
namespace {

class WindowVoiceTest : public window::testing::WindowFixture {};

// The count lives in the test because the window takes ownership of this object.
class CountingNests final : public window::NestSlot {
 public:
  explicit CountingNests(int& closes) : closes_(closes) {}
  void toggleSwitcher() override {}
  void closePanel() override { ++closes_; }

 private:
  int& closes_;
};

TEST_F(WindowVoiceTest, TheCommandBarSpeaksInItsWindowAndClosesTheNestPanels) {
  auto& window = open(window::WindowOpening::startPage());
  int closes = 0;
  window.browser().setNests(std::make_unique<CountingNests>(closes));
  commandbar::WindowCommandBar::Attachment attachment;
  speakThroughWindow(attachment, window.browser());

  attachment.announce("No results", 90);
  EXPECT_EQ(window.browser().announcer().alert().get_text(), "No results");
  EXPECT_EQ(announced.back(), (std::pair<std::string, int>{"No results", 90}));
  attachment.closePanels();
  EXPECT_EQ(closes, 1);
}

// The lambda captures front by reference, so the voice asks for the window at each sentence. After
// front becomes null the status keeps the earlier text, which shows that the second sentence went
// nowhere.
TEST_F(WindowVoiceTest, DownloadsAreSpokenQuietlyInTheFrontWindowOrNowhere) {
  auto& window = open(window::WindowOpening::startPage());
  window::BrowserViewController* front = &window.browser();
  const auto voice = frontWindowVoice([&] { return front; });

  voice("Downloading report.pdf");
  EXPECT_EQ(window.browser().announcer().status().get_text(), "Downloading report.pdf");
  EXPECT_EQ(window.browser().announcer().alert().get_text(), "");

  front = nullptr;
  voice("Downloaded report.pdf");
  EXPECT_EQ(window.browser().announcer().status().get_text(), "Downloading report.pdf");
}

}  // namespace
}  // namespace velmora::run
