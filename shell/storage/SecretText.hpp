#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Text that must not outlive its use, such as the database key: wiped when it goes, never copied
// by accident, never printed.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) : text_(text) {}
  ~SecretText() { wipe(); }

  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      wipe();
      text_ = std::move(other.text_);
      other.wipe();
    }
    return *this;
  }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  std::string_view view() const { return text_; }
  std::size_t size() const { return text_.size(); }

 private:
  void wipe();

  std::string text_;
};

}  // namespace velmora
