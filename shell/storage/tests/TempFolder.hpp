/*
 * Gives a test a folder on disk that lives as long as the object, with helpers that name paths in
 * it and write or read whole files as raw bytes.
 */
#pragma once

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    gchar* made = g_dir_make_tmp("velmora-storage-XXXXXX", nullptr);
    path_ = made != nullptr ? made : "";
    g_free(made);
  }
  ~TempFolder() {
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the test process.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would hold the same path, and whichever object died first would remove the folder under
  // the other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  static void write(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

}  // namespace velmora::testing
