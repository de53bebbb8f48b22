// The memory sampler's readings in the running program with many tabs: how many it keeps a second
// and what one costs. Velmora (and any build given with --also, e.g. the one before a change, in the
// same rounds) starts in a brand-new home with its debug lines on, is handed the pages of a local
// server 20 at a time as a launcher hands them over, and once every page has loaded and a settling
// pause has passed, is watched for --seconds. Its log then holds one line per reading from the
// sampler's worker (processes, how many were read in full, the wall and processor time there) and one
// from the main thread (how long the answer waited for the main loop, and what handing it on took
// there); the main thread's and the whole process's processor time come from /proc. Printed per
// program and tab count: readings a second while the pages loaded and once they had, the gaps
// between readings (median and longest), the worker's time per reading (median), the main thread's
// part per reading (the answer's median, and the main thread's whole processor time divided by the
// readings: an upper bound, as it also holds what the idle program does between readings), the
// answers that reached the main thread a second (a reading that found nothing new may go unanswered)
// and the process's processor time a second.
// Run it on a display of its own, on two cores; it starts its own session bus and keyring:
//   taskset -c 4,5 scripts/with-display build/release/bench/memory/bench_sampler_tabs --tabs 20,200
// Options: --tabs LIST (20,200), --seconds N (60), --settle N (10), --load-limit N (600 s for the
// pages to load), --budget-mb N (the memory budget; one above what the tabs hold keeps the rest
// offers from asking every background page at each reading), and those of every launch bench
// (--rounds 1, --velmora, --also NAME=PATH, --no-compositing, --keep-homes).
#include <gio/gio.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/launch/BeaconPages.hpp"
#include "bench/launch/LaunchOptions.hpp"
#include "bench/launch/ProgramStarts.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using velmora::testsupport::spinFor;
using velmora::testsupport::spinUntil;
using velmora::testsupport::TestServer;

struct Options : velmora_bench::LaunchOptions {
  Options() : LaunchOptions(VELMORA_APP_PATH, "") { rounds = 1; }
  std::vector<int> tabs{20, 200};
  int seconds = 60;
  int settle = 10;
  int loadLimit = 600;
  int budgetMegabytes = 0;
};

struct Program {
  std::string name;
  std::string path;
};

// A thread's or a process's processor time, user and system, in seconds; none when it has ended.
std::optional<double> processorSeconds(const std::filesystem::path& stat) {
  std::ifstream file(stat);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // utime and stime are the 14th and 15th fields; the text after the name starts at the third.
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  double user = 0;
  double system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// One reading as the program's debug lines tell it.
struct Reading {
  double at = 0;  // seconds since midnight, from the line's time
  double processes = 0;
  double full = 0;
  double workerMs = 0;
  double workerCpuMs = 0;
};

struct Answer {
  double queueMs = 0;
  double mainMs = 0;
};

// "HH:MM:SS.mmm" after the level of a GLib debug line, in seconds since midnight.
std::optional<double> lineTime(const std::string& line) {
  constexpr std::string_view level = "-DEBUG: ";
  const auto at = line.find(level);
  if (at == std::string::npos) return std::nullopt;
  int hours = 0;
  int minutes = 0;
  double seconds = 0;
  if (std::sscanf(line.c_str() + at + level.size(), "%d:%d:%lf", &hours, &minutes, &seconds) != 3) return std::nullopt;
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[values.size() / 2];
}

double medianOf(const std::vector<Reading>& readings, double Reading::*field) {
  std::vector<double> values;
  for (const Reading& reading : readings) values.push_back(reading.*field);
  return median(values);
}

// The gaps between readings: their median and longest, the share that kept the second (within a
// quarter second), and the pauses over 5 s, counted apart: on a machine short of memory and disk the
// whole program stood still that long at times, whatever a reading cost.
struct Rhythm {
  double median = 0;
  double longest = 0;
  double onTime = 0;
  int pauses = 0;
  double paused = 0;
};

Rhythm rhythmOf(const std::vector<Reading>& readings) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < readings.size(); ++i) gaps.push_back(readings[i].at - readings[i - 1].at);
  Rhythm rhythm;
  if (gaps.empty()) return rhythm;
  rhythm.median = median(gaps);
  rhythm.longest = *std::ranges::max_element(gaps);
  rhythm.onTime = static_cast<double>(std::ranges::count_if(gaps, [](double gap) { return gap <= 1.25; })) /
                  static_cast<double>(gaps.size());
  for (const double gap : gaps) {
    if (gap <= 5) continue;
    ++rhythm.pauses;
    rhythm.paused += gap;
  }
  return rhythm;
}

class Runner {
 public:
  Runner(const Options& options, TestServer& server, const std::string& bus)
      : options_(options), server_(server), programs_(bus, options.noCompositing) {
    programs_.setOutput(velmora_bench::ProgramStarts::Output::logged);
    velmora_bench::serveBeaconPages(server_);
  }

  void run(const Program& program, int tabs, int round) {
    const std::string settings =
        options_.budgetMegabytes > 0 ? "memoryBudgetMB=" + std::to_string(options_.budgetMegabytes) + "\n" : "";
    const std::string home = velmora_bench::freshHome("velmora-sampler-tabs", settings).string();
    const std::string tag = program.name + "-" + std::to_string(tabs) + "-" + std::to_string(round) + "-";
    std::vector<std::string> urls;
    for (int i = 0; i < tabs; ++i) urls.push_back(server_.url("/page?" + tag + std::to_string(i)));
    main_ = programs_.spawn(program.path, home, "main.log", {urls.front()});
    if (main_ == nullptr || !spinUntil([&] { return loadedOf(tag) >= 1; }, 60s)) {
      std::printf("%-9s %3d tabs: the first page did not load\n", program.name.c_str(), tabs);
      return leave(home);
    }
    const int pid = std::atoi(g_subprocess_get_identifier(main_));
    for (std::size_t at = 1; at < urls.size(); at += batch) {
      const auto end = std::min(urls.size(), at + batch);
      handOver(program, home, {urls.begin() + static_cast<long>(at), urls.begin() + static_cast<long>(end)});
    }
    const auto loadStarted = Clock::now();
    if (!spinUntil([&] { return loadedOf(tag) >= tabs; }, std::chrono::seconds(options_.loadLimit)))
      std::fprintf(stderr, "%s %d tabs: not every page loaded in %d s\n", program.name.c_str(), tabs,
                   options_.loadLimit);
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStarted).count();
    const std::filesystem::path log = std::filesystem::path(home) / "main.log";
    const auto loadedAt = std::filesystem::file_size(log);
    spinFor(std::chrono::seconds(options_.settle));

    const auto offset = std::filesystem::file_size(log);
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    const auto mainBefore = processorSeconds(proc / "task" / std::to_string(pid) / "stat");
    const auto allBefore = processorSeconds(proc / "stat");
    const auto watchStarted = Clock::now();
    spinFor(std::chrono::seconds(options_.seconds));
    const double watched = std::chrono::duration<double>(Clock::now() - watchStarted).count();
    const auto mainAfter = processorSeconds(proc / "task" / std::to_string(pid) / "stat");
    const auto allAfter = processorSeconds(proc / "stat");

    std::vector<Reading> loading;
    std::vector<Answer> loadingAnswers;
    readLog(log, 0, loadedAt, loading, loadingAnswers);
    std::vector<Reading> readings;
    std::vector<Answer> answers;
    readLog(log, offset, std::filesystem::file_size(log), readings, answers);
    if (loading.size() >= 2) {
      const double span = loading.back().at - loading.front().at;
      const Rhythm rhythm = rhythmOf(loading);
      std::printf(
          "%-9s %3d tabs while the pages loaded: %.2f readings/s (%zu in %.0f s), gap median %.2f s, %.0f%% of gaps "
          "within 1.25 s, %d pauses over 5 s (%.0f s); worker %.1f ms wall, %.0f read in full (medians)\n",
          program.name.c_str(), tabs, static_cast<double>(loading.size() - 1) / span, loading.size(), span,
          rhythm.median, rhythm.onTime * 100, rhythm.pauses, rhythm.paused, medianOf(loading, &Reading::workerMs),
          medianOf(loading, &Reading::full));
    }
    report(program, tabs, loadedOf(tag), loadSeconds, watched, readings, answers,
           mainBefore && mainAfter ? *mainAfter - *mainBefore : 0, allBefore && allAfter ? *allAfter - *allBefore : 0);
    leave(home);
  }

 private:
  static constexpr std::size_t batch = 20;

  void leave(const std::string& home) {
    programs_.quit(main_, velmora_bench::ProgramKind::velmora);
    std::error_code ignored;
    if (options_.keepHomes)
      std::printf("  home kept: %s\n", home.c_str());
    else
      std::filesystem::remove_all(home, ignored);
    std::fflush(stdout);
  }

  long loadedOf(const std::string& tag) const {
    const auto queries = velmora_bench::beacons(server_);
    return std::ranges::count_if(queries, [&](const std::string& query) { return query.starts_with(tag); });
  }

  void handOver(const Program& program, const std::string& home, const std::vector<std::string>& urls) {
    programs_.handOver(program.path, home, "opener-" + std::to_string(++starts_) + ".log", urls);
  }

  // The readings and answers the log holds between two of its sizes.
  static void readLog(const std::filesystem::path& log, std::uintmax_t from, std::uintmax_t to,
                      std::vector<Reading>& readings, std::vector<Answer>& answers) {
    std::ifstream file(log);
    file.seekg(static_cast<std::streamoff>(from));
    std::string line;
    while (static_cast<std::uintmax_t>(file.tellg()) < to && std::getline(file, line)) {
      const auto time = lineTime(line);
      if (const auto at = line.find("memory: reading of "); at != std::string::npos && time) {
        Reading reading{.at = *time};
        if (std::sscanf(line.c_str() + at,
                        "memory: reading of %lf processes, %lf in full, took %lf ms on its worker (%lf",
                        &reading.processes, &reading.full, &reading.workerMs, &reading.workerCpuMs) == 4)
          readings.push_back(reading);
      } else if (const auto handed = line.find("memory: reading handed on after "); handed != std::string::npos) {
        Answer answer;
        if (std::sscanf(line.c_str() + handed, "memory: reading handed on after %lf ms in the queue, %lf",
                        &answer.queueMs, &answer.mainMs) == 2)
          answers.push_back(answer);
      }
    }
  }

  static void report(const Program& program, int tabs, long loaded, double loadSeconds, double watched,
                     const std::vector<Reading>& readings, const std::vector<Answer>& answers, double mainSeconds,
                     double allSeconds) {
    const Rhythm rhythm = rhythmOf(readings);
    const auto pick = [&](double Reading::*field) { return medianOf(readings, field); };
    std::vector<double> queue;
    std::vector<double> handing;
    for (const Answer& answer : answers) {
      queue.push_back(answer.queueMs);
      handing.push_back(answer.mainMs);
    }
    const double count = static_cast<double>(readings.size());
    std::printf(
        "%-9s %3d tabs (%ld loaded in %.0f s, %.0f processes): %.2f readings/s over %.0f s, gap median %.2f s, "
        "longest %.2f s, %.0f%% of gaps within 1.25 s\n"
        "          worker per reading: %.1f ms wall, %.1f ms CPU, %.0f read in full (medians)\n"
        "          main thread per reading: answer %.2f ms (median, after %.1f ms in the queue), all of its CPU "
        "%.1f ms; %.2f answers/s; process CPU %.1f%% of a core\n",
        program.name.c_str(), tabs, loaded, loadSeconds, pick(&Reading::processes), count / watched, watched,
        rhythm.median, rhythm.longest, rhythm.onTime * 100, pick(&Reading::workerMs), pick(&Reading::workerCpuMs),
        pick(&Reading::full), median(handing), median(queue), count > 0 ? mainSeconds * 1000 / count : 0.0,
        static_cast<double>(answers.size()) / watched, allSeconds * 100 / watched);
    std::fflush(stdout);
  }

  const Options& options_;
  TestServer& server_;
  velmora_bench::ProgramStarts programs_;
  GSubprocess* main_ = nullptr;
  int starts_ = 0;
};

std::vector<int> tabCounts(const std::string& list) {
  std::vector<int> counts;
  std::istringstream items(list);
  std::string item;
  while (std::getline(items, item, ','))
    if (const int count = std::atoi(item.c_str()); count > 0) counts.push_back(count);
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const bool read =
      velmora_bench::readLaunchOptions(argc, argv, options, [&](const std::string& arg, const auto& next) {
        if (arg == "--tabs") {
          options.tabs = tabCounts(next());
        } else if (arg == "--seconds") {
          options.seconds = std::max(5, std::atoi(next().c_str()));
        } else if (arg == "--settle") {
          options.settle = std::max(0, std::atoi(next().c_str()));
        } else if (arg == "--load-limit") {
          options.loadLimit = std::max(10, std::atoi(next().c_str()));
        } else if (arg == "--budget-mb") {
          options.budgetMegabytes = std::max(0, std::atoi(next().c_str()));
        } else {
          return false;
        }
        return true;
      });
  if (!read) return 2;
  if (g_getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "no display: run it under scripts/with-display\n");
    return 2;
  }
  // The programs inherit it: the sampler's debug lines are what this bench reads.
  g_setenv("G_MESSAGES_DEBUG", "Velmora", TRUE);
  velmora::testsupport::PrivateSecretService keyring;
  if (!keyring.ready()) {
    std::fprintf(stderr, "the private keyring did not start\n");
    return 1;
  }
  TestServer server(TestServer::Tls::Off);
  std::vector<Program> programs{{"velmora", options.velmora}};
  for (const auto& [name, path] : options.also) programs.push_back({name, path});
  Runner runner(options, server, keyring.address());
  for (int round = 0; round < options.rounds; ++round)
    for (const int tabs : options.tabs)
      for (const Program& program : programs) runner.run(program, tabs, round);
  return 0;
}
