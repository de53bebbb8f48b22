/*
 * Connects the window's browser model to the sidebar's widgets in both directions. Model rows go
 * through `listRowInputs` into the tab list, while what the user does comes back through the
 * forwarders set in the constructor, with dragged items translated by `modelItem`. The list, the
 * Downloads row and the meter each have a tracker that runs their update function. Updates started
 * here outside a tracker are wrapped in `base::untracked`.
 */
#include "shell/sidebar/SidebarViewController.hpp"

#include <glibmm/main.h>

#include "shell/base/RequiredHooks.hpp"
#include "shell/sidebar/SidebarRows.hpp"

namespace velmora::sidebar {

SidebarViewController::SidebarViewController(browser::BrowserModel& model, const SidebarNests& nests,
                                             std::function<bool()> showsFigures, Options options)
    : model_(model),
      nests_(nests),
      showsFigures_(std::move(showsFigures)),
      tabList_(options.shape, options.newTabKeys),
      header_(options.shape) {
  view_.setList(tabList_);
  tabList_.document().installHeader(header_);
  actions_ = sidebarActions(menuHandlers_);
  // Installed on the root view because GTK looks for a menu's actions upwards from the widget that
  // opened it.
  view_.insert_action_group(std::string(kSidebarActions), actions_);

  // Each forwarder reads the callback when it runs, so the window may replace them at any time. Until
  // the window has set one (it checks them all as it assembles itself), its forwarder does nothing.
  tabList_.onSelect = [this](std::uint64_t id) {
    if (onSelectTab) onSelectTab(id);
  };
  tabList_.onClose = [this](std::uint64_t id) {
    if (onCloseTab) onCloseTab(id);
  };
  tabList_.onNewTab = [this] {
    if (onNewTab) onNewTab();
  };
  tabList_.makeMenu = [this](std::uint64_t id) {
    return makeTabMenu ? makeTabMenu(id) : Glib::RefPtr<Gio::MenuModel>();
  };
  tabList_.onToggleFolder = [this](std::uint64_t id) {
    if (onToggleFolder) onToggleFolder(id);
  };
  tabList_.makeFolderMenu = [this](std::uint64_t id) {
    return makeFolderMenu ? makeFolderMenu(id) : Glib::RefPtr<Gio::MenuModel>();
  };
  // Where a dragged item may go is the model's answer alone.
  tabList_.placesFor = [this](const RowItem& item) {
    const browser::DragItem dragged = modelItem(item);
    return TabListView::Places{model_.dropPlaces(dragged), model_.currentPlace(dragged)};
  };
  tabList_.onDrop = [this](const RowItem& item, const browser::DropPlace& place) {
    if (onDrop) onDrop(modelItem(item), place);
    // The list shows again after every drop, even one the window ignored: that update finishes the drag.
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      if (alive.expired()) return;
      base::untracked([this] { updateList(); });
    });
  };
  header_.onPress = [this](bool fromKeyboard) {
    if (onToggleSwitcher) onToggleSwitcher(fromKeyboard);
  };

  // Comes last, so that `updateList` can't run before the list, the header and their callbacks are
  // ready.
  listPass_.emplace([this] { updateList(); });
}

void SidebarViewController::requireCallbacks() const {
  // An empty `std::function` converts to false. A callback added to the required ones needs an
  // entry here too, or its absence goes unreported.
  base::requireHooks("SidebarViewController", {{"onSelectTab", bool(onSelectTab)},
                                               {"onCloseTab", bool(onCloseTab)},
                                               {"onNewTab", bool(onNewTab)},
                                               {"makeTabMenu", bool(makeTabMenu)},
                                               {"onToggleFolder", bool(onToggleFolder)},
                                               {"makeFolderMenu", bool(makeFolderMenu)},
                                               {"onDrop", bool(onDrop)},
                                               {"onToggleSwitcher", bool(onToggleSwitcher)}});
}

SidebarViewController::~SidebarViewController() {
  // The trackers' functions capture `this`, so they end before the views and slots they reach are
  // torn down.
  listPass_.reset();
  downloadsPass_.reset();
  meterPass_.reset();
}

void SidebarViewController::setDownloads(DownloadsSlot* downloads) {
  // The order matters: the old pass stops, then the old row leaves the view, and only then is the
  // pointer replaced. Taking the row out still touches the widget, so the owner must pass null or
  // another slot while the old slot is alive.
  downloadsPass_.reset();
  view_.setDownloadsRow(nullptr);
  downloads_ = downloads;
  if (downloads_ != nullptr) downloadsPass_.emplace([this] { updateDownloadsRow(); });
}

void SidebarViewController::setMeter(MeterSlot* meter) {
  meterPass_.reset();
  view_.setMeter(nullptr);
  view_.setOfferRow(nullptr, false);
  meter_ = meter;
  if (meter_ != nullptr) meterPass_.emplace([this] { updateMeter(); });
}

void SidebarViewController::setDownloadsPanelOpen(bool open) {
  if (open == downloadsPanelOpen_) return;
  downloadsPanelOpen_ = open;
  // The flag is a plain member that no observation follows, so the row is updated directly.
  if (downloads_ != nullptr) base::untracked([this] { updateDownloadsRow(); });
}

// The row shows while there are downloads, between the list and the meter; the list gives up its place.
void SidebarViewController::updateDownloadsRow() {
  if (downloads_ == nullptr) return;
  // Asked on each run, even while the row is absent, so that the pass stays registered and can
  // bring the row back.
  if (!downloads_->hasDownloads()) {
    view_.setDownloadsRow(nullptr);
    return;
  }
  view_.setDownloadsRow(&downloads_->row());
  downloads_->update(downloadsPanelOpen_);
}

void SidebarViewController::updateMeter() {
  if (meter_ == nullptr) return;
  meter_->update();
  view_.setMeter(&meter_->meter());
  // An offer that isn't showing keeps its row in the slot, only hidden; `setMeter` is what removes
  // it.
  view_.setOfferRow(&meter_->offerRow(), meter_->showsOffer());
}

void SidebarViewController::updateList() {
  ++listDraws_;
  const std::string nestID = model_.nestID();
  // Compared before `drawnNest_` is overwritten. The first run has no drawn Nest and so cancels as
  // well. An update within the same Nest leaves a press or drag in the list alone.
  if (!drawnNest_ || *drawnNest_ != nestID) tabList_.cancelTracking();
  drawnNest_ = nestID;
  const std::optional<std::string> name = nests_.nestName(nestID);
  header_.setName(name.value_or(""));
  // With no `showsFigures` function set, the figures stay hidden.
  const browser::MemoryFigures figures =
      showsFigures_ && showsFigures_() ? browser::MemoryFigures::shown : browser::MemoryFigures::hidden;
  // A Nest named Work gives the heading "No tabs in Work"; a Nest without a name gives an empty
  // heading, as it does an empty header.
  tabList_.show(listRowInputs(model_.rows(), figures), model_.activeTabID(), name ? "No tabs in " + *name : "");
}

bool SidebarViewController::renameFolder(browser::FolderId folder, FolderRowView::OnNamed onNamed) {
  // `is_visible` is also false when a parent is hidden. On this path the list isn't redrawn and
  // `onNamed` is dropped without being called.
  if (view_.get_root() == nullptr || !view_.is_visible()) return false;
  base::untracked([this] { updateList(); });
  return tabList_.renameFolder(folder, std::move(onNamed));
}

}  // namespace velmora::sidebar
