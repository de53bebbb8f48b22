#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "shell/memory/MemoryRead.hpp"
#include "shell/memory/NamedProcesses.hpp"
#include "shell/memory/ProcFile.hpp"
#include "shell/memory/ProcessCounters.hpp"
#include "shell/memory/ProportionalFigures.hpp"
#include "shell/memory/ReadError.hpp"
#include "shell/memory/ReportedProcessMatch.hpp"

namespace velmora::memory {

// Whether a process the browser started belongs to the browser itself (the web engine's helper
// processes and the sandbox launchers they run inside) or is a program it started for the user.
enum class ChildKind { browserHelper, userProgram };

// Decides by the process's short name as /proc/<pid>/status gives it (at most 15 characters).
ChildKind childKind(std::string_view name);

// The footprint of one process from its smaps_rollup text: Pss_Anon + Pss_Shmem + SwapPss, in
// bytes. Answers nothing when none of the three lines is present.
std::optional<std::uint64_t> footprintFromRollup(std::string_view text);
// The proportional shared memory of an smaps_rollup text ("Pss_Shmem"), in bytes.
std::optional<std::uint64_t> sharedFromRollup(std::string_view text);
// The proportional private memory of an smaps_rollup text (Pss_Anon + SwapPss), in bytes.
std::optional<std::uint64_t> privateFromRollup(std::string_view text);

// How a reading gets each process's proportional figure: read in full every time, or read in full
// only when the process is new, its shared memory moved or its figure grew old, and otherwise moved
// by its own cheap counters (see ProportionalFigures).
enum class FigureReading { full, incremental };

// Reads the browser's processes under a /proc folder (a parameter so that tests can hand it a fake
// tree). Touches no shell state: call it on a worker thread, never on the main thread, and from one
// thread at a time: it remembers what earlier readings found.
class ProcessTree {
 public:
  // `readers`: how many threads at most read the processes' figures at once. `swapUse` tells
  // whether the machine's swap space holds pages (a parameter, as the fake tree has none).
  ProcessTree(std::filesystem::path procRoot, uid_t user, unsigned readers = defaultReaders(),
              FigureReading reading = FigureReading::full, ProportionalPolicy policy = {},
              std::function<SwapUse()> swapUse = machineSwapUse)
      : swapUse_(std::move(swapUse)),
        root_(std::move(procRoot)),
        user_(user),
        readers_(std::max(readers, 1u)),
        reading_(reading),
        figures_(policy),
        wholeListingEvery_(policy.wholeListingEvery),
        readingBudget_(policy.readingBudget),
        keptFilesAtMost_(keptFilesAllowed()) {}

  // Up to four, as far as the cores this program may run on go.
  static unsigned defaultReaders();

  // The application and its descendants of the same user, walking through the web engine's
  // helpers and their sandbox launchers but not into programs started for the user. The
  // application comes first.
  std::expected<std::vector<std::int32_t>, ReadError> members(std::int32_t appPID);

  // One reading: the members, each with its footprint. A process that ended is not listed; one
  // that cannot be read is listed without a figure and its failure is answered. When the tree
  // cannot be listed, the application and the named processes are measured and the read is an
  // estimate. `tabs` and `webKitNamed` are passed through to the read.
  std::pair<MemoryRead, std::optional<ReadError>> measure(std::int32_t appPID, std::vector<std::int32_t> webKitNamed,
                                                          std::map<std::uint64_t, std::int32_t> tabs);
  // The same reading, where tabs may also be named by their web process's own report: each report
  // becomes the tab's process only when it matches exactly one web process of the tree. Without a
  // tree (an estimate) reports are not used: nothing could vouch for them.
  std::pair<MemoryRead, std::optional<ReadError>> measure(std::int32_t appPID, NamedProcesses named);

  // How many processes the last reading read in full; for benchmarks and tests.
  std::size_t lastFullReadings() const { return lastFullReadings_; }
  // How long the next readings may take before they start no further full reading (the policy's
  // reading budget until set).
  void setReadingBudget(std::chrono::milliseconds budget) { readingBudget_ = budget; }
  std::chrono::milliseconds readingBudget() const { return readingBudget_; }

 private:
  std::function<SwapUse()> swapUse_;

  struct Member {
    std::int32_t pid = 0;
    std::string name;
    std::optional<std::int32_t> pidInNamespace;
    std::optional<ProcessCounters> counters;
  };
  // What a process's status said when it was last read.
  struct Listed {
    std::int32_t parent = 0;
    uid_t user = 0;
    Member member;
  };
  // Each process's children of this user, by parent.
  using Children = std::unordered_map<std::int32_t, std::vector<Member>>;
  // Whether a walk lists every process of the machine, or, for an incremental reading shortly after
  // such a listing, reads again only the browser's own processes it found.
  enum class Listing { whole, membersWhenRecent };
  std::expected<std::vector<Member>, ReadError> walk(std::int32_t appPID, Listing listing);
  std::expected<Children, ReadError> listEveryProcess(SwapUse swap);
  // The last members' counters read again into the last tree; false when one ended or changed,
  // which a whole listing must then place.
  bool rereadMembers(SwapUse swap);
  // Whether a member's statm reads as it did at the last reading; false when it cannot be read or
  // was not read before. Remembers what it read for the next time.
  bool statmUnchanged(std::int32_t pid);
  // Whether a member's counters are up to date without reading its status: its statm reads as it
  // did, or tells the counters by itself (which are then taken).
  bool countersFromStatmAlone(std::int32_t pid, Listed& listed, SwapUse swap);
  // The member's status was read after its statm: what statm alone may tell later counts from here.
  void statusRead(std::int32_t pid);
  std::size_t keptStatmFiles() const;
  // How many statm files may be kept open, from the limit on the program's open files.
  static std::size_t keptFilesAllowed();
  // The application and its helpers under it, which become the last members.
  std::vector<Member> treeFrom(std::int32_t appPID, Children children);
  // What the web views name that is not among the members.
  NamedProcesses unplaced(const std::vector<Member>& members, const NamedProcesses& named);
  // Whether the status of a listed process must be read again: it is one of the browser's own but
  // for the sandbox's quiet helpers, or a child of one (whose name may have changed since, when it
  // started another program).
  bool readsStatusAgain(std::int32_t pid, const Listed& listed) const;
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;
  std::vector<MemoryRead::Process> figuresOf(const std::vector<Member>& members, Deadline deadline,
                                             std::optional<ReadError>& failure);
  std::vector<ProcessPlace> webProcessPlaces(const std::vector<Member>& members);
  // Each process's smaps_rollup text or the errno of its failure, in the order given. After the
  // deadline no further one is read, but for the first and those that must be read (none: not read).
  std::vector<std::optional<std::expected<std::string, int>>> readRollups(const std::vector<std::int32_t>& pids,
                                                                          const std::vector<bool>& mustRead,
                                                                          Deadline deadline) const;

  static constexpr std::size_t minimumPerReader = 8;

  // A listing older than this is not trusted to know which process a process id stands for.
  static constexpr std::chrono::seconds listingLifetime{5};

  std::filesystem::path root_;
  uid_t user_;
  unsigned readers_;
  FigureReading reading_;
  ProportionalFigures figures_;
  // Every process of the last listing, so that a reading reads the status of new processes and of
  // the browser's own, not of every process of the machine.
  std::unordered_map<std::int32_t, Listed> listed_;
  std::unordered_set<std::int32_t> lastMembers_;
  // The members as the last walk found them, the application first.
  std::vector<Member> lastTree_;
  // The pid namespace of each member web process, read once.
  std::unordered_map<std::int32_t, std::uint64_t> namespaces_;
  std::optional<std::chrono::steady_clock::time_point> listedAt_;
  // When every process of the machine was last listed; an incremental reading lists them all only
  // this often, or when a member ended or the web views name one it does not know. Listing every
  // process every second was most of what an idle browser spent on its memory readings.
  std::optional<std::chrono::steady_clock::time_point> wholeListedAt_;
  std::chrono::milliseconds wholeListingEvery_;
  NamedProcesses unplacedByWholeListing_;
  std::size_t lastFullReadings_ = 0;
  // The processes the last incremental reading measured: when one starts or ends, the shares of
  // what it mapped move in every other, and every process is read in full.
  std::vector<std::int32_t> lastMeasured_;
  std::chrono::milliseconds readingBudget_;
  // Processes an earlier reading found due but had no time left for.
  std::unordered_set<std::int32_t> owed_;
  // Each member's statm as the last reading read it, kept open while few enough are. Whenever it
  // differed from the time before, the member's status was read after it, so the counters the
  // status gave are never older than the statm text kept.
  struct StatmWatch {
    ProcFile file;
    std::string text;
    // The statm read just before the member's status was last read.
    std::string atStatus;
  };
  // Whether swap space holds pages now. Once it does, the counters taken from statm alone since may
  // lack memory swapped out meanwhile: every member's status is read again.
  SwapUse swapUseNow();
  SwapUse lastSwapUse_ = SwapUse::some;
  std::unordered_map<std::int32_t, StatmWatch> statm_;
  std::size_t keptFilesAtMost_;
};

}  // namespace velmora::memory
