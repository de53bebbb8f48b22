#include "core/import/json/NodeStore.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <stdexcept>

namespace velmora_import::json {

namespace {

// Blocks of at least this size are mapped on their own, aligned to it: the size of a huge page.
constexpr std::size_t hugePage = std::size_t{2} << 20;

}  // namespace

NodeStore::~NodeStore() { release(); }

void NodeStore::overflow() { throw std::length_error("JSON nodes"); }

void NodeStore::release() {
  if (mappedBytes_ != 0) {
    munmap(data_, mappedBytes_);
  } else {
    ::operator delete(data_);
  }
  data_ = nullptr;
  capacity_ = 0;
  mappedBytes_ = 0;
}

void NodeStore::reset(std::size_t capacity) {
  size_ = 0;
  if (capacity <= capacity_) return;
  release();
  const std::size_t bytes = capacity * sizeof(Node);
  if (bytes < hugePage) {
    data_ = static_cast<Node*>(::operator new(bytes));
    capacity_ = capacity;
    return;
  }
  // Mapped a huge page larger than needed, so that an aligned block fits; the rest is given back.
  const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
  void* mapped =
      mmap(nullptr, rounded + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + hugePage - 1) / hugePage * hugePage;
  if (aligned > start) munmap(mapped, aligned - start);
  const std::size_t tail = start + rounded + hugePage - (aligned + rounded);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + rounded), tail);
  // Only advice: where huge pages are off, the block is backed by small pages as any other.
  madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
  data_ = reinterpret_cast<Node*>(aligned);
  capacity_ = rounded / sizeof(Node);
  mappedBytes_ = rounded;
}

}  // namespace velmora_import::json
