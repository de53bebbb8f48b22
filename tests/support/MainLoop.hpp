#pragma once

#include <chrono>
#include <functional>

// Waiting in tests without sleeping: the thread-default main context runs (servers answer, web
// views load, idle callbacks fire) until a condition holds or the time is up.
namespace velmora::testsupport {

// Runs the main context until `done` answers true or the timeout passes; answers `done()`. The
// timeout only bounds a failure: a wait ends as soon as its state comes, so its limit is set for a
// slow machine busy with other work. `done` is checked before each turn and at least every 5 ms.
[[nodiscard]] bool spinUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Runs the main context for the given time.
void spinFor(std::chrono::milliseconds duration);
// Runs the main context for the given time, for a test that shows something does not happen in it;
// answers false as soon as `happened` answers true.
[[nodiscard]] bool staysFalse(const std::function<bool()>& happened, std::chrono::milliseconds duration);

}  // namespace velmora::testsupport
