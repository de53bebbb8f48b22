#pragma once

namespace velmora::kit {

// Every text of Velmora's own is English, so its windows read left to right whatever the locale:
// under a right-to-left one (Arabic, Hebrew) GTK would otherwise mirror the windows around English
// words. Text the user types or a page shows keeps its own direction. Once, after GTK started and
// before the first window opens.
void keepInterfaceLeftToRight();

}  // namespace velmora::kit
