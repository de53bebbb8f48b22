/*
 * Answers pages' permission requests and dialogs, and writes each outcome to the log with the site
 * wrapped in log::secret. The two replyTo methods are the common way out: they answer first and
 * then log who or what decided. settlePermissionRequests() works through a tab's queue until it is
 * empty or a request needs the user. When a page leaves or the model closes, whole queues are
 * emptied and refused.
 */
#include <fmt/format.h>

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace vi = velmora_interface;

namespace {

std::string_view kindWord(PermissionKind kind) { return kind == PermissionKind::camera ? "camera" : "microphone"; }

std::string_view answerWord(PermissionAnswer answer) {
  return answer == PermissionAnswer::allow ? "allowed" : "refused";
}

// A kind added to PageDialog::Kind needs its own branch here, since the lambda returns only from a
// branch that matches.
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

// Turns the map into the list that permissionDecision() takes, in the map's key order.
std::vector<vi::RememberedPermission> rememberedList(const std::map<PermissionKind, PermissionAnswer>& answers) {
  std::vector<vi::RememberedPermission> out;
  out.reserve(answers.size());
  for (const auto& [kind, answer] : answers) out.push_back({kind, answer});
  return out;
}

}  // namespace

// Without kinds, the log names all that the request asked for, such as "refused camera,
// microphone". After a prompt, the caller passes the prompted kinds, so the log doesn't credit the
// user with answers that came from elsewhere.
void BrowserModel::replyToPermissionRequest(PermissionRequest& request, PermissionAnswer answer,
                                            PermissionReason reason,
                                            const std::optional<std::vector<PermissionKind>>& kinds) {
  request.answer(answer);
  std::string named;
  for (const PermissionKind kind : kinds.value_or(request.asked())) {
    if (!named.empty()) named += ", ";
    named += kindWord(kind);
  }
  log::permissions.info("{} {} from {} for {}", answerWord(answer), named, logWord(reason),
                        log::secret(request.site()));
}

void BrowserModel::declinePermissionRequests(const TabRef& tab) {
  if (tab->permissionRequests.peek().empty()) return;
  auto former = tab->permissionRequests.peek();
  // The queue is emptied before the replies, so whatever a reply sets off finds no request that is
  // about to be refused. The copy in former keeps the requests alive meanwhile.
  tab->permissionRequests.set({});
  for (const auto& request : former) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
  }
}

void BrowserModel::replyToDialog(PageDialog& dialog, const PageDialog::Answer& answer, DialogReason reason) {
  dialog.answer(answer);
  const bool cancelled = std::holds_alternative<PageDialog::CancelAnswer>(answer);
  // Links to applications go to the links log at notice level, apart from the dialogs that belong
  // to the page itself.
  if (std::holds_alternative<PageDialog::OpenApp>(dialog.kind())) {
    log::links.notice("link to an app: {} by {}, for {}", cancelled ? "not opened" : "opened", logWord(reason),
                      log::secret(dialog.host()));
    return;
  }
  std::string_view answerText = "cancelled";
  if (std::holds_alternative<PageDialog::SignInAnswer>(answer)) {
    answerText = "signed in";
  } else if (std::holds_alternative<PageDialog::ConfirmAnswer>(answer)) {
    // An alert has nothing to confirm, so the same answer is logged as "closed" for it and as
    // "confirmed" for other kinds.
    answerText = std::holds_alternative<PageDialog::Alert>(dialog.kind()) ? "closed" : "confirmed";
  }
  log::pages.info("{} {} by {}, for {}", dialogKindWord(dialog.kind()), answerText, logWord(reason),
                  log::secret(dialog.host()));
}

// Empties the queue first and replies afterwards, for the same reason as
// declinePermissionRequests().
void BrowserModel::cancelDialogs(const TabRef& tab) {
  if (tab->dialogs.peek().empty()) return;
  auto former = tab->dialogs.peek();
  tab->dialogs.set({});
  for (const auto& dialog : former) replyToDialog(*dialog, PageDialog::CancelAnswer{}, DialogReason::pageLeaving);
}

// Each turn either removes the front request or stops at one that needs a prompt, so the loop
// ends. Call it after adding a request, or after an answer that could decide queued ones.
void BrowserModel::settlePermissionRequests(const TabRef& tab) {
  while (!tab->permissionRequests.peek().empty()) {
    auto request = tab->permissionRequests.peek().front();
    std::vector<vi::RememberedPermission> thisPage;
    // Answers given on this page are kept by site, so one site's answer isn't used for another
    // that asks in the same tab.
    if (auto found = tab->pageAnswers.find(request->site()); found != tab->pageAnswers.end()) {
      thisPage = rememberedList(found->second);
    }
    const auto decision =
        velmora::core::permissionDecision(request->asked(), rememberedList(request->remembered), thisPage);
    if (const auto* ask = std::get_if<vi::PermissionDecision::Ask>(&decision.value)) {
      // The request stays at the front with the kinds still open, which activePermissionPrompt()
      // shows and answerPermissionPrompt() records.
      request->prompting = ask->kinds;
      return;
    }
    auto rest = tab->permissionRequests.peek();
    rest.erase(rest.begin());
    tab->permissionRequests.set(std::move(rest));
    // Affects just the logged reason, not the answer. If camera and microphone were asked for and
    // only the camera is remembered, the reason is thisPage.
    const bool allRemembered = !request->remembered.empty() &&
                               std::all_of(request->asked().begin(), request->asked().end(),
                                           [&](PermissionKind kind) { return request->remembered.contains(kind); });
    // Ask has returned above, so whatever isn't Allow is a refusal.
    const auto answer = std::holds_alternative<vi::PermissionDecision::Allow>(decision.value) ? PermissionAnswer::allow
                                                                                              : PermissionAnswer::deny;
    replyToPermissionRequest(*request, answer,
                             allRemembered ? PermissionReason::remembered : PermissionReason::thisPage);
  }
}

// No key without an address, a scheme and a host, so pages such as those with an empty host have
// no site. A missing port is passed on as 0.
std::optional<std::string> BrowserModel::siteKey(const std::optional<Url>& url) {
  if (!url || url->scheme().empty()) return std::nullopt;
  const auto& host = url->host();
  if (!host || host->empty()) return std::nullopt;
  std::int64_t port = url->port().value_or(0);
  port = std::clamp<std::int64_t>(port, 0, 65535);
  return velmora::core::siteKey(url->scheme(), *host, static_cast<std::uint16_t>(port));
}

void BrowserModel::close() {
  // Set first, so that requests arriving while the replies below go out are refused rather than
  // queued.
  isClosed_ = true;
  // Handlers answer pages synchronously; the tabs are gathered first so that nothing they do
  // changes the lists being walked.
  const std::vector<TabRef> all = allTabs();
  for (const auto& each : all) {
    declinePermissionRequests(each);
    cancelDialogs(each);
  }
  // These are still waiting for their remembered answers in receivePermissionRequest(). Once
  // answered here, they are dropped there when the wait ends. The clear() is needed because a
  // moved-from set isn't guaranteed to be empty.
  auto arriving = std::move(arrivingRequests_);
  arrivingRequests_.clear();
  for (const auto& request : arriving) {
    replyToPermissionRequest(*request, PermissionAnswer::deny, PermissionReason::pageLeaving);
  }
  // No files are given, and the scope covers a pending request whichever tab it belongs to.
  endFileRequest(std::nullopt, FileRequestScope::all);
}

}  // namespace velmora::browser
