/*
 * Holds the plain values that carry a window's saved and restored tabs through the wire codec. The
 * Save types have the same fields as the matching Record types but for page state: a Save holds a
 * StateWrite, a Record an optional block of bytes. The Restored types lay a window out again as
 * nested lists, with a folder's tabs inside that folder's entry. The structs compare field by
 * field, and the descriptions beside them tell the codec which fields to carry.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

struct SessionActivePinned {
  std::string nestId{};
  std::string copyKey{};
  friend bool operator==(const SessionActivePinned&, const SessionActivePinned&) = default;
};
// A field added to a struct must be added to its list here as well. Equality takes a new field in
// by itself, but the codec goes by the list alone, so an unlisted field would arrive at its
// default.
VELMORA_RECORD(SessionActivePinned, nestId, copyKey)

struct SessionFolderRecord {
  std::string key{};
  std::string nestId{};
  std::uint32_t position{};
  std::string name{};
  bool isOpen{};
  friend bool operator==(const SessionFolderRecord&, const SessionFolderRecord&) = default;
};
VELMORA_RECORD(SessionFolderRecord, key, nestId, position, name, isOpen)

struct SessionPinnedRecord {
  std::string key{};
  std::string pinnedKey{};
  std::optional<std::string> url{};
  std::string title{};
  // Absent and empty are two values: absent takes one byte on the wire, an empty block five, the
  // tag and a four-byte count.
  std::optional<Bytes> state{};
  bool heldByDialog{};
  friend bool operator==(const SessionPinnedRecord&, const SessionPinnedRecord&) = default;
};
VELMORA_RECORD(SessionPinnedRecord, key, pinnedKey, url, title, state, heldByDialog)

struct StateWrite {
  // There are three cases where an optional could tell only two. Keep and Clear carry no bytes, so
  // a reader tells them apart by the index alone: 1 for Keep, 2 for Set, 3 for Clear.
  struct Keep {
    friend bool operator==(const Keep&, const Keep&) = default;
  };
  struct Set {
    // A Set of the two bytes AA BB takes ten bytes: the index 2 in four, the count 2 in four, then
    // the block. An empty block is still a Set.
    Bytes state;
    friend bool operator==(const Set&, const Set&) = default;
  };
  struct Clear {
    friend bool operator==(const Clear&, const Clear&) = default;
  };
  // Keep stands first, so empty braces make a Keep. Reordering the cases changes both that default
  // and the indexes on the wire.
  std::variant<Keep, Set, Clear> value;
  friend bool operator==(const StateWrite&, const StateWrite&) = default;
};
VELMORA_EMPTY_RECORD(StateWrite::Keep)
VELMORA_RECORD(StateWrite::Set, state)
VELMORA_EMPTY_RECORD(StateWrite::Clear)
VELMORA_CHOICE(StateWrite)

struct SessionPinnedSave {
  std::string key{};
  std::string pinnedKey{};
  std::optional<std::string> url{};
  std::string title{};
  // The default is Keep, so a sender that means Set or Clear must assign it.
  StateWrite state{};
  bool heldByDialog{};
  friend bool operator==(const SessionPinnedSave&, const SessionPinnedSave&) = default;
};
VELMORA_RECORD(SessionPinnedSave, key, pinnedKey, url, title, state, heldByDialog)

struct SessionTabRecord {
  std::string key{};
  std::string nestId{};
  std::optional<std::string> folderKey{};
  std::uint32_t position{};
  std::optional<std::string> url{};
  std::string title{};
  bool showsHistory{};
  bool isActive{};
  std::optional<Bytes> state{};
  // The tab's page was showing a dialog when the session was written: the tab comes back resting
  // and loads only when the user turns to it.
  bool heldByDialog{};
  friend bool operator==(const SessionTabRecord&, const SessionTabRecord&) = default;
};
VELMORA_RECORD(SessionTabRecord, key, nestId, folderKey, position, url, title, showsHistory, isActive, state,
               heldByDialog)

struct SessionTabSave {
  std::string key{};
  std::string nestId{};
  std::optional<std::string> folderKey{};
  std::uint32_t position{};
  std::optional<std::string> url{};
  std::string title{};
  bool showsHistory{};
  bool isActive{};
  // A default SessionTabSave takes 25 bytes, since Keep costs a four-byte index, and a default
  // SessionTabRecord 22, since an absent optional costs one. Bytes of one must not be read as the
  // other.
  StateWrite state{};
  bool heldByDialog{};
  friend bool operator==(const SessionTabSave&, const SessionTabSave&) = default;
};
VELMORA_RECORD(SessionTabSave, key, nestId, folderKey, position, url, title, showsHistory, isActive, state,
               heldByDialog)

struct SessionWindowRecord {
  // Equality follows floating-point rules, so a window with a NaN here is not equal even to
  // itself.
  double x{};
  double y{};
  double width{};
  double height{};
  std::optional<std::string> nestId{};
  std::vector<SessionFolderRecord> folders{};
  std::vector<SessionTabRecord> tabs{};
  std::vector<SessionPinnedRecord> pinned{};
  std::vector<SessionActivePinned> activePinned{};
  // The window was maximized; its size is the one it had before.
  bool maximized{};
  friend bool operator==(const SessionWindowRecord&, const SessionWindowRecord&) = default;
};
VELMORA_RECORD(SessionWindowRecord, x, y, width, height, nestId, folders, tabs, pinned, activePinned, maximized)

struct SessionWindowSave {
  double x{};
  double y{};
  double width{};
  double height{};
  std::optional<std::string> nestId{};
  std::vector<SessionFolderRecord> folders{};
  std::vector<SessionTabSave> tabs{};
  std::vector<SessionPinnedSave> pinned{};
  std::vector<SessionActivePinned> activePinned{};
  bool maximized{};
  friend bool operator==(const SessionWindowSave&, const SessionWindowSave&) = default;
};
VELMORA_RECORD(SessionWindowSave, x, y, width, height, nestId, folders, tabs, pinned, activePinned, maximized)

struct RestoredCopy {
  std::string pinnedKey{};
  // May be absent, unlike pinnedKey, so a reader must handle a copy without one.
  std::optional<std::string> key{};
  std::optional<std::string> url{};
  std::string title{};
  std::optional<Bytes> state{};
  bool heldByDialog{};
  friend bool operator==(const RestoredCopy&, const RestoredCopy&) = default;
};
VELMORA_RECORD(RestoredCopy, pinnedKey, key, url, title, state, heldByDialog)

struct RestoredEntry {
  struct Tab {
    SessionTabRecord tab;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct Folder {
    SessionFolderRecord folder;
    // An empty folder is still an entry, with a count of zero. Each tab keeps its own folderKey,
    // which the type does not tie to the folder around it.
    std::vector<SessionTabRecord> tabs;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  std::variant<Tab, Folder> value;
  friend bool operator==(const RestoredEntry&, const RestoredEntry&) = default;
};
VELMORA_RECORD(RestoredEntry::Tab, tab)
VELMORA_RECORD(RestoredEntry::Folder, folder, tabs)
VELMORA_CHOICE(RestoredEntry)

struct RestoredList {
  std::string nestId{};
  std::vector<RestoredEntry> entries{};
  std::optional<std::string> activeKey{};
  friend bool operator==(const RestoredList&, const RestoredList&) = default;
};
VELMORA_RECORD(RestoredList, nestId, entries, activeKey)

struct RestoredWindow {
  double x{};
  double y{};
  double width{};
  double height{};
  // A plain string where SessionWindowRecord has an optional: whoever builds a RestoredWindow must
  // have settled on a nest.
  std::string nestId{};
  std::vector<RestoredCopy> pinned{};
  std::vector<RestoredList> lists{};
  bool maximized{};
  friend bool operator==(const RestoredWindow&, const RestoredWindow&) = default;
};
VELMORA_RECORD(RestoredWindow, x, y, width, height, nestId, pinned, lists, maximized)

struct ReopenPlace {
  struct Folder {
    std::uint64_t id;
    std::uint32_t index;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  struct Loose {
    std::uint32_t index;
    friend bool operator==(const Loose&, const Loose&) = default;
  };
  struct Pinned {
    std::uint32_t index;
    friend bool operator==(const Pinned&, const Pinned&) = default;
  };
  // Folder is index 1, Loose 2 and Pinned 3. DropPlace orders its similar cases differently, so an
  // index must not be carried from one to the other.
  std::variant<Folder, Loose, Pinned> value;
  friend bool operator==(const ReopenPlace&, const ReopenPlace&) = default;
};
VELMORA_RECORD(ReopenPlace::Folder, id, index)
VELMORA_RECORD(ReopenPlace::Loose, index)
VELMORA_RECORD(ReopenPlace::Pinned, index)
VELMORA_CHOICE(ReopenPlace)

}  // namespace velmora_interface
