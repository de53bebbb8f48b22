/*
 * Runs the interface check against core libraries loaded with dlopen, some of which differ from
 * the shell's table at a chosen place. FakeCore turns a library into a CoreProbe and reads its
 * call counters, so a test sees both the outcome and how far the comparison went. The guard tests
 * add concurrent threads and program stops, and the last test checks the linked core.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "interface/abi/ChecksumTable.hpp"
#include "shell/interface/CoreInterfaceCheck.hpp"

namespace {

namespace vi = velmora_interface;

// A core built for the test, loaded on its own, answering through the same entry names.
class FakeCore {
 public:
  // The library may stay loaded between tests, so calls are counted from construction on.
  explicit FakeCore(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    // After a failed load the counters are not read, so tests check loaded() before they use the
    // probe.
    if (handle_ != nullptr) {
      versionBase_ = call("fake_core_version_calls");
      checksumBase_ = call("fake_core_checksum_calls");
    }
  }
  ~FakeCore() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }

  velmora::CoreProbe probe() const {
    auto version = reinterpret_cast<std::uint32_t (*)()>(dlsym(handle_, "velmora_core_interface_version"));
    // The probe holds a copy of the raw handle, which does not keep the library open: the FakeCore
    // must outlive its probe.
    void* h = handle_;
    return velmora::CoreProbe{
        [version] { return version(); },
        [h](std::size_t index) {
          auto entry =
              reinterpret_cast<std::uint16_t (*)()>(dlsym(h, std::string(vi::kChecksumEntries[index].symbol).c_str()));
          // A symbol the library lacks reads as checksum 0 instead of being called through a null
          // pointer.
          return entry == nullptr ? std::uint16_t{0} : entry();
        },
    };
  }
  // With a count of 5 at construction and 6 now, the result is 1.
  int versionCalls() const { return call("fake_core_version_calls") - versionBase_; }
  int checksumCalls() const { return call("fake_core_checksum_calls") - checksumBase_; }

 private:
  int call(const char* name) const { return reinterpret_cast<int (*)()>(dlsym(handle_, name))(); }
  void* handle_;
  int versionBase_ = 0;
  int checksumBase_ = 0;
};

struct CheckCase {
  const char* name;
  const char* library;
  velmora::CoreCompatibility outcome;
  // How many checksum entries the comparison calls before it returns.
  int checksumCalls;
};

class CoreCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CoreCheck, ComparesVersionThenChecksumsInOrder) {
  const auto& c = GetParam();
  FakeCore core(c.library);
  ASSERT_TRUE(core.loaded()) << dlerror();
  EXPECT_EQ(velmora::checkCoreInterface(core.probe()), c.outcome);
  EXPECT_EQ(core.versionCalls(), 1);
  EXPECT_EQ(core.checksumCalls(), c.checksumCalls);
}

const int kAll = static_cast<int>(vi::kChecksumEntries.size());

// A differing version returns before the checksums, hence 0 calls. A difference at the first entry
// costs one call, and one at the last entry costs as many as a full match.
INSTANTIATE_TEST_SUITE_P(
    Cores, CoreCheck,
    ::testing::Values(
        CheckCase{"compatible", FAKE_CORE_good, velmora::CoreCompatibility::compatible, kAll},
        CheckCase{"version29", FAKE_CORE_v29, velmora::CoreCompatibility::versionDiffers, 0},
        CheckCase{"version31", FAKE_CORE_v31, velmora::CoreCompatibility::versionDiffers, 0},
        CheckCase{"firstChecksumDiffers", FAKE_CORE_first_differs, velmora::CoreCompatibility::checksumDiffers, 1},
        CheckCase{"lastChecksumDiffers", FAKE_CORE_last_differs, velmora::CoreCompatibility::checksumDiffers, kAll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreInterfaceGuard, ChecksOnceWhateverTheNumberOfThreads) {
  FakeCore core(FAKE_CORE_good);
  ASSERT_TRUE(core.loaded());
  velmora::CoreInterfaceGuard guard(core.probe());
  std::vector<std::thread> threads;
  // Several threads may reach the slow path together; call_once lets one run the check while the
  // others wait for its outcome.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { guard.ensure(); });
  for (auto& t : threads) t.join();
  // The flag is set by now, so this call must not add to the counts.
  guard.ensure();
  EXPECT_EQ(core.versionCalls(), 1);
  EXPECT_EQ(core.checksumCalls(), kAll);
}

using CoreInterfaceGuardDeathTest = ::testing::Test;

TEST_F(CoreInterfaceGuardDeathTest, IncompatibleCoresStopTheProgram) {
  // The threadsafe style starts the test binary afresh for the child instead of carrying on from a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The core and guard are built inside the statement, so they exist only in the child that
  // aborts.
  EXPECT_DEATH(
      {
        FakeCore core(FAKE_CORE_v31);
        velmora::CoreInterfaceGuard guard(core.probe());
        guard.ensure();
      },
      "interface contract version");
  // The version matches here, so the stop must carry the checksum text instead.
  EXPECT_DEATH(
      {
        FakeCore core(FAKE_CORE_last_differs);
        velmora::CoreInterfaceGuard guard(core.probe());
        guard.ensure();
      },
      "interface checksum");
}

TEST(CoreInterfaceGuard, TheLinkedCoreIsCompatible) {
  // A guard of its own, asked through outcome(), so a mismatch fails this test instead of aborting
  // the whole run.
  velmora::CoreInterfaceGuard guard(velmora::linkedCoreProbe());
  EXPECT_EQ(guard.outcome(), velmora::CoreCompatibility::compatible);
}

}  // namespace
