#pragma once

#include <giomm/actionmap.h>
#include <giomm/simpleaction.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/nests/NestDeletion.hpp"
#include "shell/nests/NestWindow.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/nests/SwitcherRows.hpp"
#include "shell/nests/views/NestPanelHost.hpp"
#include "shell/nests/views/NestSettingsPanel.hpp"
#include "shell/requests/AlertSheet.hpp"

namespace velmora::nests {

// Which Nest panel opens: a new Nest's, or the shown Nest's settings.
enum class NestPanelKind { newNest, settings };

// A browser window's side of Nests: switching the shown Nest (also by Alt+1…9 and Alt+Page Up/Down),
// remembering it, the switcher and the two Nest panels with the work their buttons start, the two
// delete questions, and what the Nest list asks of every window. The window controller owns one and
// hands it what it needs of the rest of the window through `Hooks`.
class NestsInWindow final : public NestWindow {
 public:
  // What the window does for its Nests. Every hook is required: the constructor refuses Hooks with
  // one unset.
  struct Hooks {
    // Puts the active tab's page on screen, and gives it the keyboard.
    std::function<void()> showActivePage;
    std::function<void()> focusPage;
    // Closes the memory and downloads panels and the command bar before a Nest panel opens.
    std::function<void()> closeOtherPanels;
    // The sidebar's Nest header while the sidebar shows, else none.
    std::function<Gtk::Widget*()> nestHeader;
    // Scrolls the sidebar's list so that its Nest header shows whole, before a panel opens under it.
    std::function<void()> revealNestHeader;
    // The header's open look while the switcher shows.
    std::function<void(bool)> setHeaderOpen;
    // The models of every open window (this one included), in the application's order.
    std::function<std::vector<const browser::BrowserModel*>()> windowModels;
    // A tab's bytes in this window's last memory sample; none without a sample or an entry for it.
    std::function<std::optional<std::uint64_t>(browser::TabId)> tabBytes;
    // The history recorder forgets a tab the window closed (the tabs of a deleted Nest).
    std::function<void(browser::TabId)> forgetClosedTab;
  };

  NestsInWindow(browser::BrowserModel& model, Nests& nests, NestPanelHost& panels, Gtk::Window& window,
                kit::Shape shape, Hooks hooks);
  ~NestsInWindow();

  const browser::BrowserModel& model() const override { return model_; }
  base::Task<void> reloadNestTabs(std::string nestID) override;
  void nestDeleted(const std::string& deleted, const std::string& next) override;

  void switchToNest(const std::string& id);
  std::map<std::string, std::string> nestFigures() const;
  // The Nest header's press: opens the switcher, or closes it when it shows.
  void toggleSwitcher();
  void pickNest(const SwitcherChoice& choice);
  void showNestPanel(NestPanelKind kind);
  void confirmDeleteNestData(const std::string& id);
  void confirmDeleteNest(const std::string& id);

  // The window's Nest actions: "show-nest" (1 to 9), "show-next-nest", "show-previous-nest",
  // "new-nest" and "edit-nests", enabled as the Nest list allows.
  void installActions(Gio::ActionMap& actions);
  // Scrolls a list so that a widget inside it shows whole (the Nest header under which panels open).
  static void scrollIntoView(Gtk::ScrolledWindow& scroller, Gtk::Widget& widget);

  // For tests: the delete question on show; none without one.
  requests::AlertSheet* question() const { return question_ && question_->isShown() ? question_.get() : nullptr; }

  // The delete question's answer arrives here (for tests: what the sheet's first button does).
  void deleteNestConfirmed(const std::string& id);
  void deleteNestDataConfirmed(const std::string& id);

 private:
  void show(std::unique_ptr<NestPanelView> panel);
  // The model's part of a reload, owned by the window: it finishes `done` however it ends.
  base::Task<void> reloadInWindow(std::string nestID, base::Completion done);
  bool keepsOpen(double x, double y) const;
  std::size_t tabsInEveryWindow(const std::string& id) const;
  void ask(const Question& question, std::function<void()> confirmed);
  void updateActions();

  browser::BrowserModel& model_;
  Nests& nests_;
  NestPanelHost& panels_;
  Gtk::Window& window_;
  kit::Shape shape_;
  Hooks hooks_;
  Glib::RefPtr<Gio::SimpleAction> showNest_, nextNest_, previousNest_, newNest_, editNests_;
  std::optional<base::Tracker> remembering_;
  std::optional<base::Tracker> enabling_;
  std::unique_ptr<requests::AlertSheet> question_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::nests
