#pragma once

namespace velmora::downloads {

// The downloads list's view of a running download.
class DownloadTask {
 public:
  virtual ~DownloadTask() = default;
  // Stops the download; the end comes back to the list through `Downloads::fail`.
  virtual void stop() = 0;
  // Removes now what this download has written so far, with the private folder it wrote into.
  virtual void removePartialFile() = 0;
};

}  // namespace velmora::downloads
