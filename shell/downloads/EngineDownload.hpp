#pragma once

#include <cstdint>
#include <optional>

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
  // The length the response declared for the bytes as they are written: none when it declared
  // none, or declared the length of an encoded form that the engine decodes.
  virtual std::optional<std::uint64_t> declaredLength() const = 0;
};

}  // namespace velmora::downloads
