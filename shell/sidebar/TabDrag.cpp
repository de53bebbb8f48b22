/*
 * Keeps the state of one row drag without touching widgets: a pointer height leads to a band, the
 * band's row to a drop target, and the target's half to a place and a slot. The constructor and
 * retarget both set the place back to the start; update then moves it until an ending is recorded,
 * after which update changes nothing.
 */
#include "shell/sidebar/TabDrag.hpp"

#include <cmath>
#include <utility>

namespace velmora::sidebar {
namespace {

using velmora_interface::DragRow;
using velmora_interface::DropPlace;
using velmora_interface::DropSlot;
using velmora_interface::DropTarget;

bool isPinnedPlace(const std::optional<DropPlace>& place) {
  return place && std::holds_alternative<DropPlace::Pinned>(place->value);
}

}  // namespace

// Later members are built from start_ and targets_, not from the moved-from parameters, so those
// two must stay declared first.
TabDrag::TabDrag(std::optional<DropPlace> start, std::vector<DropTarget> targets)
    : start_(std::move(start)),
      targets_(std::move(targets)),
      place_(start_),
      slot_(initialSlot(start_, targets_)),
      showsPinnedHeading_(isPinnedPlace(start_)) {}

std::optional<DropSlot> TabDrag::initialSlot(const std::optional<DropPlace>& start,
                                             std::span<const DropTarget> targets) {
  if (!start) return std::nullopt;
  for (const DropTarget& target : targets) {
    if (target.upper && target.upper->place == *start) return target.upper->slot;
    if (target.lower && target.lower->place == *start) return target.lower->slot;
  }
  if (const auto* inFolder = std::get_if<DropPlace::InFolder>(&start->value)) {
    const DragRow folderRow{DragRow::Folder{inFolder->folder}};
    for (const DropTarget& target : targets) {
      if (target.row == folderRow) return target.lower ? std::optional(target.lower->slot) : std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<TabDrag::Hit> TabDrag::hitBand(std::span<const DragBand> column, double y) {
  if (column.empty()) return std::nullopt;
  for (std::size_t i = 0; i + 1 < column.size(); ++i) {
    // With a band from 0 to 30 and the next starting at 34 the boundary is 32: y 31 still hits the
    // first, y 32 the second.
    const double boundary = (column[i].frame.y + column[i].frame.height + column[i + 1].frame.y) / 2;
    if (y < boundary) return Hit{i, y < column[i].middle};
  }
  // NaN fails every comparison above and ends up here; a finite y far below the column still hits
  // the last band.
  if (std::isnan(y) || y == INFINITY) return std::nullopt;
  const std::size_t last = column.size() - 1;
  return Hit{last, y < column[last].middle};
}

bool TabDrag::update(std::span<const DragBand> column, double y) {
  if (ending_) return false;
  const auto hit = hitBand(column, y);
  if (!hit) return false;
  const DragBand& band = column[hit->band];
  // This and the two returns below keep the last place and slot, so a release here still drops at
  // the placeholder.
  if (!band.row) return false;
  const DropTarget* target = nullptr;
  for (const DropTarget& candidate : targets_) {
    if (candidate.row == *band.row) {
      target = &candidate;
      break;
    }
  }
  if (target == nullptr) return false;
  const auto& half = hit->upper ? target->upper : target->lower;
  if (!half) return false;
  const std::optional<DropSlot> before = slot_;
  const bool headingBefore = showsPinnedHeading_;
  place_ = half->place;
  slot_ = half->slot;
  if (isPinnedPlace(place_)) showsPinnedHeading_ = true;
  return !before || before->section != slot_->section || before->before != slot_->before ||
         before->indented != slot_->indented || headingBefore != showsPinnedHeading_;
}

void TabDrag::end(bool dropped) {
  if (dropped && place_ && (!start_ || *place_ != *start_)) {
    ending_ = Ending{place_};
  } else {
    ending_ = Ending{};
  }
}

void TabDrag::retarget(std::optional<DropPlace> start, std::vector<DropTarget> targets) {
  start_ = std::move(start);
  targets_ = std::move(targets);
  place_ = start_;
  slot_ = initialSlot(start_, targets_);
}

}  // namespace velmora::sidebar
