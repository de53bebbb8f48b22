#include <memory>
#include <string>
#include <vector>

#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/ModelPageReports.hpp"
#include "shell/pages/PageObserver.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

// An address on a port the engine refuses, in a tab's real web view reporting to its model: the
// engine puts an empty page in its place, which must not become a page the tab can go back to.
namespace velmora::pages::testing {
namespace {

namespace vi = velmora_interface;

class RefusedPortTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    page = std::make_shared<WebPage>(factory->makeWebView(LoginGroup::shared()));
    window = std::make_unique<PageWindow>(page->view());
    tab = model.makeTab();
    model.appendTab("A", tab);
    model.setActiveTab(tab->id);
    tab->setNavigator(page);
    PageCallbacks callbacks;
    reportToModel(callbacks, model, tab->id);
    // Every address the tab gives its address field, as each report leaves it.
    callbacks.onChange = [this, report = callbacks.onChange](const browser::PageState& state) {
      report(state);
      shown.push_back(tab->addressString().value_or(""));
    };
    callbacks.onLoadEnd = [this](LoadEnd) { ++ends; };
    observer = std::make_unique<PageObserver>(page->view(), std::move(callbacks));
    page->afterAsk = [this](AskedLoad asked, WebKitBackForwardListItem* entry) { observer->loadAsked(asked, entry); };
  }
  void TearDown() override {
    page->afterAsk = nullptr;
    observer.reset();
    window.reset();
  }
  void openAndWait(const std::string& address) {
    const int before = ends;
    page->open(*browser::Url::parse(address));
    ASSERT_TRUE(testsupport::spinUntil([&] { return ends > before; }, 20s)) << address;
    testsupport::spinFor(200ms);
  }

  browser::BrowserModel model{std::make_shared<browser::TabCounters>(), "A"};
  browser::TabRef tab;
  std::shared_ptr<WebPage> page;
  std::unique_ptr<PageWindow> window;
  std::unique_ptr<PageObserver> observer;
  int ends = 0;
  std::vector<std::string> shown;
};

const std::string kRefused = "http://127.0.0.1:1/";

// A new tab (typed, or handed over) on a refused port shows its error page with no way back.
TEST_F(RefusedPortTest, AFirstLoadOnARefusedPortLeavesNoBackEntry) {
  openAndWait(kRefused);
  ASSERT_TRUE(tab->error.peek().has_value());
  EXPECT_EQ(tab->error.peek()->page.kind, vi::ErrorKind::failed);
  EXPECT_FALSE(tab->page.peek().hasCommittedPage);
  EXPECT_FALSE(model.canGoBack());
  EXPECT_EQ(tab->addressString(), std::optional<std::string>(kRefused));
  EXPECT_EQ(model.pageURL(tab->id), browser::Url::parse(kRefused));
}

// While the engine puts its empty page in place of the refused address, the tab never reports that
// page, nor the page before, as its address: only the address asked for, then its error page's.
TEST_F(RefusedPortTest, TheAddressFieldShowsOnlyTheRefusedAddressOnTheWay) {
  server.page("/a", "<title>a</title>");
  for (const bool afterAPage : {false, true}) {
    SCOPED_TRACE(afterAPage ? "after a page" : "first load");
    if (afterAPage) openAndWait(server.url("/a"));
    shown.clear();
    openAndWait(kRefused);
    ASSERT_TRUE(tab->error.peek().has_value());
    ASSERT_FALSE(shown.empty());
    for (const std::string& address : shown) EXPECT_EQ(address, kRefused) << ::testing::PrintToString(shown);
  }
}

// After a page, Back from the refused port's error page shows that page again.
TEST_F(RefusedPortTest, BackFromARefusedPortShowsThePageBefore) {
  server.page("/a", "<title>a</title>");
  openAndWait(server.url("/a"));
  ASSERT_FALSE(tab->error.peek().has_value());
  openAndWait(kRefused);
  ASSERT_TRUE(tab->error.peek().has_value());
  ASSERT_TRUE(model.canGoBack());
  EXPECT_FALSE(model.goBack());
  const auto backAtA = [&] {
    const browser::PageState& state = tab->page.peek();
    return !tab->error.peek() && state.url == browser::Url::parse(server.url("/a")) && !state.isProvisional &&
           state.title == std::optional<std::string>("a");
  };
  ASSERT_TRUE(testsupport::spinUntil(backAtA, 20s)) << tab->addressString().value_or("none");
  testsupport::spinFor(200ms);
  EXPECT_TRUE(backAtA());
}

// Forward again from that page comes back to the refused address and its error page, not to the
// empty page the engine keeps in the history in its place.
TEST_F(RefusedPortTest, ForwardToARefusedPortShowsItsErrorPageAgain) {
  server.page("/a", "<title>a</title>");
  openAndWait(server.url("/a"));
  openAndWait(kRefused);
  const auto onA = [&] { return !tab->error.peek() && tab->page.peek().url == browser::Url::parse(server.url("/a")); };
  EXPECT_FALSE(model.goBack());
  ASSERT_TRUE(testsupport::spinUntil(onA, 20s));
  ASSERT_TRUE(tab->page.peek().canGoForward);

  const int before = ends;
  model.goForward();
  ASSERT_TRUE(testsupport::spinUntil([&] { return ends > before; }, 20s));
  testsupport::spinFor(200ms);
  ASSERT_TRUE(tab->error.peek().has_value()) << tab->addressString().value_or("none");
  EXPECT_EQ(tab->error.peek()->page.kind, vi::ErrorKind::failed);
  EXPECT_EQ(tab->addressString(), std::optional<std::string>(kRefused));
  EXPECT_EQ(model.pageURL(tab->id), browser::Url::parse(kRefused));
  ASSERT_TRUE(model.canGoBack());
  EXPECT_FALSE(model.goBack());
  EXPECT_TRUE(testsupport::spinUntil(onA, 20s)) << tab->addressString().value_or("none");
}

// A page that puts an empty page in its own place refused nothing: that empty page shows as itself.
TEST_F(RefusedPortTest, APageThatReplacesItselfWithAnEmptyPageIsNoRefusal) {
  server.page("/a", "<title>a</title>");
  openAndWait(server.url("/a"));
  const int before = ends;
  evaluate(page->view().get(), "location.replace('about:blank'); 'ok'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return ends > before; }, 20s));
  testsupport::spinFor(200ms);
  EXPECT_FALSE(tab->error.peek().has_value());
  EXPECT_EQ(tab->addressString(), std::optional<std::string>("about:blank"));
}

}  // namespace
}  // namespace velmora::pages::testing
