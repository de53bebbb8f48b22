#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/pages/WebViewFactory.hpp"
#include "shell/pages/WebViewRef.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TestServer.hpp"

namespace velmora::pages::testing {

using namespace std::chrono_literals;

// What a web view reported of its loads, read from its own signals.
class LoadRecorder {
 public:
  explicit LoadRecorder(WebKitWebView* view);
  ~LoadRecorder();
  LoadRecorder(const LoadRecorder&) = delete;
  LoadRecorder& operator=(const LoadRecorder&) = delete;

  int finished = 0;
  std::vector<std::string> failures;  // "domain code"

 private:
  WebKitWebView* view_;
  std::vector<gulong> handlers_;
};

// A window holding one web view at a fixed size.
class PageWindow {
 public:
  explicit PageWindow(const WebViewRef& view, int width = 640, int height = 480);
  ~PageWindow();
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;
  GtkWindow* window() const { return window_; }

 private:
  GtkWindow* window_;
};

// Loads the address and waits until the load finished; answers whether it did in time.
[[nodiscard]] bool loadAndWait(WebKitWebView* view, const std::string& uri, LoadRecorder& recorder);
// Runs a script in the page's own world; answers its result as text ("" on failure).
std::string evaluate(WebKitWebView* view, const std::string& script);

// GTK on the test display, an in-memory factory and a local server for every test.
class PagesGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()) << "no display"; }
  void SetUp() override;

  testsupport::TestServer server{testsupport::TestServer::Tls::On};
  std::unique_ptr<WebViewFactory> factory;
};

}  // namespace velmora::pages::testing
