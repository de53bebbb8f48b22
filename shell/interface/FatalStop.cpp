/*
 * Writes one line to standard error and aborts, without unwinding the stack.
 */
#include "shell/interface/FatalStop.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmora {

void fatalStop(std::string_view message) {
  // The precision bounds the read, since a string_view need not end in a zero byte.
  std::fprintf(stderr, "Velmora: fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace velmora
