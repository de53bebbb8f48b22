#pragma once

#include <glib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace velmora::base::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    GError* error = nullptr;
    char* made = g_dir_make_tmp("velmora-test-XXXXXX", &error);
    if (!made) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error(message);
    }
    path_ = made;
    g_free(made);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace velmora::base::testing
