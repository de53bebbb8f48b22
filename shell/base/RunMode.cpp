/*
 * Reads the environment afresh on each call; unset and empty both give normal, while even "0"
 * gives testHost.
 */
#include "shell/base/RunMode.hpp"

#include <glib.h>

namespace velmora::base {

RunMode runModeFromEnvironment() {
  const char* value = g_getenv("VELMORA_TEST_HOST");
  return value != nullptr && value[0] != '\0' ? RunMode::testHost : RunMode::normal;
}

}  // namespace velmora::base
