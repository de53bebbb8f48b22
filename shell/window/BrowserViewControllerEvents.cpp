#include <memory>

#include "shell/base/Completion.hpp"
#include "shell/requests/CertificateDetails.hpp"
#include "shell/requests/ResendQuestion.hpp"
#include "shell/requests/SheetTurn.hpp"
#include "shell/window/BrowserViewController.hpp"

// Page events the window answers itself: the question before a form is sent again, the error
// page's buttons and the certificate details; and where the camera and microphone prompt hangs.
namespace velmora::window {

bool BrowserViewController::windowHasSheet() {
  Gtk::Window* window = toplevel();
  return window != nullptr && requests::WindowSheets::of(*window).hasSheet();
}

void BrowserViewController::watchSheets(Gtk::Window& window) {
  if (watchedWindow_ == &window) return;
  watchedWindow_ = &window;
  sheetsEnded_.disconnect();
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  sheetsEnded_ = requests::WindowSheets::of(window).signalEnded().connect([weak] {
    if (auto self = weak.lock()) self->refreshRequestSheets();
  });
}

bool BrowserViewController::startResendQuestion(browser::TabId tab, requests::AlertSheet::Completion done) {
  Gtk::Window* window = toplevel();
  const auto owner = model_->tab(tab);
  const requests::ResendFacts facts{
      .windowExists = !model_->isClosed(),
      .tabIsActive = model_->activeTabID() == tab,
      .tabIsAwake = owner && owner->restState.peek() == browser::RestState::awake,
      .window = {.inWindow = window != nullptr, .hasSheet = windowHasSheet()},
  };
  if (!requests::asksToResend(facts)) return false;
  watchSheets(*window);
  resendSheet_ = std::make_unique<requests::AlertSheet>(requests::resendQuestion());
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  resendSheet_->show(*window, [weak, done = std::move(done)](std::optional<std::size_t> button) {
    // The ended sheet is let go a turn later, after its completion has returned.
    Glib::signal_idle().connect_once([weak] {
      auto self = weak.lock();
      if (self && self->resendSheet_ && !self->resendSheet_->isShown()) self->resendSheet_.reset();
    });
    done(button);
  });
  return true;
}

base::Task<bool> BrowserViewController::askToResend(std::weak_ptr<BrowserViewController> weak, browser::TabId tab) {
  // Shared with the sheet, which may outlive this task (a page that went away while it asked).
  auto answer = std::make_shared<std::optional<std::size_t>>();
  base::Completion ended;
  {
    auto self = weak.lock();
    if (!self) co_return false;
    const bool asked = self->startResendQuestion(tab, [answer, ended](std::optional<std::size_t> button) mutable {
      *answer = button;
      ended.finish();
    });
    if (!asked) co_return false;
  }
  co_await ended;
  // The first button, "Send again", sends the form; anything else does not.
  co_return *answer == std::optional<std::size_t>(0);
}

void BrowserViewController::errorPageAction(browser::TabId tab, browser::ErrorPage::Action action) {
  if (model_->activeTabID() != tab) return;
  switch (action) {
    case browser::ErrorPage::Action::tryAgain:
    case browser::ErrorPage::Action::reloadPage:
      model_->reload();
      break;
    case browser::ErrorPage::Action::goBack:
      // As the window's Back: a failed first load leaves a blank tab that asks for an address.
      goBack();
      break;
    case browser::ErrorPage::Action::showDetails:
      showCertificate();
      break;
  }
}

void BrowserViewController::showCertificate() {
  Gtk::Window* window = toplevel();
  const auto tab = model_->activeTab();
  const std::optional<browser::TabError> error = tab ? tab->error.peek() : std::nullopt;
  if (!error || !error->trust || !error->trust->certificate) return;
  const requests::SheetWindow place{.inWindow = window != nullptr, .hasSheet = windowHasSheet()};
  if (requests::sheetTurn(requests::SheetKind::certificate, place) != requests::SheetTurn::show) return;
  watchSheets(*window);
  const std::string site = error->url && error->url->host() ? *error->url->host() : std::string();
  certificateSheet_ = std::make_unique<requests::CertificateSheet>(
      site, requests::certificateFacts(error->trust->certificate->gobj(), error->trust->errors));
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  certificateSheet_->show(*window, [weak] {
    Glib::signal_idle().connect_once([weak] {
      auto self = weak.lock();
      if (self && self->certificateSheet_ && !self->certificateSheet_->window().get_visible()) {
        self->certificateSheet_.reset();
      }
    });
  });
}

}  // namespace velmora::window
