#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/commandbar/views/CommandBarHost.hpp"
#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/nests/views/NewNestPanel.hpp"
#include "shell/nests/window/WindowNests.hpp"
#include "shell/requests/FailureNotice.hpp"
#include "shell/sessions/attach/KeptFrame.hpp"
#include "shell/storage/tests/FullFileSystem.hpp"
#include "shell/updates/UpdatesRun.hpp"
#include "tests/support/RealInput.hpp"

// What the program tells about changes it cannot keep, and when: over an open panel, for settings
// the file refuses, and at quit.
namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

using AssembledSavingTest = AssembledApp;

std::string savingFileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shown top-level window with this title, such as an alert; none without one.
Gtk::Window* shownWindowTitled(const std::string& title) {
  for (Gtk::Window* window : Gtk::Window::list_toplevels())
    if (window->get_title().raw() == title && window->get_visible()) return window;
  return nullptr;
}

// The button of a window with this label; none without one.
Gtk::Button* buttonLabelled(Gtk::Window& window, const std::string& label) {
  return dynamic_cast<Gtk::Button*>(findWidget(window, [&](Gtk::Widget& widget) {
    auto* each = dynamic_cast<Gtk::Button*>(&widget);
    return each != nullptr && each->get_label().raw() == label;
  }));
}

bool logged(const log::LogRecorder& log, const std::string& part) {
  return std::ranges::any_of(log.messages("app"), [&](const std::string& line) { return line.contains(part); });
}

// Settings writes start failing (a full disk, for as long as the test) while the New Nest panel is
// typed into: the notice waits for the panel, so the typed name stays and the Return meant for the
// panel makes the Nest; the notice follows once the panel has closed.
TEST_F(AssembledSavingTest, ANoticeThatComesUnaskedWaitsForTheNewNestPanelAndLeavesItItsKeys) {
  window::BrowserWindowController& window = *front();
  auto* nests = nests::WindowNests::of(window.browser());
  ASSERT_NE(nests, nullptr);
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.window().activate_action("win.new-nest", Glib::VariantBase());
  nests::NewNestPanel* panel = nullptr;
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return (panel = dynamic_cast<nests::NewNestPanel*>(nests->panels().panel())) != nullptr; }));
  testsupport::typeKey(GDK_KEY_w);
  testsupport::typeKey(GDK_KEY_o);
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->nameField().entry().get_text() == "wo"; }));

  velmora::testing::FullFileSystem full;
  run().settings.searchEngine.set(settings::Settings::SearchEngine::duckDuckGo);
  testsupport::spinFor(300ms);
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "the notice took the panel's place";
  testsupport::typeKey(GDK_KEY_r);
  testsupport::typeKey(GDK_KEY_k);
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->nameField().entry().get_text() == "work"; }))
      << panel->nameField().entry().get_text();

  testsupport::typeKey(GDK_KEY_Return);
  EXPECT_TRUE(testsupport::spinUntil([&] {
    return std::ranges::any_of(run().nests->list(), [](const Nest& nest) { return nest.name == "work"; });
  })) << "Return did not reach the panel";
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }))
      << "the notice never came after the panel closed";
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window())->window().get_title(),
            "Velmora can't save your settings");
  requests::FailureNotice::shownOn(window.window())->withdraw();
}

// Writes start failing while an address is typed into the command bar: the notice waits for the
// bar, which stays open with every key typed, and comes once the bar has closed.
TEST_F(AssembledSavingTest, ANoticeThatComesUnaskedWaitsForTheCommandBarAndLeavesItItsKeys) {
  window::BrowserWindowController& window = *front();
  auto* bar = run().windows.face<commandbar::WindowCommandBar>(window);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.browser().openCommandBar(window::CommandBarPurpose::thisTab);
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar->isOpen(); }));
  const auto typed = [&] { return bar->host().view()->field().get_text().raw(); };
  testsupport::typeKey(GDK_KEY_w);
  testsupport::typeKey(GDK_KEY_o);
  ASSERT_TRUE(testsupport::spinUntil([&] { return typed() == "wo"; })) << typed();

  run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_FULL"));
  testsupport::spinFor(300ms);
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "the notice took the bar's place";
  ASSERT_TRUE(bar->isOpen()) << "the command bar closed under the notice";
  testsupport::typeKey(GDK_KEY_r);
  testsupport::typeKey(GDK_KEY_k);
  EXPECT_TRUE(testsupport::spinUntil([&] { return typed() == "work"; })) << typed();

  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !bar->isOpen(); }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }))
      << "the notice never came after the bar closed";
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window())->window().get_title(), "Velmora can't save your changes");
  requests::FailureNotice::shownOn(window.window())->withdraw();
}

// The text in the window's field that has the keyboard; none when no text field has it.
std::optional<std::string> typedText(Gtk::Window& window) {
  Gtk::Widget* focus = window.get_focus();
  if (focus == nullptr || !GTK_IS_EDITABLE(focus->gobj())) return std::nullopt;
  return std::string(gtk_editable_get_text(GTK_EDITABLE(focus->gobj())));
}

void typeWord(const std::string& word) {
  for (const char letter : word) testsupport::typeKey(gdk_unicode_to_keyval(static_cast<unsigned char>(letter)));
}

// Settings writes start failing (a full disk) while the find bar, and in a later failing period a
// folder's new name, are typed into: the notice waits for each field, which takes every key typed,
// its Return too; the notice follows once the keyboard has left the field.
TEST_F(AssembledSavingTest, ANoticeThatComesUnaskedWaitsForTheFieldBeingTypedInto) {
  window::BrowserWindowController& window = *front();
  server_.page("/words", "<title>words</title><p>work and more work</p>");
  load(window, server_.url("/words"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  const auto settingsNotice = [&] {
    requests::AlertSheet* notice = requests::FailureNotice::shownOn(window.window());
    return notice != nullptr && notice->window().get_title() == "Velmora can't save your settings";
  };
  {
    velmora::testing::FullFileSystem full;
    window.window().activate_action("win.find-in-page", Glib::VariantBase());
    ASSERT_TRUE(testsupport::spinUntil([&] { return typedText(window.window()).has_value(); }));
    typeWord("wo");
    ASSERT_TRUE(testsupport::spinUntil([&] { return typedText(window.window()) == "wo"; }));
    run().settings.searchEngine.set(settings::Settings::SearchEngine::duckDuckGo);
    testsupport::spinFor(300ms);
    EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "the notice took the find bar's keys";
    typeWord("rk");
    testsupport::typeKey(GDK_KEY_Return);
    EXPECT_TRUE(testsupport::spinUntil([&] { return typedText(window.window()) == "work"; }))
        << typedText(window.window()).value_or("(no field)");
    testsupport::spinFor(300ms);
    EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "Return in the find bar met the notice";
    testsupport::typeKey(GDK_KEY_Escape);
    ASSERT_TRUE(testsupport::spinUntil(settingsNotice)) << "the notice never came after the find bar closed";
    requests::FailureNotice::shownOn(window.window())->withdraw();
    ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) == nullptr; }));
  }
  // The file takes the next change: the failing period ends.
  run().settings.searchEngine.set(settings::Settings::SearchEngine::google);
  ASSERT_FALSE(run().settings.owesWrite());

  velmora::testing::FullFileSystem full;
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.window().activate_action("win.new-folder", Glib::VariantBase());
  ASSERT_TRUE(testsupport::spinUntil([&] { return typedText(window.window()).has_value(); }));
  typeWord("tr");
  run().settings.searchEngine.set(settings::Settings::SearchEngine::duckDuckGo);
  testsupport::spinFor(300ms);
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "the notice took the rename's keys";
  typeWord("ips");
  ASSERT_TRUE(testsupport::spinUntil([&] { return typedText(window.window()) == "trips"; }))
      << typedText(window.window()).value_or("(no field)");
  testsupport::typeKey(GDK_KEY_Return);
  EXPECT_TRUE(testsupport::spinUntil([&] {
    return std::ranges::any_of(window.model().folders(),
                               [](const browser::Folder& folder) { return folder.name == "trips"; });
  })) << "Return did not reach the rename";
  ASSERT_TRUE(testsupport::spinUntil(settingsNotice)) << "the notice never came after the rename ended";
  requests::FailureNotice::shownOn(window.window())->withdraw();
}

// A notice waiting on a window (its user typing a folder's name) that the user then closes is
// shown on the window that is left, rather than counted as told.
TEST_F(AssembledSavingTest, ANoticeWaitingOnAWindowThatClosesIsShownOnAnother) {
  window::BrowserWindowController& first = *front();
  application_->activate_action("new-window");
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().windows.inOpeningOrder().size() == 2; }));
  window::BrowserWindowController& second = *run().windows.inOpeningOrder().back();
  ASSERT_NE(&first, &second);
  ASSERT_TRUE(testsupport::focusWindow(second.window()));
  second.window().activate_action("win.new-folder", Glib::VariantBase());
  ASSERT_TRUE(testsupport::spinUntil([&] { return typedText(second.window()).has_value(); }));
  ASSERT_EQ(front(), &second);

  velmora::testing::FullFileSystem full;
  run().settings.searchEngine.set(settings::Settings::SearchEngine::duckDuckGo);
  testsupport::spinFor(300ms);
  EXPECT_EQ(requests::FailureNotice::shownOn(second.window()), nullptr);
  second.window().close();
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().windows.inOpeningOrder().size() == 1; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(first.window()) != nullptr; }))
      << "the notice went with its window";
  EXPECT_EQ(requests::FailureNotice::shownOn(first.window())->window().get_title(), "Velmora can't save your settings");
  requests::FailureNotice::shownOn(first.window())->withdraw();
}

// A notice that waited says what is true when it shows: nothing once the store or the settings
// file takes writes again, and the latest cause while the store still refuses.
TEST_F(AssembledSavingTest, ANoticeThatWaitedSaysWhatIsTrueWhenItShows) {
  window::BrowserWindowController& window = *front();
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  // The notice comes while a folder's new name is typed, and waits for the Return that ends it.
  const auto renameWhile = [&](const std::function<void()>& meanwhile) {
    window.window().activate_action("win.new-folder", Glib::VariantBase());
    ASSERT_TRUE(testsupport::spinUntil([&] { return typedText(window.window()).has_value(); }));
    meanwhile();
    testsupport::spinFor(100ms);
    EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr);
    testsupport::typeKey(GDK_KEY_Return);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !typedText(window.window()).has_value(); }));
  };

  // The store refused a write, then took one.
  renameWhile([&] {
    run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_FULL"));
    run().writeTrouble->succeeded();
  });
  testsupport::spinFor(300ms);
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "told of a full disk that had passed";

  // The settings file refused a change, then took the next one.
  renameWhile([&] {
    {
      velmora::testing::FullFileSystem full;
      run().settings.searchEngine.set(settings::Settings::SearchEngine::duckDuckGo);
    }
    run().settings.searchEngine.set(settings::Settings::SearchEngine::google);
    EXPECT_FALSE(run().settings.owesWrite());
  });
  testsupport::spinFor(300ms);
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "told of settings that are saved";

  // The store went on refusing, now for another cause: the notice says the latest. The disk refuses
  // the store's own writes meanwhile, so that none of them passes before the notice shows: on a
  // slow machine the session's next save could otherwise come first, and rightly leave nothing to
  // tell.
  requests::AlertSheet* notice = nullptr;
  {
    velmora::testing::FullFileSystem full;
    renameWhile([&] {
      run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_FULL"));
      run().pinnedTabs->saveFailed(StorageFailure::failed("SQLITE_IOERR"));
    });
    ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
    notice = requests::FailureNotice::shownOn(window.window());
  }
  EXPECT_THAT(labelTexts(notice->window()),
              ::testing::Contains(::testing::StartsWith("The disk couldn't be read or written.")));
  notice->withdraw();
}

// The program itself tells a damaged database: a store call through its own gateway that meets a
// damaged page brings the notice to the window once, however many calls meet it.
TEST_F(AssembledSavingTest, AStoreCallThatMeetsADamagedPageIsToldOnceOnTheWindow) {
  window::BrowserWindowController& window = *front();
  ASSERT_TRUE(run().storage->isOpen());
  int answered = 0;
  auto damagedCall = [&] {
    run().storage->submit<int>(
        StoragePriority::unspecified,
        [](core::Store&) -> StorageAnswer<int> { return std::unexpected(StorageFailure::failed("SQLITE_CORRUPT")); },
        [&](StorageAnswer<int>) { ++answered; });
  };
  damagedCall();
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window())->window().get_title(),
            "Part of Velmora's saved data is damaged");
  requests::FailureNotice::shownOn(window.window())->withdraw();
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) == nullptr; }));
  damagedCall();
  ASSERT_TRUE(testsupport::spinUntil([&] { return answered == 2; }));
  testsupport::spinFor(200ms);
  EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "told twice in one run";
}

// The settings file cannot grow (a full disk): a changed setting holds for the run, the user is told
// once for the whole period, and the next change the file takes writes the refused ones with it.
TEST_F(AssembledSavingTest, SettingsTheFileRefusesAreToldOnceAndWrittenWithTheNextChange) {
  window::BrowserWindowController& window = *front();
  const std::filesystem::path file = run().settings.file();
  {
    velmora::testing::FullFileSystem full;
    run().settings.searchEngine.set(settings::Settings::SearchEngine::duckDuckGo);
    ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
    requests::AlertSheet* notice = requests::FailureNotice::shownOn(window.window());
    EXPECT_EQ(notice->window().get_title(), "Velmora can't save your settings");
    notice->withdraw();
    ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) == nullptr; }));
    run().settings.sidebarHidden.set(true);
    testsupport::spinFor(200ms);
    EXPECT_EQ(requests::FailureNotice::shownOn(window.window()), nullptr) << "told twice in one period";
    EXPECT_EQ(run().settings.searchEngine.get(), settings::Settings::SearchEngine::duckDuckGo);
  }
  EXPECT_THAT(savingFileText(file), ::testing::Not(::testing::HasSubstr("searchEngine=duckduckgo")));
  run().settings.sidebarHidden.set(false);
  const std::string written = savingFileText(file);
  EXPECT_THAT(written, ::testing::HasSubstr("searchEngine=duckduckgo"));
  EXPECT_FALSE(run().settings.owesWrite());
}

// Quitting while changes are still refused after the quit's one more try asks first, on the front
// window: Escape keeps Velmora open and saving as before; "Quit anyway" quits without claiming that
// anything was written. The first quit is the updater's "Install and restart": kept open, Velmora
// no longer restarts at a later quit the user made for its own sake.
TEST_F(AssembledSavingTest, QuittingWithChangesStillRefusedAsksFirst) {
  velmora::testing::FullFileSystem full;
  window::BrowserWindowController& window = *front();
  run().settings.sidebarHidden.set(true);
  ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
  requests::FailureNotice::shownOn(window.window())->withdraw();

  run().updates->installAndQuit();
  EXPECT_TRUE(run().updates->installsAndRestarts());
  Gtk::Window* question = nullptr;
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return (question = shownWindowTitled("Velmora can't save your changes")) != nullptr;
  })) << "no question before quitting";
  EXPECT_EQ(question->get_transient_for(), &window.window());
  ASSERT_TRUE(testsupport::focusWindow(*question));
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return logged(log_, "quit: cancelled to keep Velmora open"); }));
  testsupport::spinFor(300ms);
  EXPECT_EQ(front(), &window) << "the window closed although Velmora stays open";
  EXPECT_FALSE(run().updates->installsAndRestarts()) << "a later quit would restart Velmora";

  // The next quit asks again; "Quit anyway" ends the run, and the log says what was lost.
  browser_->quit();
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return (question = shownWindowTitled("Velmora can't save your changes")) != nullptr; }));
  Gtk::Button* button = buttonLabelled(*question, "Quit anyway");
  ASSERT_NE(button, nullptr);
  button->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return logged(log_, "the store is closed"); }));
  EXPECT_TRUE(logged(log_, "quit: quitting anyway: the settings weren't saved"));
  EXPECT_FALSE(logged(log_, "the session is written")) << "the log claimed everything was saved";
  browser_.reset();
}

// The last window closed while changes are still refused: the window hides, the question comes on
// its own, and "Keep Velmora open" gives back the window the user had, not a program nobody can see
// or reach, nor a window read back from what the store last took.
TEST_F(AssembledSavingTest, KeepingVelmoraOpenAfterTheLastWindowClosedShowsItsWindowAgain) {
  Gtk::Window* question = nullptr;
  window::BrowserWindowController* closed = front();
  {
    velmora::testing::FullFileSystem full;
    window::BrowserWindowController& window = *closed;
    run().settings.sidebarHidden.set(true);
    ASSERT_TRUE(testsupport::spinUntil([&] { return requests::FailureNotice::shownOn(window.window()) != nullptr; }));
    requests::FailureNotice::shownOn(window.window())->withdraw();

    window.window().close();
    ASSERT_TRUE(testsupport::spinUntil([&] {
      return (question = shownWindowTitled("Velmora can't save your changes")) != nullptr;
    })) << "no question before quitting";
    EXPECT_FALSE(window.window().get_visible());
    // The session keeps the size it had.
    const sessions::WindowFrame frame = sessions::keptFrame(window.window());
    EXPECT_GT(frame.width, 0);
    EXPECT_GT(frame.height, 0);
    EXPECT_EQ(question->get_transient_for(), nullptr) << "the question stands on the hidden window";
  }
  // The disk's limit ends here only because it would keep the engine from starting a page at all.
  Gtk::Button* keep = buttonLabelled(*question, "Keep Velmora open");
  ASSERT_NE(keep, nullptr);
  keep->activate();
  ASSERT_TRUE(testsupport::spinUntil([&] { return logged(log_, "quit: cancelled to keep Velmora open"); }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return front() != nullptr && front()->window().get_visible(); }))
      << "Velmora stayed open without a window";
  EXPECT_EQ(front(), closed) << "another window came in place of the one the user had";
  EXPECT_EQ(run().windows.inOpeningOrder().size(), 1U);
}
}  // namespace
}  // namespace velmora::app::testing
