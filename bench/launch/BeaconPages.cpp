/*
 * Supplies a page that reports its own load to the test server, a reading of the reports received,
 * and a fresh home for a browser run. The query ties the first two together: a page opened as
 * "/page?a7" fetches "/beacon?a7" once loaded, and "a7" then appears in the set.
 */
#include "bench/launch/BeaconPages.hpp"

#include <glib.h>

#include <fstream>

#include "tests/support/TestServer.hpp"

namespace velmora_bench {

void serveBeaconPages(velmora::testsupport::TestServer& server) {
  server.handle("/page", [](const velmora::testsupport::Request& request) {
    return velmora::testsupport::Response{
        .body = "<title>page</title><p>A paragraph of a page.<script>addEventListener('load',()=>fetch('/beacon?" +
                request.query + "'))</script>"};
  });
}

std::set<std::string> beacons(const velmora::testsupport::TestServer& server) {
  std::set<std::string> queries;
  for (const auto& request : server.requests("/beacon")) queries.insert(request.query);
  return queries;
}

std::filesystem::path freshHome(std::string_view prefix, std::string_view settings) {
  const std::string pattern = std::string(prefix) + "-XXXXXX";
  char* made = g_dir_make_tmp(pattern.c_str(), nullptr);
  const std::filesystem::path home = made;
  // The path holds its own copy, so GLib's string can go.
  g_free(made);
  std::filesystem::create_directories(home / "config" / "velmora");
  std::ofstream(home / "config" / "velmora" / "settings.ini") << "[settings]\nsetupShown=true\n" << settings;
  return home;
}

}  // namespace velmora_bench
