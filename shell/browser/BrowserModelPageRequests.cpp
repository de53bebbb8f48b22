/*
 * Takes what pages ask of the user, from camera access and dialogs to file fields, and carries
 * each request from arrival to reply. Permission requests and dialogs queue on their tab, and the
 * one at the front is what the prompt methods describe and the answer methods accept. File
 * requests have one slot for the whole model, fileRequest_. A request that can't be shown is
 * answered at once, so the page isn't left waiting. Queues are copied, changed and set back rather
 * than edited in place, and noteDialogHold() follows a change to the dialogs here.
 */
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "shell/base/Log.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace vi = velmora_interface;

namespace {

// Clamps before narrowing, because a bare cast would wrap: 70000 would become 4464, where this
// gives 65535, and -1 gives 0.
std::uint16_t clampedPort(std::int64_t port) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(port, 0, 65535));
}

// These are the kinds that blocking applies to. Sign-in dialogs and links to applications fall
// outside it and stay queued when a page's dialogs are blocked.
bool isPageScript(const PageDialog& dialog) {
  return std::holds_alternative<PageDialog::Alert>(dialog.kind()) ||
         std::holds_alternative<PageDialog::Confirm>(dialog.kind()) ||
         std::holds_alternative<PageDialog::Prompt>(dialog.kind());
}

template <class K>
bool isKind(const PageDialog& dialog) {
  return std::holds_alternative<K>(dialog.kind());
}

}  // namespace

// Dialogs without a host share the empty key, so they count as one site when runs are compared.
std::string BrowserModel::dialogSite(const PageDialog& dialog) {
  if (dialog.host().empty()) return {};
  return velmora::core::siteKey(dialog.scheme(), dialog.host(), clampedPort(dialog.port()));
}

// Call this after the dialog queue has been set: it compares the queue with heldByDialog and
// notifies only when the tab goes from free to held or back. A second dialog on a held tab causes
// no notice.
void BrowserModel::noteDialogHold(const TabRef& tab) {
  const bool held = !tab->dialogs.peek().empty();
  if (tab->heldByDialog == held) return;
  tab->heldByDialog = held;
  notifyChange();
}

// Dialog runs are timed on a steady clock, so a change of the system's date or time can't end or
// lengthen one.
std::chrono::nanoseconds BrowserModel::continuousNow() const {
  if (clock != nullptr) return clock->continuous();
  return std::chrono::steady_clock::now().time_since_epoch();
}

// Null for a closed model, an unknown tab or a tab without a page. The dialog receivers below
// answer null with a cancel for the reason pageLeaving.
TabRef BrowserModel::requestingTab(TabId id) const {
  if (isClosed_) return nullptr;
  TabRef found = tab(id);
  if (!found || !found->hasPage()) return nullptr;
  return found;
}

// ---- Camera and microphone.

base::Task<void> BrowserModel::receivePermissionRequest(std::shared_ptr<PermissionRequest> request, TabId id) {
  // The request is either refused here or joins the tab's queue once the remembered answers have
  // loaded. Because the method suspends in between, the checks made before the wait are made again
  // after it.
  if (isClosed_ || !tab(id)) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
    co_return;
  }
  // Taken before the wait, so that a different serial afterwards shows that the tab has moved to
  // another page, which must not inherit this request.
  const int serial = pageSerial(id);
  RememberedAnswers remembered;
  if (permissions_) {
    // While the answers load, the request is in no tab's queue; this set is how close() finds it
    // and declines it.
    arrivingRequests_.insert(request);
    std::string site = request->site();
    auto loaded = co_await permissions_->rememberedPermissions(std::move(site));
    arrivingRequests_.erase(request);
    if (loaded) {
      remembered = std::move(*loaded);
    } else if (!loaded.error().isClosed()) {
      // A failed load isn't fatal: remembered stays empty and the request is decided without it.
      // An error that says the store is closed isn't logged.
      log::permissions.error("remembered answers didn't load: {}", loaded.error().text());
    }
  }
  // A window that closed meanwhile has declined it already.
  if (request->isAnswered()) co_return;
  request->remembered = std::move(remembered);
  TabRef asking = tab(id);
  if (isClosed_ || !asking || pageSerial(id) != serial || !asking->hasLivePage()) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
    co_return;
  }
  auto queue = asking->permissionRequests.peek();
  queue.push_back(std::move(request));
  asking->permissionRequests.set(std::move(queue));
  // May answer the request right away, in which case no prompt appears for it.
  settlePermissionRequests(asking);
}

// Describes the front request of the active tab. It relies on settlePermissionRequests() having
// filled in prompting, which happens whenever a request is left at the front.
std::optional<PermissionPrompt> BrowserModel::activePermissionPrompt() const {
  TabRef active = activeTab();
  if (!active || active->permissionRequests.peek().empty()) return std::nullopt;
  auto request = active->permissionRequests.peek().front();
  return PermissionPrompt{active->id, request, velmora::core::promptWords(request->prompting, request->site())};
}

void BrowserModel::answerPermissionPrompt(const std::shared_ptr<PermissionRequest>& request, PermissionAnswer answer,
                                          RememberChoice remember) {
  TabRef active = activeTab();
  // The answer counts only if its request is still at the front of the active tab, so a second
  // click or a prompt that has gone changes nothing.
  if (!active || active->permissionRequests.peek().empty() || active->permissionRequests.peek().front() != request) {
    return;
  }
  const auto prompted = request->prompting;
  const std::string site = request->site();
  auto& thisPage = active->pageAnswers[site];
  // Records just the kinds the prompt named. If a page asked for both camera and microphone but
  // prompting holds only the microphone, nothing is recorded for the camera here.
  for (const PermissionKind kind : prompted) thisPage[kind] = answer;
  const auto tabs = allTabs();
  if (remember == RememberChoice::forSite) {
    if (permissions_) permissions_->rememberPermission(site, prompted, answer, std::chrono::system_clock::now());
    // Requests already queued loaded their remembered answers earlier, so the new answer is copied
    // into those from the same site, in all tabs. Without this they would prompt again for what
    // was just decided.
    for (const auto& each : tabs) {
      for (const auto& queued : each->permissionRequests.peek()) {
        if (queued->site() != site) continue;
        for (const PermissionKind kind : prompted) queued->remembered[kind] = answer;
      }
    }
  }
  // The request leaves the queue before the reply goes out, so code that reacts to the reply
  // doesn't find it still at the front.
  auto rest = active->permissionRequests.peek();
  rest.erase(rest.begin());
  active->permissionRequests.set(std::move(rest));
  replyToPermissionRequest(*request, answer, PermissionReason::you, prompted);
  for (const auto& each : tabs) {
    const auto& queue = each->permissionRequests.peek();
    const bool sameSite = std::any_of(queue.begin(), queue.end(), [&](const auto& q) { return q->site() == site; });
    // The active tab is settled whatever the next request's site, since that request needs its
    // prompting filled in. Other tabs need it only if they hold a request from the same site.
    if (each == active || sameSite) settlePermissionRequests(each);
  }
}

// ---- Dialogs, sign-in and links to other applications.

void BrowserModel::receiveDialog(std::shared_ptr<PageDialog> dialog, TabId id) {
  TabRef asking = requestingTab(id);
  if (!asking) {
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
    return;
  }
  const auto now = continuousNow();
  // Gives the run this dialog belongs to, judged by site, page serial and time since the last one.
  DialogRun run = dialogRunFor(asking->dialogRun, dialogSite(*dialog), pageSerial(id), now);
  run.lastAt = now;
  if (run.blocks) {
    // The run is stored even for a blocked dialog, so its lastAt moves forward with each attempt.
    asking->dialogRun = std::move(run);
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::dialogsBlocked);
    return;
  }
  ++run.count;
  // The first dialog of a run has count 1 and no offer to block; from the second on, the user can
  // stop them.
  dialog->offersBlock = run.count > 1;
  asking->dialogRun = std::move(run);
  auto queue = asking->dialogs.peek();
  queue.push_back(std::move(dialog));
  asking->dialogs.set(std::move(queue));
  noteDialogHold(asking);
}

// Sign-in leaves dialogRun alone: it neither adds to the count nor is stopped by a block on the
// page's own dialogs.
void BrowserModel::receiveSignIn(std::shared_ptr<PageDialog> dialog, TabId id) {
  TabRef asking = requestingTab(id);
  if (!asking) {
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
    return;
  }
  auto queue = asking->dialogs.peek();
  queue.push_back(std::move(dialog));
  asking->dialogs.set(std::move(queue));
  noteDialogHold(asking);
}

void BrowserModel::receiveAppLink(std::shared_ptr<PageDialog> dialog, const std::optional<Url>& link,
                                  LinkActivation activation, TabId id) {
  TabRef asking = requestingTab(id);
  if (!asking) {
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
    return;
  }
  const auto& queue = asking->dialogs.peek();
  // A link counts as declined if the user cancelled one earlier in this tab or if another is still
  // queued, so a page can't pile up such questions.
  const bool declined = asking->declinesAppLinks || std::any_of(queue.begin(), queue.end(), [](const auto& queued) {
                          return isKind<PageDialog::OpenApp>(*queued);
                        });
  // A missing link is judged by an empty scheme.
  const std::string scheme = link ? link->scheme() : std::string();
  switch (velmora::core::appLink(scheme, activation == LinkActivation::clicked, declined)) {
    case vi::AppLink::open:
      replyToDialog(*dialog, PageDialog::ConfirmAnswer{}, DialogReason::emailLinkClicked);
      return;
    case vi::AppLink::drop:
      replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::appLinksDeclined);
      return;
    case vi::AppLink::ask: {
      // A copy, because queue refers to the stored value and must not be changed behind it.
      auto longer = queue;
      longer.push_back(std::move(dialog));
      asking->dialogs.set(std::move(longer));
      noteDialogHold(asking);
      return;
    }
  }
}

// Counts up by one for each blocked popup. Dismissing the notice sets the count to 0, so the next
// blocked popup shows as 1.
void BrowserModel::popupBlocked(TabId id) {
  if (TabRef asking = tab(id)) asking->blockedPopups.set(asking->blockedPopups.peek() + 1);
}

void BrowserModel::dismissPopupNotice(TabId id) {
  if (TabRef shown = tab(id)) shown->blockedPopups.set(0);
}

std::optional<PageDialogPrompt> BrowserModel::dialogWords() const {
  TabRef active = activeTab();
  if (!active || active->dialogs.peek().empty()) return std::nullopt;
  auto dialog = active->dialogs.peek().front();
  const auto port = clampedPort(dialog->port());
  PageDialogPrompt::Words words = std::visit(
      [&](const auto& kind) -> PageDialogPrompt::Words {
        using K = std::decay_t<decltype(kind)>;
        // The choice is made at compile time because failed exists only on SignIn and name only on
        // OpenApp; an ordinary if would not compile for the other kinds. Alert needs no branch, as
        // it is the starting value of which.
        if constexpr (std::is_same_v<K, PageDialog::SignIn>) {
          return velmora::core::signInWords(dialog->scheme(), dialog->host(), port, kind.failed);
        } else if constexpr (std::is_same_v<K, PageDialog::OpenApp>) {
          return velmora::core::appLinkWords(dialog->scheme(), dialog->host(), port, kind.name);
        } else {
          vi::DialogKind which = vi::DialogKind::alert;
          if constexpr (std::is_same_v<K, PageDialog::Confirm>) which = vi::DialogKind::confirm;
          if constexpr (std::is_same_v<K, PageDialog::Prompt>) which = vi::DialogKind::prompt;
          return velmora::core::dialogWords(which, dialog->scheme(), dialog->host(), port, dialog->message(),
                                            dialog->offersBlock);
        }
      },
      dialog->kind());
  return PageDialogPrompt{active->id, dialog, std::move(words)};
}

void BrowserModel::answerDialog(const std::shared_ptr<PageDialog>& dialog, const PageDialog::Answer& answer,
                                DialogBlock block) {
  TabRef holder;
  for (const auto& each : allTabs()) {
    // Looks through all tabs, not just the active one, but matches only a dialog at the front of
    // its queue. One that was answered or cancelled before isn't found, and the call ends.
    if (!each->dialogs.peek().empty() && each->dialogs.peek().front() == dialog) {
      holder = each;
      break;
    }
  }
  if (!holder) return;
  auto rest = holder->dialogs.peek();
  rest.erase(rest.begin());
  // Set by copy, since rest is needed again below if the user blocks further dialogs.
  holder->dialogs.set(rest);
  replyToDialog(*dialog, answer, DialogReason::you);
  if (isKind<PageDialog::OpenApp>(*dialog) && std::holds_alternative<PageDialog::CancelAnswer>(answer)) {
    // Remembers the refusal, so later links from this tab reach receiveAppLink() as declined.
    holder->declinesAppLinks = true;
  }
  // The run's window counts from the user's answer: a page that asks again right after it, even
  // from a reload, is the same run.
  if (isPageScript(*dialog) && holder->dialogRun) holder->dialogRun->lastAt = continuousNow();
  if (block == DialogBlock::block && isPageScript(*dialog)) {
    if (holder->dialogRun) holder->dialogRun->blocks = true;
    std::vector<std::shared_ptr<PageDialog>> kept;
    std::vector<std::shared_ptr<PageDialog>> blocked;
    // Splits what is left in the queue and keeps its order. With Alert, SignIn and Confirm still
    // queued, SignIn is kept and the other two are cancelled.
    for (const auto& queued : rest) (isPageScript(*queued) ? blocked : kept).push_back(queued);
    if (!blocked.empty()) {
      holder->dialogs.set(std::move(kept));
      for (const auto& each : blocked) replyToDialog(*each, PageDialog::CancelAnswer{}, DialogReason::dialogsBlocked);
    }
  }
  // Comes last, after both possible changes to the queue, so the hold is judged once from the
  // final state.
  noteDialogHold(holder);
}

// Cancels the tab's sign-in dialogs wherever they stand in the queue and leaves the other kinds in
// order. Nothing is set or notified if there are none.
void BrowserModel::endSignInDialogs(TabId id) {
  TabRef holder = tab(id);
  if (!holder) return;
  std::vector<std::shared_ptr<PageDialog>> kept;
  std::vector<std::shared_ptr<PageDialog>> ended;
  for (const auto& queued : holder->dialogs.peek()) {
    (isKind<PageDialog::SignIn>(*queued) ? ended : kept).push_back(queued);
  }
  if (ended.empty()) return;
  holder->dialogs.set(std::move(kept));
  for (const auto& each : ended) replyToDialog(*each, PageDialog::CancelAnswer{}, DialogReason::loadEnding);
  noteDialogHold(holder);
}

// ---- File fields.

void BrowserModel::receiveFileRequest(std::shared_ptr<FileRequest> request, TabId id) {
  TabRef asking = tab(id);
  // A file request isn't queued: it needs its tab in front, the single slot free and no dialog on
  // the tab. Otherwise it is answered with no files at once.
  const bool holds =
      !isClosed_ && asking && activeTabID() == id && !fileRequest_.peek() && asking->dialogs.peek().empty();
  if (!holds) {
    request->answer(std::nullopt);
    log::pages.info("Gave a file field no files: its tab wasn't in front, or a sheet was up");
    return;
  }
  fileRequest_.set(std::make_pair(id, std::move(request)));
}

std::optional<UploadPrompt> BrowserModel::uploadWords() const {
  const auto& pending = fileRequest_.peek();
  // The request stays pending when the user moves to another tab; it just isn't described until
  // its tab is active again.
  if (!pending || activeTabID() != pending->first) return std::nullopt;
  const auto& request = pending->second;
  const auto& origin = request->origin();
  return UploadPrompt{pending->first, request,
                      velmora::core::uploadWords(origin.scheme, origin.host, clampedPort(origin.port),
                                                 request->multiple(), request->folder())};
}

void BrowserModel::answerFileRequest(const std::shared_ptr<FileRequest>& request,
                                     const std::optional<std::vector<Url>>& files) {
  const auto& pending = fileRequest_.peek();
  if (!pending || pending->second != request) return;
  // The slot is emptied before the answer, so a page that asks again in response finds it free.
  fileRequest_.set(std::nullopt);
  request->answer(files);
  log::pages.info("A file field got {} items", files ? files->size() : 0);
}

}  // namespace velmora::browser
