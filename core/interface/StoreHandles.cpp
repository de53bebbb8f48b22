#include "core/interface/StoreHandles.hpp"

#include <mutex>
#include <unordered_map>

namespace velmora_core::exporting {

namespace {

struct Entry {
  std::uint64_t references = 1;
  std::shared_ptr<storage::Store> store;
};

// The table lives as long as the library; it is reached only through StoreHandles.
struct Table {
  std::mutex mutex;
  std::uint64_t next = 1;
  std::unordered_map<std::uint64_t, Entry> entries;
};

Table& table() {
  static Table* instance = new Table();  // never destroyed: entries may run during exit
  return *instance;
}

}  // namespace

std::uint64_t StoreHandles::add(std::unique_ptr<storage::Store> store) {
  auto& t = table();
  std::lock_guard guard(t.mutex);
  const std::uint64_t handle = t.next++;
  t.entries.emplace(handle, Entry{1, std::shared_ptr<storage::Store>(std::move(store))});
  return handle;
}

bool StoreHandles::retain(std::uint64_t handle) {
  auto& t = table();
  std::lock_guard guard(t.mutex);
  const auto found = t.entries.find(handle);
  if (found == t.entries.end()) return false;
  ++found->second.references;
  return true;
}

bool StoreHandles::release(std::uint64_t handle) {
  std::shared_ptr<storage::Store> dropped;
  {
    auto& t = table();
    std::lock_guard guard(t.mutex);
    const auto found = t.entries.find(handle);
    if (found == t.entries.end()) return false;
    if (--found->second.references == 0) {
      dropped = std::move(found->second.store);
      t.entries.erase(found);
    }
  }
  // The object (and its database) goes here, outside the table's lock, unless a running call
  // still holds it; then it goes when that call ends.
  return true;
}

std::shared_ptr<storage::Store> StoreHandles::find(std::uint64_t handle) {
  auto& t = table();
  std::lock_guard guard(t.mutex);
  const auto found = t.entries.find(handle);
  return found == t.entries.end() ? nullptr : found->second.store;
}

}  // namespace velmora_core::exporting
