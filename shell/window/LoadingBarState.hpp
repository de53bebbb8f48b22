#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::window {

// Whether a change of the loading strip is animated (0.15 s, ease-out) or applied at once.
enum class Motion : std::uint8_t { immediate, animated };

// The decisions of the loading strip, free of drawing: which moves the strip makes for each update of
// the active page's loading state, and the two finishing steps of an animated end (run to the final
// width, fade out where it stands, then reset), each of which acts only while no newer load started.
class LoadingBarState {
 public:
  struct Move {
    double progress = 0;
    double opacity = 0;
    Motion motion = Motion::immediate;
    bool operator==(const Move&) const = default;
  };
  struct Update {
    std::vector<Move> moves;
    // Set when the last move ends a load with animation: when that move completes, `fadeOut` of
    // this generation follows.
    std::optional<std::int64_t> finishing;
  };

  // `progress` is clamped to [0, 1].
  Update update(bool isLoading, Motion motion, double progress);
  // The fade after the run to the final width; none when a newer load started since.
  std::optional<Move> fadeOut(std::int64_t generation) const;
  // The reset after the fade; none when a newer load started or one is showing.
  std::optional<Move> reset(std::int64_t generation);

  double shownProgress() const { return shownProgress_; }
  bool isShowingLoad() const { return isShowingLoad_; }
  std::int64_t generation() const { return generation_; }
  // The accessible value: the clamped progress while loading, none otherwise.
  std::optional<double> accessibleValue() const { return accessibleValue_; }

 private:
  Move move(Motion motion, double progress, double opacity);

  double shownProgress_ = 0;
  bool isShowingLoad_ = false;
  std::int64_t generation_ = 0;
  std::optional<double> accessibleValue_;
};

}  // namespace velmora::window
