#include <gtest/gtest.h>

#include "shell/base/Completion.hpp"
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

TEST(MediaQuestion, NoPagesAnswerAtOnce) {
  Asked asked;
  ask({}, 1h, asked);
  EXPECT_EQ(asked.calls, 1);
  EXPECT_TRUE(asked.answers.empty());
}

}  // namespace
}  // namespace velmora::memory
