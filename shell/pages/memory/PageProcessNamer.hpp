#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "shell/memory/NamedProcesses.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace velmora::browser {
class BrowserModel;
}

namespace velmora::pages {

// Each tab's web process as its view's web process last reported it, by tab id.
memory::NamedProcesses namePageProcesses(const std::vector<std::pair<std::uint64_t, WebKitWebView*>>& views);

// The same over every tab with a page of the given windows' models (pinned copies and every Nest).
memory::NamedProcesses namePageProcesses(const std::vector<const browser::BrowserModel*>& windows);

// What the application hands the memory sampler as `nameProcesses`: the reports of every open
// window's pages, the windows asked for at each read.
//   sampler.nameProcesses = pages::pageProcessNamer([&app] { return app.browserModels(); });
std::function<memory::NamedProcesses()> pageProcessNamer(
    std::function<std::vector<const browser::BrowserModel*>()> windows);

}  // namespace velmora::pages
