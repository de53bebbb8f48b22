/*
 * Runs processEndWords over a table that pairs the engine's reason for a web process's end with
 * Velmora's own optional one, and compares the resulting words exactly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/pages/WebProcessEnds.hpp"

namespace velmora::pages {
namespace {

TEST(WebProcessEndsTest, TheWordsNameTheEnginesReasonAndVelmorasOwn) {
  struct Case {
    EngineEnd engine;
    // Tells requests apart: onRequest with nullopt reads as a request from elsewhere, with a value
    // as Velmora's own act. Beside crashed it changes nothing.
    std::optional<OwnEnd> own;
    std::string words;
  };
  const Case cases[] = {
      {EngineEnd::crashed, std::nullopt, "it crashed"},
      {EngineEnd::overMemoryLimit, std::nullopt, "it went over its memory limit"},
      {EngineEnd::onRequest, std::nullopt, "it was ended on a request that did not come from Velmora"},
      {EngineEnd::onRequest, OwnEnd::closedAfterFullScreen,
       "Velmora ended it because the page closed after full screen was the last one in it"},
      {EngineEnd::onRequest, OwnEnd::programEnds,
       "Velmora ended it at the end of the run, with a page closed after full screen still kept"},
      // A crash is told as one even while Velmora was ending another process.
      {EngineEnd::crashed, OwnEnd::closedAfterFullScreen, "it crashed"},
  };
  for (const Case& c : cases) EXPECT_EQ(processEndWords(c.engine, c.own), c.words);
}

}  // namespace
}  // namespace velmora::pages
