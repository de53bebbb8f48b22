#include "shell/memory/ProcessTree.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <deque>
#include <unordered_map>

namespace velmora::memory {
namespace {

// The whole of a small /proc file, or the errno of the failure.
std::expected<std::string, int> readSmallFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return std::unexpected(code);
    }
    if (got == 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// The text after "Key:" on the line that starts with it, without surrounding blanks.
std::optional<std::string_view> field(std::string_view text, std::string_view key) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':') {
      std::string_view value = line.substr(key.size() + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      return value;
    }
    at = end + 1;
  }
  return std::nullopt;
}

template <typename Number>
std::optional<Number> leadingNumber(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

struct Status {
  std::string name;
  std::int32_t parent = 0;
  uid_t effectiveUser = 0;
};

std::optional<Status> parseStatus(std::string_view text) {
  auto name = field(text, "Name");
  auto parent = field(text, "PPid");
  auto users = field(text, "Uid");
  if (!name || !parent || !users) return std::nullopt;
  auto parentPid = leadingNumber<std::int32_t>(*parent);
  // "Uid:" lists the real, effective, saved and file-system user ids.
  std::size_t gap = users->find_first_of(" \t");
  if (!parentPid || gap == std::string_view::npos) return std::nullopt;
  std::string_view rest = users->substr(gap);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  auto effective = leadingNumber<uid_t>(rest);
  if (!effective) return std::nullopt;
  return Status{std::string(*name), *parentPid, *effective};
}

bool contains(const std::vector<std::int32_t>& list, std::int32_t pid) {
  return std::ranges::find(list, pid) != list.end();
}

constexpr std::string_view listCall = "opendir(/proc)";
constexpr std::string_view measureCall = "read(smaps_rollup)";

}  // namespace

ChildKind childKind(std::string_view name) {
  // WebKitGTK's helpers are WebKitWebProcess, WebKitNetworkProcess and WebKitGPUProcess; the
  // sandbox runs them inside bwrap, with xdg-dbus-proxy beside them.
  if (name.starts_with("WebKit") || name == "bwrap" || name == "xdg-dbus-proxy") return ChildKind::browserHelper;
  return ChildKind::userProgram;
}

std::optional<std::uint64_t> footprintFromRollup(std::string_view text) {
  bool found = false;
  std::uint64_t kilobytes = 0;
  for (std::string_view key : {"Pss_Anon", "Pss_Shmem", "SwapPss"}) {
    auto value = field(text, key);
    if (!value) continue;
    auto number = leadingNumber<std::uint64_t>(*value);
    if (!number) continue;
    found = true;
    kilobytes += *number;
  }
  if (!found) return std::nullopt;
  return kilobytes * 1024;
}

std::expected<std::vector<std::int32_t>, ReadError> ProcessTree::members(std::int32_t appPID) const {
  std::error_code error;
  std::filesystem::directory_iterator entries(root_, error);
  if (error) return std::unexpected(ReadError{std::string(listCall), errnoDetail(error.value())});

  // Children of each process of this user, with their names. A process whose status cannot be
  // read (it ended, or it is not ours to read) cannot be placed in the tree and is passed over.
  std::unordered_map<std::int32_t, std::vector<std::pair<std::int32_t, std::string>>> children;
  for (auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
    if (error) break;
    std::string entryName = entries->path().filename().string();
    auto pid = leadingNumber<std::int32_t>(entryName);
    if (!pid || std::to_string(*pid) != entryName) continue;
    auto text = readSmallFile(entries->path() / "status");
    if (!text) continue;
    auto status = parseStatus(*text);
    if (!status || status->effectiveUser != user_) continue;
    children[status->parent].emplace_back(*pid, std::move(status->name));
  }

  std::vector<std::int32_t> found{appPID};
  std::deque<std::int32_t> waiting{appPID};
  while (!waiting.empty()) {
    std::int32_t parent = waiting.front();
    waiting.pop_front();
    auto it = children.find(parent);
    if (it == children.end()) continue;
    std::ranges::sort(it->second);
    for (const auto& [pid, name] : it->second) {
      if (childKind(name) != ChildKind::browserHelper) continue;
      if (contains(found, pid)) continue;
      found.push_back(pid);
      waiting.push_back(pid);
    }
  }
  return found;
}

std::pair<MemoryRead, std::optional<ReadError>> ProcessTree::measure(std::int32_t appPID,
                                                                     std::vector<std::int32_t> webKitNamed,
                                                                     std::map<std::uint64_t, std::int32_t> tabs) const {
  MemoryRead read;
  read.appPID = appPID;
  std::optional<ReadError> failure;
  std::vector<std::int32_t> toMeasure;
  if (auto members = this->members(appPID)) {
    toMeasure = *members;
    read.coalition = std::move(*members);
  } else {
    failure = members.error();
    toMeasure.push_back(appPID);
    for (std::int32_t pid : webKitNamed)
      if (!contains(toMeasure, pid)) toMeasure.push_back(pid);
    for (const auto& [tab, pid] : tabs)
      if (!contains(toMeasure, pid)) toMeasure.push_back(pid);
  }

  for (std::int32_t pid : toMeasure) {
    if (pid < 1) continue;
    auto text = readSmallFile(root_ / std::to_string(pid) / "smaps_rollup");
    if (!text) {
      // A process that ended between listing and measuring is neither counted nor reported.
      if (text.error() == ENOENT || text.error() == ESRCH) continue;
      read.processes.push_back({pid, std::nullopt});
      failure = ReadError{std::string(measureCall), errnoDetail(text.error())};
      continue;
    }
    auto footprint = footprintFromRollup(*text);
    if (!footprint) failure = ReadError{std::string(measureCall), "no Pss lines"};
    read.processes.push_back({pid, footprint});
  }
  read.webKitNamed = std::move(webKitNamed);
  read.tabs = std::move(tabs);
  return {std::move(read), std::move(failure)};
}

}  // namespace velmora::memory
