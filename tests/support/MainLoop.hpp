#pragma once

#include <chrono>
#include <functional>

// Waiting in tests without sleeping: the thread-default main context runs (servers answer, web
// views load, idle callbacks fire) until a condition holds or the time is up.
namespace velmora::testsupport {

// Runs the main context until `done` answers true or the timeout passes; answers `done()`.
// `done` is checked before each turn and at least every 5 ms.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs the main context for the given time.
void spinFor(std::chrono::milliseconds duration);

}  // namespace velmora::testsupport
