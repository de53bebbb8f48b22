/*
 * Carries a quit request from the running-download count to the host's final save. With no
 * download it quits at once; otherwise it asks first, and answered() either drops the request or
 * goes on to stopAndQuit(). Two flags hold the state: asking_ while the question is open,
 * quitting_ from the decision until cancelled().
 */
#include "shell/app/QuitRequests.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::app {

QuitRequests::QuitRequests(Host host) : host_(std::move(host)) {
  if (!host_.runningDownloads || !host_.ask || !host_.raiseQuestion || !host_.withdrawQuestion ||
      !host_.stopDownloads || !host_.quit)
    throw std::invalid_argument("a quit's host must say how to do every step");
}

void QuitRequests::request(QuitQuestions questions) {
  if (quitting_) return;
  if (asking_ && questions == QuitQuestions::asked) {
    host_.raiseQuestion();
    return;
  }
  // Only a request that asks nothing gets here with a question open. Clearing asking_ first makes
  // answered() ignore an answer that the withdrawal brings.
  if (std::exchange(asking_, false)) {
    // The quit runs from here on, so the answer the withdrawal gives counts for nothing.
    quitting_ = true;
    host_.withdrawQuestion();
    stopAndQuit();
    return;
  }
  const int running = host_.runningDownloads();
  if (running <= 0) {
    quitting_ = true;
    host_.quit();
    return;
  }
  if (questions == QuitQuestions::none) {
    stopAndQuit();
    return;
  }
  asking_ = true;
  const auto count =
      static_cast<std::uint32_t>(std::min<std::int64_t>(running, std::numeric_limits<std::uint32_t>::max()));
  log::app.notice("quit: asking before stopping {} running downloads", count);
  host_.ask(core::quitQuestion(count), [this](QuitAnswer answer) { answered(answer); });
}

void QuitRequests::answered(QuitAnswer answer) {
  if (!std::exchange(asking_, false)) return;
  if (answer == QuitAnswer::keepDownloading) {
    log::app.notice("quit: cancelled to keep downloading");
    return;
  }
  stopAndQuit();
}

void QuitRequests::stopAndQuit() {
  // Set before the host is called, so a request made from inside stopDownloads returns at once.
  quitting_ = true;
  const int running = host_.runningDownloads();
  if (running > 0) log::app.notice("quit: stopping {} running downloads", running);
  host_.stopDownloads();
  host_.quit();
}

}  // namespace velmora::app
