/*
 * Takes in what web pages ask of the user (camera, microphone, dialogs, sign-in, app links, files)
 * and sees to the replies. A receive method checks the asking tab, then replies at once or stores
 * the request; the front of the active tab's queue supplies the prompt, and the matching answer
 * method removes the request before replying. When a page goes, endPageRequests raises the tab's
 * page serial and empties its queues; endAll empties the queues of all tabs. Permission and dialog
 * queues live on the tabs, while the file request, the serials and the requests still arriving are
 * held here.
 */
#include "shell/browser/TabRequests.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "shell/base/Log.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace vi = velmora_interface;

namespace {

// Ports come in as 64-bit numbers and go out as 16-bit ones: 70000 becomes 65535 instead of
// wrapping to 4464, and -1 becomes 0.
std::uint16_t clampedPort(std::int64_t port) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(port, 0, 65535));
}

// The kinds that answerDialog ties to the dialog run; answering a sign-in or an app link leaves
// the run alone.
bool isPageScript(const PageDialog& dialog) {
  return std::holds_alternative<PageDialog::Alert>(dialog.kind()) ||
         std::holds_alternative<PageDialog::Confirm>(dialog.kind()) ||
         std::holds_alternative<PageDialog::Prompt>(dialog.kind());
}

template <class K>
bool isKind(const PageDialog& dialog) {
  return std::holds_alternative<K>(dialog.kind());
}

std::string_view kindWord(PermissionKind kind) { return kind == PermissionKind::camera ? "camera" : "microphone"; }

std::string_view answerWord(PermissionAnswer answer) {
  return answer == PermissionAnswer::allow ? "allowed" : "refused";
}

// Each kind needs its own branch, since the lambda has no return for a kind that matches none.
std::string_view dialogKindWord(const PageDialog::Kind& kind) {
  return std::visit(
      [](const auto& k) -> std::string_view {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, PageDialog::Prompt>) return "Prompt";
        if constexpr (std::is_same_v<K, PageDialog::SignIn>) return "Sign-in";
        if constexpr (std::is_same_v<K, PageDialog::OpenApp>) return "Link to an app";
        if constexpr (std::is_same_v<K, PageDialog::Alert>) return "Alert";
        if constexpr (std::is_same_v<K, PageDialog::Confirm>) return "Confirm";
      },
      kind);
}

// A std::map iterates by key, so the list is ordered by kind and not by when the answers were
// given.
std::vector<vi::RememberedPermission> rememberedList(const std::map<PermissionKind, PermissionAnswer>& answers) {
  std::vector<vi::RememberedPermission> out;
  out.reserve(answers.size());
  for (const auto& [kind, answer] : answers) out.push_back({kind, answer});
  return out;
}

}  // namespace

TabRequests::TabRequests(const BrowserModel& model, std::function<void()> holdChanged)
    : model_(model), holdChanged_(std::move(holdChanged)) {}

void TabRequests::replyToPermissionRequest(PermissionRequest& request, PermissionAnswer answer, PermissionReason reason,
                                           const std::optional<std::vector<PermissionKind>>& kinds) {
  request.answer(answer);
  std::string named;
  // Without `kinds` the log names everything asked. The prompt path passes only what the user was
  // shown, so a request for both devices that prompted for the microphone alone logs just the
  // microphone.
  for (const PermissionKind kind : kinds.value_or(request.asked())) {
    if (!named.empty()) named += ", ";
    named += kindWord(kind);
  }
  log::permissions.info("{} {} from {} for {}", answerWord(answer), named, logWord(reason),
                        log::secret(request.site()));
}

void TabRequests::declinePermissionRequests(const TabRef& tab) {
  if (tab->permissionRequests.peek().empty()) return;
  // The queue is copied and emptied before any reply, so a handler that looks at the tab finds it
  // cleared, and the loop walks a list nobody else changes.
  auto former = tab->permissionRequests.peek();
  tab->permissionRequests.set({});
  for (const auto& request : former) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
  }
}

void TabRequests::replyToDialog(PageDialog& dialog, const PageDialog::Answer& answer, DialogReason reason) {
  dialog.answer(answer);
  const bool cancelled = std::holds_alternative<PageDialog::CancelAnswer>(answer);
  // App links have their own log and just two outcomes, so they leave before the wording below.
  if (std::holds_alternative<PageDialog::OpenApp>(dialog.kind())) {
    log::links.notice("link to an app: {} by {}, for {}", cancelled ? "not opened" : "opened", logWord(reason),
                      log::secret(dialog.host()));
    return;
  }
  std::string_view answerText = "cancelled";
  if (std::holds_alternative<PageDialog::SignInAnswer>(answer)) {
    answerText = "signed in";
  } else if (std::holds_alternative<PageDialog::ConfirmAnswer>(answer)) {
    // An alert has nothing to confirm, so the same ConfirmAnswer is logged as closed.
    answerText = std::holds_alternative<PageDialog::Alert>(dialog.kind()) ? "closed" : "confirmed";
  }
  log::pages.info("{} {} by {}, for {}", dialogKindWord(dialog.kind()), answerText, logWord(reason),
                  log::secret(dialog.host()));
}

void TabRequests::cancelDialogs(const TabRef& tab) {
  if (tab->dialogs.peek().empty()) return;
  // Copied and emptied before the replies for the same reason as in declinePermissionRequests. The
  // caller updates heldByDialog.
  auto former = tab->dialogs.peek();
  tab->dialogs.set({});
  for (const auto& dialog : former) replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
}

void TabRequests::settlePermissionRequests(const TabRef& tab) {
  // Works from the front until the queue is empty or a request needs the user. With A and B
  // queued, an A that past answers decide is removed and answered, then B is looked at; if B must
  // be asked about, it stays in front as the prompt.
  while (!tab->permissionRequests.peek().empty()) {
    // An own shared pointer, because removing the request below drops the queue's reference while
    // it is still needed for the reply.
    auto request = tab->permissionRequests.peek().front();
    std::vector<vi::RememberedPermission> thisPage;
    if (auto found = tab->pageAnswers.find(request->site()); found != tab->pageAnswers.end()) {
      thisPage = rememberedList(found->second);
    }
    const auto decision =
        velmora::core::permissionDecision(request->asked(), rememberedList(request->remembered), thisPage);
    if (const auto* ask = std::get_if<vi::PermissionDecision::Ask>(&decision.value)) {
      // answerPermissionPrompt applies the user's answer to exactly these kinds.
      request->prompting = ask->kinds;
      return;
    }
    // Removed before the reply, so the handler sees a queue that has moved on and the loop reads
    // the next front afresh.
    auto rest = tab->permissionRequests.peek();
    rest.erase(rest.begin());
    tab->permissionRequests.set(std::move(rest));
    // Only picks the reason that is logged. Camera and microphone asked with just the camera
    // remembered gives thisPage. The emptiness check covers a request that names no kinds, for
    // which all_of would be true.
    const bool allRemembered = !request->remembered.empty() &&
                               std::all_of(request->asked().begin(), request->asked().end(),
                                           [&](PermissionKind kind) { return request->remembered.contains(kind); });
    const auto answer = std::holds_alternative<vi::PermissionDecision::Allow>(decision.value) ? PermissionAnswer::allow
                                                                                              : PermissionAnswer::deny;
    replyToPermissionRequest(*request, answer,
                             allRemembered ? PermissionReason::remembered : PermissionReason::thisPage);
  }
}

std::string TabRequests::dialogSite(const PageDialog& dialog) {
  if (dialog.host().empty()) return {};
  return velmora::core::siteKey(dialog.scheme(), dialog.host(), clampedPort(dialog.port()));
}

void TabRequests::noteDialogHold(const TabRef& tab) {
  const bool held = !tab->dialogs.peek().empty();
  // Only a change between no dialogs and some dialogs is reported, so a second dialog queued
  // behind the first makes no call. Call this after the queue has been set.
  if (tab->heldByDialog == held) return;
  tab->heldByDialog = held;
  holdChanged_();
}

std::chrono::nanoseconds TabRequests::continuousNow() const {
  // A supplied clock takes precedence. The fallback is steady_clock, which changes to the system
  // time don't move, so the gaps between dialogs stay true.
  if (clock != nullptr) return clock->continuous();
  return std::chrono::steady_clock::now().time_since_epoch();
}

// Null means a closed window, an unknown tab or a tab without a page; the callers then cancel the
// request at once, so the page still gets a reply.
TabRef TabRequests::requestingTab(TabId id) const {
  if (model_.isClosed()) return nullptr;
  TabRef found = model_.tab(id);
  if (!found || !found->hasPage()) return nullptr;
  return found;
}

// ---- Camera and microphone.

base::Task<void> TabRequests::receivePermissionRequest(std::shared_ptr<PermissionRequest> request, TabId id) {
  if (model_.isClosed() || !model_.tab(id)) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
    co_return;
  }
  // Taken before the wait. endPageRequests raises the serial, so 3 here and 4 after the read means
  // the asking page has left the tab.
  const int serial = pageSerial(id);
  RememberedAnswers remembered;
  if (permissions_) {
    // During the read the request is in no tab's queue; this set is how endAll finds it.
    arrivingRequests_.insert(request);
    std::string site = request->site();
    auto loaded = co_await permissions_->rememberedPermissions(std::move(site));
    arrivingRequests_.erase(request);
    if (loaded) {
      remembered = std::move(*loaded);
    } else if (!loaded.error().isClosed()) {
      log::permissions.error("remembered answers didn't load: {}", loaded.error().text());
    }
  }
  // A window that closed meanwhile has declined it already.
  if (request->isAnswered()) co_return;
  request->remembered = std::move(remembered);
  // Looked up again, because the tab may have closed, changed its page or stopped during the wait.
  TabRef asking = model_.tab(id);
  if (model_.isClosed() || !asking || pageSerial(id) != serial || !asking->hasLivePage()) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
    co_return;
  }
  // Queues are changed by copying and setting, because the assignment is what tells the readers.
  auto queue = asking->permissionRequests.peek();
  queue.push_back(std::move(request));
  asking->permissionRequests.set(std::move(queue));
  // While an earlier request still needs the user, settling stops at that one and the new request
  // waits its turn.
  settlePermissionRequests(asking);
}

std::optional<PermissionPrompt> TabRequests::activePermissionPrompt() const {
  TabRef active = model_.activeTab();
  if (!active || active->permissionRequests.peek().empty()) return std::nullopt;
  auto request = active->permissionRequests.peek().front();
  // The words come from `prompting`, which settlePermissionRequests fills in when it leaves a
  // request at the front.
  return PermissionPrompt{active->id, request, velmora::core::promptWords(request->prompting, request->site())};
}

void TabRequests::answerPermissionPrompt(const std::shared_ptr<PermissionRequest>& request, PermissionAnswer answer,
                                         RememberChoice remember) {
  TabRef active = model_.activeTab();
  // Only the front request of the active tab can be answered; an answer that comes after a tab
  // switch or after the page left is dropped.
  if (!active || active->permissionRequests.peek().empty() || active->permissionRequests.peek().front() != request) {
    return;
  }
  const auto prompted = request->prompting;
  const std::string site = request->site();
  auto& thisPage = active->pageAnswers[site];
  // Recorded before the tab is settled again, so the decision on the next request from this site
  // on the same page takes this answer into account.
  for (const PermissionKind kind : prompted) thisPage[kind] = answer;
  const auto tabs = model_.allTabs();
  if (remember == RememberChoice::forSite) {
    if (permissions_) permissions_->rememberPermission(site, prompted, answer, std::chrono::system_clock::now());
    // Queued requests read their stored answers when they arrived, before this one was given, so
    // it is written into them directly.
    for (const auto& each : tabs) {
      for (const auto& queued : each->permissionRequests.peek()) {
        if (queued->site() != site) continue;
        for (const PermissionKind kind : prompted) queued->remembered[kind] = answer;
      }
    }
  }
  auto rest = active->permissionRequests.peek();
  rest.erase(rest.begin());
  active->permissionRequests.set(std::move(rest));
  replyToPermissionRequest(*request, answer, PermissionReason::you, prompted);
  // The active tab is settled in any case, as its next request has moved to the front. Other tabs
  // are settled only when they hold a request from the same site, which the new answer may now
  // decide.
  for (const auto& each : tabs) {
    const auto& queue = each->permissionRequests.peek();
    const bool sameSite = std::any_of(queue.begin(), queue.end(), [&](const auto& q) { return q->site() == site; });
    if (each == active || sameSite) settlePermissionRequests(each);
  }
}

// ---- Dialogs, sign-in and links to other applications.

void TabRequests::receiveDialog(std::shared_ptr<PageDialog> dialog, TabId id) {
  TabRef asking = requestingTab(id);
  if (!asking) {
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
    return;
  }
  const auto now = continuousNow();
  // Picks the run this dialog belongs to from the tab's former run, the asking site, the page
  // serial and the time.
  DialogRun run = dialogRunFor(asking->dialogRun, dialogSite(*dialog), pageSerial(id), now);
  run.lastAt = now;
  // A refused dialog still stores its time in lastAt, so a page that keeps asking keeps its run
  // recent.
  if (run.blocks) {
    asking->dialogRun = std::move(run);
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::dialogsBlocked);
    return;
  }
  ++run.count;
  // A run at 0 goes to 1 and makes no offer; the next dialog makes it 2 and offers to block more.
  dialog->offersBlock = run.count > 1;
  asking->dialogRun = std::move(run);
  auto queue = asking->dialogs.peek();
  queue.push_back(std::move(dialog));
  asking->dialogs.set(std::move(queue));
  noteDialogHold(asking);
}

void TabRequests::receiveSignIn(std::shared_ptr<PageDialog> dialog, TabId id) {
  TabRef asking = requestingTab(id);
  if (!asking) {
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
    return;
  }
  // Sign-in shares the queue with page dialogs but skips the dialog run, so it is neither counted
  // nor refused by a blocked run.
  auto queue = asking->dialogs.peek();
  queue.push_back(std::move(dialog));
  asking->dialogs.set(std::move(queue));
  noteDialogHold(asking);
}

void TabRequests::receiveAppLink(std::shared_ptr<PageDialog> dialog, const std::optional<Url>& link,
                                 LinkActivation activation, TabId id) {
  TabRef asking = requestingTab(id);
  if (!asking) {
    replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
    return;
  }
  const auto& queue = asking->dialogs.peek();
  // An app link already waiting counts as declined for this decision, as does an earlier refusal
  // on the same page.
  const bool declined = asking->declinesAppLinks || std::any_of(queue.begin(), queue.end(), [](const auto& queued) {
                          return isKind<PageDialog::OpenApp>(*queued);
                        });
  const std::string scheme = link ? link->scheme() : std::string();
  switch (velmora::core::appLink(scheme, activation == LinkActivation::clicked, declined)) {
    case vi::AppLink::open:
      replyToDialog(*dialog, PageDialog::ConfirmAnswer{}, DialogReason::emailLinkClicked);
      return;
    case vi::AppLink::drop:
      replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::appLinksDeclined);
      return;
    case vi::AppLink::ask: {
      // `queue` refers to the tab's current value, so the dialog is added to a copy that is then
      // set.
      auto longer = queue;
      longer.push_back(std::move(dialog));
      asking->dialogs.set(std::move(longer));
      noteDialogHold(asking);
      return;
    }
  }
}

// An id the model doesn't have is ignored. endPageRequests puts the count back to 0.
void TabRequests::popupBlocked(TabId id) {
  if (TabRef asking = model_.tab(id)) asking->blockedPopups.set(asking->blockedPopups.peek() + 1);
}

void TabRequests::dismissPopupNotice(TabId id) {
  if (TabRef shown = model_.tab(id)) shown->blockedPopups.set(0);
}

std::optional<PageDialogPrompt> TabRequests::dialogWords() const {
  TabRef active = model_.activeTab();
  if (!active || active->dialogs.peek().empty()) return std::nullopt;
  auto dialog = active->dialogs.peek().front();
  const auto port = clampedPort(dialog->port());
  PageDialogPrompt::Words words = std::visit(
      [&](const auto& kind) -> PageDialogPrompt::Words {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, PageDialog::SignIn>) {
          return velmora::core::signInWords(dialog->scheme(), dialog->host(), port, kind.failed);
        } else if constexpr (std::is_same_v<K, PageDialog::OpenApp>) {
          return velmora::core::appLinkWords(dialog->scheme(), dialog->host(), port, kind.name);
        } else {
          // A kind without a branch of its own would get the words of an alert.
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

void TabRequests::answerDialog(const std::shared_ptr<PageDialog>& dialog, const PageDialog::Answer& answer,
                               DialogBlock block) {
  TabRef holder;
  // Looks at the front of every tab's queue and not just the active tab's, so an answer still
  // lands after the user has switched tabs. A dialog that has left or isn't at the front is not
  // found, and nothing happens.
  for (const auto& each : model_.allTabs()) {
    if (!each->dialogs.peek().empty() && each->dialogs.peek().front() == dialog) {
      holder = each;
      break;
    }
  }
  if (!holder) return;
  auto rest = holder->dialogs.peek();
  rest.erase(rest.begin());
  // Copied and not moved, because the blocking step below still sorts `rest`.
  holder->dialogs.set(rest);
  replyToDialog(*dialog, answer, DialogReason::you);
  if (isKind<PageDialog::OpenApp>(*dialog) && std::holds_alternative<PageDialog::CancelAnswer>(answer)) {
    // receiveAppLink hands this on to the core until endPageRequests clears it.
    holder->declinesAppLinks = true;
  }
  // The run's window counts from the user's answer: a page that asks again right after it, even
  // from a reload, is the same run.
  if (isPageScript(*dialog) && holder->dialogRun) holder->dialogRun->lastAt = continuousNow();
  if (block == DialogBlock::block && isPageScript(*dialog)) {
    if (holder->dialogRun) holder->dialogRun->blocks = true;
    // Blocking also cancels the script dialogs already waiting: if [confirm, sign-in, alert]
    // remain, the sign-in is kept and the other two are cancelled.
    std::vector<std::shared_ptr<PageDialog>> kept;
    std::vector<std::shared_ptr<PageDialog>> blocked;
    for (const auto& queued : rest) (isPageScript(*queued) ? blocked : kept).push_back(queued);
    if (!blocked.empty()) {
      holder->dialogs.set(std::move(kept));
      for (const auto& each : blocked) replyToDialog(*each, PageDialog::CancelAnswer{}, DialogReason::dialogsBlocked);
    }
  }
  // Runs last, so that heldByDialog reflects the queue after both removals.
  noteDialogHold(holder);
}

void TabRequests::endSignInDialogs(TabId id) {
  TabRef holder = model_.tab(id);
  if (!holder) return;
  std::vector<std::shared_ptr<PageDialog>> kept;
  std::vector<std::shared_ptr<PageDialog>> ended;
  for (const auto& queued : holder->dialogs.peek()) {
    (isKind<PageDialog::SignIn>(*queued) ? ended : kept).push_back(queued);
  }
  // Without this return the queue would be assigned again unchanged, and its readers told for
  // nothing.
  if (ended.empty()) return;
  holder->dialogs.set(std::move(kept));
  for (const auto& each : ended) replyToDialog(*each, PageDialog::CancelAnswer{}, DialogReason::loadEnding);
  noteDialogHold(holder);
}

// ---- File fields.

void TabRequests::receiveFileRequest(std::shared_ptr<FileRequest> request, TabId id) {
  TabRef asking = model_.tab(id);
  // One file request can be pending at a time, and only for the tab in front with no dialog
  // waiting. Any other is answered with no files at once, so its page isn't left waiting.
  const bool holds = !model_.isClosed() && asking && model_.activeTabID() == id && !fileRequest_.peek() &&
                     asking->dialogs.peek().empty();
  if (!holds) {
    request->answer(std::nullopt);
    log::pages.info("Gave a file field no files: its tab wasn't in front, or a sheet was up");
    return;
  }
  fileRequest_.set(std::make_pair(id, std::move(request)));
}

std::optional<UploadPrompt> TabRequests::uploadWords() const {
  const auto& pending = fileRequest_.peek();
  // Switching tabs hides the prompt without ending the request; it shows again when its tab
  // returns to the front.
  if (!pending || model_.activeTabID() != pending->first) return std::nullopt;
  const auto& request = pending->second;
  const auto& origin = request->origin();
  return UploadPrompt{pending->first, request,
                      velmora::core::uploadWords(origin.scheme, origin.host, clampedPort(origin.port),
                                                 request->multiple(), request->folder())};
}

void TabRequests::answerFileRequest(const std::shared_ptr<FileRequest>& request,
                                    const std::optional<std::vector<Url>>& files) {
  const auto& pending = fileRequest_.peek();
  if (!pending || pending->second != request) return;
  // Cleared before the reply, so a further file request made from the handler doesn't find this
  // one still pending.
  fileRequest_.set(std::nullopt);
  request->answer(files);
  log::pages.info("A file field got {} items", files ? files->size() : 0);
}

void TabRequests::endFileRequest(std::optional<TabId> id, FileRequestScope scope) {
  const auto& pending = fileRequest_.peek();
  if (!pending) return;
  // With scope `all` the id isn't looked at. In the tab scope an empty id ends nothing, because a
  // number never equals an empty optional.
  if (scope != FileRequestScope::all && pending->first != id) return;
  // Copied out first, because `pending` refers into the value that the next line clears.
  auto request = pending->second;
  fileRequest_.set(std::nullopt);
  request->answer(std::nullopt);
  log::pages.info("A file field got nothing: its page left");
}

void TabRequests::endPageRequests(const TabRef& tab) {
  // Raised before the queues are emptied. A request still waiting for its stored answers is in no
  // queue; the new serial is what gets it denied when it resumes.
  ++pageSerials_[tab->id];
  tab->pageAnswers.clear();
  declinePermissionRequests(tab);
  cancelDialogs(tab);
  noteDialogHold(tab);
  // The tab's dialog run outlives the page: a dialog of the next page decides whether it goes on.
  tab->declinesAppLinks = false;
  tab->blockedPopups.set(0);
  endFileRequest(tab->id, FileRequestScope::tab);
}

int TabRequests::pageSerial(TabId id) const {
  auto found = pageSerials_.find(id);
  // A tab whose page never ended has serial 0. The map also starts a new entry at 0, so the first
  // end makes it 1.
  return found == pageSerials_.end() ? 0 : found->second;
}

void TabRequests::endAll() {
  // Handlers answer pages synchronously; the tabs are gathered first so that nothing they do
  // changes the lists being walked.
  const std::vector<TabRef> all = model_.allTabs();
  // noteDialogHold isn't called here, so heldByDialog keeps its value although the dialogs are
  // cancelled.
  for (const auto& each : all) {
    declinePermissionRequests(each);
    cancelDialogs(each);
  }
  // Taken out before the replies and cleared, since a moved-from set isn't guaranteed to be empty.
  // Each waiting coroutine later finds its request answered and stops.
  auto arriving = std::move(arrivingRequests_);
  arrivingRequests_.clear();
  for (const auto& request : arriving) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
  }
  endFileRequest(std::nullopt, FileRequestScope::all);
}

}  // namespace velmora::browser
