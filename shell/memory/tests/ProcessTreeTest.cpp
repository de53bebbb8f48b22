#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <fstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/ProcessTree.hpp"

namespace velmora::memory {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

constexpr uid_t us = 1000;
constexpr uid_t someoneElse = 1001;
constexpr std::int32_t app = 100;

std::string rollup(int anonKb, int shmemKb, int swapKb) {
  return "55d0c0000000-7ffd00000000 ---p 00000000 00:00 0                          [rollup]\n"
         "Rss:              900000 kB\nPss:              800000 kB\nPss_Anon:       " +
         std::to_string(anonKb) + " kB\nPss_File:          40000 kB\nPss_Shmem:       " + std::to_string(shmemKb) +
         " kB\nSwap:                0 kB\nSwapPss:         " + std::to_string(swapKb) + " kB\n";
}

SwapUse swapInUse() { return SwapUse::some; }

// A fake /proc folder: each process has a status file and, unless told otherwise, smaps_rollup.
class FakeProc {
 public:
  enum class Rollup { readable, unreadable, gone };

  void add(std::int32_t pid, std::string_view name, std::int32_t parent, uid_t user, int anonKb = 1,
           Rollup rollupState = Rollup::readable) {
    auto dir = folder_.path() / std::to_string(pid);
    std::filesystem::create_directories(dir);
    writeStatus(pid, name, parent, user, std::nullopt);
    if (rollupState == Rollup::readable) std::ofstream(dir / "smaps_rollup") << rollup(anonKb, 2, 3);
    // A folder in place of the file fails to read with an error other than "ended", also as root.
    if (rollupState == Rollup::unreadable) std::filesystem::create_directories(dir / "smaps_rollup");
  }
  // Gives a process the pid namespace a sandbox put it in: the ns/pid link and the "NSpid:" line.
  void placeInNamespace(std::int32_t pid, std::uint64_t inode, std::optional<std::int32_t> idInside) {
    auto dir = folder_.path() / std::to_string(pid);
    std::filesystem::create_directories(dir / "ns");
    std::filesystem::create_symlink("pid:[" + std::to_string(inode) + "]", dir / "ns" / "pid");
    if (idInside) std::ofstream(dir / "status", std::ios::app) << "NSpid:\t" << pid << '\t' << *idInside << '\n';
  }
  // Rewrites a process's status, with the memory counters when given (in kB: anon, shmem, swap).
  void writeStatus(std::int32_t pid, std::string_view name, std::int32_t parent, uid_t user,
                   std::optional<std::array<int, 3>> countersKb) {
    std::ofstream status(folder_.path() / std::to_string(pid) / "status");
    status << "Name:\t" << name << "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t" << pid << "\nPid:\t" << pid
           << "\nPPid:\t" << parent << "\nUid:\t" << user << '\t' << user << '\t' << user << '\t' << user << '\n';
    if (countersKb)
      status << "RssAnon:\t" << (*countersKb)[0] << " kB\nRssFile:\t100 kB\nRssShmem:\t" << (*countersKb)[1]
             << " kB\nVmSwap:\t" << (*countersKb)[2] << " kB\n";
  }
  void writeStatm(std::int32_t pid, std::string_view text) {
    std::ofstream(folder_.path() / std::to_string(pid) / "statm") << text;
  }
  void writeRollup(std::int32_t pid, int anonKb, int shmemKb) {
    std::ofstream(folder_.path() / std::to_string(pid) / "smaps_rollup") << rollup(anonKb, shmemKb, 0);
  }
  // A member of the tree with its counters (kB: anon, shmem, swap) and its proportional figure
  // (kB: anon, shmem).
  void start(std::int32_t pid, std::string_view name, std::int32_t parent, std::array<int, 3> countersKb,
             int rollupAnonKb, int rollupShmemKb) {
    add(pid, name, parent, us);
    writeStatus(pid, name, parent, us, countersKb);
    writeRollup(pid, rollupAnonKb, rollupShmemKb);
  }
  void remove(std::int32_t pid) { std::filesystem::remove_all(folder_.path() / std::to_string(pid)); }
  void addOther(std::string_view name) { std::filesystem::create_directories(folder_.path() / name); }

  // Trees that read every moved member's status, whatever the machine's swap holds.
  ProcessTree tree(unsigned readers = ProcessTree::defaultReaders()) const {
    return ProcessTree(folder_.path(), us, readers, FigureReading::full, {}, swapInUse);
  }
  ProcessTree incremental(ProportionalPolicy policy = {}) const {
    return ProcessTree(folder_.path(), us, 1, FigureReading::incremental, policy, swapInUse);
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  base::testing::TemporaryFolder folder_;
};

TEST(ProcessTreeTest, WalksThroughTheSandboxLauncherAndLeavesOutUserProgramsAndOtherUsers) {
  FakeProc proc;
  proc.add(1, "systemd", 0, 0);
  proc.add(app, "velmora", 1, us);
  proc.add(101, "WebKitNetworkPr", app, us);
  proc.add(102, "bwrap", app, us);
  proc.add(103, "bwrap", 102, us);
  proc.add(104, "WebKitWebProces", 103, us);
  proc.add(105, "xdg-dbus-proxy", 102, us);
  // A file manager the browser opened for the user, and what that one started in turn.
  proc.add(106, "nautilus", app, us);
  proc.add(107, "WebKitWebProces", 106, us);
  // A helper that runs as another user is not ours to count.
  proc.add(108, "WebKitGPUProces", app, someoneElse);
  proc.add(109, "WebKitWebProces", 108, us);
  // An unrelated process of the same user.
  proc.add(110, "bash", 1, us);
  proc.addOther("self");
  proc.addOther("sys");

  auto members = proc.tree().members(app);
  ASSERT_TRUE(members.has_value()) << members.error().description();
  EXPECT_THAT(*members, ElementsAre(app, 101, 102, 103, 105, 104));
}

TEST(ProcessTreeTest, MeasuresProportionalFootprintAndMapsTheErrorCases) {
  FakeProc proc;
  proc.add(app, "velmora", 1, us, 1000);
  proc.add(201, "WebKitWebProces", app, us, 2000);
  proc.add(202, "WebKitWebProces", app, us, 0, FakeProc::Rollup::unreadable);
  // Listed in the tree but ended before it was measured.
  proc.add(203, "WebKitWebProces", app, us, 0, FakeProc::Rollup::gone);

  auto [read, failure] = proc.tree().measure(app, {201}, {{7, 201}});
  constexpr std::uint64_t extraKb = 2 + 3;
  EXPECT_THAT(read.processes, UnorderedElementsAre(MemoryRead::Process{app, (1000 + extraKb) * 1024},
                                                   MemoryRead::Process{201, (2000 + extraKb) * 1024},
                                                   MemoryRead::Process{202, std::nullopt}));
  ASSERT_TRUE(read.coalition.has_value());
  EXPECT_THAT(*read.coalition, ElementsAre(app, 201, 202, 203));
  EXPECT_EQ(read.appPID, app);
  EXPECT_THAT(read.webKitNamed, ElementsAre(201));
  EXPECT_EQ(read.tabs.at(7), 201);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->call, "read(smaps_rollup)");
  EXPECT_THAT(failure->detail, ::testing::HasSubstr("(errno 21)"));
}

TEST(ProcessTreeTest, WithoutAProcessListTheReadIsAnEstimateOfTheNamedProcesses) {
  base::testing::TemporaryFolder folder;
  ProcessTree tree(folder.path() / "missing", us);
  auto [read, failure] = tree.measure(app, {5, 6}, {{1, 6}, {2, 0}});
  EXPECT_FALSE(read.coalition.has_value());
  // Nothing could be measured: every process has ended as far as this tree can tell.
  EXPECT_TRUE(read.processes.empty());
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->call, "opendir(/proc)");
}

TEST(ProcessTreeTest, SeveralReadersGiveTheSameReadingAsOne) {
  FakeProc proc;
  proc.add(app, "velmora", 1, us, 1000);
  for (std::int32_t pid = 500; pid < 540; ++pid) {
    const auto state = pid == 517   ? FakeProc::Rollup::unreadable
                       : pid == 523 ? FakeProc::Rollup::gone
                                    : FakeProc::Rollup::readable;
    proc.add(pid, "WebKitWebProces", app, us, pid, state);
  }
  auto [alone, aloneFailure] = proc.tree(1).measure(app, {}, {});
  auto [shared, sharedFailure] = proc.tree(4).measure(app, {}, {});
  EXPECT_EQ(shared.processes, alone.processes);
  EXPECT_EQ(alone.processes.size(), 40u);  // the application and 39 web processes: one ended
  EXPECT_EQ(sharedFailure, aloneFailure);
  ASSERT_TRUE(sharedFailure.has_value());
}

TEST(ProcessTreeTest, TabsReportedFromInsideTheSandboxGetTheMatchingWebProcess) {
  FakeProc proc;
  proc.add(app, "velmora", 1, us);
  proc.add(301, "bwrap", app, us);
  proc.add(302, "bwrap", 301, us);
  proc.add(303, "WebKitWebProces", 302, us);
  proc.placeInNamespace(302, 4026532001, 1);
  proc.placeInNamespace(303, 4026532001, 2);
  proc.add(311, "bwrap", app, us);
  proc.add(312, "bwrap", 311, us);
  proc.add(313, "WebKitWebProces", 312, us);
  proc.placeInNamespace(312, 4026532002, 1);
  proc.placeInNamespace(313, 4026532002, 2);
  // A web process of the same user that is not the browser's: its namespace is never matched.
  proc.add(400, "WebKitWebProces", 1, us);
  proc.placeInNamespace(400, 4026532003, 2);

  NamedProcesses named;
  named.reported = {{1, {4026532001, 2}},
                    {2, {4026532002, 2}},
                    {3, {4026532003, 2}},
                    // The sandbox launcher shares the namespace but is no web process.
                    {4, {4026532001, 1}},
                    {5, {4026532002, 7}}};
  // A process id the window knew already stays as it is.
  named.tabs = {{6, 313}};
  auto [read, failure] = proc.tree().measure(app, named);
  EXPECT_FALSE(failure.has_value());
  EXPECT_THAT(read.tabs, UnorderedElementsAre(std::pair<const std::uint64_t, std::int32_t>{1, 303},
                                              std::pair<const std::uint64_t, std::int32_t>{2, 313},
                                              std::pair<const std::uint64_t, std::int32_t>{6, 313}));

  // Without a process tree nothing vouches for a report.
  base::testing::TemporaryFolder empty;
  auto [estimate, why] = ProcessTree(empty.path() / "missing", us).measure(app, named);
  EXPECT_THAT(estimate.tabs, UnorderedElementsAre(std::pair<const std::uint64_t, std::int32_t>{6, 313}));
}

TEST(ProcessTreeTest, ReadsTheProportionalSharedMemory) {
  EXPECT_EQ(sharedFromRollup(rollup(10, 20, 30)), 20u * 1024);
  EXPECT_EQ(privateFromRollup(rollup(10, 20, 30)), 40u * 1024);
  EXPECT_EQ(sharedFromRollup("Pss_Anon:  7 kB\n"), std::nullopt);
  EXPECT_EQ(sharedFromRollup("Pss_Shmem: x kB\n"), std::nullopt);
}

TEST(ProcessTreeTest, ReadsTheFootprintLines) {
  struct Case {
    std::string text;
    std::optional<std::uint64_t> bytes;
  };
  const Case cases[] = {
      {rollup(10, 20, 30), 60 * 1024},
      {"Pss_Anon:  7 kB\n", 7 * 1024},
      {"Rss: 5 kB\nPss: 5 kB\n", std::nullopt},
      {"", std::nullopt},
      {"Pss_Anon: x kB\nSwapPss: 4 kB\n", 4 * 1024},
  };
  for (const auto& c : cases) EXPECT_EQ(footprintFromRollup(c.text), c.bytes) << c.text;
}

TEST(ProcessTreeTest, ReadsTheRunningProgramsOwnTree) {
  ProcessTree tree("/proc", ::geteuid());
  auto [read, failure] = tree.measure(::getpid(), {}, {});
  ASSERT_TRUE(read.coalition.has_value());
  ASSERT_FALSE(read.processes.empty());
  EXPECT_EQ(read.processes.front().pid, ::getpid());
  EXPECT_GT(read.processes.front().footprint.value_or(0), 0u);
}

std::optional<std::uint64_t> footprintOf(const MemoryRead& read, std::int32_t pid) {
  for (const auto& process : read.processes)
    if (process.pid == pid) return process.footprint;
  return std::nullopt;
}

TEST(ProcessTreeTest, AnIncrementalReadingReadsInFullOnlyWhatIsNewOrWhoseSharedMemoryMoved) {
  FakeProc proc;
  proc.start(app, "velmora", 1, std::array{1000, 0, 0}, 1000, 0);
  proc.start(201, "WebKitWebProces", app, std::array{5000, 4000, 0}, 5000, 2000);
  ProcessTree tree = proc.incremental();

  auto [first, firstFailure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 2u);
  EXPECT_EQ(footprintOf(first, 201), 7000u * 1024);

  // The web process's own memory grows by 3000 kB; its proportional figure is not read again.
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{8000, 4000, 0});
  proc.writeRollup(201, 1, 1);
  auto [second, secondFailure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 0u);
  EXPECT_EQ(footprintOf(second, 201), 10000u * 1024);

  // Its shared memory moves enough that its share of what moved, half of it or all, is unknown
  // beyond the tolerance: it alone is read in full again.
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{8000, 7000, 0});
  proc.writeRollup(201, 8000, 3500);
  auto [third, thirdFailure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 1u);
  EXPECT_EQ(footprintOf(third, 201), 11500u * 1024);
  EXPECT_FALSE(thirdFailure.has_value());

  // It maps a little more shared memory: not read again, the figure moves by its share (half).
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{8000, 7400, 0});
  proc.writeRollup(201, 8000, 3700);
  auto [moved, movedFailure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 0u);
  EXPECT_EQ(footprintOf(moved, 201), 11700u * 1024);

  // A new process, a tab's, moves the shares of what it maps in every other: all are read in full.
  proc.writeRollup(app, 900, 0);
  proc.add(202, "WebKitWebProces", app, us, 700);
  proc.writeStatus(202, "WebKitWebProces", app, us, std::array{700, 0, 0});
  auto [fourth, fourthFailure] = tree.measure(app, {}, {{7, 202}});
  EXPECT_EQ(tree.lastFullReadings(), 3u);
  EXPECT_EQ(footprintOf(fourth, app), 900u * 1024);
  EXPECT_EQ(footprintOf(fourth, 202), (700u + 2 + 3) * 1024);

  // With no age allowed every process is read in full every time.
  ProcessTree always = proc.incremental(ProportionalPolicy{.maxAge = std::chrono::milliseconds(0),
                                                           .shmemTolerance = 1u << 20,
                                                           .boundedMaxAge = std::chrono::milliseconds(0)});
  (void)always.measure(app, {}, {});
  (void)always.measure(app, {}, {});
  EXPECT_EQ(always.lastFullReadings(), 3u);
}

TEST(ProcessTreeTest, AnOldFigureIsReadAgainOnlyWhenOtherProcessesCouldHaveMovedItBeyondTheTolerance) {
  FakeProc proc;
  proc.start(app, "velmora", 1, std::array{1000, 0, 0}, 1000, 0);
  // Half of 40000 kB of shared memory is its share: others could move its figure by 20000 kB.
  proc.start(201, "WebKitWebProces", app, std::array{5000, 40000, 0}, 5000, 20000);
  // A few hundred kilobytes of shared memory against a figure of 5000 kB.
  proc.start(202, "WebKitWebProces", app, std::array{5000, 400, 0}, 5000, 200);
  // Half of its own memory is shared with a process it forked, and may become its own alone.
  proc.start(203, "WebKitNetworkPr", app, std::array{8000, 0, 0}, 4000, 0);
  // Every figure is old at once; none but those that could have drifted is read again.
  ProcessTree tree = proc.incremental(ProportionalPolicy{.maxAge = std::chrono::milliseconds(0)});

  (void)tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 4u);
  // Only the forked one: the shares of the first move only when another process maps or lets go
  // of shared memory, and none did.
  auto [again, failure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 1u);
  EXPECT_EQ(footprintOf(again, 202), 5200u * 1024);
  EXPECT_EQ(footprintOf(again, app), 1000u * 1024);
  EXPECT_EQ(footprintOf(again, 201), 25000u * 1024);
  // The second web process maps a page of shared memory more: the first's share may have moved by a
  // page at most, within its tolerance.
  proc.writeStatus(202, "WebKitWebProces", app, us, std::array{5000, 404, 0});
  (void)tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 1u);
  // Two and a half megabytes more could carry the first's figure beyond a sixteenth of it; the
  // second is read for its own move, of which its share, half or all of it, is unknown.
  proc.writeStatus(202, "WebKitWebProces", app, us, std::array{5000, 2804, 0});
  (void)tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 3u);
}

TEST(ProcessTreeTest, AReadingOutOfTimeReadsOneInFullAndOwesTheRestToLaterReadings) {
  FakeProc proc;
  // Each process's counters say 5000 kB of its own memory; its proportional figure is 4000 kB.
  const auto start = [&](std::int32_t pid, std::string_view name, std::int32_t parent) {
    proc.start(pid, name, parent, std::array{5000, 0, 0}, 4000, 0);
  };
  start(app, "velmora", 1);
  for (std::int32_t pid : {201, 202, 203}) start(pid, "WebKitWebProces", app);
  // No time at all, as when two hundred tabs start on a loaded machine: each reading reads one
  // process in full, the new ones first, and the others take their figure from their counters.
  ProportionalPolicy policy;
  policy.readingBudget = std::chrono::milliseconds(0);
  ProcessTree tree = proc.incremental(policy);
  auto [first, firstFailure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 1u);
  EXPECT_FALSE(firstFailure.has_value());
  ASSERT_EQ(first.processes.size(), 4u);
  EXPECT_EQ(footprintOf(first, app), 4000u * 1024);
  for (std::int32_t pid : {201, 202, 203}) EXPECT_EQ(footprintOf(first, pid), 5000u * 1024) << pid;
  for (int reading = 0; reading < 3; ++reading) {
    (void)tree.measure(app, {}, {});
    EXPECT_EQ(tree.lastFullReadings(), 1u) << "reading " << reading;
  }
  auto [settled, settledFailure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 0u) << "every process owed was read";
  for (std::int32_t pid : {app, 201, 202, 203}) EXPECT_EQ(footprintOf(settled, pid), 4000u * 1024) << pid;

  // A new process shifts the shares in every other: it is read in full first, the others one a
  // reading, each moved by its own counters until its turn.
  start(204, "WebKitWebProces", app);
  proc.writeStatus(202, "WebKitWebProces", app, us, std::array{6000, 0, 0});
  auto [started, startedFailure] = tree.measure(app, {}, {{7, 204}});
  EXPECT_EQ(tree.lastFullReadings(), 1u);
  EXPECT_EQ(footprintOf(started, 204), 4000u * 1024);
  EXPECT_EQ(footprintOf(started, 202), 5000u * 1024);
  EXPECT_FALSE(startedFailure.has_value());
  for (int reading = 0; reading < 4; ++reading) {
    (void)tree.measure(app, {}, {});
    EXPECT_EQ(tree.lastFullReadings(), 1u) << "reading " << reading;
  }
  (void)tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 0u) << "every process owed was read";
}

// A process whose counters cannot be read has no figure but the full one: it is read in full
// whatever the time.
TEST(ProcessTreeTest, AProcessWithoutCountersIsReadInFullEvenOutOfTime) {
  FakeProc proc;
  proc.start(app, "velmora", 1, std::array{1000, 0, 0}, 1000, 0);
  proc.add(201, "WebKitWebProces", app, us, 3000);
  proc.add(202, "WebKitWebProces", app, us, 4000);
  ProportionalPolicy policy;
  policy.readingBudget = std::chrono::milliseconds(0);
  ProcessTree tree = proc.incremental(policy);
  auto [read, failure] = tree.measure(app, {}, {});
  EXPECT_EQ(tree.lastFullReadings(), 3u);
  EXPECT_EQ(footprintOf(read, 201), (3000u + 2 + 3) * 1024);
  EXPECT_EQ(footprintOf(read, 202), (4000u + 2 + 3) * 1024);
  EXPECT_FALSE(failure.has_value());
}

// With two hundred tabs five of every six processes are the sandbox's launchers and bus proxies: a
// whole listing reads their status once, when it finds them, and not at every listing after.
TEST(ProcessTreeTest, AWholeListingReadsTheSandboxHelpersItPlacedOnlyOnce) {
  FakeProc proc;
  proc.add(app, "velmora", 1, us);
  proc.add(300, "bwrap", app, us);
  proc.add(301, "bwrap", 300, us);
  proc.add(302, "WebKitWebProces", 301, us);
  proc.add(303, "xdg-dbus-proxy", 300, us);
  ProportionalPolicy policy;
  policy.wholeListingEvery = std::chrono::milliseconds(0);
  ProcessTree tree = proc.incremental(policy);
  EXPECT_THAT(tree.measure(app, {}, {}).first.coalition.value(), ElementsAre(app, 300, 301, 303, 302));
  // Their status files are not read again (a status a listing read would now place them elsewhere),
  // while the web process and a new tab's processes are.
  for (std::int32_t helper : {300, 301, 303}) proc.writeStatus(helper, "bwrap", 1, us, std::nullopt);
  proc.writeStatus(302, "WebKitWebProces", 301, us, std::array{5000, 0, 0});
  proc.add(310, "bwrap", app, us);
  proc.add(311, "WebKitWebProces", 310, us);
  auto [read, failure] = tree.measure(app, {}, {});
  EXPECT_THAT(read.coalition.value(), ElementsAre(app, 300, 310, 301, 303, 311, 302));
  EXPECT_FALSE(failure.has_value());
}

TEST(ProcessTreeTest, BetweenWholeListingsOnlyTheBrowsersOwnAreReadAgain) {
  FakeProc proc;
  proc.add(1, "systemd", 0, 0);
  proc.add(app, "velmora", 1, us);
  proc.writeStatus(app, "velmora", 1, us, std::array{1000, 0, 0});
  proc.start(201, "WebKitWebProces", app, std::array{5000, 0, 0}, 5000, 0);
  ProportionalPolicy policy;
  policy.wholeListingEvery = std::chrono::hours(1);
  ProcessTree tree = proc.incremental(policy);
  EXPECT_THAT(tree.measure(app, {}, {}).first.coalition.value(), ElementsAre(app, 201));

  // Its own counters are read every time.
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{6000, 0, 0});
  auto [grown, grownFailure] = tree.measure(app, {}, {});
  EXPECT_EQ(footprintOf(grown, 201), 6000u * 1024);

  // A helper no web view names yet waits for the next whole listing ...
  proc.add(202, "WebKitNetworkPr", app, us);
  proc.writeStatus(202, "WebKitNetworkPr", app, us, std::array{300, 0, 0});
  EXPECT_THAT(tree.measure(app, {}, {}).first.coalition.value(), ElementsAre(app, 201));
  // ... unless a web view names it.
  EXPECT_THAT(tree.measure(app, {202}, {}).first.coalition.value(), ElementsAre(app, 201, 202));
  // A report no process of the tree fits asks for one whole listing, not one every time.
  const NamedProcesses stale{{}, {}, {{9, ProcessIdentity{4026532000, 2}}}};
  EXPECT_THAT(tree.measure(app, stale).first.coalition.value(), ElementsAre(app, 201, 202));
  proc.add(204, "xdg-dbus-proxy", app, us);
  EXPECT_THAT(tree.measure(app, stale).first.coalition.value(), ElementsAre(app, 201, 202));
  // Or a member ends: the walk lists everything again.
  proc.remove(201);
  proc.add(203, "WebKitWebProces", app, us);
  proc.writeStatus(203, "WebKitWebProces", app, us, std::array{700, 0, 0});
  auto [after, afterFailure] = tree.measure(app, {}, {});
  EXPECT_THAT(after.coalition.value(), ElementsAre(app, 202, 203, 204));
  EXPECT_FALSE(afterFailure.has_value());
}

TEST(ProcessTreeTest, BetweenWholeListingsAMembersStatusIsReadAgainOnlyWhenItsStatmMoved) {
  FakeProc proc;
  proc.add(app, "velmora", 1, us);
  proc.writeStatus(app, "velmora", 1, us, std::array{1000, 0, 0});
  proc.start(201, "WebKitWebProces", app, std::array{5000, 0, 0}, 5000, 0);
  proc.writeStatm(201, "40000 1300 50 1 0 9000 0\n");
  ProportionalPolicy policy;
  policy.wholeListingEvery = std::chrono::hours(1);
  ProcessTree tree = proc.incremental(policy);
  tree.measure(app, {}, {});
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 5000u * 1024);

  // The kernel moves statm with the counters; a status that moved alone shows what is read.
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{6000, 0, 0});
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 5000u * 1024);
  proc.writeStatm(201, "40000 1550 50 1 0 9250 0\n");
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 6000u * 1024);
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{7000, 0, 0});
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 6000u * 1024);

  // The application has no statm here: its status is read every time.
  const std::uint64_t appBefore = footprintOf(tree.measure(app, {}, {}).first, app).value_or(0);
  proc.writeStatus(app, "velmora", 1, us, std::array{1500, 0, 0});
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, app), appBefore + 500u * 1024);
}

// The application and a web process whose statm and status agree on 5000 kB of anonymous memory,
// read once by a tree that lists every process this often, with swap use as the test sets it.
struct OneWebProcess {
  explicit OneWebProcess(std::chrono::milliseconds wholeListingEvery)
      : tree(proc.path(), us, 1, FigureReading::incremental, ProportionalPolicy{.wholeListingEvery = wholeListingEvery},
             [this] { return swap; }) {
    proc.add(app, "velmora", 1, us);
    proc.writeStatus(app, "velmora", 1, us, std::array{1000, 0, 0});
    proc.start(201, "WebKitWebProces", app, std::array{5000, 0, 0}, 5000, 0);
    proc.writeStatm(201, "40000 1300 50 1 0 9000 0\n");
    tree.measure(app, {}, {});
  }
  FakeProc proc;
  SwapUse swap = SwapUse::none;
  ProcessTree tree;
};

TEST(ProcessTreeTest, WhileNoSwapHoldsPagesAMemberWhoseAnonymousMemoryAloneMovedIsReadFromItsStatm) {
  OneWebProcess one(std::chrono::hours(1));
  auto& [proc, swap, tree] = one;
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 5000u * 1024);

  // The status is left as it was: what moves the figure is statm's resident less shared pages.
  proc.writeStatm(201, "40000 1050 50 1 0 8750 0\n");
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 4000u * 1024);
  proc.writeStatm(201, "40000 1550 50 1 0 9250 0\n");
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 6000u * 1024);

  // Shared pages moved: the status tells what of them is shmem.
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{5800, 0, 0});
  proc.writeStatm(201, "40000 1560 110 1 0 9250 0\n");
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 5800u * 1024);

  // Swap space came to hold pages: every member's status is read again, even one whose statm stood
  // still, as memory may have been swapped out while statm alone was read.
  swap = SwapUse::some;
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{5000, 0, 1000});
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 6000u * 1024);
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{4600, 0, 1000});
  proc.writeStatm(201, "40000 1360 110 1 0 9050 0\n");
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 5600u * 1024);
}

TEST(ProcessTreeTest, AWholeListingReadsTheStatusOfAMemberOnlyWhenItsStatmCannotTellItsCounters) {
  OneWebProcess one(std::chrono::milliseconds(0));
  auto& [proc, swap, tree] = one;
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 5000u * 1024);

  // A status that moved alone shows what is read: statm stood still, then moved its anonymous pages.
  proc.writeStatus(201, "WebKitWebProces", app, us, std::array{9000, 0, 0});
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 5000u * 1024);
  proc.writeStatm(201, "40000 1550 50 1 0 9250 0\n");
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 6000u * 1024);
  // With swap in use, the status is read.
  swap = SwapUse::some;
  EXPECT_EQ(footprintOf(tree.measure(app, {}, {}).first, 201), 9000u * 1024);
}

TEST(ProcessTreeTest, ALaterWalkFindsNewProcessesAndChildrenThatBecameHelpers) {
  FakeProc proc;
  proc.add(app, "velmora", 1, us);
  // Just forked by the application: still under the application's name until it starts WebKit's
  // sandbox launcher.
  proc.add(102, "velmora", app, us);
  proc.add(110, "bash", 1, us);
  ProcessTree tree = proc.tree();
  EXPECT_THAT(*tree.members(app), ElementsAre(app));

  proc.writeStatus(102, "bwrap", app, us, std::nullopt);
  proc.add(103, "WebKitWebProces", 102, us);
  proc.remove(110);
  EXPECT_THAT(*tree.members(app), ElementsAre(app, 102, 103));

  proc.remove(103);
  EXPECT_THAT(*tree.members(app), ElementsAre(app, 102));
}

// Children of this test named like web processes, each of which grows its own memory when told to.
class GrowingChildren {
 public:
  static constexpr std::size_t step = 24u << 20;

  explicit GrowingChildren(int count) {
    for (int i = 0; i < count; ++i) {
      int toChild[2];
      int fromChild[2];
      if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
      pid_t pid = ::fork();
      if (pid == 0) {
        ::prctl(PR_SET_NAME, "WebKitWebProces");
        ::close(toChild[1]);
        ::close(fromChild[0]);
        char command = 0;
        while (::read(toChild[0], &command, 1) == 1) {
          void* block = ::mmap(nullptr, step, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          if (block != MAP_FAILED) std::memset(block, 1 + i, step);
          (void)!::write(fromChild[1], "k", 1);
        }
        ::_exit(0);
      }
      ::close(toChild[0]);
      ::close(fromChild[1]);
      children_.push_back({pid, toChild[1], fromChild[0]});
    }
  }
  ~GrowingChildren() {
    for (const Child& child : children_) {
      ::close(child.command);
      ::close(child.answer);
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, nullptr, 0);
    }
  }
  std::size_t size() const { return children_.size(); }
  pid_t pidOf(std::size_t i) const { return children_[i].pid; }
  // Ends one child and waits for it.
  void end(std::size_t i) {
    Child& child = children_[i];
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
    ::close(child.command);
    ::close(child.answer);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void growOne(std::size_t i) {
    char answer = 0;
    ASSERT_EQ(::write(children_[i].command, "g", 1), 1);
    ASSERT_EQ(::read(children_[i].answer, &answer, 1), 1);
  }
  void grow() {
    for (const Child& child : children_) {
      char answer = 0;
      ASSERT_EQ(::write(child.command, "g", 1), 1);
      ASSERT_EQ(::read(child.answer, &answer, 1), 1);
    }
  }

 private:
  struct Child {
    pid_t pid;
    int command;
    int answer;
  };
  std::vector<Child> children_;
};

std::uint64_t total(const MemoryRead& read) {
  std::uint64_t sum = 0;
  for (const auto& process : read.processes) sum += process.footprint.value_or(0);
  return sum;
}

TEST(ProcessTreeTest, TheIncrementalFigureStaysWithinThreePercentOfAFullReading) {
  GrowingChildren children(3);
  ASSERT_EQ(children.size(), 3u);
  children.grow();
  ProcessTree incremental("/proc", ::geteuid(), 1, FigureReading::incremental);
  auto [before, beforeFailure] = incremental.measure(::getpid(), {}, {});
  ASSERT_EQ(before.processes.size(), 4u);
  const std::uint64_t first = total(before);

  children.grow();
  children.grow();
  auto [after, afterFailure] = incremental.measure(::getpid(), {}, {});
  // The children's counters moved but not their shared memory: none of them was read in full.
  EXPECT_LE(incremental.lastFullReadings(), 1u);
  auto [full, fullFailure] = ProcessTree("/proc", ::geteuid(), 1).measure(::getpid(), {}, {});
  const double exact = static_cast<double>(total(full));
  const double cheap = static_cast<double>(total(after));
  // The children grew by far more than the margin, so a figure that did not follow them would fail.
  ASSERT_GT(exact - static_cast<double>(first), 0.1 * exact);
  EXPECT_NEAR(cheap, exact, 0.03 * exact);
}

TEST(ProcessTreeTest, ReadingsBetweenWholeListingsFollowRealProcessesThatGrowOrEnd) {
  GrowingChildren children(2);
  ASSERT_EQ(children.size(), 2u);
  children.grow();
  const pid_t grower = children.pidOf(0);
  const pid_t ender = children.pidOf(1);
  ProportionalPolicy policy;
  policy.wholeListingEvery = std::chrono::hours(1);
  ProcessTree tree("/proc", ::geteuid(), 1, FigureReading::incremental, policy);
  tree.measure(::getpid(), {}, {});
  const std::uint64_t before = footprintOf(tree.measure(::getpid(), {}, {}).first, grower).value_or(0);
  ASSERT_GT(before, 0u);

  // Each growth shows at the next reading, the second one too.
  for (std::uint64_t steps = 1; steps <= 2; ++steps) {
    children.growOne(0);
    auto [read, failure] = tree.measure(::getpid(), {}, {});
    EXPECT_GE(footprintOf(read, grower).value_or(0), before + steps * GrowingChildren::step * 9 / 10);
    EXPECT_FALSE(failure.has_value());
  }

  children.end(1);
  auto [after, afterFailure] = tree.measure(::getpid(), {}, {});
  EXPECT_FALSE(footprintOf(after, ender).has_value());
  EXPECT_THAT(after.coalition.value(), Not(Contains(ender)));
}

TEST(ProcessTreeTest, SortsChildrenIntoBrowserHelpersAndUserPrograms) {
  EXPECT_EQ(childKind("WebKitWebProces"), ChildKind::browserHelper);
  EXPECT_EQ(childKind("WebKitNetworkPr"), ChildKind::browserHelper);
  EXPECT_EQ(childKind("bwrap"), ChildKind::browserHelper);
  EXPECT_EQ(childKind("xdg-dbus-proxy"), ChildKind::browserHelper);
  EXPECT_EQ(childKind("thunderbird"), ChildKind::userProgram);
  EXPECT_EQ(childKind("bwrapper"), ChildKind::userProgram);
}

}  // namespace
}  // namespace velmora::memory
