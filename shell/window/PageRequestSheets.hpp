#pragma once

#include <gtkmm/filechoosernative.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/PageHosting.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/requests/CertificateSheet.hpp"
#include "shell/requests/LinkPrograms.hpp"
#include "shell/requests/PageDialogSheet.hpp"
#include "shell/requests/PermissionPromptView.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/window/PermissionPromptCard.hpp"

namespace velmora::window {

// What the pages of one window ask of the user, shown over the window: the active tab's first page
// dialog (alerts, questions, prompts, sign-ins, opening another program) as a sheet, the file
// chooser of a page's file field, the camera and microphone prompt, the question before a form is
// sent again, and the certificate an error page could not trust. The requests go to the model; the
// sheets follow it, one sheet on the window at a time. Main thread only.
class PageRequestSheets {
 public:
  // What it needs of the window.
  struct Host {
    // The window the pages show in, none before it is in one.
    std::function<Gtk::Window*()> toplevel;
    // The programs that open a page's links to other applications; none, such links do nothing.
    requests::LinkPrograms* linkPrograms = nullptr;
  };

  PageRequestSheets(browser::BrowserModel& model, std::unique_ptr<PermissionPromptCard> prompt, Host host);
  ~PageRequestSheets();
  PageRequestSheets(const PageRequestSheets&) = delete;
  PageRequestSheets& operator=(const PageRequestSheets&) = delete;

  // Fills what a tab's page asks of the user into its callbacks: dialogs and sign-ins, file fields,
  // links to other programs, camera and microphone requests, and sending a form again.
  void addCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab);
  // Shows the sheet for the active tab's first dialog and the file chooser for its file request,
  // withdraws the ones no longer current, and brings the camera and microphone prompt in step.
  void refresh();
  // The certificate the active tab's error page could not trust, as a sheet; nothing when the
  // window has a sheet already or the error carries no certificate.
  void showCertificate();
  // Whether any sheet is on the window now.
  bool windowHasSheet();
  // Whether a sheet that asks the user something is attached to the window (not a notice).
  bool windowHasQuestion();
  // The end of any sheet of the window lets a waiting page dialog show.
  void watchSheets(Gtk::Window& window);
  // The window closes: a question still open answers no, and the certificate details go.
  void closeQuestions();

  // The sheet of the active tab's first page dialog on show, if any.
  requests::PageDialogSheet* dialogSheet() { return dialogSheet_.get(); }
  // The file chooser on show for a page's file field, if any.
  Gtk::FileChooserNative* uploadPanel() { return uploadPanel_.get(); }
  // The question and the certificate details on show, if any.
  requests::AlertSheet* resendSheet() { return resendSheet_ && resendSheet_->isShown() ? resendSheet_.get() : nullptr; }
  requests::CertificateSheet* certificateSheet() { return certificateSheet_.get(); }
  // The camera and microphone prompt, while it shows.
  requests::PermissionPromptView* permissionPrompt() { return prompt_ ? prompt_->shown() : nullptr; }

 private:
  void receiveAppLink(browser::TabId tab, const browser::AppLinkRequest& link);
  base::Task<void> takePermissionRequest(std::shared_ptr<browser::PermissionRequest> request, browser::TabId tab);
  // "Send the form again?" for the tab's page; answers whether to send it. Asked only of the active,
  // awake tab of a window on screen with no other sheet; every other case answers no at once.
  static base::Task<bool> askToResend(std::weak_ptr<const void> alive, PageRequestSheets* self, browser::TabId tab);
  bool startResendQuestion(browser::TabId tab, requests::AlertSheet::Completion done);
  // Answered sheets are let go a turn later, after their completion has returned.
  void leavingSheetsCleanup();

  browser::BrowserModel& model_;
  std::unique_ptr<PermissionPromptCard> prompt_;
  Host host_;
  // At most one dialog sheet and one file panel at a time.
  std::unique_ptr<requests::PageDialogSheet> dialogSheet_;
  Glib::RefPtr<Gtk::FileChooserNative> uploadPanel_;
  std::shared_ptr<browser::FileRequest> uploadShown_;
  std::vector<std::unique_ptr<requests::PageDialogSheet>> leavingSheets_;
  std::unique_ptr<requests::WindowSheets::Attachment> uploadAttachment_;
  std::unique_ptr<requests::AlertSheet> resendSheet_;
  std::unique_ptr<requests::CertificateSheet> certificateSheet_;
  Gtk::Window* watchedWindow_ = nullptr;
  sigc::connection sheetsEnded_;
  // Goes first, so that no completion of a sheet going with this object reaches it.
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
