/*
 * Connects one window's sidebar row, its floating downloads panel and the downloads list. A press
 * on the row or the "toggle-downloads" action goes through `toggle` to `open` or `close`. `open`
 * builds a fresh panel, hands it to `spot_` and starts `reload_`, which keeps the rows current;
 * `close` undoes this in reverse and returns the focus. The sidebar and the controller's panel
 * registry are told of both changes.
 */
#include "shell/downloads/window/WindowDownloads.hpp"

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/downloads/DownloadFiles.hpp"
#include "shell/platform/FileManager.hpp"

namespace velmora::downloads {

WindowDownloads::WindowDownloads(window::BrowserWindowController& controller, Downloads& downloads)
    : controller_(controller),
      browser_(controller.browser()),
      downloads_(downloads),
      row_(browser_.shape()),
      spot_(browser_.overlay(), browser_.pageArea(), 8) {
  row_.onPress = [this](kit::PressedFrom from) {
    // Only a keyboard press moves the focus into the panel; a press from elsewhere leaves it where
    // it is.
    toggle(from == kit::PressedFrom::keyboard ? FocusFirst::yes : FocusFirst::no);
  };
  spot_.watch({[this] { close(); }, [this]() -> Gtk::Widget* { return row_.get_mapped() ? &row_ : nullptr; }});
  controller_.panels().add(
      this, [this] { close(); }, window::ClosesWithSidebar::no);
}

void WindowDownloads::addCommand(window::WindowActions& actions) {
  actions.add("toggle-downloads", [this] { toggle(FocusFirst::yes); });
}

WindowDownloads::~WindowDownloads() {
  // Stopped first, because its callback reads `spot_` and the panel.
  reload_.reset();
  controller_.panels().remove(this);
  // The sidebar outlives what the window keeps for its features; it must not reach this row.
  controller_.setSidebarDownloads(nullptr);
}

bool WindowDownloads::hasDownloads() const { return !downloads_.items().get().empty(); }

void WindowDownloads::update(bool panelOpen) {
  const auto summary = downloads_.summary();
  row_.update(summary.figure, summary.label, panelOpen);
}

void WindowDownloads::toggle(FocusFirst focus) {
  if (isOpen()) {
    close();
  } else {
    open(focus);
  }
}

void WindowDownloads::open(FocusFirst focus) {
  if (isOpen()) return;
  // Other panels, the command bar and the nests panel close before this one opens. The command bar
  // is told not to restore focus, which would compete with the focus set at the end.
  controller_.panels().closeAllBut(this);
  browser_.closeCommandBar(window::RestoresFocus::no);
  if (auto* nests = browser_.nests()) nests->closePanel();
  // Runs before the panel is built, since the panel's constructor already reads the list.
  downloads_.checkFiles(downloadFileExists);
  auto view = std::make_unique<DownloadsPanelView>(downloads_, browser_.shape());
  // The raw pointer stays usable after `view` is moved into `spot_`, which then owns the panel.
  DownloadsPanelView* panel = view.get();
  panel->onStop = [this](int id) { downloads_.stop(id); };
  panel->onShowInFolder = [this](int id) { showInFolder(id); };
  panel->onOpenFolder = [this, panel] { platform::openFolder(downloads_.folderForNextDownload(), answerTo(*panel)); };
  panel->onClear = [this] {
    downloads_.clear();
    // Clearing may leave downloads in the list; the panel closes only when none remain.
    if (downloads_.items().peek().empty()) close();
  };
  spot_.open(std::move(view), kit::animatedFor(browser_.overlay()));
  browser_.sidebar().setDownloadsPanelOpen(true);
  controller_.panels().opened(this);
  // Redrawn from the list for as long as this panel is the window's.
  reload_.emplace([this, panel] {
    if (spot_.panel() == panel) panel->reload();
  });
  if (focus == FocusFirst::yes && browser_.overlay().get_root()) panel->firstFocus().grab_focus();
}

void WindowDownloads::close() {
  if (!isOpen()) return;
  // The reloads end before the panel starts to close, so a change of the list no longer rebuilds
  // its rows.
  reload_.reset();
  const kit::HadFocus hadFocus = spot_.close(kit::animatedFor(browser_.overlay()));
  browser_.sidebar().setDownloadsPanelOpen(false);
  controller_.panels().closed(this);
  // Focus moves only if the panel held it, so closing does not take it from another widget. It
  // goes to the sidebar row if that is on screen and accepts it, otherwise to the page.
  if (hadFocus == kit::HadFocus::no) return;
  if (!browser_.isSidebarHidden() && row_.get_mapped() && row_.grab_focus()) return;
  browser_.focusPage();
}

void WindowDownloads::showInFolder(int id) {
  // Only a file this list knows, as the list knows it.
  const auto& items = downloads_.items().peek();
  const auto found = std::find_if(items.begin(), items.end(), [id](const DownloadItem& item) { return item.id == id; });
  // Looked up again at the press, as the download may have left the list or changed state since
  // the row was drawn.
  if (found == items.end() || found->state != DownloadState::finished) return;
  log::downloads.info("Showing a download in its folder");
  if (auto* shown = panel()) platform::showInFileManager(found->file, answerTo(*shown));
}

// The answer may come after the window's feature or the panel is gone. The token is therefore
// tested before any member is used, and `panel` is only compared by address until it proves to be
// the one `spot_` still holds. A folder that was shown needs no note.
platform::FolderShownAnswer WindowDownloads::answerTo(DownloadsPanelView& panel) {
  return [this, &panel, alive = lifetime_.token()](platform::FolderShown shown) {
    if (shown == platform::FolderShown::shown || alive.expired()) return;
    // Only the panel that asked, while it is still the window's.
    if (spot_.panel() != &panel) return;
    const std::string note = "No app could show the folder.";
    panel.showNote(note);
    browser_.announce(note, 90);
  };
}

}  // namespace velmora::downloads
