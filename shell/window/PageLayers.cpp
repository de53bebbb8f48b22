#include "shell/window/PageLayers.hpp"

#include <glibmm/main.h>
#include <gtkmm/root.h>

#include <algorithm>

#include "shell/pages/PageSnapshot.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {

PageLayers::PageLayers(browser::BrowserModel& model, PageArea& area, Host host)
    : model_(model), area_(area), host_(std::move(host)) {}

PageLayers::~PageLayers() {
  // The pages it hid show wherever they go once the window has gone.
  for (Gtk::Widget* page : hiddenPages_) page->set_visible(true);
  // The history page leaves the page area before it goes.
  if (historyPage_ && area_.holds(historyPage_->view())) area_.remove(historyPage_->view());
  historyPage_.reset();
  errorPage_.reset();
  if (scene_) area_.remove(*scene_);
  scene_.reset();
  wakingCover_.reset();
  leavingCovers_.clear();
}

bool PageLayers::show(Gtk::Widget* page) {
  const bool arrived = page != nullptr && page != shownPage_;
  if (page != shownPage_) {
    // A page another tab replaces stays in the page area, hidden, until its tab lets it go. Taken
    // out of the window, the engine gives up what it drew the page with there, and makes it anew
    // when the page shows again without ever freeing the first: each return to the tab would
    // leave several megabytes in its web process for as long as that process lives.
    if (shownPage_ != nullptr) hidePage(*shownPage_);
    shownPage_ = page;
    if (page != nullptr) {
      if (!area_.holds(*page)) area_.add(*page, PageArea::Layer::page);
      std::erase(hiddenPages_, page);
      page->set_visible(true);
    }
  }
  refreshScene();
  refreshHistoryPage();
  refreshErrorPage();
  refreshWakingCover();
  return arrived;
}

void PageLayers::letGo(Gtk::Widget& page) {
  if (&page == shownPage_) shownPage_ = nullptr;
  if (area_.holds(page)) area_.remove(page);
  // Wherever it goes next, it shows there.
  std::erase(hiddenPages_, &page);
  page.set_visible(true);
}

void PageLayers::hidePage(Gtk::Widget& page) {
  // The keyboard leaves it first, as it leaves a page taken out of the area.
  if (auto* root = page.get_root(); root != nullptr && containsFocus(page)) root->unset_focus();
  page.set_visible(false);
  hiddenPages_.push_back(&page);
}

void PageLayers::refreshScene() {
  const bool empty = shownPage_ == nullptr;
  if (empty && !scene_) {
    scene_ = std::make_unique<kit::SceneView>();
    area_.add(*scene_, PageArea::Layer::scene);
  } else if (!empty && scene_) {
    area_.remove(*scene_);
    scene_.reset();
  }
}

void PageLayers::setHistoryPage(std::unique_ptr<InternalPageSlot> page) {
  if (historyPage_ && area_.holds(historyPage_->view())) area_.remove(historyPage_->view());
  historyPage_ = std::move(page);
  refreshHistoryPage();
}

void PageLayers::refreshHistoryPage() {
  if (!historyPage_) return;
  const auto tab = model_.activeTab();
  Gtk::Widget& view = historyPage_->view();
  if (tab && tab->showsHistory.peek()) {
    if (!area_.holds(view)) area_.add(view, PageArea::Layer::history);
    historyPage_->showFor(tab->id);
  } else if (area_.holds(view)) {
    area_.remove(view);
  }
}

void PageLayers::refreshErrorPage() {
  const auto tab = model_.activeTab();
  const std::optional<browser::TabId> id = tab ? std::optional(tab->id) : std::nullopt;
  const bool sameTab = errorPageTab_ && id && *errorPageTab_ == *id;
  errorPageTab_ = id;
  const bool pageHadFocus = shownPage_ != nullptr && containsFocus(*shownPage_);
  bool errorHadFocus = false;
  const std::optional<browser::TabError> error = tab ? tab->error.peek() : std::nullopt;
  if (errorPage_) {
    const bool keep = tab && errorPage_->tab() == tab->id && error && errorPage_->error() == *error;
    if (!keep) {
      errorHadFocus = containsFocus(*errorPage_);
      area_.remove(*errorPage_);
      errorPage_.reset();
    }
  }
  if (tab && error && !errorPage_) {
    errorPage_ = std::make_unique<ErrorPageView>(*error, tab->id, host_.shape());
    const browser::TabId tabId = tab->id;
    errorPage_->onAction = [this, alive = lifetime_.token(), tabId](browser::ErrorPage::Action action) {
      if (!alive.expired()) host_.errorAction(tabId, action);
    };
    area_.add(*errorPage_, PageArea::Layer::error);
    if (sameTab) {
      if (pageHadFocus || errorHadFocus) errorPage_->grab_focus();
      host_.announce(error->page.heading, 90);
    }
  }
  if (shownPage_ != nullptr) shownPage_->set_visible(!errorPage_);
  if (sameTab && errorHadFocus && !errorPage_ && shownPage_ != nullptr) shownPage_->grab_focus();
}

void PageLayers::refreshWakingCover() {
  const auto tab = model_.activeTab();
  const bool waking = tab && tab->restState.peek() == browser::RestState::waking;
  if (wakingCover_) {
    if (waking && wakingCover_->tab() == tab->id) return;
    auto cover = std::move(wakingCover_);
    const bool ownTabWoke = tab && cover->tab() == tab->id;
    if (ownTabWoke && cover->has_focus()) {
      Gtk::Widget* next = errorPage_ ? errorPage_.get() : shownPage_;
      if (next != nullptr) {
        next->grab_focus();
        // What was typed while the tab woke reaches the woken page now, as the user meant it to.
        HeldKeys::replay(cover->takeHeldKeys(), lifetime_.token());
      }
    }
    WakingCover* raw = cover.get();
    leavingCovers_.push_back(std::move(cover));
    std::weak_ptr<const void> alive = lifetime_.token();
    raw->onGone = [this, alive, raw] {
      if (alive.expired()) return;
      area_.remove(*raw);
      // Freed on the next turn: the cover may still be in its own callback.
      Glib::signal_idle().connect_once([this, alive, raw] {
        if (!alive.expired()) std::erase_if(leavingCovers_, [raw](const auto& each) { return each.get() == raw; });
      });
    };
    raw->leave(ownTabWoke ? host_.motion() : Motion::immediate);
  }
  if (waking && !wakingCover_) {
    Glib::RefPtr<Gdk::Texture> image;
    if (tab->restedPage && tab->restedPage->snapshot) {
      // Decoded now, so the cover draws without a pause; an unreadable picture leaves it out.
      if (GdkTexture* decoded = pages::snapshotImage(*tab->restedPage->snapshot)) image = Glib::wrap(decoded, false);
    }
    wakingCover_ = std::make_unique<WakingCover>(host_.shape(), tab->id, image);
    area_.add(*wakingCover_, PageArea::Layer::cover);
    host_.announce("Waking this tab", 90);
  }
}

void PageLayers::focus() {
  if (wakingCover_) {
    wakingCover_->grab_focus();
  } else if (errorPage_) {
    errorPage_->grab_focus();
  } else if (historyPage_ && area_.holds(historyPage_->view())) {
    // The history page gives it to its search field.
    historyPage_->view().grab_focus();
  } else if (shownPage_ != nullptr) {
    shownPage_->grab_focus();
  } else if (auto* window = area_.get_root()) {
    window->unset_focus();
  }
}

}  // namespace velmora::window
