/*
 * Passes what pages ask to the model's requests, then has refresh() compare the model with what is
 * on show, withdrawing stale sheets and opening the next. The end of a sheet leads back to
 * refresh() through an idle callback or the window's ended signal, so a waiting dialog gets its
 * turn. The question before a form is sent again and the certificate details do not go through the
 * model's requests and are shown directly. Callbacks that use this object carry a lifetime token
 * and test it before touching members.
 */
#include "shell/window/PageRequestSheets.hpp"

#include <giomm/file.h>
#include <giomm/listmodel.h>
#include <glibmm/main.h>

#include "shell/base/Completion.hpp"
#include "shell/requests/AppLinkOpening.hpp"
#include "shell/requests/CertificateDetails.hpp"
#include "shell/requests/ResendQuestion.hpp"
#include "shell/requests/SheetTurn.hpp"

namespace velmora::window {

PageRequestSheets::PageRequestSheets(browser::BrowserModel& model, std::unique_ptr<PermissionPromptCard> prompt,
                                     Host host)
    : model_(model), prompt_(std::move(prompt)), host_(std::move(host)) {}

// The slot is a plain lambda, which sigc++ does not disconnect by itself when this object goes.
PageRequestSheets::~PageRequestSheets() { sheetsEnded_.disconnect(); }

void PageRequestSheets::addCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab) {
  // Every callback names its tab by id and does nothing once the window's sheets are gone; a
  // dialog or request that arrives then is answered at once.
  std::weak_ptr<const void> alive = lifetime_.token();
  callbacks.onSignIn = [this, alive, tab](std::shared_ptr<browser::PageDialog> dialog) {
    if (alive.expired()) {
      dialog->answer(browser::PageDialog::CancelAnswer{});
      return;
    }
    model_.requests().receiveSignIn(std::move(dialog), tab);
    refresh();
  };
  callbacks.onAppLink = [this, alive, tab](const browser::AppLinkRequest& link) {
    if (!alive.expired()) receiveAppLink(tab, link);
  };
  // The token travels with the raw pointer because askToResend is static: it tests the token
  // before it uses `self`.
  callbacks.onResend = [this, alive, tab] { return askToResend(alive, this, tab); };
  callbacks.requests.onDialog = [this, alive, tab](std::shared_ptr<browser::PageDialog> dialog) {
    if (alive.expired()) {
      dialog->answer(browser::PageDialog::CancelAnswer{});
      return;
    }
    model_.requests().receiveDialog(std::move(dialog), tab);
    refresh();
  };
  callbacks.requests.onFiles = [this, alive, tab](std::shared_ptr<browser::FileRequest> request) {
    // A file field asks only while no sheet is on the window.
    if (alive.expired() || dialogSheet_) {
      request->answer(std::nullopt);
      return;
    }
    model_.requests().receiveFileRequest(std::move(request), tab);
    refresh();
  };
  // Copies the function set above, so it has to come after that assignment.
  callbacks.requests.onAppLink = callbacks.onAppLink;
  callbacks.requests.onRequest = [this, alive, tab](std::shared_ptr<browser::PermissionRequest> request) {
    if (alive.expired()) {
      request->answer(browser::PermissionAnswer::deny);
      return;
    }
    base::spawn(takePermissionRequest(std::move(request), tab), lifetime_);
  };
}

base::Task<void> PageRequestSheets::takePermissionRequest(std::shared_ptr<browser::PermissionRequest> request,
                                                          browser::TabId tab) {
  // The card is refreshed only once the model has taken the request in. No sheet is involved, so
  // the full refresh() is not needed.
  co_await model_.requests().receivePermissionRequest(std::move(request), tab);
  if (prompt_) prompt_->refresh();
}

void PageRequestSheets::receiveAppLink(browser::TabId tab, const browser::AppLinkRequest& link) {
  // Without a list of programs, or when no dialog is made for the link, the request ends here and
  // the model never hears of it.
  if (host_.linkPrograms == nullptr) return;
  auto dialog = requests::appLinkDialog(link, *host_.linkPrograms);
  if (!dialog) return;
  model_.requests().receiveAppLink(std::move(dialog), link.url, link.activation, tab);
  refresh();
}

// The page dialog is handled before the file chooser, and windowHasSheet() is asked again in
// between, because a dialog shown by this same call counts against the chooser.
void PageRequestSheets::refresh() {
  if (prompt_) prompt_->refresh();
  Gtk::Window* window = host_.toplevel();
  // A closed model gives no dialog and no upload, so whatever is on show is withdrawn by the same
  // path as a request that went away.
  const auto prompt = model_.isClosed() ? std::nullopt : model_.requests().dialogWords();
  if (dialogSheet_ && (!prompt || prompt->dialog != dialogSheet_->dialog())) {
    // Withdrawn: the dialog stays with whoever still holds it (its tab, until its page leaves).
    auto leaving = std::move(dialogSheet_);
    // dialogSheet_ is already empty here, so should withdrawing run the completion, its comparison
    // with `sheet` fails and the sheet is not parked a second time.
    leaving->withdraw();
  }
  // Watching starts before the turn is decided, so a dialog that has to wait is tried again when
  // the other sheet ends.
  if (window) watchSheets(*window);
  // One sheet at a time: a dialog waits for the window's other sheet to end.
  const requests::SheetWindow place{.inWindow = window != nullptr, .hasSheet = windowHasSheet()};
  if (prompt && !dialogSheet_ &&
      requests::sheetTurn(requests::SheetKind::pageDialog, place) == requests::SheetTurn::show) {
    dialogSheet_ = std::make_unique<requests::PageDialogSheet>(*prompt);
    std::weak_ptr<const void> alive = lifetime_.token();
    auto dialog = prompt->dialog;
    // Used only for comparison: when the completion runs, dialogSheet_ may hold a newer sheet,
    // which must not be moved out.
    const requests::PageDialogSheet* sheet = dialogSheet_.get();
    dialogSheet_->show(*window, [this, alive, dialog, sheet](std::optional<browser::PageDialog::Answer> answer,
                                                             browser::DialogBlock block) {
      if (alive.expired()) return;
      // However the sheet ended, the window's dialog sheet is free again and the next dialog or
      // file chooser gets its turn. The sheet goes after its completion returns, not inside it.
      if (dialogSheet_.get() == sheet) leavingSheets_.push_back(std::move(dialogSheet_));
      // Idle runs after this completion has returned, so the model has the answer by then and
      // refresh() sees the dialog that follows.
      Glib::signal_idle().connect_once([this, alive] {
        if (!alive.expired()) refresh();
      });
      // Without an answer the dialog stays unanswered for whoever still holds it.
      if (answer) model_.requests().answerDialog(dialog, *answer, block);
    });
  }
  // The completion above only parks its sheet; the refresh it schedules reaches this call, which
  // schedules the actual release.
  leavingSheetsCleanup();

  const auto upload = model_.isClosed() ? std::nullopt : model_.requests().uploadWords();
  if (uploadPanel_ && (!upload || upload->request != uploadShown_)) {
    // Withdrawn: the file field hears "no files" rather than waiting for a chooser that is gone.
    auto panel = std::move(uploadPanel_);
    // Emptied before hide(), so a response arriving from the chooser now fails the handler's test
    // against uploadShown_ and cannot answer again.
    auto request = std::exchange(uploadShown_, nullptr);
    uploadAttachment_.reset();
    panel->hide();
    model_.requests().answerFileRequest(request, std::nullopt);
    // Answered directly too, so the file field's answer does not depend on the model still holding
    // the request.
    request->answer(std::nullopt);
  }
  // A file field that asks while another sheet is on the window gets no files.
  const requests::SheetWindow uploadPlace{.inWindow = window != nullptr, .hasSheet = windowHasSheet()};
  if (upload && !uploadPanel_ &&
      requests::sheetTurn(requests::SheetKind::filePanel, uploadPlace) == requests::SheetTurn::refuse) {
    model_.requests().answerFileRequest(upload->request, std::nullopt);
    return;
  }
  if (upload && !uploadPanel_ && window) {
    uploadShown_ = upload->request;
    uploadPanel_ = Gtk::FileChooserNative::create(upload->words.message, *window, Gtk::FileChooser::Action::OPEN,
                                                  upload->words.button, "");
    uploadPanel_->set_modal(true);
    uploadPanel_->set_select_multiple(upload->request->multiple());
    std::weak_ptr<const void> alive = lifetime_.token();
    auto request = upload->request;
    uploadPanel_->signal_response().connect([this, alive, request](int response) {
      // A response counts only while its own request is the one on show; a withdrawn chooser's
      // request has had its answer already.
      if (alive.expired() || uploadShown_ != request) return;
      std::optional<std::vector<browser::Url>> chosen;
      // Cancelling leaves `chosen` without a value, while accepting always gives a list, even an
      // empty one. Of three files picked, one with a URI that does not parse, two are passed on.
      if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
        chosen.emplace();
        auto files = uploadPanel_->get_files();
        for (guint i = 0; i < files->get_n_items(); ++i) {
          auto file = std::dynamic_pointer_cast<Gio::File>(files->get_object(i));
          if (!file) continue;
          if (auto url = browser::Url::parse(file->get_uri())) chosen->push_back(*url);
        }
      }
      // Cleared before the model is told, so a refresh during the answer finds no chooser on show
      // and can open the next.
      uploadShown_.reset();
      uploadAttachment_.reset();
      auto panel = std::move(uploadPanel_);
      model_.requests().answerFileRequest(request, chosen);
      // The empty lambda only holds a reference: the chooser is still emitting its response here
      // and must live until that returns.
      Glib::signal_idle().connect_once([panel] {});
    });
    // The chooser is attached to the window's sheets by hand, so each path that gives up
    // uploadPanel_ also resets this attachment.
    uploadAttachment_ = requests::WindowSheets::of(*window).attach();
    uploadPanel_->show();
  }
}

void PageRequestSheets::leavingSheetsCleanup() {
  if (leavingSheets_.empty()) return;
  // Several refreshes may each schedule this; the first to run empties the list and the rest find
  // nothing to do.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (!alive.expired()) leavingSheets_.clear();
  });
}

bool PageRequestSheets::windowHasSheet() {
  Gtk::Window* window = host_.toplevel();
  return window != nullptr && requests::WindowSheets::of(*window).hasSheet();
}

bool PageRequestSheets::windowHasQuestion() {
  Gtk::Window* window = host_.toplevel();
  return window != nullptr && requests::WindowSheets::of(*window).hasQuestion();
}

void PageRequestSheets::watchSheets(Gtk::Window& window) {
  // Called on every refresh, so the same window must not be connected twice. A different window
  // replaces the old connection.
  if (watchedWindow_ == &window) return;
  watchedWindow_ = &window;
  sheetsEnded_.disconnect();
  sheetsEnded_ = requests::WindowSheets::of(window).signalEnded().connect([this, alive = lifetime_.token()] {
    if (!alive.expired()) refresh();
  });
}

// Covers only the two sheets refresh() does not follow; the page dialog and the file chooser are
// withdrawn there once the model is closed.
void PageRequestSheets::closeQuestions() {
  resendSheet_.reset();
  certificateSheet_.reset();
}

bool PageRequestSheets::startResendQuestion(browser::TabId tab, requests::AlertSheet::Completion done) {
  Gtk::Window* window = host_.toplevel();
  const auto owner = model_.tab(tab);
  const requests::ResendFacts facts{
      .windowExists = !model_.isClosed(),
      .tabIsActive = model_.activeTabID() == tab,
      .tabIsAwake = owner && owner->restState.peek() == browser::RestState::awake,
      .window = {.inWindow = window != nullptr, .hasSheet = windowHasSheet()},
  };
  // `window` is dereferenced below, so this check has to refuse when inWindow is false.
  if (!requests::asksToResend(facts)) return false;
  watchSheets(*window);
  resendSheet_ = std::make_unique<requests::AlertSheet>(requests::resendQuestion());
  resendSheet_->show(*window,
                     [this, alive = lifetime_.token(), done = std::move(done)](std::optional<std::size_t> button) {
                       // The ended sheet is let go a turn later, after its completion has returned.
                       Glib::signal_idle().connect_once([this, alive] {
                         // isShown() spares a newer question that took the ended one's place
                         // before this idle callback ran.
                         if (!alive.expired() && resendSheet_ && !resendSheet_->isShown()) resendSheet_.reset();
                       });
                       done(button);
                     });
  return true;
}

base::Task<bool> PageRequestSheets::askToResend(std::weak_ptr<const void> alive, PageRequestSheets* self,
                                                browser::TabId tab) {
  // Shared with the sheet, which may outlive this task (a page that went away while it asked).
  auto answer = std::make_shared<std::optional<std::size_t>>();
  base::Completion ended;
  if (alive.expired()) co_return false;
  const bool asked = self->startResendQuestion(tab, [answer, ended](std::optional<std::size_t> button) mutable {
    *answer = button;
    ended.finish();
  });
  // Must come before the wait: a question that was not asked never runs its completion, and the
  // task would wait for good.
  if (!asked) co_return false;
  // `self` may be gone once this resumes, so only the shared answer is read afterwards.
  co_await ended;
  // The first button, "Send again", sends the form; anything else does not.
  co_return *answer == std::optional<std::size_t>(0);
}

void PageRequestSheets::showCertificate() {
  Gtk::Window* window = host_.toplevel();
  const auto tab = model_.activeTab();
  const std::optional<browser::TabError> error = tab ? tab->error.peek() : std::nullopt;
  if (!error || !error->trust || !error->trust->certificate) return;
  const requests::SheetWindow place{.inWindow = window != nullptr, .hasSheet = windowHasSheet()};
  // As with the resend question, going on requires a window, since it is dereferenced next.
  if (requests::sheetTurn(requests::SheetKind::certificate, place) != requests::SheetTurn::show) return;
  watchSheets(*window);
  // An error without a URL, or a URL without a host, still shows its certificate, with an empty
  // site name.
  const std::string site = error->url && error->url->host() ? *error->url->host() : std::string();
  certificateSheet_ = std::make_unique<requests::CertificateSheet>(
      site, requests::certificateFacts(error->trust->certificate->gobj(), error->trust->errors));
  certificateSheet_->show(*window, [this, alive = lifetime_.token()] {
    Glib::signal_idle().connect_once([this, alive] {
      // A certificate sheet opened since then is visible, and so is kept.
      if (!alive.expired() && certificateSheet_ && !certificateSheet_->window().get_visible()) {
        certificateSheet_.reset();
      }
    });
  });
}

}  // namespace velmora::window
