#include <fmt/format.h>
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/privacy/views/SiteDataSheetView.hpp"
#include "shell/window/LiveAnnouncer.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"

namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

using AssembledSettingsTest = AssembledApp;

// Each setting the whole run follows, changed as the settings window changes it, reaches the part
// that acts on it at once. (Content blocking stays off under a test host and is not followed there.)
TEST_F(AssembledSettingsTest, EverySettingTheRunFollowsIsActedOnAtOnce) {
  settings::Settings& values = run().settings;

  // The theme reaches the appearance the windows show.
  for (const auto& [theme, appearance] : {std::pair{settings::Theme::dark, kit::Appearance::dark},
                                          std::pair{settings::Theme::light, kit::Appearance::light},
                                          std::pair{settings::Theme::dark, kit::Appearance::dark}}) {
    values.theme.set(theme);
    EXPECT_TRUE(testsupport::spinUntil([&] { return run().appearance->chosen() == appearance; }));
  }
  values.theme.set(settings::Theme::system);
  EXPECT_TRUE(testsupport::spinUntil([&] { return !run().appearance->chosen().has_value(); }));

  values.allowWebInspector.set(true);
  EXPECT_TRUE(testsupport::spinUntil([&] { return run().services->views().pagesInspectable(); }));
  values.allowWebInspector.set(false);
  EXPECT_TRUE(testsupport::spinUntil([&] { return !run().services->views().pagesInspectable(); }));

  values.whenVelmoraOpens.set(settings::WhenVelmoraOpens::newWindow);
  EXPECT_TRUE(testsupport::spinUntil([&] { return run().sessions->keeping() == sessions::SessionKeeping::newWindow; }));
  values.whenVelmoraOpens.set(settings::WhenVelmoraOpens::lastTabs);
  EXPECT_TRUE(testsupport::spinUntil([&] { return run().sessions->keeping() == sessions::SessionKeeping::lastTabs; }));

  log_.clear();
  values.keepHistory.set(velmora_interface::KeepHistory::day);
  EXPECT_TRUE(testsupport::spinUntil([&] {
    for (const auto& message : log_.messages("history"))
      if (message.starts_with("history: pruned")) return true;
    return false;
  })) << "a shorter history period pruned nothing";

  run().setSamplerVisible(false);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !run().sampler()->isReading(); }, 20s));
  const std::size_t samples = run().samplesTaken();
  // On by default; whichever way another test of the same process left it, it changes.
  values.budgetNotice.set(!values.budgetNotice.peek());
  EXPECT_TRUE(testsupport::spinUntil([&] { return run().samplesTaken() > samples; }, 20s));
}

// A page that sets no background of its own shows on white in the dark appearance too, as in every
// browser: the window's dark ground never becomes the page's base, which would leave its black text
// on a dark ground.
TEST_F(AssembledSettingsTest, APageWithoutABackgroundShowsOnWhiteInTheDarkAppearance) {
  run().settings.theme.set(settings::Theme::dark);
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().appearance->applied() == kit::Appearance::dark; }));
  server_.page("/plain", "<title>plain</title><h1>A heading</h1><p>text</p>");
  window::BrowserWindowController& window = *front();
  load(window, server_.url("/plain"));
  Gtk::Widget* view = nullptr;
  ASSERT_TRUE(testsupport::spinUntil([&] {
    view = findWidget(window.window(), [](Gtk::Widget& widget) {
      return std::string_view(G_OBJECT_TYPE_NAME(widget.gobj())) == "WebKitWebView" && widget.get_mapped();
    });
    return view != nullptr && view->get_height() > 200;
  }));
  // A point of the page's body well below its two lines of text.
  const int x = view->get_width() / 2;
  const int y = view->get_height() - 60;
  std::optional<std::array<std::uint8_t, 4>> seen;
  const auto white = [&] {
    seen = testsupport::drawnPixel(*view, x, y);
    return seen && (*seen)[0] >= 250 && (*seen)[1] >= 250 && (*seen)[2] >= 250;
  };
  EXPECT_TRUE(testsupport::spinUntil(white))
      << "the page's body shows "
      << (seen ? fmt::format("#{:02X}{:02X}{:02X}", (*seen)[0], (*seen)[1], (*seen)[2]) : std::string("nothing"));
  run().settings.theme.set(settings::Theme::system);
}

// The site data sheet, opened from Settings ▸ Privacy as the user opens it, speaks through the
// settings window: the site the arrow keys choose, and the site chosen after a removal.
TEST_F(AssembledSettingsTest, TheSiteDataSheetSpeaksTheChosenSiteThroughTheSettingsWindow) {
  // Two sites keep a cookie in the shared logins.
  server_.handle("/cookie", [](const testsupport::Request&) {
    testsupport::Response answer;
    answer.body = "<title>cookie</title>";
    answer.headers.emplace_back("Set-Cookie", "kept=1; Path=/; Max-Age=3600");
    return answer;
  });
  window::BrowserWindowController& window = *front();
  load(window, server_.url("/cookie"));
  load(window, server_.url("/cookie", testsupport::TestServer::Host::Localhost));

  run().settings.settingsPane.set(settings::Pane::privacy);
  application_->activate_action("show-settings");
  Gtk::Window* settingsWindow = nullptr;
  ASSERT_TRUE(testsupport::spinUntil([&] { return (settingsWindow = shownWindowNamed("settings")) != nullptr; }));
  ASSERT_TRUE(testsupport::focusWindow(*settingsWindow));
  Gtk::Widget* manage = nullptr;
  ASSERT_TRUE(testsupport::spinUntil([&] {
    manage = findNamed(*settingsWindow, "settings.manageSiteData");
    return manage != nullptr && manage->get_mapped() && manage->get_sensitive();
  }));
  testsupport::clickAt(*manage, 10, 10);

  Gtk::Window* sheetWindow = nullptr;
  ASSERT_TRUE(testsupport::spinUntil([&] { return (sheetWindow = shownWindowNamed("siteData")) != nullptr; }));
  auto* sheet = dynamic_cast<privacy::SiteDataSheetView*>(findNamed(*sheetWindow, "siteData.content"));
  ASSERT_NE(sheet, nullptr);
  const auto siteRows = [&] {
    std::size_t count = 0;
    for (const auto& row : sheet->rows()) count += row.kind == privacy::SiteDataSheetRow::Kind::site ? 1 : 0;
    return count;
  };
  ASSERT_TRUE(testsupport::spinUntil([&] { return siteRows() == 2; }, 20s)) << "the two sites are not listed";
  auto* voice = dynamic_cast<window::LiveAnnouncer*>(
      findWidget(*settingsWindow, [](Gtk::Widget& widget) { return dynamic_cast<window::LiveAnnouncer*>(&widget); }));
  ASSERT_NE(voice, nullptr);
  const auto spoken = [&](std::size_t row) {
    return sheet->rows()[row].site.site + ", " + sheet->rows()[row].site.spoken;
  };
  // At high priority: in the voice's alert region.
  const auto says = [&](const std::string& text) { return voice->alert().get_text().raw() == text; };

  ASSERT_TRUE(testsupport::focusWindow(*sheetWindow));
  sheet->focusField();
  testsupport::typeKey(GDK_KEY_Down);
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet->selection().has_value(); }));
  const std::size_t first = *sheet->selection();
  EXPECT_TRUE(testsupport::spinUntil([&] { return says(spoken(first)); })) << voice->alert().get_text();

  // Ctrl+Backspace removes the chosen site; the one that takes its place is spoken.
  const std::string removed = sheet->rows()[first].site.site;
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_BackSpace});
  ASSERT_TRUE(testsupport::spinUntil([&] { return siteRows() == 1; }, 20s)) << "the site was not removed";
  ASSERT_TRUE(testsupport::spinUntil([&] { return sheet->selection().has_value(); }));
  EXPECT_NE(sheet->rows()[*sheet->selection()].site.site, removed);
  EXPECT_TRUE(testsupport::spinUntil([&] { return says(spoken(*sheet->selection())); })) << voice->alert().get_text();
}

// Ctrl+Shift+I and Ctrl+Shift+D open the toolkit's own inspector, or its question, in any window of
// a program where the desktop leaves those keys on; the settings and Connections windows open
// neither.
TEST_F(AssembledSettingsTest, TheToolkitInspectorKeysOpenNothingInTheSettingsAndConnectionsWindows) {
  ASSERT_NE(front(), nullptr);
  for (const auto& [action, name] : {std::pair{"show-settings", "settings"}, {"show-connections", "connections"}}) {
    SCOPED_TRACE(name);
    application_->activate_action(action);
    Gtk::Window* shown = nullptr;
    ASSERT_TRUE(testsupport::spinUntil([&] { return (shown = shownWindowNamed(name)) != nullptr; }));
    ASSERT_TRUE(testsupport::focusWindow(*shown));
    const std::vector<Gtk::Window*> before = Gtk::Window::list_toplevels();
    for (const unsigned key : {GDK_KEY_i, GDK_KEY_d}) {
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, key});
      testsupport::spinFor(300ms);
      for (Gtk::Window* window : Gtk::Window::list_toplevels())
        EXPECT_TRUE(std::ranges::find(before, window) != before.end())
            << "the key " << gdk_keyval_name(key) << " opened \"" << window->get_title() << "\"";
    }
    shown->close();
  }
}

}  // namespace
}  // namespace velmora::app::testing
