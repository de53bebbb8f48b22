// What closed pop-ups leave behind in their opener's web process: Velmora side by side with a peer
// browser on the same engine (Debian's epiphany-browser; bench/setup-peer installs it). Every
// program starts in a brand-new home on an opener page from a local server. A click on the opener
// opens a pop-up (a page of its own that holds an array of --array-mb MB in a script); the pop-up is
// clicked once it shows, and Ctrl+W closes it, as a user closes it; the next pop-up comes once the
// opener shows again. After --popups of them, the opener's web process is read --wait seconds long:
// its footprint over what it was before the first pop-up (proportional, Pss_Anon + Pss_Shmem +
// SwapPss, read as Velmora's sampler reads it). With --opener keeps the opener keeps every pop-up's
// window in a script variable, as a page that talks to its pop-ups does.
// Run it on a display of its own; it starts its own session bus and keyring:
//   scripts/with-display build/dev/bench/launch/bench_closed_popups --rounds 3
// Options: those of every launch bench (--rounds, --velmora, --also NAME=PATH, --no-compositing,
// --keep-homes), --peer PATH, --no-peer, --popups N (10), --array-mb N (20), --wait N (120),
// --opener forgets|keeps (forgets), --only NAME (runs that program alone).
#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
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
using velmora_bench::megabytes;
using velmora_bench::ProgramTree;
using Kind = velmora_bench::ProgramKind;

enum class OpenerKeeps { nothing, windows };

struct Options : velmora_bench::LaunchOptions {
  Options() : LaunchOptions(VELMORA_APP_PATH, FLOOR_PATH) { rounds = 1; }
  std::string peer;
  int popups = 10;
  int arrayMegabytes = 20;
  int waitSeconds = 120;
  OpenerKeeps keeps = OpenerKeeps::nothing;
  std::string only;
};

struct Program {
  Kind kind;
  std::string name;
  std::string path;
};

// Every program's window size.
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// The readings after the last pop-up closed, in seconds after it.
constexpr int kReadings[] = {5, 30, 60, 120, 300};

class Runner {
 public:
  Runner(const Options& options, TestServer& server, const std::string& bus)
      : options_(options), server_(server), programs_(bus, options.noCompositing) {
    velmora_bench::serveBeaconPages(server_);
    // The whole page is one button; it tells the server each time it shows again.
    server_.handle("/opener", [this](const velmora::testsupport::Request& request) {
      const std::string keep = options_.keeps == OpenerKeeps::windows ? "kept.push(w);" : "";
      return velmora::testsupport::Response{
          .body =
              "<title>opener</title><style>html,body{margin:0;height:100%}</style>"
              "<div id=area style='height:100%;background:#dde' onclick=\"const w=window.open('/popup?" +
              request.query + "-'+(++opened));" + keep +
              "\">open</div><script>const kept=[];let opened=0,shown=0;"
              "addEventListener('load',()=>fetch('/beacon?" +
              request.query + "'));" +
              "document.addEventListener('visibilitychange',()=>{if(document.visibilityState=='visible')"
              "fetch('/beacon?shown-" +
              request.query + "-'+(++shown))});</script>"};
    });
    // Its beacon is sent once it holds its memory; another once it was clicked.
    server_.handle("/popup", [this](const velmora::testsupport::Request& request) {
      return velmora::testsupport::Response{
          .body =
              "<title>pop-up</title><style>html,body{margin:0;height:100%}</style>"
              "<div style='height:100%;background:#ede' onclick=\"fetch('/beacon?clicked-" +
              request.query + "')\">pop-up</div><script>const held=new Float64Array(" +
              std::to_string(options_.arrayMegabytes) +
              "*131072);held.fill(Math.random()+1);"
              "addEventListener('load',()=>fetch('/beacon?" +
              request.query + "'))</script>"};
    });
  }

  // The opener's process's growth over its figure before the pop-ups, per reading, in MB; empty
  // when the run did not get that far.
  std::vector<double> run(const Program& program, int round) {
    const std::string folder = velmora_bench::freshHome("velmora-closed-popups").string();
    const std::string tag = program.name + "-" + std::to_string(round);
    std::vector<double> grown;
    GSubprocess* main =
        programs_.spawn(program.path, folder, program.name + "-main.log", {server_.url("/opener?" + tag)});
    const auto leave = [&](const char* why) {
      if (why != nullptr) std::printf("%-9s %s\n", program.name.c_str(), why);
      programs_.quit(main, program.kind);
      std::error_code ignored;
      if (options_.keepHomes)
        std::printf("%s: %s\n", program.name.c_str(), folder.c_str());
      else
        std::filesystem::remove_all(folder, ignored);
      return grown;
    };
    if (main == nullptr || !spinUntil([&] { return loaded(tag); }, 60s)) return leave("the opener did not load");
    const char* id = g_subprocess_get_identifier(main);
    const std::int32_t pid = id != nullptr ? std::atoi(id) : 0;
    velmora_bench::ProgramWindow window;
    std::optional<velmora_bench::ProgramWindow::Frame> frame;
    if (!window.ready() || !spinUntil([&] { return (frame = window.find(pid)).has_value(); }, 30s))
      return leave("no window to click into");
    // One size for every program: what the engine keeps of a page it drew grows with the page.
    window.resize(*frame, kWidth, kHeight);
    if (!spinUntil([&] {
          frame = window.find(pid);
          return frame && frame->width == kWidth && frame->height == kHeight;
        }))
      return leave("the window did not take the bench's size");
    window.focus(*frame);
    spinFor(2s);
    const ProgramTree before = ProgramTree::of(pid);
    // Right of any sidebar, below any top bar: on the page in either program.
    const int x = frame->x + frame->width * 2 / 3;
    const int y = frame->y + frame->height * 2 / 3;
    std::int32_t opener = 0;
    for (int i = 1; i <= options_.popups; ++i) {
      const std::string popUp = tag + "-" + std::to_string(i);
      // Clicked again while the first click came before the page could take it.
      bool opened = false;
      for (int tries = 0; tries < 6 && !opened; ++tries) {
        window.click(x, y);
        opened = spinUntil([&] { return loaded(popUp); }, 10s);
      }
      if (!opened) return leave("a click on the opener opened no pop-up");
      if (opener == 0) opener = grownMost(before, ProgramTree::of(pid));
      // Clicked until the click lands on it: it may still be coming to the front.
      for (int tries = 0; tries < 50; ++tries) {
        window.click(x, y);
        if (spinUntil([&] { return loaded("clicked-" + popUp); }, 200ms)) break;
      }
      if (!loaded("clicked-" + popUp)) return leave("the pop-up never took a click");
      window.pressWithControl("w");
      if (!spinUntil([&] { return loaded("shown-" + tag + "-" + std::to_string(i)); }, 60s))
        return leave("the opener did not show again after Ctrl+W");
    }
    if (opener == 0 || !before.web.contains(opener)) return leave("the opener's web process was not found");
    const auto closed = Clock::now();
    std::printf("%-9s opener's process %.0f MB before %d pop-ups;", program.name.c_str(),
                megabytes(before.web.at(opener)), options_.popups);
    for (int seconds : kReadings) {
      if (seconds > options_.waitSeconds) break;
      spinFor(std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                closed + std::chrono::seconds(seconds) - Clock::now())));
      const ProgramTree now = ProgramTree::of(pid);
      if (!now.web.contains(opener)) return leave(" the opener's process ended");
      const double more = megabytes(now.web.at(opener)) - megabytes(before.web.at(opener));
      grown.push_back(more);
      std::printf(" +%d s: %+.0f MB (tree %+.0f)", seconds, more, megabytes(now.total) - megabytes(before.total));
    }
    std::printf("\n");
    std::fflush(stdout);
    return leave(nullptr);
  }

 private:
  bool loaded(const std::string& query) const { return velmora_bench::beacons(server_).contains(query); }

  // The web process that grew most since `before`: the one the pop-ups share with their opener.
  static std::int32_t grownMost(const ProgramTree& before, const ProgramTree& now) {
    std::int32_t found = 0;
    double most = 0;
    for (const auto& [pid, bytes] : now.web) {
      if (!before.web.contains(pid)) continue;
      const double more = megabytes(bytes) - megabytes(before.web.at(pid));
      if (found == 0 || more > most) {
        found = pid;
        most = more;
      }
    }
    return found;
  }

  const Options& options_;
  TestServer& server_;
  velmora_bench::ProgramStarts programs_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  velmora_bench::PeerOption peer;
  const bool read =
      velmora_bench::readLaunchOptions(argc, argv, options, [&](const std::string& arg, const auto& next) {
        if (peer.read(arg, next)) return true;
        if (arg == "--popups") {
          options.popups = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--array-mb") {
          options.arrayMegabytes = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--wait") {
          options.waitSeconds = std::max(5, std::atoi(next().c_str()));
        } else if (arg == "--opener") {
          const std::string keeps = next();
          if (keeps != "keeps" && keeps != "forgets") return false;
          options.keeps = keeps == "keeps" ? OpenerKeeps::windows : OpenerKeeps::nothing;
        } else if (arg == "--only") {
          options.only = next();
        } else {
          return false;
        }
        return true;
      });
  if (!read) return 2;
  options.peer = peer.path();
  if (options.peer.empty())
    std::fprintf(stderr, "no peer browser (bench/setup-peer installs it): Velmora runs alone\n");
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
  std::vector<Program> programs{{Kind::velmora, "velmora", options.velmora}};
  for (const auto& [name, path] : options.also) programs.push_back({Kind::velmora, name, path});
  if (!options.peer.empty()) programs.push_back({Kind::peer, "peer", options.peer});
  Runner runner(options, server, keyring.address());
  // The last reading of every round, by program.
  std::map<std::string, std::vector<double>> last;
  for (int round = 0; round < options.rounds; ++round)
    for (const Program& program : programs)
      if (options.only.empty() || options.only == program.name)
        if (const std::vector<double> grown = runner.run(program, round); !grown.empty())
          last[program.name].push_back(grown.back());
  int lastReading = kReadings[0];
  for (int seconds : kReadings)
    if (seconds <= options.waitSeconds) lastReading = seconds;
  const auto peerFigures = last.find("peer");
  for (const auto& [name, figures] : last) {
    std::printf("%-9s kept after %d s: median %+.0f MB over %zu rounds", name.c_str(), lastReading, median(figures),
                figures.size());
    if (peerFigures != last.end() && name != "peer" && median(peerFigures->second) > 0)
      std::printf(" (%.2f x the peer's)", median(figures) / median(peerFigures->second));
    std::printf("\n");
  }
  return 0;
}
