#pragma once

#include <functional>

#include "interface/types/PageRecords.hpp"

namespace velmora::app {

// The user's answer to the quit question.
enum class QuitAnswer { stopAndQuit, keepDownloading };

// Whether a quit may wait for the user's answers: the system's own end of the run (a shutdown, a
// logout, a terminal's Ctrl+C) asks nothing, as nobody may be there to answer.
enum class QuitQuestions { asked, none };

// The course of a quit request: straight to the final save when no download runs; otherwise the
// core's question first, and the downloads stop only once the user agrees. "Keep downloading"
// changes nothing. A request while the question is open brings it forward; a request while the
// quit runs does nothing. A request that asks nothing stops the downloads at once, and takes back a
// question already open. Headless: the question and the quit itself come from the host.
class QuitRequests {
 public:
  // Every member is needed: the constructor refuses a host that leaves one out.
  struct Host {
    std::function<int()> runningDownloads;
    // Shows the question; the answer comes later, once.
    std::function<void(const velmora_interface::QuitQuestion&, std::function<void(QuitAnswer)>)> ask;
    // Brings the open question to the front.
    std::function<void()> raiseQuestion;
    // Takes the open question away; its answer, if it still comes, counts for nothing.
    std::function<void()> withdrawQuestion;
    std::function<void()> stopDownloads;
    // The final save and the end of the run.
    std::function<void()> quit;
  };

  explicit QuitRequests(Host host);

  void request(QuitQuestions questions = QuitQuestions::asked);
  // The quit that ran stopped short (the user kept the program open): a later request starts anew.
  void cancelled() { quitting_ = false; }
  bool isAsking() const { return asking_; }
  bool isQuitting() const { return quitting_; }

 private:
  void answered(QuitAnswer answer);
  void stopAndQuit();

  Host host_;
  bool asking_ = false;
  bool quitting_ = false;
};

}  // namespace velmora::app
