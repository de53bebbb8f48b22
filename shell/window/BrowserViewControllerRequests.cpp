/*
 * Takes what a page asks for (dialogs, files, app links, permissions, new tabs, closing) to the
 * window's model, and keeps the sheets on screen in step with it. Dialogs, app links and file
 * requests are stored in the model first; refreshRequestSheets then compares the model's current
 * ones with dialogSheet_ and uploadPanel_, withdraws what no longer matches and shows what may
 * come next. A dialog sheet that ends queues another refresh, which is how the next request gets
 * its turn.
 */
#include <giomm/file.h>
#include <giomm/listmodel.h>

#include "shell/base/Log.hpp"
#include "shell/requests/AppLinkOpening.hpp"
#include "shell/requests/SheetTurn.hpp"
#include "shell/window/BrowserViewController.hpp"

namespace velmora::window {

// Null while the overlay is missing or not placed in a window, so callers test the result before
// they use it.
Gtk::Window* BrowserViewController::toplevel() {
  if (!overlay_) return nullptr;
  return dynamic_cast<Gtk::Window*>(overlay_->get_root());
}

// A request that waits for an answer gets one even when the window is gone: cancel for a dialog,
// no files for a file field, deny for a permission. Otherwise the page could wait forever.
pages::PageRequestCallbacks BrowserViewController::requestCallbacksFor(browser::TabId tab) {
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  pages::PageRequestCallbacks callbacks;
  callbacks.onDialog = [weak, tab](std::shared_ptr<browser::PageDialog> dialog) {
    auto self = weak.lock();
    if (!self) {
      dialog->answer(browser::PageDialog::CancelAnswer{});
      return;
    }
    self->model_->receiveDialog(std::move(dialog), tab);
    // Must follow the hand-over to the model, because the refresh reads the dialog back from
    // there.
    self->refreshRequestSheets();
  };
  callbacks.onFiles = [weak, tab](std::shared_ptr<browser::FileRequest> request) {
    auto self = weak.lock();
    // A file field asks only while no sheet is on the window.
    if (!self || self->dialogSheet_) {
      request->answer(std::nullopt);
      return;
    }
    self->model_->receiveFileRequest(std::move(request), tab);
    self->refreshRequestSheets();
  };
  callbacks.onAppLink = [weak, tab](const browser::AppLinkRequest& link) {
    if (auto self = weak.lock()) self->receiveAppLink(tab, link);
  };
  // The navigator is this call's return value, so opening cannot be put off to a later turn as
  // closing is.
  callbacks.onOpen = [weak, tab](const pages::OpenedPageMaker& make) -> std::shared_ptr<browser::PageNavigator> {
    auto self = weak.lock();
    if (!self) return nullptr;
    auto opened = self->model_->openPageRequestedTab(tab, make);
    return opened ? opened->navigator() : nullptr;
  };
  // The opened tab comes forward or is announced once the engine says its page is ready to show.
  callbacks.onReadyToShow = [weak, tab] {
    auto self = weak.lock();
    if (!self) return;
    if (auto opened = self->model_->tab(tab)) self->showOpenedTab(opened);
  };
  callbacks.onClose = [weak, tab] {
    if (auto self = weak.lock()) self->closeSoon(tab, PageClosing::atPageRequest);
  };
  callbacks.onPopupBlocked = [weak, tab] {
    if (auto self = weak.lock()) self->model_->popupBlocked(tab);
  };
  callbacks.onRequest = [weak, tab](std::shared_ptr<browser::PermissionRequest> request) {
    auto self = weak.lock();
    if (!self) {
      request->answer(browser::PermissionAnswer::deny);
      return;
    }
    base::spawn(self->takePermissionRequest(std::move(request), tab), self->lifetime_);
  };
  return callbacks;
}

base::Task<void> BrowserViewController::takePermissionRequest(std::shared_ptr<browser::PermissionRequest> request,
                                                              browser::TabId tab) {
  // The prompt is refreshed only after the model has finished taking the request in. The task
  // holds no strong reference to the window and relies on lifetime_ to end with it.
  co_await model_->receivePermissionRequest(std::move(request), tab);
  refreshPermissionPrompt();
}

void BrowserViewController::refreshPermissionPrompt() {
  if (prompt_) prompt_->refresh();
}

// An app link is turned into a dialog and takes the same path to the screen as a page's own.
// Without a dialog for it, the link is dropped silently.
void BrowserViewController::receiveAppLink(browser::TabId tab, const browser::AppLinkRequest& link) {
  if (services_.linkPrograms == nullptr) return;
  auto dialog = requests::appLinkDialog(link, *services_.linkPrograms);
  if (!dialog) return;
  model_->receiveAppLink(std::move(dialog), link.url, link.activation, tab);
  refreshRequestSheets();
}

// Can be called at any time: a sheet that still matches the model's current request is left alone.
// Withdrawing comes before showing, and dialogs before files, so a waiting dialog gets the window
// first.
void BrowserViewController::refreshRequestSheets() {
  refreshPermissionPrompt();
  Gtk::Window* window = toplevel();
  // A closed model counts as having nothing to ask, which withdraws whatever is still up.
  const auto prompt = model_->isClosed() ? std::nullopt : model_->dialogWords();
  if (dialogSheet_ && (!prompt || prompt->dialog != dialogSheet_->dialog())) {
    // Withdrawn: the dialog stays with whoever still holds it (its tab, until its page leaves).
    auto leaving = std::move(dialogSheet_);
    // dialogSheet_ is already empty here, so a completion that runs during the withdrawal does not
    // match it and leaves the sheet to this block.
    leaving->withdraw();
  }
  if (window) watchSheets(*window);
  // One sheet at a time: a dialog waits for the window's other sheet to end.
  const requests::SheetWindow place{.inWindow = window != nullptr, .hasSheet = windowHasSheet()};
  if (prompt && !dialogSheet_ &&
      requests::sheetTurn(requests::SheetKind::pageDialog, place) == requests::SheetTurn::show) {
    dialogSheet_ = std::make_unique<requests::PageDialogSheet>(*prompt);
    std::weak_ptr<BrowserViewController> weak = weak_from_this();
    auto dialog = prompt->dialog;
    // Used only to compare, never to reach the sheet: it tells whether the sheet that ended is
    // still the window's current one.
    const requests::PageDialogSheet* sheet = dialogSheet_.get();
    dialogSheet_->show(
        *window, [weak, dialog, sheet](std::optional<browser::PageDialog::Answer> answer, browser::DialogBlock block) {
          auto self = weak.lock();
          if (!self) return;
          // However the sheet ended, the window's dialog sheet is free again and the next dialog or
          // file chooser gets its turn. The sheet goes after its completion returns, not inside it.
          if (self->dialogSheet_.get() == sheet) self->leavingSheets_.push_back(std::move(self->dialogSheet_));
          // Queued before the answer below is given but run after this handler returns, so the
          // refresh finds the answer already in the model.
          Glib::signal_idle().connect_once([weak] {
            if (auto later = weak.lock()) later->refreshRequestSheets();
          });
          // Without an answer the dialog stays unanswered for whoever still holds it.
          if (answer) self->model_->answerDialog(dialog, *answer, block);
        });
  }
  leavingSheetsCleanup();

  const auto upload = model_->isClosed() ? std::nullopt : model_->uploadWords();
  if (uploadPanel_ && (!upload || upload->request != uploadShown_)) {
    // Withdrawn: the file field hears "no files" rather than waiting for a chooser that is gone.
    auto panel = std::move(uploadPanel_);
    // Emptied before the chooser is hidden, so a late response no longer matches and returns
    // early.
    auto request = std::exchange(uploadShown_, nullptr);
    uploadAttachment_.reset();
    panel->hide();
    model_->answerFileRequest(request, std::nullopt);
    request->answer(std::nullopt);
  }
  // A file field that asks while another sheet is on the window gets no files.
  const requests::SheetWindow uploadPlace{.inWindow = window != nullptr, .hasSheet = windowHasSheet()};
  // The window's state was read again just above, because a dialog may have been shown earlier in
  // this same call.
  if (upload && !uploadPanel_ &&
      requests::sheetTurn(requests::SheetKind::filePanel, uploadPlace) == requests::SheetTurn::refuse) {
    model_->answerFileRequest(upload->request, std::nullopt);
    return;
  }
  if (upload && !uploadPanel_ && window) {
    uploadShown_ = upload->request;
    uploadPanel_ = Gtk::FileChooserNative::create(upload->words.message, *window, Gtk::FileChooser::Action::OPEN,
                                                  upload->words.button, "");
    uploadPanel_->set_modal(true);
    uploadPanel_->set_select_multiple(upload->request->multiple());
    std::weak_ptr<BrowserViewController> weak = weak_from_this();
    auto request = upload->request;
    uploadPanel_->signal_response().connect([weak, request](int response) {
      auto self = weak.lock();
      // Ignores a response that belongs to a chooser already withdrawn or replaced.
      if (!self || self->uploadShown_ != request) return;
      std::optional<std::vector<browser::Url>> chosen;
      if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
        // Accepting gives a list, even an empty one, while any other response leaves no value. Of
        // two chosen files, one with an address that does not parse, the page gets one.
        chosen.emplace();
        auto files = self->uploadPanel_->get_files();
        for (guint i = 0; i < files->get_n_items(); ++i) {
          auto file = std::dynamic_pointer_cast<Gio::File>(files->get_object(i));
          if (!file) continue;
          if (auto url = browser::Url::parse(file->get_uri())) chosen->push_back(*url);
        }
      }
      // All chooser state is cleared before the model is answered, so a refresh set off by the
      // answer does not take this chooser for one to withdraw.
      self->uploadShown_.reset();
      self->uploadAttachment_.reset();
      auto panel = std::move(self->uploadPanel_);
      self->model_->answerFileRequest(request, chosen);
      // The empty function only holds the last reference, so the chooser is not destroyed inside
      // its own response signal.
      Glib::signal_idle().connect_once([panel] {});
    });
    // Marks the window as having a sheet until the chooser ends; both ways of ending it reset
    // this.
    uploadAttachment_ = requests::WindowSheets::of(*window).attach();
    uploadPanel_->show();
  }
}

// Ended sheets are destroyed a turn later, outside their own completions. One turn refreshes and
// queues this, a later one clears the list; a second queued call finds it empty and does nothing.
void BrowserViewController::leavingSheetsCleanup() {
  if (leavingSheets_.empty()) return;
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  Glib::signal_idle().connect_once([weak] {
    if (auto self = weak.lock()) self->leavingSheets_.clear();
  });
}

}  // namespace velmora::window
