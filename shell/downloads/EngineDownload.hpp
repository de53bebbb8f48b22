#pragma once

#include <cstdint>

namespace velmora::downloads {

// The web engine's side of one download, as the saver needs it. The engine reports the download's
// events to the saver (destination, progress, finished, failed); the saver only asks it to cancel
// and reads how many bytes have arrived.
class EngineDownload {
 public:
  virtual ~EngineDownload() = default;
  // Asks the engine to cancel; the engine then reports a failure (or, when the last bytes were
  // already written, a finish) to the saver.
  virtual void cancel() = 0;
  // The bytes received so far.
  virtual std::uint64_t receivedBytes() const = 0;
};

}  // namespace velmora::downloads
