/*
 * Shared fixtures for the store tests: two differing keys, a self-deleting folder, an in-memory
 * store with a fixed starting time, and a shorthand for building the expected error.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/store/store/Store.hpp"

namespace velmora_store::testing {

inline const std::string kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
inline const std::string kOtherKey = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

// A fresh folder for one test's database files, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-store-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // Declare the folder before any store using a file in it: locals are destroyed in reverse order,
  // so the store goes first.
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline store::Store memoryStore(std::int64_t nowMs = 1000) {
  auto opened = store::Store::open_in_memory(nowMs);
  // Throws because gtest's ASSERT macros cannot be used in a function that returns a value.
  if (!opened) throw std::runtime_error("the in-memory store did not open");
  return std::move(*opened);
}

inline store::StoreError failed(std::string code) {
  return store::StoreError{store::StoreError::Failed{std::move(code)}};
}

// A day in milliseconds.
inline constexpr std::int64_t kDay = 86'400'000;

}  // namespace velmora_store::testing
