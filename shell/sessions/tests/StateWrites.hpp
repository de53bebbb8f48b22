#pragma once

#include <utility>

#include "interface/types/SessionRecords.hpp"

namespace velmora::sessions::testing {

// A write that stores the bytes.
inline velmora_interface::StateWrite set(velmora_interface::Bytes bytes) {
  return {velmora_interface::StateWrite::Set{std::move(bytes)}};
}

// A write that keeps what is stored.
inline velmora_interface::StateWrite keep() { return {velmora_interface::StateWrite::Keep{}}; }

// A write that removes what is stored.
inline velmora_interface::StateWrite clear() { return {velmora_interface::StateWrite::Clear{}}; }

}  // namespace velmora::sessions::testing
