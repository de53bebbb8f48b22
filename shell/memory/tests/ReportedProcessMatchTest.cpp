/*
 * Checks how a process that reports its pid namespace and its id there is matched to one
 * descendant, and how a namespace number is read from link text. Both tests walk a table of cases,
 * and a failing row is named without stopping the rest.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/memory/ReportedProcessMatch.hpp"

namespace velmora::memory {
namespace {

TEST(ReportedProcessMatchTest, AReportNamesExactlyOneDescendantOrNone) {
  // These exceed the largest signed 32-bit number, 2147483647, so a plain int could not hold them.
  constexpr std::uint64_t sandboxA = 4026532001, sandboxB = 4026532002, host = 4026531836;
  struct Case {
    const char* what;
    std::vector<ProcessPlace> descendants;
    ProcessIdentity reported;
    std::optional<std::int32_t> pid;
  };
  // A place is the pid to return, its namespace and its id inside, the last two possibly unknown.
  // With the id unknown, 20 still matches when alone in sandboxA; with 30 there too, the answer is
  // none.
  const Case cases[] = {
      {"own namespace", {{20, sandboxA, 2}, {30, sandboxB, 2}}, {sandboxB, 2}, 30},
      {"no descendant in that namespace", {{20, sandboxA, 2}}, {sandboxB, 2}, std::nullopt},
      {"wrong id in the namespace", {{20, sandboxA, 2}}, {sandboxA, 3}, std::nullopt},
      {"unsandboxed processes share the host's namespace", {{20, host, 20}, {30, host, 30}}, {host, 30}, 30},
      {"two processes in one namespace without their ids",
       {{20, sandboxA, {}}, {30, sandboxA, {}}},
       {sandboxA, 2},
       std::nullopt},
      {"one process in its namespace without its id", {{20, sandboxA, {}}, {30, sandboxB, 2}}, {sandboxA, 2}, 20},
      {"the same place listed twice", {{20, sandboxA, 2}, {21, sandboxA, 2}}, {sandboxA, 2}, std::nullopt},
      {"an unreadable namespace never matches", {{20, {}, 2}}, {sandboxA, 2}, std::nullopt},
      {"a zero namespace is no report", {{20, 0, 2}}, {0, 2}, std::nullopt},
      {"an id below 1 is no report", {{20, sandboxA, 0}}, {sandboxA, 0}, std::nullopt},
      {"nothing to match", {}, {sandboxA, 2}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(matchReportedProcess(c.descendants, c.reported), c.pid) << c.what;
}

TEST(ReportedProcessMatchTest, ReadsTheNamespaceLink) {
  struct Case {
    const char* link;
    std::optional<std::uint64_t> inode;
  };
  // Only the whole form counts: prefix, digits, closing bracket. Zero is refused here as in
  // matching, and a minus sign must not wrap into a huge unsigned number.
  const Case cases[] = {
      {"pid:[4026531836]", 4026531836},
      {"pid:[1]", 1},
      {"net:[4026531836]", std::nullopt},
      {"pid:[]", std::nullopt},
      {"pid:[0]", std::nullopt},
      {"pid:[12x]", std::nullopt},
      {"pid:[-5]", std::nullopt},
      {"pid:[4026531836", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pidNamespaceFromLink(c.link), c.inode) << c.link;
}

}  // namespace
}  // namespace velmora::memory
