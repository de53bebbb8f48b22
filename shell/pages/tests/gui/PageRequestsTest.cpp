/*
 * Drives the questions a page can put to its window: script dialogs, camera and microphone
 * permission, and file choosers. The fixture connects PageRequests to a view with callbacks that
 * only store each request, so a test can inspect it and answer when it likes. The answer travels
 * back through the engine into the page's script, which writes what it got into the document
 * title, and the test polls that title. Each step therefore waits twice, first for the request to
 * arrive and then for the title to change.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <fstream>

#include "shell/base/Clock.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/PageRequests.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

using browser::PageDialog;

// Pages ask for things; the test plays the window and reads the page's outcome from its title.
class PageRequestsTest : public PagesGuiTest {
 protected:
  // The base SetUp comes first because it creates the factory used on the next lines. The start
  // page holds one single and one multiple file input, told apart by the ids that the file chooser
  // test uses.
  void SetUp() override {
    PagesGuiTest::SetUp();
    factory->setCaptureDevices(CaptureDevices::standIns);
    view = factory->makeWebView(LoginGroup::shared());
    window = std::make_unique<PageWindow>(view);
    PageRequestCallbacks callbacks;
    callbacks.onRequest = [this](std::shared_ptr<browser::PermissionRequest> r) { permissions.push_back(r); };
    callbacks.onDialog = [this](std::shared_ptr<PageDialog> d) { dialogs.push_back(d); };
    callbacks.onFiles = [this](std::shared_ptr<browser::FileRequest> f) { files.push_back(f); };
    requests = std::make_unique<PageRequests>(view, std::move(callbacks), browser::PageMadeFor::tab, clock);
    server.page("/", "<title>start</title><input type=file id=one><input type=file multiple id=many>");
    LoadRecorder recorder(view.get());
    ASSERT_TRUE(loadAndWait(view.get(), server.url("/"), recorder));
  }
  // Runs a script later, so a question it asks does not hold the test's own evaluation.
  void runLater(const std::string& script) { evaluate(view.get(), "setTimeout(() => { " + script + " }, 0); 'ok'"); }
  std::string title() const {
    // A view without a title gives null, which a std::string must not be built from.
    const char* t = webkit_web_view_get_title(view.get());
    return t ? t : "";
  }
  [[nodiscard]] bool titleBecomes(const std::string& expected) {
    return testsupport::spinUntil([&] { return title() == expected; }, 10s);
  }

  base::ManualClock clock;
  WebViewRef view;
  std::unique_ptr<PageWindow> window;
  std::unique_ptr<PageRequests> requests;
  std::vector<std::shared_ptr<browser::PermissionRequest>> permissions;
  std::vector<std::shared_ptr<PageDialog>> dialogs;
  std::vector<std::shared_ptr<browser::FileRequest>> files;
};

TEST_F(PageRequestsTest, ScriptDialogsCarryTheAnswerBack) {
  struct Case {
    const char* script;
    PageDialog::Kind kind;
    PageDialog::Answer answer;
    const char* title;
  };
  // Each title differs from the one before it, so a stale title cannot pass for the new answer.
  // The prompt cases go through JSON.stringify to tell text from no answer: "bob" arrives in
  // quotes, an empty confirmation as two quotes, and a cancelled prompt as a bare null. A sign-in
  // answer to a confirm counts as yes.
  const Case cases[] = {
      {"alert('hi'); document.title = 'after alert'", PageDialog::Alert{}, PageDialog::CancelAnswer{}, "after alert"},
      {"document.title = String(confirm('sure?'))", PageDialog::Confirm{}, PageDialog::ConfirmAnswer{}, "true"},
      {"document.title = String(confirm('sure?'))", PageDialog::Confirm{}, PageDialog::CancelAnswer{}, "false"},
      {"document.title = String(confirm('sure?'))", PageDialog::Confirm{}, PageDialog::SignInAnswer{"a", "b"}, "true"},
      {"document.title = JSON.stringify(prompt('name?', 'ann'))", PageDialog::Prompt{"ann"},
       PageDialog::ConfirmAnswer{"bob"}, "\"bob\""},
      {"document.title = JSON.stringify(prompt('name?'))", PageDialog::Prompt{""}, PageDialog::ConfirmAnswer{}, "\"\""},
      {"document.title = JSON.stringify(prompt('name?', 'x'))", PageDialog::Prompt{"x"}, PageDialog::CancelAnswer{},
       "null"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that dialogs[0] is the question this script asked.
    dialogs.clear();
    runLater(c.script);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !dialogs.empty(); })) << c.script;
    EXPECT_EQ(dialogs[0]->kind(), c.kind) << c.script;
    EXPECT_EQ(dialogs[0]->origin(), (browser::SecurityOrigin{"http", "127.0.0.1", server.port()})) << c.script;
    EXPECT_TRUE(dialogs[0]->answer(c.answer));
    EXPECT_TRUE(titleBecomes(c.title)) << c.script << " gave " << title();
  }
}

TEST_F(PageRequestsTest, ADialogLetGoWithoutAnswerReleasesThePage) {
  runLater("document.title = String(confirm('sure?'))");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !dialogs.empty(); }));
  // The vector holds the test's only reference. Dropping it unanswered must act as a cancel, or
  // the script would stay blocked inside confirm.
  dialogs.clear();
  EXPECT_TRUE(titleBecomes("false"));
}

// A window that answers at once, as it does for a page whose dialogs the user blocked, answers
// while the engine is still asking: the engine must get the answer only after it has let go.
TEST_F(PageRequestsTest, DialogsAnsweredWhileTheEngineAsksReachThePage) {
  PageRequestCallbacks callbacks;
  int asked = 0;
  callbacks.onDialog = [&asked](std::shared_ptr<PageDialog> d) {
    ++asked;
    d->answer(PageDialog::CancelAnswer{});
  };
  // Replaces the fixture's PageRequests, so dialogs now go to the callback above and no longer
  // into the vector.
  requests = std::make_unique<PageRequests>(view, std::move(callbacks), browser::PageMadeFor::tab, clock);
  runLater(
      "let n = 0; for (let i = 0; i < 300; i++) { alert('x'); if (!confirm('y')) n++; } document.title = 'done ' + n");
  EXPECT_TRUE(titleBecomes("done 300")) << title();
  // Each of the 300 rounds asks twice, an alert and a confirm, which makes 600. The title counts
  // just the refused confirms, so it says 300.
  EXPECT_EQ(asked, 600);
}

TEST_F(PageRequestsTest, CameraAndMicrophoneReachTheWindow) {
  for (const auto answer : {browser::PermissionAnswer::allow, browser::PermissionAnswer::deny}) {
    permissions.clear();
    // The engine keeps a grant for the document: each answer gets a fresh one.
    LoadRecorder recorder(view.get());
    // The answer's number goes into the query, so the two rounds load different addresses.
    ASSERT_TRUE(loadAndWait(view.get(), server.url("/?" + std::to_string(static_cast<int>(answer))), recorder));
    runLater(
        "navigator.mediaDevices.getUserMedia({video: true, audio: true})"
        ".then(() => document.title = 'granted ' + Date.now(), e => document.title = 'refused ' + e.name)");
    ASSERT_TRUE(testsupport::spinUntil([&] { return !permissions.empty(); }, 20s)) << title();
    // One getUserMedia call for both devices must arrive as a single request, camera first.
    EXPECT_EQ(permissions[0]->asked(), (std::vector<browser::PermissionKind>{browser::PermissionKind::camera,
                                                                             browser::PermissionKind::microphone}));
    EXPECT_EQ(permissions[0]->site(), velmora::core::siteKey("http", "127.0.0.1", server.port()));
    permissions[0]->answer(answer);
    // A grant is matched by prefix because the script appends the current time. A refusal must
    // carry the error name that scripts see for a denied permission.
    const std::string expected = answer == browser::PermissionAnswer::allow ? "granted" : "refused NotAllowedError";
    EXPECT_TRUE(testsupport::spinUntil([&] { return title().starts_with(expected); }, 20s)) << title();
  }
}

TEST_F(PageRequestsTest, FileChoosersSayWhetherSeveralFilesMayBeChosen) {
  testsupport::TemporaryFolder folder;
  const std::string a = (folder.path() / "a.txt").string();
  const std::string b = (folder.path() / "b.txt").string();
  // The unnamed stream closes at the end of its statement, so the file is complete before the page
  // reads it.
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  // The title gets the input's id and the chosen names, such as many:a.txt,b.txt, which shows both
  // which input changed and the order of the files.
  evaluate(view.get(),
           "for (const f of document.querySelectorAll('input')) f.onchange = () => document.title = "
           "f.id + ':' + Array.from(f.files).map(x => x.name).join(','); 'ok'");
  // A click the test runs counts as the user's own.
  evaluate(view.get(), "document.getElementById('many').click(); 'ok'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !files.empty(); }));
  EXPECT_TRUE(files[0]->multiple());
  files[0]->answer(std::vector<browser::Url>{*browser::Url::parse("file://" + a), *browser::Url::parse("file://" + b)});
  EXPECT_TRUE(titleBecomes("many:a.txt,b.txt")) << title();

  // Without this, the wait below would end at once on the request already answered.
  files.clear();
  evaluate(view.get(), "document.getElementById('one').click(); 'ok'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !files.empty(); }));
  EXPECT_FALSE(files[0]->multiple());
  files[0]->answer(std::nullopt);
  // A request takes one answer. The first, choosing nothing, has used it up, so a second is turned
  // down.
  EXPECT_FALSE(files[0]->answer(std::nullopt));
}

}  // namespace
}  // namespace velmora::pages::testing
