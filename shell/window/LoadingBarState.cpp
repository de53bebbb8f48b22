/*
 * Turns loading updates into moves, keeping the last target progress and a generation that rises
 * with each new load. An animated end hands out its generation; the caller gives it back to
 * `fadeOut` and then `reset`, and one that no longer matches gets no move.
 */
#include "shell/window/LoadingBarState.hpp"

#include <algorithm>

namespace velmora::window {

LoadingBarState::Move LoadingBarState::move(Motion motion, double progress, double opacity) {
  shownProgress_ = progress;
  return {progress, opacity, motion};
}

LoadingBarState::Update LoadingBarState::update(bool isLoading, Motion motion, double progress) {
  const double p = std::clamp(progress, 0.0, 1.0);
  Update result;
  if (isLoading) {
    accessibleValue_ = p;
    // A first update at 0.3 gives two moves, a jump to 0 and a run to 0.3; the next at 0.6 gives
    // one.
    if (!isShowingLoad_) {
      isShowingLoad_ = true;
      ++generation_;
      result.moves.push_back(move(Motion::immediate, 0, 1));
    }
    result.moves.push_back(move(motion, p, 1));
    return result;
  }
  accessibleValue_.reset();
  if (!isShowingLoad_) return result;
  isShowingLoad_ = false;
  if (motion == Motion::immediate) {
    result.moves.push_back(move(Motion::immediate, 0, 0));
    return result;
  }
  result.moves.push_back(move(Motion::animated, p, 1));
  result.finishing = generation_;
  return result;
}

std::optional<LoadingBarState::Move> LoadingBarState::fadeOut(std::int64_t generation) const {
  if (generation != generation_) return std::nullopt;
  return Move{shownProgress_, 0, Motion::animated};
}

std::optional<LoadingBarState::Move> LoadingBarState::reset(std::int64_t generation) {
  if (generation != generation_ || isShowingLoad_) return std::nullopt;
  return move(Motion::immediate, 0, 0);
}

}  // namespace velmora::window
