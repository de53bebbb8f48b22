/*
 * Carries a view's session state into a second, fresh view and checks that its history came along.
 * The state is taken after two loads, so it holds one entry to go back to. Bytes that are no such
 * state must be refused without starting a load.
 */
#include <webkit/webkit.h>

#include <string>

#include "shell/pages/PageSessionState.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

using PageSessionStateTest = PagesGuiTest;

TEST_F(PageSessionStateTest, AKeptStateBringsBackTheBackAndForwardList) {
  server.page("/one", "<title>one</title>");
  server.page("/two", "<title>two</title>");
  const WebViewRef first = factory->makeWebView(LoginGroup::shared());
  LoadRecorder firstLoads(first.get());
  ASSERT_TRUE(loadAndWait(first.get(), server.url("/one"), firstLoads));
  ASSERT_TRUE(loadAndWait(first.get(), server.url("/two"), firstLoads));
  auto state = sessionStateOf(first.get());
  ASSERT_TRUE(state);

  const WebViewRef second = factory->makeWebView(LoginGroup::shared());
  LoadRecorder secondLoads(second.get());
  ASSERT_TRUE(restoreSessionState(second.get(), *state));
  // No address is loaded by hand: restoring alone has to start this load.
  ASSERT_TRUE(testsupport::spinUntil([&] { return secondLoads.finished > 0; }));
  EXPECT_EQ(std::string(webkit_web_view_get_uri(second.get())), server.url("/two"));
  EXPECT_TRUE(webkit_web_view_can_go_back(second.get()));
  // The list is /one, /two with /two current, so there is a way back and none forward.
  EXPECT_FALSE(webkit_web_view_can_go_forward(second.get()));
}

TEST_F(PageSessionStateTest, BytesThisEngineCannotReadLeaveTheViewAlone) {
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  const std::vector<std::uint8_t> foreign{0x00, 0x01, 0x02, 0x03, 0xff, 0xfe};
  EXPECT_FALSE(restoreSessionState(view.get(), foreign));
  EXPECT_FALSE(restoreSessionState(view.get(), {}));
  // A null address shows that neither refused call began to load anything.
  EXPECT_EQ(webkit_web_view_get_uri(view.get()), nullptr);
  EXPECT_FALSE(webkit_web_view_can_go_back(view.get()));
}

}  // namespace
}  // namespace velmora::pages::testing
