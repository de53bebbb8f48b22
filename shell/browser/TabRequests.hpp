#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/AnswerReasons.hpp"
#include "shell/browser/AppLinkRequest.hpp"
#include "shell/browser/FileRequest.hpp"
#include "shell/browser/PageDialog.hpp"
#include "shell/browser/PageRequestPrompts.hpp"
#include "shell/browser/PermissionRequest.hpp"
#include "shell/browser/Tab.hpp"
#include "shell/storage/PermissionStoring.hpp"

namespace velmora::browser {

class BrowserModel;

// Whether ending a pending file request applies to any tab or only the given one.
enum class FileRequestScope { tab, all };

// What the pages of a window's tabs ask of the user: camera and microphone requests, JavaScript
// dialogs, sign-ins, links to other applications, file fields and refused pop-ups. Each request is
// queued on its tab, shown while the tab is in front, and answered exactly once, also when its page
// or window goes. Owned by the window's model, whose tabs it reads; confined to the main thread.
class TabRequests {
 public:
  // `holdChanged` is told whenever a tab starts or stops being held by a dialog (a session change).
  TabRequests(const BrowserModel& model, std::function<void()> holdChanged);
  TabRequests(const TabRequests&) = delete;
  TabRequests& operator=(const TabRequests&) = delete;

  // Where the sites' remembered camera and microphone answers live; none: nothing is read or kept.
  void setPermissionStore(PermissionStoring* store) { permissions_ = store; }
  // The continuous clock that times the pages' dialog runs; the system's when none. Outlives the model.
  const base::Clock* clock = nullptr;

  // The pending file-field request and the tab it came from.
  const std::optional<std::pair<TabId, std::shared_ptr<FileRequest>>>& fileRequest() const {
    return fileRequest_.get();
  }

  void replyToPermissionRequest(PermissionRequest& request, PermissionAnswer answer, PermissionReason reason,
                                const std::optional<std::vector<PermissionKind>>& kinds = std::nullopt);
  void declinePermissionRequests(const TabRef& tab);
  void replyToDialog(PageDialog& dialog, const PageDialog::Answer& answer, DialogReason reason);
  void cancelDialogs(const TabRef& tab);
  // Answers the tab's pending permission requests from known answers until one must be asked.
  void settlePermissionRequests(const TabRef& tab);
  // The generation of the tab's page, raised each time its requests end.
  int pageSerial(TabId id) const;
  // A page of a tab the window no longer holds went: its generation moves on all the same.
  void advancePageSerial(TabId id) { ++pageSerials_[id]; }
  // The tab closed: its generation is forgotten.
  void forgetTab(TabId id) { pageSerials_.erase(id); }

  // A page's camera or microphone request: answered at once from what is known, or queued on its
  // tab for the prompt. Every request is answered exactly once, also when its page or window goes.
  base::Task<void> receivePermissionRequest(std::shared_ptr<PermissionRequest> request, TabId id);
  std::optional<PermissionPrompt> activePermissionPrompt() const;
  // Does nothing unless the request is the first queued one of the active tab.
  void answerPermissionPrompt(const std::shared_ptr<PermissionRequest>& request, PermissionAnswer answer,
                              RememberChoice remember);
  // An alert, confirm or prompt of a page.
  void receiveDialog(std::shared_ptr<PageDialog> dialog, TabId id);
  void receiveSignIn(std::shared_ptr<PageDialog> dialog, TabId id);
  // A link to another application: opened, asked about or dropped by the core's rule.
  void receiveAppLink(std::shared_ptr<PageDialog> dialog, const std::optional<Url>& link, LinkActivation activation,
                      TabId id);
  // A window the tab's page asked for was refused: counted for the window's notice.
  void popupBlocked(TabId id);
  // The user dismissed the tab's notice of refused pop-ups.
  void dismissPopupNotice(TabId id);
  std::optional<PageDialogPrompt> dialogWords() const;
  // Does nothing unless the dialog is first in some tab's queue.
  void answerDialog(const std::shared_ptr<PageDialog>& dialog, const PageDialog::Answer& answer, DialogBlock block);
  // The tab's load failed or stopped: its waiting sign-ins are cancelled.
  void endSignInDialogs(TabId id);
  void receiveFileRequest(std::shared_ptr<FileRequest> request, TabId id);
  std::optional<UploadPrompt> uploadWords() const;
  // Does nothing unless the request is the pending one.
  void answerFileRequest(const std::shared_ptr<FileRequest>& request, const std::optional<std::vector<Url>>& files);
  void endFileRequest(std::optional<TabId> id, FileRequestScope scope);
  // Ends what the tab's page asked for: answers dropped, requests refused, dialogs cancelled.
  void endPageRequests(const TabRef& tab);
  // The window closed: every pending request of every tab ends.
  void endAll();

 private:
  // The tab, when it may take a request: the window is open and the tab has a page.
  TabRef requestingTab(TabId id) const;
  // The site a JavaScript dialog's run is counted for; empty for a page without a host.
  static std::string dialogSite(const PageDialog& dialog);
  // Keeps `heldByDialog` in step with the tab's queue of dialogs; a change is a session change.
  void noteDialogHold(const TabRef& tab);
  std::chrono::nanoseconds continuousNow() const;

  const BrowserModel& model_;
  std::function<void()> holdChanged_;
  std::unordered_map<TabId, int> pageSerials_;
  base::Observable<std::optional<std::pair<TabId, std::shared_ptr<FileRequest>>>> fileRequest_;
  PermissionStoring* permissions_ = nullptr;
  // Requests waiting for their site's remembered answers, so a closing window declines them too.
  std::set<std::shared_ptr<PermissionRequest>> arrivingRequests_;
};

}  // namespace velmora::browser
