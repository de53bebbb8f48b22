/*
 * Drives a browser model with what pages ask of their user: camera and microphone, script dialogs,
 * sign-in, links to apps and file fields. The helpers build requests whose callbacks append to
 * plain lists, so a missing or doubled answer shows up as a wrong list. The tests hand a request
 * to the model's request handler, end it by an answer, a page commit, a closed tab or a closed
 * window, then compare the lists, the queues on the tab and the log lines. Time comes from a
 * manual clock where the run of dialogs matters, and a held permission store keeps a request
 * waiting in the middle of its arrival.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include "shell/base/Clock.hpp"
#include "shell/base/Completion.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/browser/tests/PermissionShorthands.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {
namespace {

using testing::allow;
using testing::camera;
using testing::deny;
using testing::microphone;
using testing::ModelFixture;
using testing::url;
using Kinds = std::vector<PermissionKind>;
using Strings = std::vector<std::string>;
namespace vi = velmora_interface;

// Both fixture tabs load pages of this site, and it is also the key under which tests put
// remembered answers in the store, so the spelling must stay the same in all three places.
constexpr auto site = "https://a.example";

// A permission store in memory; with `held`, reads wait until `release`.
class FakePermissionStore final : public PermissionStoring {
 public:
  // Reading a site that has no entry inserts an empty one, so an unknown site reads as having no
  // remembered answers and not as a failure.
  std::map<std::string, RememberedAnswers> answers;
  // Looked at after the gate, so a held read can still be made to fail before it is released.
  std::optional<StorageFailure> failure;
  // Must be set before the request is received; a read that has already passed the check does not
  // wait.
  bool held = false;
  base::Completion gate;
  struct Write {
    std::string site;
    Kinds kinds;
    PermissionAnswer answer;
  };
  // Writes are recorded here and not copied into `answers`, so a later read does not see them. A
  // test that finds another tab settled after a write therefore sees the model's own work, not a
  // second read of the store.
  std::vector<Write> writes;

  // The site is taken by value because the coroutine still needs it after waiting at the gate,
  // when a caller's string could be gone.
  base::Task<StorageAnswer<RememberedAnswers>> rememberedPermissions(std::string asked) override {
    if (held) co_await gate;
    if (failure) co_return std::unexpected(*failure);
    co_return answers[asked];
  }
  void rememberPermission(std::string written, Kinds kinds, PermissionAnswer answer, StorageDate) override {
    writes.push_back({std::move(written), std::move(kinds), answer});
  }
};

// Runs up to 50 rounds of the default main context without blocking, as FALSE makes a round return
// when nothing is ready. It suits a task that is stuck at the gate, where running until done would
// not return.
void spinBriefly() {
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
}

// Counts every answer a request receives, so "exactly once" is checked on every path.
struct Answers {
  std::vector<PermissionAnswer> permissions;
  std::vector<PageDialog::Answer> dialogs;
  // An empty optional means the field got no files; a list means the user chose.
  std::vector<std::optional<std::vector<Url>>> files;

  // The callback writes through `this`, so the object must stay at its address between making a
  // request and its answer. The same holds for the dialogs and file requests below.
  std::shared_ptr<PermissionRequest> permission(Kinds kinds, std::string from = site) {
    return std::make_shared<PermissionRequest>(std::move(from), std::move(kinds),
                                               [this](PermissionAnswer a) { permissions.push_back(a); });
  }
  // The port is a signed 64-bit number so that tests can pass values no real port has, such as
  // 70000 or -4. The default of 443 gives the same site as the fixture's https tabs.
  std::shared_ptr<PageDialog> dialog(PageDialog::Kind kind, std::int64_t port = 443) {
    return std::make_shared<PageDialog>(std::move(kind), SecurityOrigin{"https", "a.example", port}, "Hello",
                                        [this](const PageDialog::Answer& a) { dialogs.push_back(a); });
  }
  std::shared_ptr<FileRequest> file(bool multiple = false) {
    return std::make_shared<FileRequest>(FileRequest::Wants{multiple, false}, SecurityOrigin{"https", "a.example", 443},
                                         [this](const std::optional<std::vector<Url>>& f) { files.push_back(f); });
  }
};

// Two loaded tabs of one site in the same Nest, with `front` active. Sharing the site lets a test
// tell what is kept for a tab from what is kept for a site. Tests with cases build a new fixture
// for each one, so the answer lists and the recorded lines start empty.
struct RequestsFixture : ModelFixture {
  FakePermissionStore store;
  Answers got;
  TabRef front;
  TabRef back;
  log::LogRecorder recorder;

  RequestsFixture() {
    // The expected log lines name the site, so private parts must be readable. The switch is
    // global and outlives the fixture, hence the reset in the destructor; two fixtures alive at
    // once would disturb each other.
    log::showPrivate(true);
    model.requests().setPermissionStore(&store);
    front = addLoaded("A", "https://a.example/");
    back = addLoaded("A", "https://a.example/other");
    model.setActiveTab(front->id);
  }
  ~RequestsFixture() { log::showPrivate(false); }

  // Waits for the whole arrival, including the read of the store. Don't use it while the store is
  // held: nothing would finish the gate during the wait.
  void receive(const std::shared_ptr<PermissionRequest>& request, const TabRef& tab) {
    base::runUntilDone(model.requests().receivePermissionRequest(request, tab->id));
  }
};

// ---- Camera and microphone.

TEST(PermissionFlow, EveryPathAnswersExactlyOnce) {
  // `then` ends the request in one way, and `reason` is a piece of the log line that must name
  // that way.
  struct Case {
    const char* name;
    std::function<void(RequestsFixture&, const std::shared_ptr<PermissionRequest>&)> then;
    PermissionAnswer expected;
    const char* reason;
  };
  const Case cases[] = {
      {"the user allows",
       [](RequestsFixture& f, const auto& r) {
         f.model.requests().answerPermissionPrompt(r, allow, RememberChoice::thisPage);
       },
       allow, "from you"},
      {"its tab closes", [](RequestsFixture& f, const auto&) { f.model.closeTab(f.front->id, WakeNext::no); }, deny,
       "the page leaving"},
      {"its page commits", [](RequestsFixture& f, const auto&) { f.model.pageCommitted(f.front->id); }, deny,
       "the page leaving"},
      {"the window closes", [](RequestsFixture& f, const auto&) { f.model.close(); }, deny, "the page leaving"},
  };
  for (const auto& c : cases) {
    RequestsFixture f;
    auto request = f.got.permission({camera});
    f.receive(request, f.front);
    // The request has to be waiting at this point. Without this check, one declined on arrival
    // would pass the three cases that expect a deny.
    ASSERT_TRUE(f.got.permissions.empty()) << c.name;
    ASSERT_TRUE(f.model.requests().activePermissionPrompt()) << c.name;
    c.then(f, request);
    // The close and the late allow both try to cause a second answer. After a deny, a second
    // answer would leave {deny, allow} in the list; after the user's allow, the close could add a
    // deny.
    f.model.close();
    f.model.requests().answerPermissionPrompt(request, allow, RememberChoice::thisPage);
    EXPECT_EQ(f.got.permissions, std::vector<PermissionAnswer>{c.expected}) << c.name;
    const auto lines = f.recorder.messages("permissions");
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << c.name << ": " << lines[0];
  }
}

TEST(PermissionFlow, ArrivalsThatCannotBeQueuedAreDeclined) {
  struct Case {
    const char* name;
    std::function<void(RequestsFixture&)> whileLoading;
  };
  const Case cases[] = {
      {"the page commits while the answers load", [](RequestsFixture& f) { f.model.pageCommitted(f.front->id); }},
      {"the tab closes while the answers load",
       [](RequestsFixture& f) { f.model.closeTab(f.front->id, WakeNext::no); }},
      {"the window closes while the answers load", [](RequestsFixture& f) { f.model.close(); }},
  };
  for (const auto& c : cases) {
    RequestsFixture f;
    f.store.held = true;
    auto request = f.got.permission({camera});
    // Spawned rather than run until done, because the task stops at the gate and the test must go
    // on to change the page while it waits.
    base::spawn(f.model.requests().receivePermissionRequest(request, f.front->id), f.model.lifetime());
    // Lets the arrival get as far as the held read before the page, tab or window changes.
    spinBriefly();
    c.whileLoading(f);
    f.store.gate.finish();
    spinBriefly();
    // Looked at after both the change and the release, so the test does not fix which of the two
    // brings the deny, just that one deny comes and nothing is left queued.
    EXPECT_EQ(f.got.permissions, std::vector<PermissionAnswer>{deny}) << c.name;
    EXPECT_TRUE(f.front->permissionRequests.peek().empty()) << c.name;
  }
  // A closed window and an absent tab decline at once.
  RequestsFixture f;
  // A tab from `makeTab` that is put in no Nest, so the model cannot find it by its id although
  // the object exists.
  f.receive(f.got.permission({camera}), f.model.makeTab());
  f.model.close();
  f.receive(f.got.permission({camera}), f.front);
  EXPECT_EQ(f.got.permissions, (std::vector<PermissionAnswer>{deny, deny}));
}

TEST(PermissionFlow, RememberedAnswersShapeThePrompt) {
  RequestsFixture f;
  // Camera is settled by the store, so of the two kinds asked for just the microphone is left for
  // the prompt and its words.
  f.store.answers[site] = {{camera, allow}};
  auto both = f.got.permission({camera, microphone});
  f.receive(both, f.front);
  auto prompt = f.model.requests().activePermissionPrompt();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->request->prompting, Kinds{microphone});
  EXPECT_EQ(prompt->words, velmora::core::promptWords(Kinds{microphone}, site));

  // A remembered deny for either kind declines at once.
  f.store.answers[site] = {{microphone, deny}};
  // Sent from the other tab while `both` still waits unanswered in front, so the single deny in
  // the list belongs to this request. The camera has no answer any more, yet the microphone's deny
  // is enough to decline the pair.
  f.receive(f.got.permission({camera, microphone}), f.back);
  EXPECT_EQ(f.got.permissions, std::vector<PermissionAnswer>{deny});
  EXPECT_NE(f.recorder.messages("permissions").back().find("this page"), std::string::npos);
}

TEST(PermissionFlow, AnAnswerOnThisPageSettlesTheNextRequestOfTheSite) {
  RequestsFixture f;
  auto first = f.got.permission({camera});
  auto second = f.got.permission({camera});
  auto other = f.got.permission({camera}, "https://b.example");
  f.receive(first, f.front);
  f.receive(second, f.front);
  f.receive(other, f.front);
  // A request behind another has no kinds to prompt for yet; they are worked out when its turn
  // comes, so answers given in the meantime can count.
  EXPECT_TRUE(second->prompting.empty());
  // Only the first queued request is answered by the prompt.
  f.model.requests().answerPermissionPrompt(second, allow, RememberChoice::thisPage);
  EXPECT_TRUE(f.got.permissions.empty());
  f.model.requests().answerPermissionPrompt(first, allow, RememberChoice::thisPage);
  // One answer settles two requests: `first` by the prompt and `second` because it is the same
  // site on the same page. `other` comes from a different site, so it moves up and asks for
  // itself.
  EXPECT_EQ(f.got.permissions, (std::vector<PermissionAnswer>{allow, allow}));
  EXPECT_EQ(f.model.requests().activePermissionPrompt()->request, other);
  // An answer for this page stays in the model and is not written to the store.
  EXPECT_TRUE(f.store.writes.empty());
}

TEST(PermissionFlow, RememberingSettlesTheSiteInOtherTabs) {
  // The second round has no store, which shows that settling the other tab does not depend on a
  // write succeeding or being read back.
  for (const bool withStore : {true, false}) {
    RequestsFixture f;
    if (!withStore) f.model.requests().setPermissionStore(nullptr);
    auto inFront = f.got.permission({camera});
    auto inBack = f.got.permission({camera});
    auto furtherBack = f.got.permission({camera, microphone});
    f.receive(inFront, f.front);
    f.receive(inBack, f.back);
    f.receive(furtherBack, f.back);
    f.model.requests().answerPermissionPrompt(inFront, allow, RememberChoice::forSite);
    EXPECT_EQ(f.got.permissions, (std::vector<PermissionAnswer>{allow, allow}));
    EXPECT_NE(f.recorder.messages("permissions").back().find("a remembered answer"), std::string::npos);
    // The request further back kept the camera answer and now asks only for the microphone.
    EXPECT_EQ(furtherBack->remembered, (RememberedAnswers{{camera, allow}}));
    EXPECT_EQ(furtherBack->prompting, Kinds{microphone});
    // Two requests were allowed, but the user answered once, so there is one write.
    EXPECT_EQ(f.store.writes.size(), withStore ? 1u : 0u);
  }
}

TEST(PermissionFlow, StorageFailuresAreLoggedUnlessTheStoreIsClosed) {
  for (const auto& failure : {StorageFailure::closed(), StorageFailure::failed("disk full")}) {
    RequestsFixture f;
    f.store.failure = failure;
    f.receive(f.got.permission({camera}), f.front);
    // A failed read counts as having no remembered answers: the user is still asked, whichever
    // failure it was.
    EXPECT_TRUE(f.model.requests().activePermissionPrompt());
    EXPECT_EQ(f.recorder.messages("permissions").size(), failure.isClosed() ? 0u : 1u);
  }
}

// ---- Dialogs.

TEST(DialogFlow, TheBlockOfferComesFromTheSecondDialogOfAPage) {
  RequestsFixture f;
  base::ManualClock clock;
  // Set before the first dialog, so that all times in the run come from the same clock.
  f.model.requests().clock = &clock;
  auto first = f.got.dialog(PageDialog::Alert{});
  f.model.requests().receiveDialog(first, f.front->id);
  // One dialog is no nuisance yet, so both the dialog and the words shown for it leave out the
  // block offer.
  EXPECT_FALSE(first->offersBlock);
  EXPECT_EQ(f.model.requests().dialogWords()->dialog, first);
  EXPECT_FALSE(std::get<vi::DialogWordsRecord>(f.model.requests().dialogWords()->words).block);
  f.model.requests().answerDialog(first, PageDialog::ConfirmAnswer{}, DialogBlock::keep);
  // Also long after the first, on the same page.
  clock.advance(std::chrono::hours(1));
  auto second = f.got.dialog(PageDialog::Alert{});
  f.model.requests().receiveDialog(second, f.front->id);
  EXPECT_TRUE(second->offersBlock);
  EXPECT_TRUE(std::get<vi::DialogWordsRecord>(f.model.requests().dialogWords()->words).block);
  f.model.requests().answerDialog(second, PageDialog::ConfirmAnswer{}, DialogBlock::keep);
  EXPECT_EQ(f.got.dialogs.size(), 2u);
}

// A page that reloads after each dialog goes on counting, so that its user can block it; a
// new page counts afresh once the run has rested, or when it is another site's.
TEST(DialogFlow, TheCountGoesOnAcrossTheSitesNewPagesThatFollowQuickly) {
  struct Case {
    const char* name;
    std::chrono::milliseconds pause;  // between the answer and the next page's dialog
    std::int64_t nextPort;            // the next page's port: 443 is the same site
    bool offered;
  };
  // The window is ten seconds with its end included: a pause of 10000 ms still offers the block,
  // 10001 ms does not. Port 8443 on the same host makes another site, so the count starts again
  // even without a pause.
  const Case cases[] = {
      {"a reload right away", std::chrono::milliseconds(0), 443, true},
      {"a reload within the window", std::chrono::seconds(10), 443, true},
      {"a reload after the window", std::chrono::milliseconds(10001), 443, false},
      {"another site right away", std::chrono::milliseconds(0), 8443, false},
  };
  for (const auto& c : cases) {
    RequestsFixture f;
    base::ManualClock clock;
    f.model.requests().clock = &clock;
    auto first = f.got.dialog(PageDialog::Alert{});
    f.model.requests().receiveDialog(first, f.front->id);
    // The user takes their time; the window counts from the answer.
    clock.advance(std::chrono::minutes(5));
    // Had the window counted from the dialog's arrival, the five minutes before this answer would
    // already have used it up and the first two cases would fail.
    f.model.requests().answerDialog(first, PageDialog::ConfirmAnswer{}, DialogBlock::keep);
    f.model.pageCommitted(f.front->id);
    clock.advance(c.pause);
    auto next = f.got.dialog(PageDialog::Alert{}, c.nextPort);
    f.model.requests().receiveDialog(next, f.front->id);
    EXPECT_EQ(next->offersBlock, c.offered) << c.name;
    // Another tab of the same site counts on its own.
    auto elsewhere = f.got.dialog(PageDialog::Alert{});
    // This comes right after the front tab's dialog and from the same site, so a count kept by
    // site instead of by tab would offer the block here.
    f.model.requests().receiveDialog(elsewhere, f.back->id);
    EXPECT_FALSE(elsewhere->offersBlock) << c.name;
  }
}

// The user's block holds for the reloads that follow it quickly, and ends with the run.
TEST(DialogFlow, ABlockHoldsAcrossQuickReloads) {
  RequestsFixture f;
  base::ManualClock clock;
  f.model.requests().clock = &clock;
  auto first = f.got.dialog(PageDialog::Alert{});
  f.model.requests().receiveDialog(first, f.front->id);
  f.model.requests().answerDialog(first, PageDialog::ConfirmAnswer{}, DialogBlock::keep);
  f.model.pageCommitted(f.front->id);
  auto second = f.got.dialog(PageDialog::Alert{});
  f.model.requests().receiveDialog(second, f.front->id);
  f.model.requests().answerDialog(second, PageDialog::ConfirmAnswer{}, DialogBlock::block);
  // Three reloads five seconds apart end 15 seconds after the block, beyond the ten-second window.
  // The run must therefore be renewed along the way; measured from the block alone, the third
  // alert would be shown.
  for (int reload = 0; reload < 3; ++reload) {
    f.model.pageCommitted(f.front->id);
    clock.advance(std::chrono::seconds(5));
    f.model.requests().receiveDialog(f.got.dialog(PageDialog::Alert{}), f.front->id);
    EXPECT_TRUE(f.front->dialogs.peek().empty()) << reload;
  }
  // Two answered by the user and three cancelled on arrival: a blocked dialog still gets its
  // answer, or its page would wait for it.
  EXPECT_EQ(f.got.dialogs.size(), 5u);
  EXPECT_EQ(f.recorder.messages("pages").back(),
            "Alert cancelled by at once, the page's dialogs blocked, for a.example");
  // Once the page has been quiet for the window, its next page asks again, without the offer.
  f.model.pageCommitted(f.front->id);
  clock.advance(std::chrono::seconds(11));
  auto later = f.got.dialog(PageDialog::Alert{});
  f.model.requests().receiveDialog(later, f.front->id);
  EXPECT_EQ(f.front->dialogs.peek(), std::vector<std::shared_ptr<PageDialog>>{later});
  // The run has ended, so this dialog counts as the first of a new one; the block and the earlier
  // count are both gone.
  EXPECT_FALSE(later->offersBlock);
}

TEST(DialogFlow, BlockingCancelsQueuedScriptDialogsButNotSignIn) {
  RequestsFixture f;
  auto confirm = f.got.dialog(PageDialog::Confirm{});
  auto prompt = f.got.dialog(PageDialog::Prompt{"x"});
  // Queued last, behind two script dialogs, so that the block has to pass over it instead of
  // clearing the queue.
  auto signIn = f.got.dialog(PageDialog::SignIn{});
  f.model.requests().receiveDialog(confirm, f.front->id);
  f.model.requests().receiveDialog(prompt, f.front->id);
  f.model.requests().receiveSignIn(signIn, f.front->id);
  // The second in the queue cannot be answered.
  f.model.requests().answerDialog(prompt, PageDialog::ConfirmAnswer{"typed"}, DialogBlock::keep);
  EXPECT_TRUE(f.got.dialogs.empty());
  f.model.requests().answerDialog(confirm, PageDialog::ConfirmAnswer{}, DialogBlock::block);
  // The user's own answer comes first, then the cancel for the prompt behind it. The text "typed"
  // is absent, which shows the early answer was dropped and not kept for later.
  EXPECT_EQ(f.got.dialogs, (std::vector<PageDialog::Answer>{PageDialog::ConfirmAnswer{}, PageDialog::CancelAnswer{}}));
  EXPECT_EQ(f.front->dialogs.peek(), std::vector<std::shared_ptr<PageDialog>>{signIn});
  // A later alert of the blocked page is cancelled at once.
  f.model.requests().receiveDialog(f.got.dialog(PageDialog::Alert{}), f.front->id);
  EXPECT_EQ(f.front->dialogs.peek().size(), 1u);
  EXPECT_EQ(f.recorder.messages("pages").back(),
            "Alert cancelled by at once, the page's dialogs blocked, for a.example");
  // The load ending cancels the sign-in.
  f.model.requests().endSignInDialogs(f.front->id);
  EXPECT_TRUE(f.front->dialogs.peek().empty());
  EXPECT_EQ(f.recorder.messages("pages").back(), "Sign-in cancelled by the load ending, for a.example");
}

TEST(DialogFlow, AppLinkRule) {
  struct Case {
    const char* name;
    const char* link;
    LinkActivation activation;
    bool alreadyAsking;
    const char* expected;  // "open", "ask" or "drop"
  };
  const Case cases[] = {
      {"a clicked mail link opens", "mailto:a@b.example", LinkActivation::clicked, false, "open"},
      {"any case of the scheme", "MailTo:a@b.example", LinkActivation::clicked, false, "open"},
      {"a mail link not clicked asks", "mailto:a@b.example", LinkActivation::notClicked, false, "ask"},
      {"another scheme asks", "zoommtg://join", LinkActivation::clicked, false, "ask"},
      {"a second question is dropped", "zoommtg://join", LinkActivation::clicked, true, "drop"},
  };
  for (const auto& c : cases) {
    RequestsFixture f;
    if (c.alreadyAsking)
      f.model.requests().receiveAppLink(f.got.dialog(PageDialog::OpenApp{"App", url("file:///app")}),
                                        url("zoommtg://x"), LinkActivation::clicked, f.front->id);
    // Is 1 when a question is already up and 0 otherwise, so "ask" is checked as one more than
    // before.
    const auto before = f.front->dialogs.peek().size();
    auto dialog = f.got.dialog(PageDialog::OpenApp{"App", url("file:///app")});
    f.model.requests().receiveAppLink(dialog, url(c.link), c.activation, f.front->id);
    // Made a string so that the comparisons below are by text and not by pointer.
    const std::string expected = c.expected;
    if (expected == "ask") {
      EXPECT_EQ(f.front->dialogs.peek().size(), before + 1) << c.name;
      EXPECT_TRUE(f.got.dialogs.empty()) << c.name;
    } else {
      // Opening and dropping both answer at once and differ in the answer: a confirm opens the
      // app, a cancel drops the link. In the drop case the earlier question stays unanswered, so
      // the count is still one.
      ASSERT_EQ(f.got.dialogs.size(), 1u) << c.name;
      EXPECT_EQ(std::holds_alternative<PageDialog::ConfirmAnswer>(f.got.dialogs[0]), expected == "open") << c.name;
    }
  }
  // Cancelling the question drops the page's next app link at once.
  RequestsFixture f;
  auto asked = f.got.dialog(PageDialog::OpenApp{"App", url("file:///app")});
  f.model.requests().receiveAppLink(asked, url("zoommtg://x"), LinkActivation::clicked, f.front->id);
  ASSERT_TRUE(std::holds_alternative<vi::AppLinkWordsRecord>(f.model.requests().dialogWords()->words));
  f.model.requests().answerDialog(asked, PageDialog::CancelAnswer{}, DialogBlock::block);
  f.model.requests().receiveAppLink(f.got.dialog(PageDialog::OpenApp{"App", url("file:///app")}), url("zoommtg://y"),
                                    LinkActivation::clicked, f.front->id);
  EXPECT_EQ(f.got.dialogs.size(), 2u);
  // Declining links to apps is kept apart from the block on script dialogs, so the page's alerts
  // would still be shown.
  EXPECT_FALSE(f.front->dialogRun && f.front->dialogRun->blocks);
  EXPECT_EQ(f.recorder.messages("links").back(),
            "link to an app: not opened by at once, the page's links to apps declined, for a.example");
}

TEST(DialogFlow, PortsAreClampedForTheWords) {
  // The words take a 16-bit port. A plain cast would wrap 70000 to 4464 and -4 to 65532, naming a
  // port the page did not use; clamping gives 65535 and 0.
  for (const auto& [port, clamped] : {std::pair<std::int64_t, std::uint16_t>{70000, 65535}, {-4, 0}}) {
    RequestsFixture f;
    f.model.requests().receiveDialog(f.got.dialog(PageDialog::Confirm{}, port), f.front->id);
    EXPECT_EQ(std::get<vi::DialogWordsRecord>(f.model.requests().dialogWords()->words),
              velmora::core::dialogWords(vi::DialogKind::confirm, "https", "a.example", clamped, "Hello", false));
  }
}

TEST(DialogFlow, EveryPathAnswersExactlyOnce) {
  const std::vector<std::pair<const char*, std::function<void(RequestsFixture&)>>> paths = {
      {"the tab closes", [](RequestsFixture& f) { f.model.closeTab(f.front->id, WakeNext::no); }},
      {"the page commits", [](RequestsFixture& f) { f.model.pageCommitted(f.front->id); }},
      {"the window closes", [](RequestsFixture& f) { f.model.close(); }},
  };
  for (const auto& [name, path] : paths) {
    RequestsFixture f;
    auto alert = f.got.dialog(PageDialog::Alert{});
    auto signIn = f.got.dialog(PageDialog::SignIn{});
    // Two dialogs are queued so that the one behind the first is covered too. Unlike the user's
    // block, these endings cancel the sign-in as well.
    f.model.requests().receiveDialog(alert, f.front->id);
    f.model.requests().receiveSignIn(signIn, f.front->id);
    path(f);
    // A late answer and a second close must add nothing to the two cancels.
    f.model.requests().answerDialog(alert, PageDialog::ConfirmAnswer{}, DialogBlock::keep);
    f.model.close();
    EXPECT_EQ(f.got.dialogs, (std::vector<PageDialog::Answer>{PageDialog::CancelAnswer{}, PageDialog::CancelAnswer{}}))
        << name;
  }
  // After the window closed, a dialog is cancelled at once.
  RequestsFixture f;
  f.model.close();
  f.model.requests().receiveDialog(f.got.dialog(PageDialog::Prompt{}), f.front->id);
  EXPECT_EQ(f.got.dialogs.size(), 1u);
}

TEST(DialogFlow, ClosingTheWindowAnswersPinnedCopiesToo) {
  RequestsFixture f;
  auto copy = f.model.makeTab();
  // A pinned copy is handed over here and not added to a Nest, so a close that went through the
  // Nests' tabs alone would leave its requests unanswered.
  f.model.setPinnedCopies({copy});
  f.model.load(url("https://a.example/pinned"), copy);
  f.model.requests().receiveDialog(f.got.dialog(PageDialog::Alert{}), copy->id);
  f.receive(f.got.permission({microphone}), copy);
  // Shows that the dialog was really queued on the copy; one cancelled on arrival would give the
  // same count after the close.
  ASSERT_EQ(copy->dialogs.peek().size(), 1u);
  f.model.close();
  EXPECT_EQ(f.got.dialogs.size(), 1u);
  EXPECT_EQ(f.got.permissions, std::vector<PermissionAnswer>{deny});
}

// ---- File fields.

TEST(FileFlow, OneRequestAtATimeFromTheFrontTab) {
  RequestsFixture f;
  f.model.requests().receiveFileRequest(f.got.file(), f.back->id);
  auto held = f.got.file(true);
  f.model.requests().receiveFileRequest(held, f.front->id);
  f.model.requests().receiveFileRequest(f.got.file(), f.front->id);
  // Both extra requests ended at once: the first because its tab is not in front, the other
  // because `held` is still open. The held one has no answer yet.
  EXPECT_EQ(f.got.files.size(), 2u);
  ASSERT_TRUE(f.model.requests().uploadWords());
  EXPECT_EQ(f.model.requests().uploadWords()->words,
            velmora::core::uploadWords("https", "a.example", 443, true, false));
  const std::vector<Url> chosen{url("file:///tmp/a.txt"), url("file:///tmp/b.txt")};
  // This request was not received by the model, so answering it must neither reach its callback
  // nor end the held one.
  f.model.requests().answerFileRequest(f.got.file(), chosen);
  f.model.requests().answerFileRequest(held, chosen);
  f.model.requests().answerFileRequest(held, std::nullopt);
  // Two refused earlier plus one answer for `held`; the second answer to it, without files, is
  // ignored.
  ASSERT_EQ(f.got.files.size(), 3u);
  EXPECT_EQ(f.got.files[2], chosen);
  EXPECT_EQ(f.recorder.messages("pages").back(), "A file field got 2 items");
  // A dialog queued on the tab keeps the file field from asking.
  f.model.requests().receiveDialog(f.got.dialog(PageDialog::Alert{}), f.front->id);
  f.model.requests().receiveFileRequest(f.got.file(), f.front->id);
  EXPECT_EQ(f.got.files.size(), 4u);
  EXPECT_EQ(f.recorder.messages("pages").back(),
            "Gave a file field no files: its tab wasn't in front, or a sheet was up");
}

TEST(FileFlow, TheWindowClosingEndsThePendingRequest) {
  RequestsFixture f;
  auto held = f.got.file();
  f.model.requests().receiveFileRequest(held, f.front->id);
  f.model.close();
  f.model.requests().answerFileRequest(held, std::nullopt);
  f.model.requests().receiveFileRequest(f.got.file(), f.front->id);
  // One entry for the held request, ended by the close, and one for the request that came
  // afterwards. The late answer also carries no files, so a doubled answer would show just as a
  // third entry.
  EXPECT_EQ(f.got.files, (std::vector<std::optional<std::vector<Url>>>{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace velmora::browser
