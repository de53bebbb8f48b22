// From a page's load event to the first frame that shows it on screen: Velmora beside the floor
// (bench/launch/floor.cpp, one GTK 4 window of web views) on the same pages, in interleaved rounds.
// Each round gives every program a brand-new home, starts it on a first page and then measures,
// several times over:
//   handed over  an address handed to the running program by a second start (shown in a new tab)
//   new tab      Velmora only: a new tab (its "new-tab" command), the address typed, Return
//   woken        Velmora only: that tab rested ("rest-tab") and brought back to the front
// Every page fills the window with a colour of its own and tells the bench's server of its load
// event; a thread reads one point of the page area off the X screen every 2 ms. The figure is the
// time from the load event reaching the server to the first reading at least half way from what
// showed at the load event to the page's colour, 0 when the page already showed. The floor's
// figure is what the engine itself needs; the summary says how far above it each case lies.
// Run it on a display of its own; it starts its own session bus and keyring:
//   scripts/with-display taskset -c 0,1 build/release/bench/launch/bench_first_frame --rounds 5
// Options: --rounds N (5), --repeats N (3 of each case a round), --velmora PATH, --floor PATH,
// --also NAME=PATH (another build of Velmora in the same rounds, e.g. the one before a change; it
// must lie in a build's shell folder), --no-compositing, --keep-homes.
#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/DocPage.hpp"
#include "bench/launch/LaunchOptions.hpp"
#include "bench/launch/ProgramStarts.hpp"
#include "bench/launch/ProgramWindow.hpp"
#include "bench/launch/ScreenPoint.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

namespace {

using namespace std::chrono_literals;
using velmora::testsupport::spinFor;
using velmora::testsupport::spinUntil;
using velmora::testsupport::TestServer;
using velmora_bench::ProgramKind;
using velmora_bench::Rgb;
using velmora_bench::ScreenPoint;
using Clock = ScreenPoint::Clock;

struct Options : velmora_bench::LaunchOptions {
  Options() : LaunchOptions(VELMORA_APP_PATH, FLOOR_PATH) {}

  int repeats = 3;
  // Prints every change of the watched point's colour around each load event.
  bool trace = false;
};

struct Program {
  ProgramKind kind;
  std::string name;
  std::string path;
};

const std::array<const char*, 4> kCases{"first page", "handed over", "new tab", "woken"};

// Saturated colours far from the window's own greys and from each other, one a page in turn.
constexpr std::array<Rgb, 8> kPalette{{{220, 30, 30},
                                       {30, 170, 60},
                                       {40, 70, 220},
                                       {200, 40, 200},
                                       {240, 150, 0},
                                       {0, 170, 180},
                                       {120, 60, 20},
                                       {150, 200, 0}}};

// Readings this close to the page's colour show the page.
constexpr int kSameColour = 8;

// Milliseconds from the load event to the first reading at least half way to the page's colour
// from the reading at the load event; 0 when the page already showed then; none when it never did.
std::optional<double> firstFrame(const std::vector<ScreenPoint::Sample>& samples, Clock::time_point load,
                                 const Rgb& page) {
  // Without a reading from before the load, what the screen showed then is unknown: no figure.
  if (samples.empty() || samples.front().at > load) return std::nullopt;
  Rgb before = samples.front().colour;
  for (const auto& sample : samples) {
    if (sample.at > load) break;
    before = sample.colour;
  }
  if (before.distance(page) <= kSameColour) return 0.0;
  const int halfway = before.distance(page) / 2;
  for (const auto& sample : samples) {
    if (sample.at > load && sample.colour.distance(page) <= halfway)
      return std::chrono::duration<double, std::milli>(sample.at - load).count();
  }
  return std::nullopt;
}

class Runner {
 public:
  Runner(const Options& options, TestServer& server, const std::string& bus)
      : options_(options), server_(server), programs_(bus, options.noCompositing) {
    server_.handle("/page", [](const velmora::testsupport::Request& request) {
      const int number = numberOf(request.query);
      const Rgb colour = colourOf(number);
      char style[64];
      std::snprintf(style, sizeof style, "html{background:rgb(%d,%d,%d)}", colour.r, colour.g, colour.b);
      // Its load event calls back with the page's number.
      const std::string beacon = "<script>addEventListener('load',()=>fetch('/beacon?n=" + std::to_string(number) +
                                 "',{cache:'no-store'}))</script>";
      return velmora::testsupport::Response{.body = velmora_bench::docPage(number, style, beacon)};
    });
    server_.handle("/beacon", [this](const velmora::testsupport::Request& request) {
      loads_[numberOf(request.query)].push_back(Clock::now());
      return velmora::testsupport::Response{.body = "ok"};
    });
  }

  bool ready() const { return screen_.ready() && windows_.ready(); }

  // One round of the program: its figures by case.
  std::map<std::string, std::vector<double>> run(const Program& program, int round) {
    figures_.clear();
    char* made = g_dir_make_tmp("velmora-first-frame-XXXXXX", nullptr);
    const std::filesystem::path home = made;
    g_free(made);
    if (program.kind == ProgramKind::velmora) {
      // The first-run setup card would cover the page area.
      std::filesystem::create_directories(home / "config" / "velmora");
      std::ofstream(home / "config" / "velmora" / "settings.ini") << "[settings]\nsetupShown=true\n";
    }
    if (start(program, home)) {
      // What the start itself left to do settles first.
      spinFor(1s);
      for (int repeat = 0; repeat < options_.repeats; ++repeat) {
        handOver(program, home);
        if (program.kind == ProgramKind::velmora) {
          const int tab = newTab();
          if (tab > 0) wake(tab);
        }
      }
    }
    programs_.quit(main_, program.kind);
    std::error_code ignored;
    if (options_.keepHomes)
      std::printf("%s round %d: %s\n", program.name.c_str(), round + 1, home.c_str());
    else
      std::filesystem::remove_all(home, ignored);
    return figures_;
  }

 private:
  static int numberOf(const std::string& query) {
    const auto at = query.find("n=");
    return at == std::string::npos ? 0 : std::atoi(query.c_str() + at + 2);
  }
  static Rgb colourOf(int number) { return kPalette[static_cast<std::size_t>(number) % kPalette.size()]; }
  std::string address(int number) const { return server_.url("/page?n=" + std::to_string(number)); }
  std::size_t loadCount(int number) {
    const auto found = loads_.find(number);
    return found == loads_.end() ? 0 : found->second.size();
  }
  std::string log(const Program& program) { return program.name + "-" + std::to_string(++starts_) + ".log"; }
  int pid() const {
    const char* id = main_ != nullptr ? g_subprocess_get_identifier(main_) : nullptr;
    return id != nullptr ? std::atoi(id) : 0;
  }

  // Runs `trigger` and times the page's load event number `load` (0 the first) to its first frame.
  void measure(const char* name, int number, std::size_t load, const std::function<bool()>& trigger) {
    screen_.clear();
    if (!trigger() || !spinUntil([&] { return loadCount(number) > load; }, 30s)) {
      std::fprintf(stderr, "%s: page %d did not load\n", name, number);
      return;
    }
    const auto at = loads_[number][load];
    std::optional<double> figure;
    const bool showed = spinUntil(
        [&] {
          figure = firstFrame(screen_.samples(), at, colourOf(number));
          return figure.has_value();
        },
        30s);
    if (options_.trace) {
      std::printf("  %s, page %d:", name, number);
      std::optional<Rgb> last;
      for (const auto& sample : screen_.samples()) {
        if (last && last->distance(sample.colour) == 0) continue;
        last = sample.colour;
        std::printf(" %+.0f:%02x%02x%02x", std::chrono::duration<double, std::milli>(sample.at - at).count(),
                    sample.colour.r, sample.colour.g, sample.colour.b);
      }
      std::printf("\n");
    }
    if (!showed || !figure) {
      std::fprintf(stderr, "%s: page %d never showed\n", name, number);
      return;
    }
    figures_[name].push_back(*figure);
  }

  [[nodiscard]] bool start(const Program& program, const std::filesystem::path& home) {
    const int number = ++pages_;
    bool found = false;
    measure(kCases[0], number, 0, [&] {
      main_ = programs_.spawn(program.path, home, log(program), {address(number)});
      if (main_ == nullptr) return false;
      // The point watched lies in the page area's bottom right corner, beside the page's text.
      found = spinUntil(
          [&] {
            frame_ = windows_.find(pid());
            return frame_ && frame_->width > 400 && frame_->height > 300;
          },
          60s);
      if (found) screen_.watch(frame_->x + frame_->width - 60, frame_->y + frame_->height - 60);
      return found;
    });
    // A first page that loaded before the window could be watched gives no figure; the round's other
    // cases still run.
    return found;
  }

  void handOver(const Program& program, const std::filesystem::path& home) {
    const int number = ++pages_;
    GSubprocess* opener = nullptr;
    measure(kCases[1], number, 0, [&] {
      opener = programs_.spawn(program.path, home, log(program), {address(number)});
      return opener != nullptr;
    });
    if (opener != nullptr) {
      g_subprocess_wait(opener, nullptr, nullptr);
      g_object_unref(opener);
    }
    spinFor(500ms);
  }

  // Opens a new tab with a typed address; answers its page's number, 0 when it did not load.
  int newTab() {
    const int number = ++pages_;
    measure(kCases[2], number, 0, [&] {
      if (!programs_.activate(ProgramKind::velmora, "new-tab", kWindowPath)) return false;
      spinFor(300ms);
      windows_.focus(*frame_);
      spinFor(100ms);
      windows_.typeLine(address(number));
      return true;
    });
    spinFor(500ms);
    return loadCount(number) > 0 ? number : 0;
  }

  // Rests the tab in front (the page's) and shows the next tab until it is the one that wakes.
  void wake(int number) {
    const std::size_t loaded = loadCount(number);
    measure(kCases[3], number, loaded, [&] {
      if (!programs_.activate(ProgramKind::velmora, "rest-tab", kWindowPath)) return false;
      spinFor(800ms);
      for (int step = 0; step < 3 * options_.repeats + 2; ++step) {
        programs_.activate(ProgramKind::velmora, "show-next-tab", kWindowPath);
        if (spinUntil([&] { return loadCount(number) > loaded; }, 1500ms)) return true;
      }
      return false;
    });
    spinFor(500ms);
  }

  static constexpr const char* kWindowPath = "/org/velmora/Velmora/window/1";

  const Options& options_;
  TestServer& server_;
  velmora_bench::ProgramStarts programs_;
  ScreenPoint screen_;
  velmora_bench::ProgramWindow windows_;
  GSubprocess* main_ = nullptr;
  std::optional<velmora_bench::ProgramWindow::Frame> frame_;
  std::map<int, std::vector<Clock::time_point>> loads_;
  std::map<std::string, std::vector<double>> figures_;
  int pages_ = 0;
  int starts_ = 0;
};

double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const bool read =
      velmora_bench::readLaunchOptions(argc, argv, options, [&](const std::string& arg, const auto& next) {
        if (arg == "--repeats") {
          options.repeats = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--trace") {
          options.trace = true;
        } else {
          return false;
        }
        return true;
      });
  if (!read) return 2;
  if (g_getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "no X display: run it under scripts/with-display\n");
    return 2;
  }
  velmora::testsupport::PrivateSecretService keyring;
  if (!keyring.ready()) {
    std::fprintf(stderr, "the private keyring did not start\n");
    return 1;
  }
  TestServer server(TestServer::Tls::Off);
  std::vector<Program> programs{{ProgramKind::floor, "floor", options.floor},
                                {ProgramKind::velmora, "velmora", options.velmora}};
  for (const auto& [name, path] : options.also) programs.push_back({ProgramKind::velmora, name, path});
  Runner runner(options, server, keyring.address());
  if (!runner.ready()) {
    std::fprintf(stderr, "the X display could not be read\n");
    return 1;
  }

  std::map<std::string, std::map<std::string, std::vector<double>>> all;
  for (int round = 0; round < options.rounds; ++round) {
    for (const Program& program : programs) {
      const auto figures = runner.run(program, round);
      std::printf("round %d %-9s", round + 1, program.name.c_str());
      for (const char* each : kCases) {
        const auto found = figures.find(each);
        if (found == figures.end()) continue;
        std::printf("  %s:", each);
        for (const double ms : found->second) std::printf(" %.0f", ms);
        auto& kept = all[program.name][each];
        kept.insert(kept.end(), found->second.begin(), found->second.end());
      }
      std::printf(" ms\n");
      std::fflush(stdout);
    }
  }

  std::printf("\nfrom the load event to the first frame showing the page, ms (median, min-max; %d rounds, pages %s)\n",
              options.rounds, options.noCompositing ? "not composited" : "composited");
  std::printf("%-12s", "case");
  for (const Program& program : programs) std::printf("%24s", program.name.c_str());
  std::printf("\n");
  for (const char* each : kCases) {
    std::printf("%-12s", each);
    for (const Program& program : programs) {
      const auto& values = all[program.name][each];
      if (values.empty()) {
        std::printf("%24s", "-");
        continue;
      }
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      char cell[64];
      std::snprintf(cell, sizeof cell, "%.0f (%.0f-%.0f)", median(values), *low, *high);
      std::printf("%24s", cell);
    }
    std::printf("\n");
  }
  // The floor's handed-over address is the engine's own cost of showing a new page in a new view.
  const double floor = median(all["floor"][kCases[1]]);
  if (!std::isnan(floor)) {
    for (const Program& program : programs) {
      if (program.kind == ProgramKind::floor) continue;
      std::printf("%s above the floor's handed-over %.0f ms:", program.name.c_str(), floor);
      for (const char* each : {kCases[1], kCases[2], kCases[3]}) {
        const double mine = median(all[program.name][each]);
        if (!std::isnan(mine)) std::printf("  %s %+.0f ms (%+.1f frames)", each, mine - floor, (mine - floor) / 16.7);
      }
      std::printf("\n");
    }
  }
  return 0;
}
