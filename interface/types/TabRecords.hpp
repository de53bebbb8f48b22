/*
 * Describes tabs, the rows that show them and the places a dragged row can go, as plain values for
 * the wire codec. Tabs and folders are named by 64-bit numbers, while pinned copies pair such a
 * number with a string key. Types that can take several shapes wrap a variant in a member called
 * value, and equality compares the case before its contents, so a Tab and a Folder with the same
 * number differ. Drop values build on each other: a place and a slot make a half, and a row with
 * up to two halves makes a target.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

// The codec sends an enumerator's value plus one, so awake is 1, waking 2 and resting 3. The order
// is part of the wire form.
VELMORA_ENUM(TabRest, awake, waking, resting)

struct TabEntry {
  std::uint64_t id{};
  std::string title{};
  std::string url{};
  bool hasPage{};
  // Empty braces give awake even though hasPage starts false, so set both when filling an entry.
  TabRest rest{};
  std::uint64_t lastFront{};
  friend bool operator==(const TabEntry&, const TabEntry&) = default;
};
VELMORA_RECORD(TabEntry, id, title, url, hasPage, rest, lastFront)

struct ListEntry {
  struct Tab {
    std::uint64_t id;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct Folder {
    std::uint64_t id;
    bool open;
    // The folder holds its tabs' numbers itself. ShownRow is flat instead: a folder 7 with tabs 8
    // and 9 is one ListEntry, but takes three ShownRows to state in full, the tabs marked
    // indented.
    std::vector<std::uint64_t> tabs;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  std::variant<Tab, Folder> value;
  friend bool operator==(const ListEntry&, const ListEntry&) = default;
};
VELMORA_RECORD(ListEntry::Tab, id)
VELMORA_RECORD(ListEntry::Folder, id, open, tabs)
VELMORA_CHOICE(ListEntry)

struct ShownRow {
  struct Folder {
    std::uint64_t id;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  struct Tab {
    std::uint64_t id;
    bool indented;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  // Folder comes first here and Tab second, the reverse of ListEntry, so the same index means
  // different cases in the two types.
  std::variant<Folder, Tab> value;
  friend bool operator==(const ShownRow&, const ShownRow&) = default;
};
VELMORA_RECORD(ShownRow::Folder, id)
VELMORA_RECORD(ShownRow::Tab, id, indented)
VELMORA_CHOICE(ShownRow)

VELMORA_ENUM(TabStep, next, previous)

struct TabRestEntry {
  std::uint64_t id{};
  bool hasPage{};
  TabRest rest{};
  bool shown{};
  friend bool operator==(const TabRestEntry&, const TabRestEntry&) = default;
};
VELMORA_RECORD(TabRestEntry, id, hasPage, rest, shown)

struct RestOutcome {
  // Absent means no tab at all; zero is a number like the others. Absent takes one byte on the
  // wire, a tab nine.
  std::optional<std::uint64_t> active{};
  friend bool operator==(const RestOutcome&, const RestOutcome&) = default;
};
VELMORA_RECORD(RestOutcome, active)

struct OpenedTab {
  // Both numbers have the same type, so swapping them compiles; tab comes first, then opener.
  std::uint64_t tab{};
  std::uint64_t opener{};
  friend bool operator==(const OpenedTab&, const OpenedTab&) = default;
};
VELMORA_RECORD(OpenedTab, tab, opener)

struct TabPlace {
  struct After {
    std::uint64_t id;
    friend bool operator==(const After&, const After&) = default;
  };
  struct Top {
    friend bool operator==(const Top&, const Top&) = default;
  };
  // After stands first, so empty braces give After with id 0 and not Top. Name the case when
  // building a place.
  std::variant<After, Top> value;
  friend bool operator==(const TabPlace&, const TabPlace&) = default;
};
VELMORA_RECORD(TabPlace::After, id)
VELMORA_EMPTY_RECORD(TabPlace::Top)
VELMORA_CHOICE(TabPlace)

struct CopySync {
  struct Keep {
    std::uint64_t tab;
    friend bool operator==(const Keep&, const Keep&) = default;
  };
  struct Make {
    std::string key;
    friend bool operator==(const Make&, const Make&) = default;
  };
  // Keep names a tab by number and Make has only a string key, so a reader must look at the case
  // before it has a tab number to use.
  std::variant<Keep, Make> value;
  friend bool operator==(const CopySync&, const CopySync&) = default;
};
VELMORA_RECORD(CopySync::Keep, tab)
VELMORA_RECORD(CopySync::Make, key)
VELMORA_CHOICE(CopySync)

struct CopiesSynced {
  std::vector<CopySync> copies{};
  // Tab numbers alone, apart from the entries in copies; both lists may be empty.
  std::vector<std::uint64_t> gone{};
  friend bool operator==(const CopiesSynced&, const CopiesSynced&) = default;
};
VELMORA_RECORD(CopiesSynced, copies, gone)

struct PinnedCopy {
  std::string key{};
  std::uint64_t tab{};
  friend bool operator==(const PinnedCopy&, const PinnedCopy&) = default;
};
VELMORA_RECORD(PinnedCopy, key, tab)

struct DragRow {
  struct PinnedHeading {
    friend bool operator==(const PinnedHeading&, const PinnedHeading&) = default;
  };
  struct Pinned {
    std::uint64_t id;
    friend bool operator==(const Pinned&, const Pinned&) = default;
  };
  struct Header {
    friend bool operator==(const Header&, const Header&) = default;
  };
  struct Folder {
    std::uint64_t id;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  struct Tab {
    std::uint64_t id;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct End {
    friend bool operator==(const End&, const End&) = default;
  };
  // The cases without data, PinnedHeading, Header and End, are told apart by index alone: 1, 3 and
  // 6. Empty braces give PinnedHeading.
  std::variant<PinnedHeading, Pinned, Header, Folder, Tab, End> value;
  friend bool operator==(const DragRow&, const DragRow&) = default;
};
VELMORA_EMPTY_RECORD(DragRow::PinnedHeading)
VELMORA_RECORD(DragRow::Pinned, id)
VELMORA_EMPTY_RECORD(DragRow::Header)
VELMORA_RECORD(DragRow::Folder, id)
VELMORA_RECORD(DragRow::Tab, id)
VELMORA_EMPTY_RECORD(DragRow::End)
VELMORA_CHOICE(DragRow)

struct DragSource {
  struct Tab {
    bool pinnable;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct Folder {
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  std::variant<Tab, Folder> value;
  friend bool operator==(const DragSource&, const DragSource&) = default;
};
VELMORA_RECORD(DragSource::Tab, pinnable)
VELMORA_EMPTY_RECORD(DragSource::Folder)
VELMORA_CHOICE(DragSource)

struct DropPlace {
  struct Pinned {
    std::uint32_t index;
    friend bool operator==(const Pinned&, const Pinned&) = default;
  };
  struct Loose {
    std::uint32_t index;
    friend bool operator==(const Loose&, const Loose&) = default;
  };
  struct InFolder {
    std::uint64_t folder;
    std::uint32_t index;
    friend bool operator==(const InFolder&, const InFolder&) = default;
  };
  // The index means a position within the chosen case, so Loose 2 and InFolder 2 are different
  // places, and InFolder needs its folder number as well.
  std::variant<Pinned, Loose, InFolder> value;
  friend bool operator==(const DropPlace&, const DropPlace&) = default;
};
VELMORA_RECORD(DropPlace::Pinned, index)
VELMORA_RECORD(DropPlace::Loose, index)
VELMORA_RECORD(DropPlace::InFolder, folder, index)
VELMORA_CHOICE(DropPlace)

VELMORA_ENUM(DropSection, pinned, nest)

struct DropSlot {
  DropSection section{};
  std::uint32_t before{};
  // Kept beside the position because section and before alone do not say whether the slot is
  // indented.
  bool indented{};
  friend bool operator==(const DropSlot&, const DropSlot&) = default;
};
VELMORA_RECORD(DropSlot, section, before, indented)

struct DropHalf {
  // Place and slot are separate values that nothing here keeps in step, so whoever changes one
  // must set the other to match.
  DropPlace place{};
  DropSlot slot{};
  friend bool operator==(const DropHalf&, const DropHalf&) = default;
};
VELMORA_RECORD(DropHalf, place, slot)

struct DropTarget {
  DragRow row{};
  // Each half can be absent by itself, so a target may have both, one or neither; test each before
  // reading it.
  std::optional<DropHalf> upper{};
  std::optional<DropHalf> lower{};
  friend bool operator==(const DropTarget&, const DropTarget&) = default;
};
VELMORA_RECORD(DropTarget, row, upper, lower)

struct NestTabUse {
  // Absent is distinct from a count of zero, so a sum or a display must not treat the two alike.
  std::optional<std::uint64_t> bytes{};
  TabRest rest{};
  friend bool operator==(const NestTabUse&, const NestTabUse&) = default;
};
VELMORA_RECORD(NestTabUse, bytes, rest)

}  // namespace velmora_interface
