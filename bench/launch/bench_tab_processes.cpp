// What a tab's web process costs once the tab has gone, and whether many pages handed over at once
// load: Velmora side by side with the floor (one GTK 4 window of web-view tabs, bench/launch/floor.cpp)
// and, when it is installed, a peer browser on the same engine. Every program starts in a brand-new
// home; the pages come from a local server.
//   close  a light page, then a heavy page (it holds --heavy-mb MB) handed over by a second start;
//          Ctrl+W closes the heavy tab as a user closes it. Measured: the seconds until the heavy
//          page's web process ends ("kept" when it still runs after --wait seconds), the footprint of
//          the program's process tree before the close and 5 s after it, and whether the same page
//          handed over again starts in the process the closed one left.
//   many   with --many N: N addresses handed over --batch at a time (20), each batch by a start of
//          its own, as a launcher does. Measured every 10 s for --seconds (60): the pages whose load
//          event reached the server, the web processes, the tree's footprint and the network
//          processes' ids (a new id: the network process was started again).
// Footprints are proportional (Pss_Anon + Pss_Shmem + SwapPss), read as Velmora's sampler reads them.
// Run it on a display of its own; it starts its own session bus and keyring:
//   scripts/with-display build/dev/bench/launch/bench_tab_processes --rounds 1 [--many 200] [--no-peer]
// Options: those of every launch bench (--rounds, --velmora, --floor, --also NAME=PATH,
// --no-compositing, --keep-homes), --peer PATH, --no-peer, --heavy-mb N (400), --wait N (60),
// --skip-close, --many N, --batch N, --seconds N, --only NAME (runs that program alone).
#include <gio/gio.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench/launch/BeaconPages.hpp"
#include "bench/launch/LaunchOptions.hpp"
#include "bench/launch/ProgramStarts.hpp"
#include "bench/launch/ProgramTree.hpp"
#include "bench/launch/ProgramWindow.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using velmora::testsupport::spinFor;
using velmora::testsupport::spinUntil;
using velmora::testsupport::TestServer;
using Kind = velmora_bench::ProgramKind;

struct Options : velmora_bench::LaunchOptions {
  Options() : LaunchOptions(VELMORA_APP_PATH, FLOOR_PATH) { rounds = 1; }
  std::string peer;
  int heavyMegabytes = 400;
  int waitSeconds = 60;
  bool close = true;
  int many = 0;
  int batch = 20;
  int seconds = 60;
  std::string only;
};

struct Program {
  Kind kind;
  std::string name;
  std::string path;
};

using Tree = velmora_bench::ProgramTree;
using velmora_bench::megabytes;

bool alive(std::int32_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

class Runner {
 public:
  Runner(const Options& options, TestServer& server, const std::string& bus)
      : options_(options), server_(server), programs_(bus, options.noCompositing) {
    velmora_bench::serveBeaconPages(server_);
    // Its beacon is sent once the page holds its memory.
    server_.handle("/heavy", [this](const velmora::testsupport::Request& request) {
      return velmora::testsupport::Response{
          .body = "<title>heavy</title><p>heavy<script>window.kept=[];for(let i=0;i<" +
                  std::to_string(options_.heavyMegabytes) +
                  ";i++){const a=new Float64Array(131072);a.fill(i+1);window.kept.push(a);}"
                  "addEventListener('load',()=>fetch('/beacon?" +
                  request.query + "'))</script>"};
    });
  }

  void run(const Program& program, int round) {
    if (options_.close) closeHeavyTab(program, round);
    if (options_.many > 0) openMany(program, round);
  }

 private:
  std::string home() const { return velmora_bench::freshHome("velmora-tab-processes").string(); }
  void leave(const Program& program, const std::string& folder) {
    programs_.quit(main_, program.kind);
    std::error_code ignored;
    if (options_.keepHomes)
      std::printf("%s: %s\n", program.name.c_str(), folder.c_str());
    else
      std::filesystem::remove_all(folder, ignored);
  }
  std::set<std::string> beacons() const { return velmora_bench::beacons(server_); }
  bool loaded(const std::string& query) const { return beacons().contains(query); }
  // Hands the addresses to the running program by a start of its own, and waits for that start.
  void handOver(const Program& program, const std::string& folder, const std::vector<std::string>& urls) {
    programs_.handOver(program.path, folder, program.name + "-" + std::to_string(++starts_) + ".log", urls);
  }
  std::int32_t mainPid() const {
    const char* id = main_ != nullptr ? g_subprocess_get_identifier(main_) : nullptr;
    return id != nullptr ? std::atoi(id) : 0;
  }

  void closeHeavyTab(const Program& program, int round) {
    const std::string folder = home();
    const std::string tag = program.name + "-" + std::to_string(round);
    main_ = programs_.spawn(program.path, folder, program.name + "-main.log", {server_.url("/page?light-" + tag)});
    if (main_ == nullptr || !spinUntil([&] { return loaded("light-" + tag); }, 60s)) {
      std::printf("%-9s close: the first page did not load\n", program.name.c_str());
      return leave(program, folder);
    }
    const std::int32_t pid = mainPid();
    handOver(program, folder, {server_.url("/heavy?heavy-" + tag)});
    if (!spinUntil([&] { return loaded("heavy-" + tag); }, 60s)) {
      std::printf("%-9s close: the heavy page did not load\n", program.name.c_str());
      return leave(program, folder);
    }
    spinFor(2s);
    const Tree before = Tree::of(pid);
    const auto heaviest = std::max_element(before.web.begin(), before.web.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    if (heaviest == before.web.end()) return leave(program, folder);
    const std::int32_t heavy = heaviest->first;

    velmora_bench::ProgramWindow window;
    const auto frame = window.ready() ? window.find(pid) : std::nullopt;
    if (!frame) {
      std::printf("%-9s close: no window to type into\n", program.name.c_str());
      return leave(program, folder);
    }
    window.focus(*frame);
    spinFor(300ms);
    window.pressWithControl("w");
    const auto closed = Clock::now();
    const bool ended = spinUntil([&] { return !alive(heavy); }, std::chrono::seconds(options_.waitSeconds));
    const double seconds = std::chrono::duration<double>(Clock::now() - closed).count();
    spinFor(std::max(0s, std::chrono::duration_cast<std::chrono::seconds>(closed + 5s - Clock::now())));
    const Tree after = Tree::of(pid);

    // The same page again: does it start in the process the closed page left?
    handOver(program, folder, {server_.url("/heavy?again-" + tag)});
    if (!spinUntil([&] { return loaded("again-" + tag); }, 60s))
      std::fprintf(stderr, "%s: the same page again did not load\n", program.name.c_str());
    spinFor(1s);
    const Tree again = Tree::of(pid);
    const bool reused = again.web.contains(heavy);

    char endedText[32];
    std::snprintf(endedText, sizeof endedText, "%.1f s", seconds);
    std::printf(
        "%-9s close: heavy page's process (%.0f MB) %s after Ctrl+W%s; tree %.0f MB -> %.0f MB 5 s after; "
        "same page again %s (tree %.0f MB)\n",
        program.name.c_str(), megabytes(heaviest->second), ended ? "ended " : "kept", ended ? endedText : "",
        megabytes(before.total), megabytes(after.total), reused ? "in the closed page's process" : "in a new process",
        megabytes(again.total));
    std::fflush(stdout);
    leave(program, folder);
  }

  void openMany(const Program& program, int round) {
    const std::string folder = home();
    const std::string tag = "many-" + program.name + "-" + std::to_string(round) + "-";
    std::vector<std::string> urls;
    for (int i = 0; i < options_.many; ++i) urls.push_back(server_.url("/page?" + tag + std::to_string(i)));
    const auto started = Clock::now();
    main_ = programs_.spawn(program.path, folder, program.name + "-main.log", {urls.front()});
    if (main_ == nullptr || !spinUntil([&] { return loaded(tag + "0"); }, 60s)) {
      std::printf("%-9s many: the first page did not load\n", program.name.c_str());
      return leave(program, folder);
    }
    const std::int32_t pid = mainPid();
    const std::set<std::int32_t> firstNetwork = Tree::of(pid).network;
    for (std::size_t at = 1; at < urls.size(); at += static_cast<std::size_t>(options_.batch)) {
      const auto end = std::min(urls.size(), at + static_cast<std::size_t>(options_.batch));
      handOver(program, folder,
               std::vector<std::string>(urls.begin() + static_cast<long>(at), urls.begin() + static_cast<long>(end)));
    }
    const double handed = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%-9s many: %d addresses handed over in %.1f s\n", program.name.c_str(), options_.many, handed);
    for (int second = 10; second <= options_.seconds; second += 10) {
      spinFor(10s);
      const auto queries = beacons();
      const long count =
          std::count_if(queries.begin(), queries.end(), [&](const std::string& q) { return q.starts_with(tag); });
      const Tree tree = Tree::of(pid);
      const bool restarted =
          !std::includes(tree.network.begin(), tree.network.end(), firstNetwork.begin(), firstNetwork.end()) ||
          tree.network.size() != firstNetwork.size();
      std::printf("%-9s many: +%3d s  %3ld of %d loaded  %3zu web processes  tree %5.0f MB  network process %s\n",
                  program.name.c_str(), second, count, options_.many, tree.web.size(), megabytes(tree.total),
                  restarted ? "started again" : "the first");
      std::fflush(stdout);
      if (count == options_.many) break;
    }
    leave(program, folder);
  }

  const Options& options_;
  TestServer& server_;
  velmora_bench::ProgramStarts programs_;
  GSubprocess* main_ = nullptr;
  int starts_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  velmora_bench::PeerOption peer;
  const bool read =
      velmora_bench::readLaunchOptions(argc, argv, options, [&](const std::string& arg, const auto& next) {
        if (peer.read(arg, next)) return true;
        if (arg == "--heavy-mb") {
          options.heavyMegabytes = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--wait") {
          options.waitSeconds = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--skip-close") {
          options.close = false;
        } else if (arg == "--many") {
          options.many = std::max(0, std::atoi(next().c_str()));
        } else if (arg == "--batch") {
          options.batch = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--seconds") {
          options.seconds = std::max(10, std::atoi(next().c_str()));
        } else if (arg == "--only") {
          options.only = next();
        } else {
          return false;
        }
        return true;
      });
  if (!read) return 2;
  options.peer = peer.path();
  if (g_getenv("DISPLAY") == nullptr) {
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
  if (!options.peer.empty()) programs.push_back({Kind::peer, "peer", options.peer});
  Runner runner(options, server, keyring.address());
  for (int round = 0; round < options.rounds; ++round)
    for (const Program& program : programs)
      if (options.only.empty() || options.only == program.name) runner.run(program, round);
  return 0;
}
