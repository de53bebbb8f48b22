/*
 * Works out the list's height, scroll offset and keyboard row from plain values, with no widget or
 * stored state. The height caps at the visible rows while the scroll limit uses the full content,
 * so both rest on the same row sum.
 */
#include "shell/privacy/views/SavedPermissionListRules.hpp"

#include <algorithm>

namespace velmora::privacy {
namespace {

constexpr double kRowHeight = 40;
constexpr std::size_t kRowsShown = 6;

// Every row and the rules between them.
double rowsHeight(std::size_t rows) {
  // Zero rows need their own case: `rows - 1` is unsigned and would wrap to a huge number.
  return rows == 0 ? 0 : static_cast<double>(rows) * kRowHeight + static_cast<double>(rows - 1);
}

}  // namespace

int savedPermissionAnswerPosition(velmora_interface::PermissionAnswer answer) {
  // Any answer other than allow shows as position 1; position 2 stands for no saved answer, so it
  // is not returned.
  return answer == velmora_interface::PermissionAnswer::allow ? 0 : 1;
}

std::optional<SavedPermissionChoice> savedPermissionChoiceAt(int position) {
  switch (position) {
    case 0:
      return SavedPermissionChoice::allowed;
    case 1:
      return SavedPermissionChoice::notAllowed;
    case 2:
      return SavedPermissionChoice::askNextTime;
    default:
      return std::nullopt;
  }
}

double savedPermissionListHeight(std::size_t rows) {
  return rows == 0 ? kRowHeight : rowsHeight(std::min(rows, kRowsShown));
}

double savedPermissionScrollAfterRebuild(double offset, std::size_t rows, double height) {
  // With eight rows the content is 327 high and the list 245, so an offset of 100 becomes 82. When
  // the rows fit, the inner maximum keeps the limit at 0 instead of below it.
  return std::min(offset, std::max(0.0, rowsHeight(rows) - height));
}

std::optional<std::size_t> savedPermissionFocusAfterRebuild(const std::vector<SavedPermissionKey>& keys,
                                                            const std::optional<SavedPermissionKey>& focused,
                                                            std::optional<std::size_t> pending) {
  if (keys.empty()) return std::nullopt;
  if (focused) {
    if (const auto at = std::find(keys.begin(), keys.end(), *focused); at != keys.end()) {
      return static_cast<std::size_t>(at - keys.begin());
    }
  }
  // The early return for no keys keeps `size() - 1` from wrapping here. A request for position 3
  // among three rows gives 2.
  if (pending) return std::min(*pending, keys.size() - 1);
  return std::nullopt;
}

}  // namespace velmora::privacy
