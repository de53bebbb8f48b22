#pragma once

#include <cstdio>

#include "shell/storage/Uuid.hpp"

namespace velmora::testsupport {

// A valid identifier whose last digits are the number, so that tests can name login groups 1, 2, 3.
inline Uuid numberedUuid(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return *Uuid::parse(text);
}

}  // namespace velmora::testsupport
