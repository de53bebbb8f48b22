#include <gtest/gtest.h>

#include <thread>

#include "shell/base/Completion.hpp"
#include "shell/base/Sleep.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/memory/offers/MediaQuestion.hpp"
#include "shell/memory/offers/tests/FakeOfferWindow.hpp"

namespace velmora::memory {
namespace {

using browser::MediaPlayback;
using namespace std::chrono_literals;

// A page that answers only when the test says so.
class SlowPage : public browser::testing::FakeNavigator {
 public:
  SlowPage() : FakeNavigator(nullptr) {}
  base::Task<std::optional<MediaPlayback>> mediaPlayback() override {
    co_await answered;
    co_return MediaPlayback::playing;
  }
  base::Completion answered;
};

// A page whose asking keeps the main thread busy a while, as sending a question to a web process
// does with hundreds of them, and whose answer comes a moment later.
class BusyPage : public browser::testing::FakeNavigator {
 public:
  BusyPage() : FakeNavigator(nullptr) {}
  base::Task<std::optional<MediaPlayback>> mediaPlayback() override {
    std::this_thread::sleep_for(20ms);
    co_await base::sleepFor(1ms);
    co_return MediaPlayback::paused;
  }
};

struct Asked {
  int calls = 0;
  MediaAnswers answers;
};

void ask(std::vector<std::shared_ptr<browser::PageNavigator>> pages, std::chrono::milliseconds limit, Asked& asked) {
  askMediaPlayback(std::move(pages), limit, [&asked](MediaAnswers answers) {
    ++asked.calls;
    asked.answers = std::move(answers);
  });
}

TEST(MediaQuestion, AnswersInOrderAsSoonAsTheLastPageHasAnswered) {
  Asked asked;
  // A limit far beyond the test's patience: the answer must not wait for it.
  ask({std::make_shared<MediaPage>(browser::PageMedia{}, Playback{MediaPlayback::playing}),
       std::make_shared<MediaPage>(browser::PageMedia{}, Playback{MediaPlayback::paused})},
      1h, asked);
  ASSERT_TRUE(base::testing::turnUntil([&] { return asked.calls > 0; }));
  EXPECT_EQ(asked.answers, (MediaAnswers{MediaPlayback::playing, MediaPlayback::paused}));
}

TEST(MediaQuestion, APageSilentPastTheLimitHasNoAnswerAndItsLateAnswerIsIgnored) {
  Asked asked;
  auto slow = std::make_shared<SlowPage>();
  ask({std::make_shared<MediaPage>(browser::PageMedia{}, Playback{MediaPlayback::none}), slow,
       std::make_shared<MediaPage>(browser::PageMedia{}, Playback::never())},
      30ms, asked);
  ASSERT_TRUE(base::testing::turnUntil([&] { return asked.calls > 0; }));
  EXPECT_EQ(asked.answers, (MediaAnswers{MediaPlayback::none, std::nullopt, std::nullopt}));
  slow->answered.finish();
  base::testing::runPendingTurns();
  EXPECT_EQ(asked.calls, 1);
}

// The limit is the pages' time to answer: asking so many pages that the asking alone outlasts the
// limit still leaves each page its time, rather than dropping every answer.
TEST(MediaQuestion, TheLimitCountsFromTheLastQuestionSent) {
  Asked asked;
  std::vector<std::shared_ptr<browser::PageNavigator>> pages;
  for (int i = 0; i < 5; ++i) pages.push_back(std::make_shared<BusyPage>());
  ask(std::move(pages), 50ms, asked);
  ASSERT_TRUE(base::testing::turnUntil([&] { return asked.calls > 0; }));
  EXPECT_EQ(asked.answers, MediaAnswers(5, MediaPlayback::paused));
}

TEST(MediaQuestion, NoPagesAnswerAtOnce) {
  Asked asked;
  ask({}, 1h, asked);
  EXPECT_EQ(asked.calls, 1);
  EXPECT_TRUE(asked.answers.empty());
}

}  // namespace
}  // namespace velmora::memory
