#include "bench/launch/ThreadTimes.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace velmora_bench {

ThreadTimes ThreadTimes::read(pid_t pid) {
  ThreadTimes times;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
    const pid_t tid = std::atoi(entry.path().filename().c_str());
    Thread thread;
    // The first field of schedstat is the time spent running, in nanoseconds: finer than the
    // clock ticks of stat, which matters for threads that wake for a fraction of a millisecond.
    std::ifstream schedstat(entry.path() / "schedstat");
    if (!(schedstat >> thread.nanoseconds)) continue;
    std::ifstream comm(entry.path() / "comm");
    std::getline(comm, thread.name);
    if (tid == pid) thread.name = "main";
    times.threads_[tid] = thread;
  }
  return times;
}

std::string ThreadTimes::since(const ThreadTimes& before, double seconds, int shown) const {
  std::map<std::string, double> byName;
  for (const auto& [tid, thread] : threads_) {
    const auto earlier = before.threads_.find(tid);
    // A thread born during the stretch ran all its time in it.
    const unsigned long long start = earlier == before.threads_.end() ? 0 : earlier->second.nanoseconds;
    byName[thread.name] += static_cast<double>(thread.nanoseconds - start) / 1e6 / seconds;
  }
  std::vector<std::pair<std::string, double>> sorted(byName.begin(), byName.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  double rest = 0;
  char figure[96];
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (static_cast<int>(i) >= shown) {
      rest += sorted[i].second;
      continue;
    }
    std::snprintf(figure, sizeof figure, "%s%s %.2f", text.empty() ? "" : ", ", sorted[i].first.c_str(),
                  sorted[i].second);
    text += figure;
  }
  if (sorted.size() > static_cast<std::size_t>(shown)) {
    std::snprintf(figure, sizeof figure, ", the rest %.2f", rest);
    text += figure;
  }
  return text;
}

}  // namespace velmora_bench
