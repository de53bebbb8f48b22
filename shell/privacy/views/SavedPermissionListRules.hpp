#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"

// The saved-permission list's arithmetic and choices, pure so that each rule is tested without a
// display.
namespace velmora::privacy {

// What a row shows: one site's answer for one kind. The list rebuilds its rows only when the ordered
// keys change; otherwise it updates the answers in place.
struct SavedPermissionKey {
  std::string site;
  velmora_interface::PermissionKind kind{};
  friend bool operator==(const SavedPermissionKey&, const SavedPermissionKey&) = default;
};

// A row's pop-up: its positions in order.
enum class SavedPermissionChoice { allowed, notAllowed, askNextTime };
// The position that shows an answer: 0 for allow, 1 for deny.
int savedPermissionAnswerPosition(velmora_interface::PermissionAnswer answer);
// The choice at a position of the pop-up; none for any other position.
std::optional<SavedPermissionChoice> savedPermissionChoiceAt(int position);

// The list's height: 40 for its line (or no row), else 40 per row with a 1-point rule between two,
// up to six rows (245); more scroll.
double savedPermissionListHeight(std::size_t rows);
// Where a rebuilt list scrolls: the offset it had, unless the rows now end above it.
double savedPermissionScrollAfterRebuild(double offset, std::size_t rows, double height);
// The row that takes the keyboard after a rebuild: the one whose pop-up had it, else the row at the
// position the pane asked for (the last row when past the end), else none.
std::optional<std::size_t> savedPermissionFocusAfterRebuild(const std::vector<SavedPermissionKey>& keys,
                                                            const std::optional<SavedPermissionKey>& focused,
                                                            std::optional<std::size_t> pending);

}  // namespace velmora::privacy
