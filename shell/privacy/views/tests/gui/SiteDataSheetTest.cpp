#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/pages/tests/sitedata/SiteDataPagesTest.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/privacy/tests/SiteDataFakes.hpp"
#include "shell/privacy/views/SiteDataSheet.hpp"
#include "shell/privacy/views/SiteDataSiteRowView.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/TestFolders.hpp"
#include "tests/support/WindowPicture.hpp"

namespace velmora::pages::testing {
namespace {

using ::testing::ElementsAre;
using Host = testsupport::TestServer::Host;

const LoginGroup shared = LoginGroup::shared();
const LoginGroup work = LoginGroup::separate(*Uuid::parse("6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8"));

// The site data sheet over a stand-in settings window, its model over the engine's real login
// groups: Home on the shared logins, Work on a separate group. Keys and clicks go through the X server.
class SiteDataSheetTest : public SiteDataPagesTest {
 protected:
  void SetUp() override {
    SiteDataPagesTest::SetUp();
    nests.nests = {privacy::testing::nestOn("Home", shared), privacy::testing::nestOn("Work", work)};
    model = std::make_unique<privacy::SiteData>(*stores, nests, clock);
  }

  void TearDown() override {
    sheet.reset();
    if (parent) parent->destroy();
    model.reset();
  }

  // Opens the sheet as the Privacy pane does, and waits for its list.
  void openSheet() {
    parent = std::make_unique<Gtk::Window>();
    parent->set_default_size(700, 600);
    parent->present();
    ASSERT_TRUE(testsupport::focusWindow(*parent));
    sheet = std::make_unique<privacy::SiteDataSheet>(*model, kit::Shape::rounded,
                                                     [this](const std::string& text, int priority) {
                                                       announced.push_back(text);
                                                       priorities.push_back(priority);
                                                     });
    sheet->onClose = [this] { ++closes; };
    sheet->show(*parent);
    ASSERT_TRUE(testsupport::focusWindow(sheet->window()));
    sheet->content().focusField();
    base::spawn(model->loadList());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !view().rows().empty(); }, 20s));
    settle();
  }

  privacy::SiteDataSheetView& view() { return sheet->content(); }
  void settle() { testsupport::spinFor(std::chrono::milliseconds(150)); }
  void type(const std::string& text) {
    for (const char c : text) testsupport::typeKey(gdk_unicode_to_keyval(static_cast<guint32>(c)));
  }

  // The rows as the table shows them: "# heading" for a group's heading, "group site" for a site.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const auto& row : view().rows()) {
      if (row.kind == privacy::SiteDataSheetRow::Kind::heading) out.push_back("# " + row.text);
      if (row.isSite()) out.push_back((row.group.isShared() ? "shared " : "work ") + row.site.site);
    }
    return out;
  }

  // The made row widget of the site in the group.
  privacy::SiteDataSiteRowView* rowOf(const LoginGroup& group, const std::string& site) {
    for (std::size_t i = 0; i < view().rows().size(); ++i) {
      const auto& row = view().rows()[i];
      if (row.isSite() && row.group == group && row.site.site == site) {
        return dynamic_cast<privacy::SiteDataSiteRowView*>(view().table().rowWidget(i));
      }
    }
    return nullptr;
  }

  std::optional<std::string> chosen() {
    const auto at = view().selection();
    if (!at) return std::nullopt;
    const auto& row = view().rows()[*at];
    return (row.group.isShared() ? "shared " : "work ") + row.site.site;
  }

  privacy::testing::FakeSiteDataNests nests;
  base::SystemClock clock;
  std::unique_ptr<privacy::SiteData> model;
  std::unique_ptr<Gtk::Window> parent;
  std::unique_ptr<privacy::SiteDataSheet> sheet;
  std::vector<std::string> announced;
  std::vector<int> priorities;
  int closes = 0;
};

TEST_F(SiteDataSheetTest, ListsSitesUnderTheirGroupsNarrowsAndRemovesOneSiteInOneNest) {
  visit(shared, Host::Loopback);
  visit(work, Host::Loopback);
  visit(work, Host::Localhost);
  openSheet();
  EXPECT_THAT(shown(), ElementsAre("# Shared: Home", "shared 127.0.0.1", "# Work", "work 127.0.0.1", "work localhost"));
  EXPECT_FALSE(view().emptyLabel().get_visible());
  EXPECT_TRUE(view().removeAllButton().get_sensitive());
  EXPECT_TRUE(testsupport::saveWindowPicture(sheet->window(), testsupport::picturePath("site-data-sheet.png")));

  // Typing narrows the list; Escape empties the search and every site shows again.
  type("localh");
  ASSERT_TRUE(testsupport::spinUntil([&] { return shown().size() == 2; }));
  EXPECT_THAT(shown(), ElementsAre("# Work", "work localhost"));
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return shown().size() == 5; }));
  EXPECT_EQ(view().field().get_text(), "");
  EXPECT_EQ(closes, 0);

  // Arrows choose among the sites and say which one; a click chooses the one clicked.
  testsupport::typeKey(GDK_KEY_Down);
  EXPECT_EQ(chosen(), "shared 127.0.0.1");
  testsupport::typeKey(GDK_KEY_Up);
  EXPECT_EQ(chosen(), "shared 127.0.0.1");
  ASSERT_FALSE(announced.empty());
  EXPECT_THAT(announced.back(), ::testing::StartsWith("127.0.0.1, "));
  EXPECT_THAT(priorities, ::testing::Each(90));
  auto* row = rowOf(work, "127.0.0.1");
  ASSERT_NE(row, nullptr);
  testsupport::clickAt(*row, 60, 20);
  ASSERT_TRUE(testsupport::spinUntil([&] { return chosen() == "work 127.0.0.1"; }));
  EXPECT_TRUE(row->isChosen());

  // Ctrl+Backspace removes the chosen site from Work only; the choice moves to the next site.
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_BackSpace});
  ASSERT_TRUE(testsupport::spinUntil([&] { return shown().size() == 4; }, 20s));
  EXPECT_THAT(shown(), ElementsAre("# Shared: Home", "shared 127.0.0.1", "# Work", "work localhost"));
  EXPECT_EQ(chosen(), "work localhost");
  EXPECT_EQ(foundBy(work, Host::Loopback), "- / null");
  EXPECT_EQ(foundBy(shared, Host::Loopback), "login=ann / kept");
  EXPECT_EQ(foundBy(work, Host::Localhost), "login=ann / kept");

  // Return closes the sheet, once.
  testsupport::typeKey(GDK_KEY_Return);
  ASSERT_TRUE(testsupport::spinUntil([&] { return closes == 1; }));
  EXPECT_FALSE(sheet->isShown());
  sheet->finish();
  EXPECT_EQ(closes, 1);
}

// Assistive technologies meet the sheet's parts in the order the eye reads them: the title, its line,
// the search field, then the table (or the text shown instead of it), Remove all and Done.
TEST_F(SiteDataSheetTest, AssistiveTechnologiesReadTheTitleFirstAndTheButtonsLast) {
  visit(shared, Host::Loopback);
  openSheet();
  std::vector<std::string> order;
  for (Gtk::Widget* child = view().get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    const auto* label = dynamic_cast<const Gtk::Label*>(child);
    if (child == &view().emptyLabel()) {
      order.emplace_back("empty");
    } else if (label != nullptr && label->get_text().raw() == view().words().title) {
      order.emplace_back("title");
    } else if (label != nullptr && label->get_text().raw() == view().words().line) {
      order.emplace_back("line");
    } else if (view().field().is_ancestor(*child)) {
      order.emplace_back("search");
    } else if (child == &view().table()) {
      order.emplace_back("table");
    } else if (child == &view().removeAllButton()) {
      order.emplace_back("remove all");
    } else if (child == &view().doneButton()) {
      order.emplace_back("done");
    }
  }
  EXPECT_THAT(order, ElementsAre("title", "line", "search", "table", "empty", "remove all", "done"));
}

TEST_F(SiteDataSheetTest, RemoveButtonAndRemoveAllWithItsConfirmation) {
  visit(shared, Host::Loopback);
  visit(work, Host::Loopback);
  visit(work, Host::Localhost);
  openSheet();

  // A row's Remove button removes that site in its group; the next site is chosen in its place.
  auto* row = rowOf(shared, "127.0.0.1");
  ASSERT_NE(row, nullptr);
  const auto& button = row->frames().button;
  testsupport::clickAt(row->removeButton(), button.width / 2, button.height / 2);
  ASSERT_TRUE(testsupport::spinUntil([&] { return shown().size() == 3; }, 20s));
  EXPECT_THAT(shown(), ElementsAre("# Work", "work 127.0.0.1", "work localhost"));
  EXPECT_EQ(chosen(), "work 127.0.0.1");

  // "Remove all…" asks first; Cancel keeps everything and gives the keyboard back to the field.
  testsupport::clickAt(view().removeAllButton(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return view().confirmation() != nullptr; }));
  auto* confirmation = view().confirmation();
  ASSERT_EQ(confirmation->buttons().size(), 2u);
  EXPECT_EQ(confirmation->buttons()[0]->get_label(), "Remove all data");
  ASSERT_TRUE(testsupport::focusWindow(confirmation->window()));
  testsupport::clickAt(*confirmation->buttons()[1], 5, 5);
  ASSERT_TRUE(testsupport::spinUntil([&] { return view().confirmation() == nullptr; }));
  settle();
  EXPECT_EQ(shown().size(), 3u);
  EXPECT_EQ(sheet->window().get_focus(), &view().field());

  // Confirmed: every group's data goes, and the sheet says no site keeps data.
  testsupport::clickAt(view().removeAllButton(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return view().confirmation() != nullptr; }));
  confirmation = view().confirmation();
  ASSERT_TRUE(testsupport::focusWindow(confirmation->window()));
  testsupport::clickAt(*confirmation->buttons()[0], 5, 5);
  ASSERT_TRUE(testsupport::spinUntil([&] { return view().emptyLabel().get_visible(); }, 20s));
  EXPECT_TRUE(view().rows().empty());
  EXPECT_EQ(view().emptyLabel().get_text().raw(), view().words().empty);
  EXPECT_FALSE(view().removeAllButton().get_sensitive());
  // Pages of the site are signed out in every Nest. (Checked last: a visit leaves data of its own.)
  EXPECT_EQ(foundBy(shared, Host::Loopback), "- / null");
  EXPECT_EQ(foundBy(work, Host::Loopback), "- / null");
  EXPECT_EQ(foundBy(work, Host::Localhost), "- / null");
}

TEST_F(SiteDataSheetTest, EscapeEmptiesTheSearchFirstThenEndsTheSheetOnce) {
  visit(shared, Host::Loopback);
  openSheet();
  type("nothing");
  ASSERT_TRUE(testsupport::spinUntil([&] { return view().emptyLabel().get_visible(); }));
  // Sites keep data, none matches: the core's words with the query.
  EXPECT_THAT(std::string(view().emptyLabel().get_text()), ::testing::HasSubstr("nothing"));
  EXPECT_NE(view().emptyLabel().get_text().raw(), view().words().empty);
  EXPECT_TRUE(view().removeAllButton().get_sensitive());
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !view().rows().empty(); }));
  EXPECT_EQ(closes, 0);
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return closes == 1; }));
  EXPECT_FALSE(sheet->window().get_visible());
}

}  // namespace
}  // namespace velmora::pages::testing
