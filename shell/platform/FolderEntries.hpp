#pragma once

#include <fcntl.h>

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

// Work on the entries of an open folder that never follows a symbolic link: a link found where a
// file or folder is expected is itself removed or refused, never the place it points to.
namespace velmora::platform {

// Flags for opening a folder that must not be a link.
inline constexpr int noFollowFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names inside an open folder, without "." and ".."; the descriptor stays open for the caller.
std::expected<std::vector<std::string>, int> entryNames(int folder);

// Removes the entry `name` of `parent` and, for a real folder, everything inside it first. A
// missing entry is no error; errors are errno values.
std::expected<void, int> removeEntry(int parent, const std::string& name);

// How a move that must not replace anything is made. File systems without the rename flag take
// a hard link and an unlink; those without hard links too take an empty file made exclusively at
// the target, which the rename then replaces (a link put there meanwhile is replaced, never
// followed).
enum class NoReplaceMove { renameFlag, hardLink, exclusivePlaceholder };

// Moves `from` in `fromFolder` to `to` in `toFolder` (one file system) without replacing an
// existing entry at `to`; a link at `from` moves as the link. Answers 0, EEXIST when `to` is taken,
// or another errno value. `first` is the first way tried; the later ways follow when a file system
// lacks the earlier one. A folder, which has neither of the later ways, moves without the rename
// flag only after its target name was found free.
int moveWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to,
                         NoReplaceMove first = NoReplaceMove::renameFlag);
// The same move between two paths: the last part of each is the entry moved or the name taken,
// never followed; the folders above them are reached as the paths say.
int moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                         NoReplaceMove first = NoReplaceMove::renameFlag);

}  // namespace velmora::platform
