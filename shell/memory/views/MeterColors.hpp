#pragma once

#include "shell/kit/Tokens.hpp"
#include "shell/memory/MemoryFigures.hpp"

namespace velmora::memory {

// The colour of a budget state's fill and dot: ok under the budget, warn near it, danger over it.
inline kit::ColorToken meterColor(MeterState state) {
  switch (state) {
    case MeterState::under:
      return kit::ColorToken::ok;
    case MeterState::near:
      return kit::ColorToken::warn;
    case MeterState::over:
      return kit::ColorToken::danger;
  }
  return kit::ColorToken::ok;
}

}  // namespace velmora::memory
