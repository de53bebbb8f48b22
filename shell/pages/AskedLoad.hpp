#pragma once

namespace velmora::pages {

// What a page asked of its web view: an address, a step through its history, or a reload.
enum class AskedLoad { address, historyStep, reload };

}  // namespace velmora::pages
