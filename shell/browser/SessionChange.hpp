#pragma once

namespace velmora::browser {

// What kind of change a saved session would show. `tabs`: what the windows hold (lists, tabs,
// loaded pages), worth writing soon so that a crash loses little. `pageDetail`: what a page changes
// of itself without loading another (its title, its address within the same document); a page can
// do that many times a second, so such changes are written with a growing wait.
enum class SessionChange { tabs, pageDetail };

}  // namespace velmora::browser
