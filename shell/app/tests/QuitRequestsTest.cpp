/*
 * Drives QuitRequests through a host made of lambdas that write each call into one list of steps,
 * so a test compares both what happened and in which order. A request either quits at once or asks
 * first, depending on the number of running downloads; the test then plays the user by calling the
 * stored answer. Requests made with QuitQuestions::none skip the asking. The log is checked where
 * the steps alone cannot tell a cancelled quit from a withdrawn question.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/app/QuitRequests.hpp"
#include "shell/base/LogRecorder.hpp"

namespace velmora::app {
namespace {

// A host that records what the course did, in order, and keeps the open question's answer.
struct QuitRequestsTest : ::testing::Test {
  int running = 0;
  std::vector<std::string> steps;
  std::optional<velmora_interface::QuitQuestion> asked;
  // Stays set after it has been called, which lets a test answer a second time or too late.
  std::function<void(QuitAnswer)> answer;
  log::LogRecorder recorder;
  // The lambdas capture the fixture, so every course made from a host() shares the same steps,
  // count and answer. Tests that loop over cases must reset these themselves.
  QuitRequests::Host host() {
    return {
        .runningDownloads = [this] { return running; },
        .ask =
            [this](const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done) {
              steps.push_back("ask");
              asked = words;
              answer = std::move(done);
            },
        .raiseQuestion = [this] { steps.push_back("raise"); },
        .withdrawQuestion =
            [this] {
              // The step is noted before the answer goes back. That answer re-enters the course
              // while its withdraw call is still running, so the course has to ignore it there.
              steps.push_back("withdraw");
              // The question's window answers as Escape does when taken away.
              if (answer) answer(QuitAnswer::keepDownloading);
            },
        .stopDownloads =
            [this] {
              steps.push_back("stop");
              running = 0;
            },
        .quit = [this] { steps.push_back("quit"); },
    };
  }
  // Declared last so that it is built after the state its hooks reach and destroyed before it.
  QuitRequests course{host()};
};

TEST_F(QuitRequestsTest, QuitsAtOnceWhenNothingDownloads) {
  course.request();
  EXPECT_EQ(steps, (std::vector<std::string>{"quit"}));
  EXPECT_TRUE(course.isQuitting());
  // A second request while the quit runs does nothing.
  course.request();
  EXPECT_EQ(steps, (std::vector<std::string>{"quit"}));
}

TEST_F(QuitRequestsTest, AsksWithTheCoresWordsAndStopsOnlyAfterTheUserAgrees) {
  struct Case {
    int running;
    std::string title;
    std::string detail;
  };
  const Case cases[] = {
      {1, "Stop 1 download and quit?",
       "Velmora can't finish the download once it quits. Files that have finished stay in Downloads."},
      {2, "Stop 2 downloads and quit?",
       "Velmora can't finish them once it quits. Files that have finished stay in Downloads."},
  };
  for (const auto& c : cases) {
    steps.clear();
    asked.reset();
    running = c.running;
    // Each case needs a new course, because one that has agreed to quit stays quitting and ignores
    // further requests.
    QuitRequests fresh{host()};
    fresh.request();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->title, c.title);
    EXPECT_EQ(asked->detail, c.detail);
    EXPECT_EQ(steps, (std::vector<std::string>{"ask"})) << "nothing is stopped before the answer";
    EXPECT_TRUE(fresh.isAsking());
    EXPECT_FALSE(fresh.isQuitting());
    answer(QuitAnswer::stopAndQuit);
    // Downloads are stopped before the quit begins, never the other way round.
    EXPECT_EQ(steps, (std::vector<std::string>{"ask", "stop", "quit"}));
    EXPECT_TRUE(fresh.isQuitting());
  }
}

TEST_F(QuitRequestsTest, KeepDownloadingChangesNothingAndTheNextQuitAsksAgain) {
  running = 2;
  course.request();
  answer(QuitAnswer::keepDownloading);
  // Keeping the downloads calls no hook at all, so the list still holds only the question.
  EXPECT_EQ(steps, (std::vector<std::string>{"ask"}));
  EXPECT_FALSE(course.isAsking());
  EXPECT_FALSE(course.isQuitting());
  EXPECT_EQ(running, 2);
  EXPECT_EQ(recorder.messages("app"), (std::vector<std::string>{"quit: asking before stopping 2 running downloads",
                                                                "quit: cancelled to keep downloading"}));

  course.request();
  // A second "ask" rather than "raise" shows that the answer closed the first question.
  EXPECT_EQ(steps, (std::vector<std::string>{"ask", "ask"}));
}

TEST_F(QuitRequestsTest, AQuitWhileTheQuestionIsOpenBringsItForwardAndAnAnswerCountsOnce) {
  running = 1;
  course.request();
  course.request();
  EXPECT_EQ(steps, (std::vector<std::string>{"ask", "raise"}));
  // Works on a copy, so both calls reach the same callback whatever happens to the fixture's
  // member.
  auto first = answer;
  first(QuitAnswer::stopAndQuit);
  first(QuitAnswer::stopAndQuit);
  // Two answers leave one "stop" and one "quit".
  EXPECT_EQ(steps, (std::vector<std::string>{"ask", "raise", "stop", "quit"}));
}

TEST_F(QuitRequestsTest, DownloadsThatEndedWhileTheQuestionWasOpenStillQuitOnStop) {
  running = 1;
  course.request();
  // The count drops to zero behind the open question. The user's answer still holds, and the stop
  // hook is called even though nothing runs any more.
  running = 0;
  answer(QuitAnswer::stopAndQuit);
  EXPECT_EQ(steps, (std::vector<std::string>{"ask", "stop", "quit"}));
}

// The system's end of the run asks nothing: whatever runs stops at once, a question already open is
// taken back and its answer counts for nothing, and a quit under way goes on alone.
TEST_F(QuitRequestsTest, AQuitWithoutQuestionsStopsAtOnceAndTakesAnOpenQuestionBack) {
  struct Case {
    std::string name;
    int running;
    // What happened before the request without questions.
    std::vector<std::string> before;
    // The full list, including the steps from before: the open question's row starts with its
    // "ask" and goes on with "withdraw", "stop" and "quit".
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"nothing downloads", 0, {}, {"quit"}},
      {"downloads run", 2, {}, {"stop", "quit"}},
      {"the question is open", 1, {"ask"}, {"ask", "withdraw", "stop", "quit"}},
      {"the quit runs", 0, {"quit"}, {"quit"}},
  };
  for (const auto& c : cases) {
    steps.clear();
    // Drops the callback of the previous case, whose course no longer exists; the withdraw hook
    // and the late answer below would otherwise call into it.
    answer = nullptr;
    running = c.running;
    QuitRequests fresh{host()};
    // The running count decides what this first request leads to: 1 opens the question, 0 starts
    // the quit.
    if (!c.before.empty()) fresh.request();
    ASSERT_EQ(steps, c.before) << c.name;
    fresh.request(QuitQuestions::none);
    EXPECT_EQ(steps, c.steps) << c.name;
    EXPECT_TRUE(fresh.isQuitting()) << c.name;
    EXPECT_FALSE(fresh.isAsking()) << c.name;
    EXPECT_EQ(running, 0) << c.name;
    // A late answer from the question's window does nothing more.
    if (answer) answer(QuitAnswer::stopAndQuit);
    EXPECT_EQ(steps, c.steps) << c.name;
  }
  // The recorder spans all the cases, so this also covers the withdrawn question, whose
  // keepDownloading answer must not be logged as the user's cancelling.
  EXPECT_TRUE(std::ranges::none_of(recorder.messages("app"),
                                   [](const std::string& line) { return line.contains("cancelled"); }));
}

}  // namespace
}  // namespace velmora::app
