#pragma once

#include <sys/types.h>

#include <map>
#include <string>

// The run time of each thread of one process, read from /proc at one moment, so that two readings
// show which threads a quiet stretch's CPU went to. Threads are grouped by their short name; the
// process's first thread is "main".
namespace velmora_bench {

class ThreadTimes {
 public:
  static ThreadTimes read(pid_t pid);

  // Milliseconds of CPU per second of `seconds`, by thread name, from `before` to this reading,
  // largest first, as "main 1.20, memory 0.95, ...": at most `shown` names and the rest summed.
  std::string since(const ThreadTimes& before, double seconds, int shown = 6) const;

 private:
  struct Thread {
    std::string name;
    unsigned long long nanoseconds = 0;
  };
  std::map<pid_t, Thread> threads_;
};

}  // namespace velmora_bench
