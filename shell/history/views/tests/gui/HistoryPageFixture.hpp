#pragma once

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/widgetpaintable.h>
#include <gtkmm/window.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/history/HistoryModel.hpp"
#include "shell/history/views/HistoryView.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/TestFolders.hpp"
#include "tests/support/WindowPicture.hpp"

// The history page in a window of its own over the encrypted store on disk, the model's clock fixed
// at noon today (local time) so that visits an hour or a day back fall where the test means them.
namespace velmora::history::testing {

class HistoryPageFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }

  void SetUp() override {
    now_ = calendar_.startOfDay(std::chrono::system_clock::now()) + std::chrono::hours(12);
    StorageOpeningPlan plan{StorageLocation::file, now_, dateFromMilliseconds(0), dateFromMilliseconds(0),
                            folder_.path().string()};
    storage_ = StorageOpening::open(plan, std::make_shared<velmora::testing::FakeKeyring>());
    base::runUntilDone(storage_->loginGroupIds());
    ASSERT_TRUE(storage_->isOpen());
    edits_ = std::make_unique<HistoryEdits>(*storage_, clock_);
  }

  void TearDown() override {
    if (window_) {
      window_->unset_child();
      window_->destroy();
    }
    view_.reset();
    model_.reset();
    edits_.reset();
    storage_.reset();
  }

  // A visit `back` before the model's present time.
  void visit(const std::string& url, const std::string& title, std::chrono::minutes back) {
    storage_->recordVisit(url, now_ - back, std::nullopt);
    storage_->setTitle(url, title);
  }

  // Makes the page, shows it in its window with the keyboard in its field, and waits for the first page.
  // `whenRead` runs in the same main-loop turn as the first page reaches the model, before the view
  // has followed it.
  void showPage(std::function<void()> whenRead = [] {}) {
    model_ = std::make_shared<HistoryModel>(
        *edits_, calendar_, [this] { return now_; }, [] { return KeepHistory::year; });
    view_ = std::make_unique<HistoryView>(model_, 1, kit::Shape::rounded);
    view_->onOpen = [this](const browser::Url& url, NewTab newTab) { opened.emplace_back(url.text(), newTab); };
    view_->onClear = [this] { ++clears; };
    view_->onAnnounce = [this](const std::string& text) { announced.push_back(text); };
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(800, 600);
    window_->set_child(*view_);
    window_->present();
    base::spawn(showThen(model_, std::move(whenRead)));
    ASSERT_TRUE(testsupport::focusWindow(*window_));
    view_->focusField();
    ASSERT_TRUE(testsupport::spinUntil([&] {
      return !model_->isLoading.peek() && (model_->line.peek().has_value() || !model_->rows.peek().empty());
    }));
    settle();
  }

  // Writes the window as it is drawn now to a PNG in the working folder, kept as a test artefact.
  void screenshot(const std::string& name) {
    EXPECT_TRUE(testsupport::saveWindowPicture(*window_, testsupport::picturePath(name)));
  }

  static base::Task<void> showThen(std::shared_ptr<HistoryModel> model, std::function<void()> then) {
    co_await model->show();
    then();
  }

  // Lets the view follow the model and draw.
  void settle() { testsupport::spinFor(std::chrono::milliseconds(100)); }

  void type(const std::string& text) {
    for (const char c : text) testsupport::typeKey(gdk_unicode_to_keyval(static_cast<guint32>(c)));
  }

  // The titles of the visit rows shown, in order.
  std::vector<std::string> shownTitles() const {
    std::vector<std::string> titles;
    for (const auto& row : view_->shownRows()) {
      if (const auto* entry = std::get_if<HistoryModel::EntryRow>(&row)) titles.push_back(entry->entry.title);
    }
    return titles;
  }

  std::vector<std::string> shownDays() const {
    std::vector<std::string> days;
    for (const auto& row : view_->shownRows()) {
      if (const auto* day = std::get_if<HistoryModel::DayRow>(&row)) days.push_back(day->name);
    }
    return days;
  }

  // Every stored address with a visit in the last year, read through the gateway page by page.
  std::set<std::string> storedUrls() {
    const auto starts = dayStarts(now_, now_ - std::chrono::hours(24 * 365), calendar_);
    std::set<std::string> urls;
    std::optional<StorageDate> from = starts.front();
    while (from) {
      auto page = base::runUntilDone(storage_->historyPage("", starts, *from, dateFromMilliseconds(0)));
      if (!page) break;
      for (const auto& day : page->days) {
        for (const auto& entry : day.entries) urls.insert(entry.url);
      }
      from = page->next;
    }
    return urls;
  }

  // The row widget of the visit with the title, once it is made.
  HistoryEntryRowView* rowOf(const std::string& title) {
    for (std::size_t i = 0; i < view_->shownRows().size(); ++i) {
      const auto* entry = std::get_if<HistoryModel::EntryRow>(&view_->shownRows()[i]);
      if (entry && entry->entry.title == title) {
        return dynamic_cast<HistoryEntryRowView*>(view_->table().rowWidget(i));
      }
    }
    return nullptr;
  }

  testsupport::TemporaryFolder folder_;
  HistoryCalendar calendar_ = HistoryCalendar::current();
  StorageDate now_;
  base::SystemClock clock_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<HistoryEdits> edits_;
  std::shared_ptr<HistoryModel> model_;
  std::unique_ptr<HistoryView> view_;
  std::unique_ptr<Gtk::Window> window_;
  std::vector<std::pair<std::string, NewTab>> opened;
  std::vector<std::string> announced;
  int clears = 0;
};

}  // namespace velmora::history::testing
