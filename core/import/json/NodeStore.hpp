#pragma once

#include <cstddef>

#include "core/import/json/JsonNode.hpp"

namespace velmora_import::json {

// The nodes of a document in one block, reserved at the most a document of its size can need, of
// which only the pages used are touched. A page is zeroed by the system when it is first touched,
// and for a document of tens of megabytes a fault for each small page costs more than the reading
// itself; so a large block is mapped on its own and asked to be backed by huge pages.
class NodeStore {
 public:
  NodeStore() = default;
  ~NodeStore();
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;

  // Empties the store with room for `capacity` nodes; a block already large enough is kept, with
  // the pages it has touched.
  void reset(std::size_t capacity);

  // A new node at the end, zeroed; throws std::length_error beyond the capacity.
  Node& push() {
    if (size_ == capacity_) overflow();
    Node& node = data_[size_++];
    node = Node{};
    return node;
  }

  std::size_t size() const { return size_; }
  Node* data() const { return data_; }
  Node& operator[](std::size_t index) const { return data_[index]; }

 private:
  [[noreturn]] static void overflow();
  void release();

  Node* data_{};
  std::size_t size_{};
  std::size_t capacity_{};
  std::size_t mappedBytes_{};  // 0 when the block came from the heap
};

}  // namespace velmora_import::json
