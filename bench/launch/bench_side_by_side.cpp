// Velmora side by side with the floor (one GTK 4 window of web-view tabs, bench/launch/floor.cpp)
// and, when it is installed (bench/setup-peer installs it), a peer browser on the same engine, in
// interleaved rounds on this machine. Each round gives every program a brand-new home and
// measures, in this order:
//   first   the very first start to a loaded page (the page's load event reaches the local server)
//   launch  a second start with the profile the first one made, to a loaded page
//   tabs    the footprint of the program's process tree and of its main process with 1 and with N
//           tabs, the pages opened one by one by handing each address to the running program
//   idle    the main process's CPU time over a quiet stretch with those N tabs open, split by
//           thread, and the footprints again after it (background tabs may let go of memory after
//           a while)
// With N tabs open it also splits the tree's footprint by kind of process (the main process, the
// web processes, the network process, the rest) to show where the memory goes.
// Footprints are proportional (Pss_Anon + Pss_Shmem + SwapPss), read as Velmora's sampler reads
// them. Run it on a display of its own; it starts its own session bus and keyring:
//   scripts/with-display build/release/bench/launch/bench_side_by_side --rounds 5
// Options: --rounds N (5), --tabs N (20), --idle-seconds N (20), --peer PATH (epiphany when found),
// --no-peer, --velmora PATH, --floor PATH, --skip-tabs, --keep-homes (keeps each run's home and logs),
// --also NAME=PATH (another build of Velmora in the same rounds, e.g. the one before a change; it must
// lie in a build's shell folder, where it finds the lists and the web process extension).
// --unblocked (also runs Velmora with content blocking turned off, as "unblocked"), --no-compositing
// (the engine draws pages without compositing, as WEBKIT_DISABLE_COMPOSITING_MODE=1 makes it).
#include <gio/gio.h>
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/DocPage.hpp"
#include "bench/launch/LaunchOptions.hpp"
#include "bench/launch/ProgramStarts.hpp"
#include "bench/launch/ThreadTimes.hpp"
#include "shell/memory/ProcessTree.hpp"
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
  Options() : LaunchOptions(VELMORA_APP_PATH, FLOOR_PATH) {}

  int tabs = 20;
  int idleSeconds = 20;
  std::string peer;
  bool measureTabs = true;
  // Also runs Velmora with content blocking off, to show what the blocking lists cost.
  bool unblocked = false;
};

using Kind = velmora_bench::ProgramKind;

struct Program {
  Kind kind;
  std::string name;
  std::string path;
  // Settings written into the fresh home before the first start (Velmora's settings file).
  std::string settings;
};

// A program's figures of one round.
struct Round {
  double first = 0;
  double launch = 0;
  double total1 = 0, totalN = 0, main1 = 0, mainN = 0;
  double idleCpu = 0;
  // Where the idle CPU went: ms a second by thread name.
  std::string idleThreads;
  // The tree's footprint with N tabs by kind of process: all web processes, the median one, the
  // network process and whatever else is left (other helpers).
  double webN = 0, webMedianN = 0, networkN = 0, otherN = 0;
  int webProcesses = 0;
  // The same after the idle stretch.
  double totalSettled = 0, mainSettled = 0, webSettled = 0, webMedianSettled = 0, networkSettled = 0;
};

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

class Runner {
 public:
  Runner(const Options& options, TestServer& server, const std::string& bus)
      : options_(options), server_(server), programs_(bus, options.noCompositing) {
    server_.handle("/page", [](const velmora::testsupport::Request& request) {
      int number = 0;
      if (auto at = request.query.find("n="); at != std::string::npos)
        number = std::atoi(request.query.c_str() + at + 2);
      // Its load event calls back with the page's query.
      const std::string beacon = "<script>addEventListener('load',()=>fetch('/beacon?" + request.query + "'))</script>";
      return velmora::testsupport::Response{.body = velmora_bench::docPage(number, {}, beacon)};
    });
  }

  Round run(const Program& program, int round) {
    Round figures;
    char* made = g_dir_make_tmp("velmora-side-by-side-XXXXXX", nullptr);
    const std::filesystem::path home = made;
    g_free(made);
    if (!program.settings.empty()) {
      std::filesystem::create_directories(home / "config" / "velmora");
      std::ofstream(home / "config" / "velmora" / "settings.ini") << program.settings;
    }

    figures.first = startToLoadedPage(program, home, round, "first");
    quit(program);
    figures.launch = startToLoadedPage(program, home, round, "launch");
    if (options_.measureTabs && figures.launch > 0) measureTabs(program, home, round, figures);
    quit(program);
    std::error_code ignored;
    if (options_.keepHomes)
      std::printf("%s round %d: %s\n", program.name.c_str(), round + 1, home.c_str());
    else
      std::filesystem::remove_all(home, ignored);
    return figures;
  }

 private:
  // The page's query, which its load event sends back.
  static std::string query(const Program& program, int round, const std::string& step, int number) {
    return "n=" + std::to_string(number) + "&t=" + program.name + "-" + std::to_string(round) + "-" + step;
  }
  std::string address(const std::string& pageQuery) { return server_.url("/page?" + pageQuery); }
  bool loaded(const std::string& pageQuery) {
    for (const auto& request : server_.requests("/beacon"))
      if (request.query == pageQuery) return true;
    return false;
  }

  GSubprocess* spawn(const Program& program, const std::filesystem::path& home, const std::string& url) {
    // One log per start, numbered in the order of the starts. The peer keeps its profile in the
    // fresh home too: its "--profile" would make every start a private instance of its own
    // instead of handing the address to the running one.
    const std::string log = program.name + "-" + std::to_string(++starts_) + ".log";
    return programs_.spawn(program.path, home, log, {url});
  }

  // Seconds from the start to the page's load event; 0 when it did not come within a minute.
  double startToLoadedPage(const Program& program, const std::filesystem::path& home, int round,
                           const std::string& step) {
    const std::string page = query(program, round, step, 0);
    const auto start = Clock::now();
    main_ = spawn(program, home, address(page));
    if (main_ == nullptr) return 0;
    if (!spinUntil([&] { return loaded(page); }, 60s)) {
      std::fprintf(stderr, "%s: no loaded page within a minute (%s)\n", program.name.c_str(), step.c_str());
      return 0;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  void measureTabs(const Program& program, const std::filesystem::path& home, int round, Round& figures) {
    const std::int32_t pid = mainPid();
    spinFor(3s);
    measure(pid, figures.total1, figures.main1);
    for (int n = 1; n < options_.tabs; ++n) {
      const std::string page = query(program, round, "tab", n);
      GSubprocess* opener = spawn(program, home, address(page));
      if (!spinUntil([&] { return loaded(page); }, 60s))
        std::fprintf(stderr, "%s: tab %d never loaded\n", program.name.c_str(), n);
      if (opener != nullptr) {
        g_subprocess_wait(opener, nullptr, nullptr);
        g_object_unref(opener);
      }
      spinFor(1s);
    }
    spinFor(5s);
    measure(pid, figures.totalN, figures.mainN, &figures);
    const double before = cpuSeconds(pid);
    const auto threadsBefore = velmora_bench::ThreadTimes::read(pid);
    spinFor(std::chrono::seconds(options_.idleSeconds));
    figures.idleCpu = 100.0 * (cpuSeconds(pid) - before) / options_.idleSeconds;
    figures.idleThreads = velmora_bench::ThreadTimes::read(pid).since(threadsBefore, options_.idleSeconds);
    Round settled;
    measure(pid, figures.totalSettled, figures.mainSettled, &settled);
    figures.webSettled = settled.webN;
    figures.webMedianSettled = settled.webMedianN;
    figures.networkSettled = settled.networkN;
  }

  std::int32_t mainPid() const {
    const char* id = main_ != nullptr ? g_subprocess_get_identifier(main_) : nullptr;
    return id != nullptr ? std::atoi(id) : 0;
  }

  // The process's short name as the kernel keeps it (WebKit's helpers are "WebKitWebProces" and
  // "WebKitNetworkP" there, cut to 15 characters).
  static std::string processName(std::int32_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
  }

  static void measure(std::int32_t pid, double& total, double& main, Round* split = nullptr) {
    velmora::memory::ProcessTree tree("/proc", ::geteuid());
    auto [read, failure] = tree.measure(pid, velmora::memory::NamedProcesses{});
    std::uint64_t sum = 0;
    std::vector<double> web;
    for (const auto& process : read.processes) {
      const double mb = megabytes(process.footprint.value_or(0));
      sum += process.footprint.value_or(0);
      if (process.pid == pid) {
        main = mb;
        continue;
      }
      if (split == nullptr) continue;
      const std::string name = processName(process.pid);
      if (name.starts_with("WebKitWebProc")) {
        split->webN += mb;
        web.push_back(mb);
      } else if (name.starts_with("WebKitNetwork")) {
        split->networkN += mb;
      } else {
        split->otherN += mb;
      }
    }
    total = megabytes(sum);
    if (split != nullptr && !web.empty()) {
      std::sort(web.begin(), web.end());
      split->webMedianN = web[web.size() / 2];
      split->webProcesses = static_cast<int>(web.size());
    }
  }

  static double cpuSeconds(std::int32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index)
      if (index >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

  void quit(const Program& program) { programs_.quit(main_, program.kind); }

  const Options& options_;
  TestServer& server_;
  velmora_bench::ProgramStarts programs_;
  GSubprocess* main_ = nullptr;
  int starts_ = 0;
};

double median(std::vector<double> values) {
  std::erase(values, 0.0);
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  velmora_bench::PeerOption peer;
  const bool read =
      velmora_bench::readLaunchOptions(argc, argv, options, [&](const std::string& arg, const auto& next) {
        if (arg == "--tabs") {
          options.tabs = std::max(2, std::atoi(next().c_str()));
        } else if (arg == "--idle-seconds") {
          options.idleSeconds = std::max(1, std::atoi(next().c_str()));
        } else if (peer.read(arg, next)) {
          return true;
        } else if (arg == "--skip-tabs") {
          options.measureTabs = false;
        } else if (arg == "--unblocked") {
          options.unblocked = true;
        } else {
          return false;
        }
        return true;
      });
  if (!read) return 2;
  options.peer = peer.path();
  if (g_getenv("DISPLAY") == nullptr && g_getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fprintf(stderr, "no display: run it under scripts/with-display\n");
    return 2;
  }

  velmora::testsupport::PrivateSecretService keyring;
  if (!keyring.ready()) {
    std::fprintf(stderr, "the private keyring did not start\n");
    return 1;
  }
  TestServer server(TestServer::Tls::Off);
  std::vector<Program> programs{{Kind::floor, "floor", options.floor}, {Kind::velmora, "velmora", options.velmora}};
  for (const auto& [name, path] : options.also) programs.push_back({Kind::velmora, name, path});
  if (options.unblocked)
    programs.push_back({Kind::velmora, "unblocked", options.velmora, "[settings]\ncontentBlocking=false\n"});
  if (!options.peer.empty()) programs.push_back({Kind::peer, "peer", options.peer});
  Runner runner(options, server, keyring.address());

  std::map<std::string, std::vector<Round>> rounds;
  for (int round = 0; round < options.rounds; ++round) {
    for (const Program& program : programs) {
      Round figures = runner.run(program, round);
      std::printf(
          "round %d %-9s first %.2f s  launch %.2f s  footprint %.0f -> %.0f MB  main %.0f -> %.0f MB  idle %.2f %%"
          "  | web %.0f MB in %d (median %.1f)  network %.0f MB  other %.0f MB"
          "  | settled %.0f MB, main %.0f MB, web %.0f MB (median %.1f)  | idle ms/s by thread: %s\n",
          round + 1, program.name.c_str(), figures.first, figures.launch, figures.total1, figures.totalN, figures.main1,
          figures.mainN, figures.idleCpu, figures.webN, figures.webProcesses, figures.webMedianN, figures.networkN,
          figures.otherN, figures.totalSettled, figures.mainSettled, figures.webSettled, figures.webMedianSettled,
          figures.idleThreads.c_str());
      std::fflush(stdout);
      rounds[program.name].push_back(figures);
    }
  }

  auto column = [&](const std::string& name, auto field) {
    std::vector<double> values;
    for (const Round& round : rounds[name]) values.push_back(field(round));
    return median(values);
  };
  std::printf("\nmedians of %d rounds, %d tabs, pages %s\n%-52s", options.rounds, options.tabs,
              options.noCompositing ? "not composited" : "composited", "measure");
  for (const Program& program : programs) std::printf("%12s", program.name.c_str());
  std::printf("\n");
  auto row = [&](const char* title, auto field, const char* format) {
    std::printf("%-52s", title);
    for (const Program& program : programs) std::printf(format, column(program.name, field));
    std::printf("\n");
  };
  const double extra = options.tabs - 1;
  row(
      "first start to a loaded page (s)", [](const Round& r) { return r.first; }, "%12.2f");
  row(
      "launch to a loaded page, second start (s)", [](const Round& r) { return r.launch; }, "%12.2f");
  if (options.measureTabs) {
    row(
        "footprint per extra tab (MB)", [&](const Round& r) { return (r.totalN - r.total1) / extra; }, "%12.1f");
    row(
        "footprint of the tree, 1 tab (MB)", [](const Round& r) { return r.total1; }, "%12.0f");
    row(
        "footprint of the tree, N tabs (MB)", [](const Round& r) { return r.totalN; }, "%12.0f");
    row(
        "main process footprint, 1 tab (MB)", [](const Round& r) { return r.main1; }, "%12.0f");
    row(
        "main process footprint, N tabs (MB)", [](const Round& r) { return r.mainN; }, "%12.0f");
    row(
        "idle CPU of the main process, N tabs (%)", [](const Round& r) { return r.idleCpu; }, "%12.2f");
    row(
        "web processes, N tabs (MB)", [](const Round& r) { return r.webN; }, "%12.0f");
    row(
        "one web process (median), N tabs (MB)", [](const Round& r) { return r.webMedianN; }, "%12.1f");
    row(
        "network process, N tabs (MB)", [](const Round& r) { return r.networkN; }, "%12.1f");
    row(
        "other helpers, N tabs (MB)", [](const Round& r) { return r.otherN; }, "%12.1f");
    row(
        "per extra tab, after the idle stretch (MB)",
        [&](const Round& r) { return (r.totalSettled - r.total1) / extra; }, "%12.1f");
    row(
        "tree, N tabs, after the idle stretch (MB)", [](const Round& r) { return r.totalSettled; }, "%12.0f");
    row(
        "main process, N tabs, after the idle stretch (MB)", [](const Round& r) { return r.mainSettled; }, "%12.0f");
    row(
        "one web process (median), after the stretch (MB)", [](const Round& r) { return r.webMedianSettled; },
        "%12.1f");
    row(
        "network process, after the idle stretch (MB)", [](const Round& r) { return r.networkSettled; }, "%12.1f");
  }
  const double floorFirst = column("floor", [](const Round& r) { return r.first; });
  const double floorLaunch = column("floor", [](const Round& r) { return r.launch; });
  // The ratio of the medians, and the median of each round's own ratio: the floor ran just before
  // in the same round, so the second follows the machine's load more closely.
  auto roundRatio = [&](const std::string& name, auto field) {
    std::vector<double> ratios;
    const auto& mine = rounds[name];
    const auto& floors = rounds["floor"];
    for (std::size_t i = 0; i < mine.size() && i < floors.size(); ++i)
      if (field(mine[i]) > 0 && field(floors[i]) > 0) ratios.push_back(field(mine[i]) / field(floors[i]));
    return median(ratios);
  };
  const auto first = [](const Round& r) { return r.first; };
  const auto launch = [](const Round& r) { return r.launch; };
  if (floorFirst > 0 && floorLaunch > 0) {
    for (const Program& program : programs) {
      if (program.kind == Kind::floor) continue;
      std::printf("%s / floor: first start x%.2f, launch x%.2f (median of the rounds' own ratios: x%.2f, x%.2f)\n",
                  program.name.c_str(), column(program.name, first) / floorFirst,
                  column(program.name, launch) / floorLaunch, roundRatio(program.name, first),
                  roundRatio(program.name, launch));
    }
  }
  return 0;
}
