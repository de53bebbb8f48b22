#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace velmora::testsupport {
class TestServer;
}

// Light pages that tell the local server when they have loaded, and the homes the benches that open
// them start a browser in.
namespace velmora_bench {

// Serves "/page?QUERY": a paragraph whose load event asks for "/beacon?QUERY".
void serveBeaconPages(velmora::testsupport::TestServer& server);
// The queries of every beacon the server has had.
std::set<std::string> beacons(const velmora::testsupport::TestServer& server);

// A brand-new home for one run of Velmora, its name starting with `prefix`, whose settings say the
// first-run setup was shown (its card would cover the window), followed by `settings` (lines of
// the settings file's one group).
std::filesystem::path freshHome(std::string_view prefix, std::string_view settings = {});

}  // namespace velmora_bench
