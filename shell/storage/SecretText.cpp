#include "shell/storage/SecretText.hpp"

#include <string.h>

namespace velmora {

void SecretText::wipe() {
  // explicit_bzero is not optimised away, unlike a plain fill of memory about to be freed.
  if (!text_.empty()) explicit_bzero(text_.data(), text_.size());
  text_.clear();
}

}  // namespace velmora
