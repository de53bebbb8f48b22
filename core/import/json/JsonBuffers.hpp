#pragma once

#include <string>

#include "core/import/json/NodeStore.hpp"

namespace velmora_import::json {

class Document;

// Storage that documents read one after another can share: each reuses the memory the one before
// it touched, so the pages of a large document's nodes are made once per import rather than once
// per file. A document borrows the buffers while it lives; one read while they are lent gets
// storage of its own. The buffers must outlive every document read into them.
class Buffers {
 public:
  Buffers() = default;
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;

 private:
  friend class Document;
  NodeStore nodes_;
  std::string texts_;
  bool lent_{};
};

}  // namespace velmora_import::json
