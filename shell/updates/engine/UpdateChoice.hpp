#pragma once

#include <cstdint>

namespace velmora::updates {

// The user's answer to an offered update. The numbers are part of the engine's reports.
enum class UpdateChoice : std::uint8_t {
  skip = 0,     // never offer this version again
  install = 1,  // download it, or install it now
  later = 2,    // not now: ask again later, or install at quit
};

// How far an offered update has come when the user answers. The numbers are part of the reports.
enum class UpdateStage : std::uint8_t {
  notDownloaded = 0,
  downloaded = 1,
  installing = 2,  // downloaded, checked and unpacked: it is put in place when the program quits
};

}  // namespace velmora::updates
