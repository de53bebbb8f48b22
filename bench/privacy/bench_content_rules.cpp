// The shipped lists in WebKit's store, as content blocking meets them at launch: the first compile
// of a list (a first start, or a list under a new identifier) and the lookup of the compiled list
// on every later start. WebKit does the work, so the build type of this program hardly matters. Run:
//   build/dev/bench/privacy/bench_content_rules --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/base/Task.hpp"
#include "shell/pages/privacy/WebContentRuleStore.hpp"
#include "shell/privacy/ContentRulesManifest.hpp"

namespace {

using namespace velmora;

// The lists the build converted, beside the program (build/<preset>/shell/content-rules).
std::filesystem::path shippedFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "shell" / "content-rules";
}

privacy::ContentRuleListEntry shippedList(const std::string& name) {
  std::ifstream file(shippedFolder() / "manifest.json");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto entries = privacy::decode_content_rules_manifest(text);
  for (const auto& entry : entries.value())
    if (entry.name == name) return entry;
  std::abort();
}

// A store in a fresh folder that goes at the end.
struct TemporaryStore {
  std::filesystem::path folder;
  std::shared_ptr<pages::WebContentRuleStore> store;
  TemporaryStore() {
    char pattern[] = "/tmp/velmora-bench-rules-XXXXXX";
    folder = mkdtemp(pattern);
    store = pages::WebContentRuleStore::open(folder / "store");
  }
  ~TemporaryStore() { std::filesystem::remove_all(folder); }
};

[[nodiscard]] bool compile(pages::WebContentRuleStore& store, const std::string& identifier,
                           std::shared_ptr<const privacy::RuleListText> text) {
  auto compiled = base::runUntilDone(store.compile(identifier, std::move(text)));
  if (!compiled) std::fprintf(stderr, "%s\n", compiled.error().c_str());
  return compiled && *compiled;
}

void firstCompile(benchmark::State& state, const std::string& name) {
  const auto entry = shippedList(name);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TemporaryStore temporary;
    state.ResumeTiming();
    // Reading the mapped file is part of what a first start does before it compiles.
    auto text = privacy::RuleListText::read(shippedFolder() / entry.file, entry.name);
    if (!text || !compile(*temporary.store, entry.identifier + "-" + std::to_string(round++), *text)) {
      state.SkipWithError("WebKit did not compile the list");
      break;
    }
  }
  state.counters["rules"] = static_cast<double>(entry.rules);
}

void laterLookup(benchmark::State& state, const std::string& name) {
  const auto entry = shippedList(name);
  TemporaryStore temporary;
  auto text = privacy::RuleListText::read(shippedFolder() / entry.file, entry.name);
  if (!text || !compile(*temporary.store, entry.identifier, *text)) {
    state.SkipWithError("WebKit did not compile the list");
    return;
  }
  for (auto _ : state) {
    // A fresh store object each time, as a new start makes one.
    auto store = pages::WebContentRuleStore::open(temporary.folder / "store");
    auto found = base::runUntilDone(store->lookUp(entry.identifier));
    if (!found || !*found) {
      state.SkipWithError("WebKit did not find the compiled list");
      break;
    }
  }
}

BENCHMARK_CAPTURE(firstCompile, EasyList, std::string("EasyList"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(firstCompile, EasyPrivacy, std::string("EasyPrivacy"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(laterLookup, EasyList, std::string("EasyList"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(laterLookup, EasyPrivacy, std::string("EasyPrivacy"))->Unit(benchmark::kMillisecond);

}  // namespace
