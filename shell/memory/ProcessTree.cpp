#include "shell/memory/ProcessTree.hpp"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <deque>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "shell/memory/ProcFile.hpp"
#include "shell/memory/ProcText.hpp"

namespace velmora::memory {
namespace {

struct Status {
  std::string name;
  std::int32_t parent = 0;
  uid_t effectiveUser = 0;
  // The last number of "NSpid:": the process's id in its own pid namespace.
  std::optional<std::int32_t> pidInNamespace;
  std::optional<ProcessCounters> counters;
};

std::optional<std::int32_t> lastNumber(std::string_view list) {
  while (!list.empty() && (list.back() == ' ' || list.back() == '\t')) list.remove_suffix(1);
  std::size_t gap = list.find_last_of(" \t");
  return leadingNumber<std::int32_t>(gap == std::string_view::npos ? list : list.substr(gap + 1));
}

std::optional<Status> parseStatus(std::string_view text) {
  auto name = procField(text, "Name");
  auto parent = procField(text, "PPid");
  auto users = procField(text, "Uid");
  if (!name || !parent || !users) return std::nullopt;
  auto parentPid = leadingNumber<std::int32_t>(*parent);
  // "Uid:" lists the real, effective, saved and file-system user ids.
  std::size_t gap = users->find_first_of(" \t");
  if (!parentPid || gap == std::string_view::npos) return std::nullopt;
  std::string_view rest = users->substr(gap);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  auto effective = leadingNumber<uid_t>(rest);
  if (!effective) return std::nullopt;
  std::optional<std::int32_t> inNamespace;
  if (auto ids = procField(text, "NSpid")) inNamespace = lastNumber(*ids);
  return Status{std::string(*name), *parentPid, *effective, inNamespace, countersFromStatus(text)};
}

bool contains(const std::vector<std::int32_t>& list, std::int32_t pid) {
  return std::ranges::find(list, pid) != list.end();
}

// The inode of a process's pid namespace, or none when its link cannot be read.
std::optional<std::uint64_t> pidNamespaceOf(const std::filesystem::path& processFolder) {
  std::array<char, 64> text{};
  ssize_t length = ::readlink((processFolder / "ns" / "pid").c_str(), text.data(), text.size() - 1);
  if (length <= 0) return std::nullopt;
  return pidNamespaceFromLink(std::string_view(text.data(), static_cast<std::size_t>(length)));
}

// Only web processes load the extension that reports a page's process.
bool isWebProcess(std::string_view name) { return name.starts_with("WebKitWebProces"); }

bool isQuietHelper(std::string_view name) { return name == "bwrap" || name == "xdg-dbus-proxy"; }

constexpr std::string_view listCall = "opendir(/proc)";
constexpr std::string_view measureCall = "read(smaps_rollup)";

// The sum of the kilobyte lines named, in bytes; none when none of them is present.
std::optional<std::uint64_t> sumOfRollupLines(std::string_view text, std::initializer_list<std::string_view> keys) {
  bool found = false;
  std::uint64_t kilobytes = 0;
  for (std::string_view key : keys) {
    auto value = procField(text, key);
    if (!value) continue;
    auto number = leadingNumber<std::uint64_t>(*value);
    if (!number) continue;
    found = true;
    kilobytes += *number;
  }
  if (!found) return std::nullopt;
  return kilobytes * 1024;
}

}  // namespace

ChildKind childKind(std::string_view name) {
  // WebKitGTK's helpers are WebKitWebProcess, WebKitNetworkProcess and WebKitGPUProcess; the
  // sandbox runs them inside bwrap, with xdg-dbus-proxy beside them.
  if (name.starts_with("WebKit") || name == "bwrap" || name == "xdg-dbus-proxy") return ChildKind::browserHelper;
  return ChildKind::userProgram;
}

std::optional<std::uint64_t> footprintFromRollup(std::string_view text) {
  return sumOfRollupLines(text, {"Pss_Anon", "Pss_Shmem", "SwapPss"});
}

std::optional<std::uint64_t> privateFromRollup(std::string_view text) {
  return sumOfRollupLines(text, {"Pss_Anon", "SwapPss"});
}

std::optional<std::uint64_t> sharedFromRollup(std::string_view text) { return sumOfRollupLines(text, {"Pss_Shmem"}); }

bool ProcessTree::readsStatusAgain(std::int32_t pid, const Listed& listed) const {
  // The sandbox's launchers and bus proxies, five of every six processes with many tabs, neither
  // start other programs nor move: once placed under the browser they are not read again, as a
  // whole listing would otherwise read a thousand status files with two hundred tabs.
  if (isQuietHelper(listed.member.name) && lastMembers_.contains(pid)) return false;
  return lastMembers_.contains(pid) || lastMembers_.contains(listed.parent);
}

std::expected<std::vector<ProcessTree::Member>, ReadError> ProcessTree::walk(std::int32_t appPID, Listing listing) {
  // A process id seen in a listing a moment ago still names the same process: the kernel hands out
  // ids in turn and would have to go round all of them in between. After a longer pause nothing
  // listed is trusted.
  const auto now = std::chrono::steady_clock::now();
  if (!listedAt_ || now - *listedAt_ > listingLifetime) {
    listed_.clear();
    lastMembers_.clear();
    statm_.clear();
    lastTree_.clear();
    wholeListedAt_.reset();
  }
  listedAt_ = now;
  const bool membersWillDo = listing == Listing::membersWhenRecent && reading_ == FigureReading::incremental &&
                             wholeListedAt_ && now - *wholeListedAt_ < wholeListingEvery_ &&
                             lastMembers_.contains(appPID);
  // Asked once a walk: a reading that finds a member changed lists every process after it.
  const SwapUse swap = swapUseNow();
  if (membersWillDo && rereadMembers(swap)) return lastTree_;
  auto children = listEveryProcess(swap);
  if (!children) return std::unexpected(children.error());
  wholeListedAt_ = now;
  return treeFrom(appPID, std::move(*children));
}

std::expected<ProcessTree::Children, ReadError> ProcessTree::listEveryProcess(SwapUse swap) {
  std::error_code error;
  std::filesystem::directory_iterator entries(root_, error);
  if (error) return std::unexpected(ReadError{std::string(listCall), errnoDetail(error.value())});

  // Children of each process of this user, with their names. A process whose status cannot be
  // read (it ended, or it is not ours to read) cannot be placed in the tree and is passed over.
  Children children;
  std::unordered_set<std::int32_t> present;
  for (auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
    if (error) break;
    std::string entryName = entries->path().filename().string();
    auto pid = leadingNumber<std::int32_t>(entryName);
    if (!pid || std::to_string(*pid) != entryName) continue;
    auto known = listed_.find(*pid);
    // A member whose statm tells its counters is still the program it was, under the same parent:
    // the kernel keeps a process's parent while that lives, and a process that starts another
    // program gets new memory.
    const bool readAgain =
        known == listed_.end() || (readsStatusAgain(*pid, known->second) &&
                                   !(lastMembers_.contains(*pid) && countersFromStatmAlone(*pid, known->second, swap)));
    if (readAgain) {
      auto text = readProcFile(entries->path() / "status");
      auto status = text ? parseStatus(*text) : std::nullopt;
      if (!status) {
        if (known != listed_.end()) listed_.erase(known);
        continue;
      }
      Listed fresh{status->parent, status->effectiveUser,
                   Member{*pid, std::move(status->name), status->pidInNamespace, status->counters}};
      known = listed_.insert_or_assign(*pid, std::move(fresh)).first;
      statusRead(*pid);
    }
    present.insert(*pid);
    if (known->second.user != user_) continue;
    children[known->second.parent].push_back(known->second.member);
  }
  std::erase_if(listed_, [&](const auto& entry) { return !present.contains(entry.first); });
  return children;
}

SwapUse ProcessTree::swapUseNow() {
  const SwapUse now = swapUse_();
  if (now == SwapUse::some && lastSwapUse_ == SwapUse::none)
    for (auto& [pid, watch] : statm_) watch.text.clear();
  lastSwapUse_ = now;
  return now;
}

bool ProcessTree::rereadMembers(SwapUse swap) {
  // The tree stays as the last walk found it while every member reads as the same program under the
  // same parent: only the counters of those that moved change.
  for (Member& member : lastTree_) {
    // The sandbox's launchers and bus proxies hold a few hundred kilobytes that do not move: their
    // counters wait for the next whole listing.
    if (isQuietHelper(member.name)) continue;
    auto known = listed_.find(member.pid);
    if (known == listed_.end()) return false;
    Listed& listed = known->second;
    if (countersFromStatmAlone(member.pid, listed, swap)) {
      member.counters = listed.member.counters;
      continue;
    }
    auto text = readProcFile(root_ / std::to_string(member.pid) / "status");
    auto status = text ? parseStatus(*text) : std::nullopt;
    // One ended or became another program: what it leaves or starts is found by listing all.
    if (!status || status->parent != listed.parent || status->effectiveUser != listed.user ||
        status->name != listed.member.name)
      return false;
    listed.member.pidInNamespace = status->pidInNamespace;
    listed.member.counters = status->counters;
    statusRead(member.pid);
    member.pidInNamespace = status->pidInNamespace;
    member.counters = status->counters;
  }
  return true;
}

bool ProcessTree::countersFromStatmAlone(std::int32_t pid, Listed& listed, SwapUse swap) {
  static const auto pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  if (!listed.member.counters) return false;
  // An idle process's statm mostly reads as it did a second ago, and then the counters its status
  // gave still hold: the kernel writes the long status text only for a process that moved.
  if (statmUnchanged(pid)) return true;
  // Most moves are a page's memory settling, which statm tells in full; the long status text is the
  // costliest file of a reading.
  const auto watch = statm_.find(pid);
  if (watch == statm_.end()) return false;
  auto counters =
      countersFromStatm(watch->second.text, watch->second.atStatus, *listed.member.counters, swap, pageSize);
  if (!counters) return false;
  listed.member.counters = counters;
  return true;
}

void ProcessTree::statusRead(std::int32_t pid) {
  if (auto watch = statm_.find(pid); watch != statm_.end()) watch->second.atStatus = watch->second.text;
}

bool ProcessTree::statmUnchanged(std::int32_t pid) {
  StatmWatch& watch = statm_[pid];
  std::expected<std::string, int> text = std::unexpected(EBADF);
  if (watch.file.isOpen()) {
    text = watch.file.read();
  } else if (keptStatmFiles() < keptFilesAtMost_) {
    auto file = ProcFile::open(root_ / std::to_string(pid) / "statm");
    if (file) {
      text = file->read();
      if (text) watch.file = std::move(*file);
    }
  } else {
    text = readProcFile(root_ / std::to_string(pid) / "statm");
  }
  // Without a statm (the process ended, or a tree that has none) the status read decides.
  if (!text) {
    statm_.erase(pid);
    return false;
  }
  const bool same = !watch.text.empty() && *text == watch.text;
  watch.text = std::move(*text);
  return same;
}

std::size_t ProcessTree::keptStatmFiles() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(statm_, [](const auto& entry) { return entry.second.file.isOpen(); }));
}

std::size_t ProcessTree::keptFilesAllowed() {
  // Each kept file holds a descriptor for the whole run; the web engine needs several for each of
  // its processes, so the kept ones stay a small part of what the program may open.
  constexpr std::size_t most = 256;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return most;
  return std::min<std::size_t>(most, static_cast<std::size_t>(limit.rlim_cur / 8));
}

std::vector<ProcessTree::Member> ProcessTree::treeFrom(std::int32_t appPID, Children children) {
  Member app{appPID, {}, {}, {}};
  if (auto self = listed_.find(appPID); self != listed_.end()) app.counters = self->second.member.counters;
  std::vector<Member> found{std::move(app)};
  std::vector<std::int32_t> seen{appPID};
  std::deque<std::int32_t> waiting{appPID};
  while (!waiting.empty()) {
    std::int32_t parent = waiting.front();
    waiting.pop_front();
    auto it = children.find(parent);
    if (it == children.end()) continue;
    std::ranges::sort(it->second, {}, &Member::pid);
    for (Member& child : it->second) {
      if (childKind(child.name) != ChildKind::browserHelper) continue;
      if (contains(seen, child.pid)) continue;
      seen.push_back(child.pid);
      waiting.push_back(child.pid);
      found.push_back(std::move(child));
    }
  }
  lastTree_ = found;
  lastMembers_ = std::unordered_set<std::int32_t>(seen.begin(), seen.end());
  std::erase_if(namespaces_, [&](const auto& entry) { return !lastMembers_.contains(entry.first); });
  std::erase_if(statm_, [&](const auto& entry) { return !lastMembers_.contains(entry.first); });
  return found;
}

std::expected<std::vector<std::int32_t>, ReadError> ProcessTree::members(std::int32_t appPID) {
  auto walked = walk(appPID, Listing::whole);
  if (!walked) return std::unexpected(walked.error());
  std::vector<std::int32_t> pids;
  pids.reserve(walked->size());
  for (const Member& member : *walked) pids.push_back(member.pid);
  return pids;
}

NamedProcesses ProcessTree::unplaced(const std::vector<Member>& members, const NamedProcesses& named) {
  const auto listed = [&](std::int32_t pid) {
    return std::ranges::any_of(members, [&](const Member& member) { return member.pid == pid; });
  };
  NamedProcesses missing;
  for (const std::int32_t pid : named.helpers)
    if (!listed(pid)) missing.helpers.push_back(pid);
  for (const auto& [tab, pid] : named.tabs)
    if (!listed(pid)) missing.tabs.emplace(tab, pid);
  if (named.reported.empty()) return missing;
  const std::vector<ProcessPlace> places = webProcessPlaces(members);
  for (const auto& [tab, identity] : named.reported)
    if (!matchReportedProcess(places, identity)) missing.reported.emplace(tab, identity);
  return missing;
}

std::vector<ProcessPlace> ProcessTree::webProcessPlaces(const std::vector<Member>& members) {
  std::vector<ProcessPlace> places;
  for (const Member& member : members) {
    if (!isWebProcess(member.name)) continue;
    // A process stays in the pid namespace it started in.
    auto known = namespaces_.find(member.pid);
    std::optional<std::uint64_t> pidNamespace =
        known != namespaces_.end() ? known->second : pidNamespaceOf(root_ / std::to_string(member.pid));
    if (pidNamespace) namespaces_.insert_or_assign(member.pid, *pidNamespace);
    places.push_back({member.pid, pidNamespace, member.pidInNamespace});
  }
  return places;
}

unsigned ProcessTree::defaultReaders() {
  // The machine's count of cores overstates what a program held to a few of them can use: readers
  // beyond those only take turns with the main thread.
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  return std::clamp(cores, 1u, 4u);
}

std::vector<std::optional<std::expected<std::string, int>>> ProcessTree::readRollups(
    const std::vector<std::int32_t>& pids, const std::vector<bool>& mustRead, Deadline deadline) const {
  std::vector<std::optional<std::expected<std::string, int>>> texts(pids.size());
  auto readOne = [&](std::size_t i) {
    // The first is read whatever the time, so that every reading moves the owed ones on.
    if (deadline && i > 0 && !mustRead[i] && std::chrono::steady_clock::now() >= *deadline) return;
    texts[i] = readProcFile(root_ / std::to_string(pids[i]) / "smaps_rollup");
  };
  // The kernel works out each proportional figure page by page, which takes a millisecond or two for
  // a large web process: several readers share the processes when there are enough of them.
  const std::size_t readers = std::min<std::size_t>(readers_, pids.size() / minimumPerReader);
  if (readers <= 1) {
    for (std::size_t i = 0; i < pids.size(); ++i) readOne(i);
    return texts;
  }
  std::atomic<std::size_t> next{0};
  auto reader = [&] {
    for (std::size_t i = next++; i < pids.size(); i = next++) readOne(i);
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t n = 1; n < readers; ++n) {
      try {
        helpers.emplace_back(reader);
      } catch (const std::system_error&) {
        break;  // no thread to be had now: the readers there are share the rest
      }
    }
    reader();
  }
  return texts;
}

std::pair<MemoryRead, std::optional<ReadError>> ProcessTree::measure(std::int32_t appPID,
                                                                     std::vector<std::int32_t> webKitNamed,
                                                                     std::map<std::uint64_t, std::int32_t> tabs) {
  return measure(appPID, NamedProcesses{std::move(webKitNamed), std::move(tabs), {}});
}

std::vector<MemoryRead::Process> ProcessTree::figuresOf(const std::vector<Member>& members, Deadline deadline,
                                                        std::optional<ReadError>& failure) {
  const auto now = std::chrono::steady_clock::now();
  std::vector<std::int32_t> measured;
  for (const Member& member : members)
    if (member.pid >= 1) measured.push_back(member.pid);
  std::ranges::sort(measured);
  const bool everyone = reading_ == FigureReading::full || measured != lastMeasured_;
  if (reading_ == FigureReading::incremental)
    for (const Member& member : members)
      if (member.pid >= 1) figures_.noteCounters(member.pid, member.counters);
  std::vector<DueProcess> candidates;
  std::unordered_set<std::int32_t> uncounted;
  for (const Member& member : members) {
    if (member.pid < 1) continue;
    if (everyone || owed_.contains(member.pid) || figures_.isDue(member.pid, member.counters, now)) {
      const auto readAt = figures_.readAt(member.pid);
      candidates.push_back({member.pid, !readAt || !member.counters, readAt.value_or(now)});
      if (!member.counters) uncounted.insert(member.pid);
    }
  }
  // An incremental reading reads in full, most pressing first, what fits its time; what is left over
  // stays owed and goes first in a later reading, its figure moved by its counters meanwhile (or,
  // for a new process, taken from them). Only a process without counters has to be read whatever
  // the time: nothing else would give it a figure.
  std::vector<std::int32_t> due;
  if (reading_ == FigureReading::incremental) {
    due = fullReadingOrder(std::move(candidates));
  } else {
    for (const DueProcess& candidate : candidates) due.push_back(candidate.pid);
    deadline.reset();
  }
  std::vector<bool> mustRead;
  mustRead.reserve(due.size());
  for (const std::int32_t pid : due) mustRead.push_back(uncounted.contains(pid));
  const auto rollups = readRollups(due, mustRead, deadline);
  std::unordered_map<std::int32_t, std::size_t> readIndex;
  owed_.clear();
  for (std::size_t i = 0; i < due.size(); ++i) {
    if (rollups[i])
      readIndex.emplace(due[i], i);
    else
      owed_.insert(due[i]);
  }
  lastFullReadings_ = readIndex.size();

  std::vector<MemoryRead::Process> processes;
  for (const Member& member : members) {
    if (member.pid < 1) continue;
    if (const auto read = readIndex.find(member.pid); read != readIndex.end()) {
      const auto& text = *rollups[read->second];
      if (!text) {
        // A process that ended between listing and measuring is neither counted nor reported.
        if (text.error() == ENOENT || text.error() == ESRCH) continue;
        processes.push_back({member.pid, std::nullopt});
        failure = ReadError{std::string(measureCall), errnoDetail(text.error())};
        continue;
      }
      auto footprint = footprintFromRollup(*text);
      if (!footprint) failure = ReadError{std::string(measureCall), "no Pss lines"};
      if (footprint && member.counters && reading_ == FigureReading::incremental) {
        // Private memory the counters hold beyond its proportional figure is shared with another
        // process for now (after a fork), and may become all its own without its counters moving.
        const std::uint64_t ownPrivate = member.counters->anon + member.counters->swap;
        const std::uint64_t proportionalPrivate = privateFromRollup(*text).value_or(0);
        figures_.record(member.pid, *footprint, *member.counters, now,
                        shmemShareOf(sharedFromRollup(*text), *member.counters),
                        ownPrivate > proportionalPrivate ? ownPrivate - proportionalPrivate : 0);
      }
      processes.push_back({member.pid, footprint});
      continue;
    }
    const auto moved = figures_.footprint(member.pid, *member.counters);
    processes.push_back({member.pid, moved ? *moved : footprintFromCounters(*member.counters)});
  }
  if (reading_ == FigureReading::incremental) {
    // With the same members as the last reading, all of them measured, nothing remembered ended.
    if (everyone || processes.size() != measured.size()) {
      std::vector<std::int32_t> alive;
      for (const auto& process : processes) alive.push_back(process.pid);
      figures_.keepOnly(alive);
    }
    lastMeasured_ = std::move(measured);
  }
  return processes;
}

std::pair<MemoryRead, std::optional<ReadError>> ProcessTree::measure(std::int32_t appPID, NamedProcesses named) {
  const auto deadline = std::chrono::steady_clock::now() + readingBudget_;
  MemoryRead read;
  read.appPID = appPID;
  std::optional<ReadError> failure;
  std::vector<Member> toMeasure;
  auto walked = walk(appPID, Listing::membersWhenRecent);
  // A process the web views name but the members do not hold started since: list them all. What
  // even that listing could not place (a report from a process that has ended, or one that fits
  // two) asks for no other until it changes.
  if (walked && unplaced(*walked, named) != unplacedByWholeListing_) {
    walked = walk(appPID, Listing::whole);
    if (walked) unplacedByWholeListing_ = unplaced(*walked, named);
  }
  if (walked) {
    // A web process's report is believed only for a descendant found here, and only for figures.
    if (!named.reported.empty()) {
      const std::vector<ProcessPlace> places = webProcessPlaces(*walked);
      for (const auto& [tab, identity] : named.reported)
        if (auto pid = matchReportedProcess(places, identity)) named.tabs.try_emplace(tab, *pid);
    }
    std::vector<std::int32_t> coalition;
    for (const Member& member : *walked) coalition.push_back(member.pid);
    read.coalition = std::move(coalition);
    toMeasure = std::move(*walked);
  } else {
    // Without a listing there are no counters either: every named process is read in full.
    failure = walked.error();
    std::vector<std::int32_t> pids{appPID};
    for (std::int32_t pid : named.helpers)
      if (!contains(pids, pid)) pids.push_back(pid);
    for (const auto& [tab, pid] : named.tabs)
      if (!contains(pids, pid)) pids.push_back(pid);
    for (std::int32_t pid : pids) toMeasure.push_back(Member{pid, {}, {}, {}});
  }
  read.processes = figuresOf(toMeasure, deadline, failure);
  read.webKitNamed = std::move(named.helpers);
  read.tabs = std::move(named.tabs);
  return {std::move(read), std::move(failure)};
}

}  // namespace velmora::memory
