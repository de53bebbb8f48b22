/*
 * Derives what a tab shows, such as its title, letter, figure and address, from its observable
 * fields, and builds resting tabs for imports. For the title the history page comes first, then an
 * error that names its host, then the page's own state. shownURL feeds isInternal, and letter is
 * built from isInternal and title, so a change to one of them carries through to the others.
 */
#include "shell/browser/Tab.hpp"

#include <glib.h>

#include <memory>

#include "shell/browser/SessionKey.hpp"
#include "shell/browser/TabTile.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

Tab::Tab(TabCounters& counters, std::string key)
    : id(counters.nextTabId()), sessionKey(std::move(key)), lastFront(counters.nextFront()) {}

std::shared_ptr<Tab> Tab::resting(TabCounters& counters, const std::string& text, const std::string& title) {
  auto url = Url::parse(text);
  if (!url) return nullptr;
  auto tab = std::make_shared<Tab>(counters, newSessionKey());
  PageState page;
  if (!title.empty()) page.title = title;
  page.url = url;
  tab->page.set(page);
  tab->address.set(AddressDisplay::of(url->text(), false, false));
  tab->restState.set(RestState::resting);
  // Holds neither state nor image, so waking this tab has only its address to load.
  tab->restedPage = RestedPage{};
  return tab;
}

void Tab::setNavigator(std::shared_ptr<PageNavigator> navigator) {
  // Compared before the move below empties the argument.
  const bool samePage = navigator == navigator_;
  navigator_ = std::move(navigator);
  hasPage_.set(navigator_ != nullptr);
  if (!samePage) hasOpeningPage = false;
}

std::string Tab::title() const {
  if (showsHistory.get()) return "History";
  const auto& err = error.get();
  if (err && err->namesHost && err->url) {
    return err->url->host() ? *err->url->host() : err->url->text();
  }
  const auto& state = page.get();
  // The page's title as it can be shown: without control characters, isolated when it could reorder
  // what stands beside it; a title with nothing visible left shows the address instead.
  if (state.title && !state.title->empty()) {
    std::string shown = core::shownTitle(*state.title);
    if (!shown.empty()) return shown;
  }
  if (!state.url) return "New tab";
  if (state.url->isFile()) {
    auto last = state.url->lastPathComponent();
    if (!last.empty()) return last;
  }
  return state.url->host() ? *state.url->host() : state.url->text();
}

std::optional<std::string> Tab::figure(MemoryFigures figures) const {
  // Resting and waking outrank everything else; only an awake tab goes on to loading or its memory
  // figure.
  switch (restState.get()) {
    case RestState::waking:
      return "waking";
    case RestState::resting:
      return "resting";
    case RestState::awake:
      break;
  }
  if (hasPage() && page.get().isLoading) return "loading";
  if (figures == MemoryFigures::shown) return memoryFigure.get();
  return std::nullopt;
}

std::optional<Url> Tab::shownURL() const {
  const auto& err = error.get();
  if (err && err->namesHost && err->url) return err->url;
  return page.get().url;
}

bool Tab::isInternal() const {
  const auto url = shownURL();
  // No address counts as internal, so a new tab gets no letter.
  if (!url) return true;
  return g_ascii_strcasecmp(url->scheme().c_str(), "velmora") == 0;
}

std::optional<std::string> Tab::letter() const {
  if (isInternal()) return std::nullopt;
  std::string letter = tileLetter(title());
  if (letter.empty()) return std::nullopt;
  return letter;
}

bool Tab::hasErrorURL() const {
  const auto& err = error.get();
  return err && err->url;
}

bool Tab::hasLivePage() const {
  if (!hasPage()) return false;
  const auto& err = error.get();
  // A tab on the stopped page can still have a navigator but isn't live, so a permission request
  // whose stored answers arrive then is denied.
  return !(err && err->page.kind == ErrorPage::Kind::stopped);
}

std::optional<std::string> Tab::addressString() const {
  const auto& err = error.get();
  const auto& state = page.get();
  // Unlike shownURL, this takes the error's address even when namesHost is false, but gives way to
  // the page's address as soon as loading starts.
  if (err && err->url && !state.isLoading) return err->url->text();
  if (state.url) return state.url->text();
  return std::nullopt;
}

bool Tab::isBlank() const { return restState.get() == RestState::awake && !hasPage() && !showsHistory.get(); }

velmora_interface::TabRest coreRest(RestState state) {
  switch (state) {
    case RestState::awake:
      return velmora_interface::TabRest::awake;
    case RestState::waking:
      return velmora_interface::TabRest::waking;
    case RestState::resting:
      return velmora_interface::TabRest::resting;
  }
  return velmora_interface::TabRest::awake;
}

}  // namespace velmora::browser
