#pragma once

#include <string.h>

#include <string>
#include <string_view>
#include <utility>

namespace velmora_store::store {

// The key text of an open database, kept for as long as its connection lives so that a damaged
// database can be rebuilt under the same key. SQLCipher keeps the key in memory for the
// connection's life anyway; this copy is wiped when it ends or moves on.
class KeptKey {
 public:
  KeptKey() = default;
  explicit KeptKey(std::string_view text) : text_(text) {}
  KeptKey(KeptKey&& other) noexcept : text_(std::exchange(other.text_, std::string())) {}
  KeptKey& operator=(KeptKey&& other) noexcept {
    if (this != &other) {
      wipe();
      text_ = std::exchange(other.text_, std::string());
    }
    return *this;
  }
  KeptKey(const KeptKey&) = delete;
  KeptKey& operator=(const KeptKey&) = delete;
  ~KeptKey() { wipe(); }

  std::string_view view() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  void wipe() {
    if (!text_.empty()) ::explicit_bzero(text_.data(), text_.size());
    text_.clear();
  }

  std::string text_;
};

}  // namespace velmora_store::store
