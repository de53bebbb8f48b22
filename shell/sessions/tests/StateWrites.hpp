#pragma once

#include <utility>

#include "interface/types/SessionRecords.hpp"

namespace velmora::sessions::testing {

// A write that stores the bytes.
inline velmora_interface::StateWrite set(velmora_interface::Bytes bytes) {
  return {velmora_interface::StateWrite::Set{std::move(bytes)}};
}

}  // namespace velmora::sessions::testing
