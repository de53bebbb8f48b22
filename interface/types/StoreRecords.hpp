/*
 * Describes nests, pinned tabs, site zoom and the results of storage work as plain values for the
 * wire codec. NestLogins and StorageError each hold exactly one of several cases in a variant, and
 * some cases carry data of their own. The other structs are flat, and an optional field keeps
 * absent apart from empty.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

struct NestRecord {
  std::string id{};
  std::string name{};
  std::string groupId{};
  bool groupIsShared{};
  // Unlike groupId, which is always a string though it may be empty, this can be absent; test the
  // optional and not the text.
  std::optional<std::string> keptGroupId{};
  bool keptAlone{};
  friend bool operator==(const NestRecord&, const NestRecord&) = default;
};
VELMORA_RECORD(NestRecord, id, name, groupId, groupIsShared, keptGroupId, keptAlone)

struct NestLogins {
  struct Shared {
    friend bool operator==(const Shared&, const Shared&) = default;
  };
  struct NewSeparate {
    friend bool operator==(const NewSeparate&, const NewSeparate&) = default;
  };
  struct Group {
    // Only this case carries data. A Group with the id "g1" takes ten bytes: the index 3 in four,
    // the length 2 in four, then the two characters.
    std::string id;
    friend bool operator==(const Group&, const Group&) = default;
  };
  // A NestLogins made with empty braces is Shared, as that case stands first.
  std::variant<Shared, NewSeparate, Group> value;
  friend bool operator==(const NestLogins&, const NestLogins&) = default;
};
VELMORA_EMPTY_RECORD(NestLogins::Shared)
VELMORA_EMPTY_RECORD(NestLogins::NewSeparate)
VELMORA_RECORD(NestLogins::Group, id)
VELMORA_CHOICE(NestLogins)

struct ImportNestRecord {
  std::string name{};
  std::uint32_t profile{};
  friend bool operator==(const ImportNestRecord&, const ImportNestRecord&) = default;
};
VELMORA_RECORD(ImportNestRecord, name, profile)

struct PinnedTabRecord {
  std::string key{};
  // Always a string, where SessionPinnedRecord has an optional, so code that fills this from a
  // session must decide what an absent address becomes.
  std::string url{};
  std::string title{};
  friend bool operator==(const PinnedTabRecord&, const PinnedTabRecord&) = default;
};
VELMORA_RECORD(PinnedTabRecord, key, url, title)

struct SiteZoomRecord {
  std::string site{};
  // Travels as the exact bits of the double, with no rounding; a NaN would make the record unequal
  // to itself.
  double level{};
  friend bool operator==(const SiteZoomRecord&, const SiteZoomRecord&) = default;
};
VELMORA_RECORD(SiteZoomRecord, site, level)

// A table of the store that lost rows when a damaged database was rebuilt, and how many of its
// rows the rebuilt database holds.
struct DamagedTableRecord {
  std::string table{};
  // If a table of ten rows lost three only because they named unreadable rows elsewhere, this is 7
  // and unreadable is false.
  std::uint64_t keptRows{};
  // Whether rows of the table itself could not be read; otherwise its rows went only because they
  // named rows that could not.
  bool unreadable{};
  friend bool operator==(const DamagedTableRecord&, const DamagedTableRecord&) = default;
};
VELMORA_RECORD(DamagedTableRecord, table, keptRows, unreadable)

struct StorageError {
  struct BadKey {
    friend bool operator==(const BadKey&, const BadKey&) = default;
  };
  struct NotOpenable {
    friend bool operator==(const NotOpenable&, const NotOpenable&) = default;
  };
  struct NewerVersion {
    // Only this case and Failed carry data; for the others the case itself is the whole message.
    std::uint32_t version;
    friend bool operator==(const NewerVersion&, const NewerVersion&) = default;
  };
  struct Failed {
    std::string code;
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct LastNest {
    friend bool operator==(const LastNest&, const LastNest&) = default;
  };
  struct NoSuchNest {
    friend bool operator==(const NoSuchNest&, const NoSuchNest&) = default;
  };
  struct NoSuchGroup {
    friend bool operator==(const NoSuchGroup&, const NoSuchGroup&) = default;
  };
  struct EmptyName {
    friend bool operator==(const EmptyName&, const EmptyName&) = default;
  };
  struct UnknownConnection {
    friend bool operator==(const UnknownConnection&, const UnknownConnection&) = default;
  };
  // There is no case for success: a StorageError made with empty braces is BadKey, so one should
  // be made only when something failed. A new case belongs at the end, as an earlier place would
  // shift the indexes of those after it.
  std::variant<BadKey, NotOpenable, NewerVersion, Failed, LastNest, NoSuchNest, NoSuchGroup, EmptyName,
               UnknownConnection>
      value;
  friend bool operator==(const StorageError&, const StorageError&) = default;
};
VELMORA_EMPTY_RECORD(StorageError::BadKey)
VELMORA_EMPTY_RECORD(StorageError::NotOpenable)
VELMORA_RECORD(StorageError::NewerVersion, version)
VELMORA_RECORD(StorageError::Failed, code)
VELMORA_EMPTY_RECORD(StorageError::LastNest)
VELMORA_EMPTY_RECORD(StorageError::NoSuchNest)
VELMORA_EMPTY_RECORD(StorageError::NoSuchGroup)
VELMORA_EMPTY_RECORD(StorageError::EmptyName)
VELMORA_EMPTY_RECORD(StorageError::UnknownConnection)
VELMORA_ERROR(StorageError)

}  // namespace velmora_interface
