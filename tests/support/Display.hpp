#pragma once

#include <filesystem>

// The display side of GUI tests: GTK started once per process, and a temporary folder.
namespace velmora::testsupport {

// Initialises GTK (and gtkmm) once per process, on the X11 test display with the software renderer
// and GTK's test accessibility backend. Answers false (and leaves GTK alone) when there is no
// display; GUI tests then GTEST_SKIP or fail as they choose. Call from the main thread.
bool ensureGtk();

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velmora::testsupport
