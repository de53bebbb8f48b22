/*
 * Ties the active tab's search state to the find bar: update() reads the state and makes, fills or
 * removes the bar, while edits and match requests start searches on the model as tasks bound to
 * lifetime_. tab_ remembers whose search is shown, which tells a new count from a change of tab.
 */
#include "shell/window/FindInPage.hpp"

#include "shell/base/Task.hpp"

namespace velmora::window {

FindInPage::FindInPage(browser::BrowserModel& model, Host host) : model_(model), host_(std::move(host)) {}

FindInPage::~FindInPage() {
  if (bar_) host_.place(nullptr);
}

void FindInPage::start() {
  // The search state must exist first, as update() shows a bar only for a tab that has one.
  model_.findInPage();
  update();
  if (bar_) bar_->focusField();
}

void FindInPage::makeBar() {
  bar_ = std::make_unique<FindBarView>(host_.shape());
  // The bar goes with this object, so its callbacks never outlive it.
  bar_->onWordsChange = [this](const std::string& words) { base::spawn(model_.find(words), lifetime_); };
  bar_->onNext = [this] { next(); };
  bar_->onPrevious = [this] { previous(); };
  bar_->onDone = [this] {
    if (auto active = model_.activeTab()) active->find.set(std::nullopt);
    hide();
    host_.focusPage();
  };
  bar_->onAnnounce = [this](const std::string& text, int priority) { host_.announce(text, priority); };
  host_.place(bar_.get());
}

void FindInPage::update() {
  const auto tab = model_.activeTab();
  const std::optional<browser::FindState> state = tab ? tab->find.peek() : std::nullopt;
  if (!tab || !state) {
    hide();
    return;
  }
  if (!bar_) makeBar();
  // Same tab: only the count is brought up to date, and the field keeps what the user is typing.
  if (tab_ == tab->id) {
    bar_->setLabel(state->label, Announce::yes);
    return;
  }
  tab_ = tab->id;
  bar_->setWords(state->words);
  bar_->setLabel(state->label, Announce::no);
  // Another tab's search: its count is made again for the page as it is now.
  base::spawn(model_.refreshFind(), lifetime_);
}

void FindInPage::next() { base::spawn(model_.findNext(), lifetime_); }

void FindInPage::previous() { base::spawn(model_.findPrevious(), lifetime_); }

void FindInPage::hide() {
  if (!bar_) return;
  // Asked now, because the bar is gone by the time the answer is used.
  const bool hadFocus = bar_->containsFocus();
  // Ends the search in the tab the bar showed, which need not be the active one any more.
  if (tab_)
    if (auto* hosted = host_.hostedPage(*tab_)) hosted->endFind();
  host_.place(nullptr);
  bar_.reset();
  tab_.reset();
  if (hadFocus) host_.focusPage();
}

}  // namespace velmora::window
