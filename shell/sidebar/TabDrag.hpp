#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "interface/types/TabRecords.hpp"
#include "shell/sidebar/ListLayout.hpp"

namespace velmora::sidebar {

// The decisions of one row drag: where the dragged item lay, where it would go now and where the
// placeholder shows. It decides nothing about which places exist: those come from the model's targets.
class TabDrag {
 public:
  // How a drag ended: dropped on a place, or cancelled.
  struct Ending {
    std::optional<velmora_interface::DropPlace> dropped;
    bool isCancelled() const { return !dropped; }
    bool operator==(const Ending&) const = default;
  };

  // Which band a y falls in, and whether in its upper half.
  struct Hit {
    std::size_t band = 0;
    bool upper = false;
    bool operator==(const Hit&) const = default;
  };

  TabDrag(std::optional<velmora_interface::DropPlace> start, std::vector<velmora_interface::DropTarget> targets);

  // The slot of the first half, upper before lower, whose place is `start`; for a start inside a folder
  // that no half names, the lower half's slot of that folder's row.
  static std::optional<velmora_interface::DropSlot> initialSlot(
      const std::optional<velmora_interface::DropPlace>& start, std::span<const velmora_interface::DropTarget> targets);
  // Bands split at the middle of the gap between them; a y on a boundary or on a middle goes down.
  static std::optional<Hit> hitBand(std::span<const DragBand> column, double y);

  // Moves the place and slot to the half under y; answers whether the placeholder must move.
  bool update(std::span<const DragBand> column, double y);
  // Ends the drag: a drop on a place other than the start, or a cancel.
  void end(bool dropped);
  // New targets and start after the list changed under a running drag; the heading flag stays.
  void retarget(std::optional<velmora_interface::DropPlace> start, std::vector<velmora_interface::DropTarget> targets);

  const std::optional<velmora_interface::DropPlace>& start() const { return start_; }
  const std::vector<velmora_interface::DropTarget>& targets() const { return targets_; }
  const std::optional<velmora_interface::DropPlace>& place() const { return place_; }
  const std::optional<velmora_interface::DropSlot>& slot() const { return slot_; }
  bool showsPinnedHeading() const { return showsPinnedHeading_; }
  const std::optional<Ending>& ending() const { return ending_; }
  void cancel() { ending_ = Ending{}; }

 private:
  std::optional<velmora_interface::DropPlace> start_;
  std::vector<velmora_interface::DropTarget> targets_;
  std::optional<velmora_interface::DropPlace> place_;
  std::optional<velmora_interface::DropSlot> slot_;
  bool showsPinnedHeading_ = false;
  std::optional<Ending> ending_;
};

}  // namespace velmora::sidebar
