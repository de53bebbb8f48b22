#include "shell/memory/offers/MediaQuestion.hpp"

#include <utility>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Sleep.hpp"
#include "shell/base/Task.hpp"

namespace velmora::memory {
namespace {

// One ask: the answers so far and who waits for them. The asks and the timer run under `tasks`;
// finishing ends them, so a page still thinking is no longer waited for.
struct Gather {
  MediaAnswers answers;
  std::size_t left = 0;
  std::function<void(MediaAnswers)> done;
  std::unique_ptr<base::Lifetime> tasks = std::make_unique<base::Lifetime>();

  void finish() {
    if (!done) return;
    auto answer = std::exchange(done, nullptr);
    // Ending the tasks from inside one of them is safe: the running one ends at its next wait,
    // and it has none.
    auto ending = std::move(tasks);
    answer(std::move(answers));
  }
  void record(std::size_t index, std::optional<browser::MediaPlayback> playback) {
    if (!done) return;
    answers[index] = playback;
    if (--left == 0) finish();
  }
};

base::Task<void> askOne(std::shared_ptr<Gather> gather, std::shared_ptr<browser::PageNavigator> page,
                        std::size_t index) {
  auto asking = page->mediaPlayback();
  const auto playback = co_await std::move(asking);
  gather->record(index, playback);
}

base::Task<void> timeLimit(std::shared_ptr<Gather> gather, std::chrono::milliseconds limit) {
  co_await base::sleepFor(limit);
  gather->finish();
}

}  // namespace

void askMediaPlayback(std::vector<std::shared_ptr<browser::PageNavigator>> pages, std::chrono::milliseconds limit,
                      std::function<void(MediaAnswers)> done) {
  if (pages.empty()) {
    done({});
    return;
  }
  auto gather = std::make_shared<Gather>();
  gather->answers.resize(pages.size());
  gather->left = pages.size();
  gather->done = std::move(done);
  const base::Lifetime& tasks = *gather->tasks;
  for (std::size_t i = 0; i < pages.size(); ++i) base::spawn(askOne(gather, pages[i], i), tasks);
  // The limit runs from the last question sent: sending one to each of hundreds of pages takes the
  // main thread longer than the limit, and a limit running meanwhile would leave no page its time.
  // Pages that answered at once have ended the ask already, and its tasks with it.
  if (gather->done) base::spawn(timeLimit(gather, limit), *gather->tasks);
}

}  // namespace velmora::memory
