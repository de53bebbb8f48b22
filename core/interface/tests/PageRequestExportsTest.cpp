#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/types/AllTypes.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

TEST(PageRequestExports, SiteKey) {
  CoreCallStatus status{};
  auto key = velmora_test::takeText(vi::velmora_core_call_site_key(makeBuffer(std::string_view("HTTP")),
                                                                   makeBuffer(std::string_view("::1")), 8080, &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(key, "http://[::1]:8080");
}

TEST(PageRequestExports, PermissionDecision) {
  using Kind = vi::PermissionKind;
  std::vector<Kind> asked{Kind::microphone, Kind::camera};
  std::vector<vi::RememberedPermission> remembered{{Kind::camera, vi::PermissionAnswer::allow}};
  CoreCallStatus status{};
  auto decision = velmora_test::takeResult<vi::PermissionDecision>(vi::velmora_core_call_permission_decision(
      makeBuffer(vi::encode(asked)), makeBuffer(vi::encode(remembered)),
      makeBuffer(vi::encode(std::vector<vi::RememberedPermission>{})), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(decision, (vi::PermissionDecision{vi::PermissionDecision::Ask{{Kind::microphone}}}));
}
