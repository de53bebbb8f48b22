/*
 * Holds what a sidebar import yields and the ways it can fail. ImportNest gathers entries that are
 * single tabs or folders of tabs, SidebarImport gathers nests and favorites, and ChromeImport adds
 * one number to a SidebarImport. The error types are variants declared with VELMORA_ERROR rather
 * than VELMORA_CHOICE, but SidebarFileError is still written as a case index followed by that
 * case's fields. Their order is therefore part of the wire form.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

struct ArcSidebarExport {
  std::uint32_t spaces{};
  std::uint32_t pinnedTabs{};
  std::uint32_t folders{};
  std::uint32_t favorites{};
  std::uint32_t skipped{};
  // Bytes are written as a four-byte count and then the raw data, so the content may hold zeros.
  Bytes file{};
  friend bool operator==(const ArcSidebarExport&, const ArcSidebarExport&) = default;
};
VELMORA_RECORD(ArcSidebarExport, spaces, pinnedTabs, folders, favorites, skipped, file)

struct ImportTab {
  std::string title{};
  std::string url{};
  friend bool operator==(const ImportTab&, const ImportTab&) = default;
};
VELMORA_RECORD(ImportTab, title, url)

struct ImportEntry {
  struct Tab {
    std::string title;
    std::string url;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct Folder {
    std::string name;
    std::vector<ImportTab> tabs;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  // A Tab here has the same fields as ImportTab but follows a case index, 1 for a tab and 2 for a
  // folder. A Folder holds ImportTab and not ImportEntry, so folders cannot contain folders.
  std::variant<Tab, Folder> value;
  friend bool operator==(const ImportEntry&, const ImportEntry&) = default;
};
VELMORA_RECORD(ImportEntry::Tab, title, url)
VELMORA_RECORD(ImportEntry::Folder, name, tabs)
VELMORA_CHOICE(ImportEntry)

struct ImportNest {
  std::string name{};
  std::uint32_t profile{};
  std::vector<ImportEntry> entries{};
  // The two totals travel as fields of their own and take part in equality. Nothing here derives
  // them from entries, so code that changes the entries must update them too.
  std::uint32_t folders{};
  std::uint32_t tabs{};
  friend bool operator==(const ImportNest&, const ImportNest&) = default;
};
VELMORA_RECORD(ImportNest, name, profile, entries, folders, tabs)

struct SidebarImport {
  std::vector<ImportNest> nests{};
  std::vector<ImportTab> favorites{};
  std::uint32_t skipped{};
  friend bool operator==(const SidebarImport&, const SidebarImport&) = default;
};
VELMORA_RECORD(SidebarImport, nests, favorites, skipped)

struct ChromeImport {
  // A nested record adds no header, so a default ChromeImport is sixteen zero bytes: two empty
  // list counts, then skipped and profilesLeftOut.
  SidebarImport sidebar{};
  std::uint32_t profilesLeftOut{};
  friend bool operator==(const ChromeImport&, const ChromeImport&) = default;
};
VELMORA_RECORD(ChromeImport, sidebar, profilesLeftOut)

struct ImportNaming {
  // A list of strings has one count for the list and another for each string: a single "ab" is
  // count 1, count 2, then 61 62.
  std::vector<std::string> taken{};
  std::string untitledNest{};
  std::string untitledFolder{};
  friend bool operator==(const ImportNaming&, const ImportNaming&) = default;
};
VELMORA_RECORD(ImportNaming, taken, untitledNest, untitledFolder)

struct ChromeImportError {
  struct NoChromeData {
    friend bool operator==(const NoChromeData&, const NoChromeData&) = default;
  };
  struct NotAllowed {
    friend bool operator==(const NotAllowed&, const NotAllowed&) = default;
  };
  struct NotReadable {
    std::string reason;
    friend bool operator==(const NotReadable&, const NotReadable&) = default;
  };
  struct UnknownForm {
    std::string detail;
    friend bool operator==(const UnknownForm&, const UnknownForm&) = default;
  };
  // Indexes run from NoChromeData as 1 to UnknownForm as 4. Cases with the same name in the other
  // error types are separate types and may have other indexes: NotReadable is 3 here, 1 in
  // SafariImportError and 2 in ArcSidebarError.
  std::variant<NoChromeData, NotAllowed, NotReadable, UnknownForm> value;
  friend bool operator==(const ChromeImportError&, const ChromeImportError&) = default;
};
VELMORA_EMPTY_RECORD(ChromeImportError::NoChromeData)
VELMORA_EMPTY_RECORD(ChromeImportError::NotAllowed)
VELMORA_RECORD(ChromeImportError::NotReadable, reason)
VELMORA_RECORD(ChromeImportError::UnknownForm, detail)
VELMORA_ERROR(ChromeImportError)

struct SafariImportError {
  struct NotReadable {
    std::string reason;
    friend bool operator==(const NotReadable&, const NotReadable&) = default;
  };
  struct TooLarge {
    friend bool operator==(const TooLarge&, const TooLarge&) = default;
  };
  struct NotASafariExport {
    friend bool operator==(const NotASafariExport&, const NotASafariExport&) = default;
  };
  struct NoBookmarks {
    friend bool operator==(const NoBookmarks&, const NoBookmarks&) = default;
  };
  struct UnknownForm {
    std::string detail;
    friend bool operator==(const UnknownForm&, const UnknownForm&) = default;
  };
  // The two cases with text stand first and last, as 1 and 5; the three between them carry no
  // fields.
  std::variant<NotReadable, TooLarge, NotASafariExport, NoBookmarks, UnknownForm> value;
  friend bool operator==(const SafariImportError&, const SafariImportError&) = default;
};
VELMORA_RECORD(SafariImportError::NotReadable, reason)
VELMORA_EMPTY_RECORD(SafariImportError::TooLarge)
VELMORA_EMPTY_RECORD(SafariImportError::NotASafariExport)
VELMORA_EMPTY_RECORD(SafariImportError::NoBookmarks)
VELMORA_RECORD(SafariImportError::UnknownForm, detail)
VELMORA_ERROR(SafariImportError)

struct ArcSidebarError {
  struct NoArcData {
    friend bool operator==(const NoArcData&, const NoArcData&) = default;
  };
  struct NotReadable {
    std::string reason;
    friend bool operator==(const NotReadable&, const NotReadable&) = default;
  };
  struct UnknownForm {
    std::string detail;
    friend bool operator==(const UnknownForm&, const UnknownForm&) = default;
  };
  // SidebarFileError begins with these same three cases in the same order, so indexes 1 to 3 mean
  // the same in both types. A case added here would end that match unless it were added there too.
  std::variant<NoArcData, NotReadable, UnknownForm> value;
  friend bool operator==(const ArcSidebarError&, const ArcSidebarError&) = default;
};
VELMORA_EMPTY_RECORD(ArcSidebarError::NoArcData)
VELMORA_RECORD(ArcSidebarError::NotReadable, reason)
VELMORA_RECORD(ArcSidebarError::UnknownForm, detail)
VELMORA_ERROR(ArcSidebarError)

struct SidebarFileError {
  struct NoArcData {
    friend bool operator==(const NoArcData&, const NoArcData&) = default;
  };
  struct NotReadable {
    std::string reason;
    friend bool operator==(const NotReadable&, const NotReadable&) = default;
  };
  struct UnknownForm {
    std::string detail;
    friend bool operator==(const UnknownForm&, const UnknownForm&) = default;
  };
  struct NotASidebarFile {
    friend bool operator==(const NotASidebarFile&, const NotASidebarFile&) = default;
  };
  struct NewerVersion {
    // Eight bytes wide, so version 4 is written as index 5 followed by 00 00 00 00 00 00 00 04.
    // Narrowing the type would change the encoded length.
    std::uint64_t version;
    friend bool operator==(const NewerVersion&, const NewerVersion&) = default;
  };
  // The two cases that ArcSidebarError lacks come last, which leaves the shared ones with their
  // numbers.
  std::variant<NoArcData, NotReadable, UnknownForm, NotASidebarFile, NewerVersion> value;
  friend bool operator==(const SidebarFileError&, const SidebarFileError&) = default;
};
VELMORA_EMPTY_RECORD(SidebarFileError::NoArcData)
VELMORA_RECORD(SidebarFileError::NotReadable, reason)
VELMORA_RECORD(SidebarFileError::UnknownForm, detail)
VELMORA_EMPTY_RECORD(SidebarFileError::NotASidebarFile)
VELMORA_RECORD(SidebarFileError::NewerVersion, version)
VELMORA_ERROR(SidebarFileError)

}  // namespace velmora_interface
