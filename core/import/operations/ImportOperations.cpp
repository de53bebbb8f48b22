/*
 * Reads browser data or a chosen file through the caller's ReadFile and turns it into an import,
 * or into the operation's own error type. Each import follows the same path: read the bytes, parse
 * them into a sidebar record, hand that to import_from, then add what the parser skipped, because
 * import_from counts only the tabs it drops itself. read_arc_folder takes another way out and
 * writes the parsed record back as JSON with the parser's counts. Chrome needs several reads, so
 * there a failure may cost one profile instead of the whole import.
 */
#include "core/import/operations/ImportOperations.hpp"

#include "core/import/Counts.hpp"
#include "core/import/arc/ArcReader.hpp"
#include "core/import/archive/BookmarksArchive.hpp"
#include "core/import/chrome/ChromeReader.hpp"
#include "core/import/file/SidebarJson.hpp"
#include "core/import/operations/ImportFrom.hpp"
#include "core/import/safari/SafariFavorites.hpp"

namespace velmora_core::import {

namespace {

constexpr const char* overLimitWords = "over 64 MB";
constexpr std::string_view arcSidebarName = "StorableSidebar.json";

std::string reason(IoKind kind) { return std::string(description(kind)); }

// How a file the user chose reports a read failure: a missing file and every I/O failure as
// NotReadable with the kind's description, a file over the limit as the operation's own case.
template <class Error>
Error chosen_file_error(const ReadError& error, Error tooLarge) {
  // `tooLarge` is passed in because the callers name that case differently: TooLarge for a Safari
  // file, NotASidebarFile for a sidebar file.
  if (std::holds_alternative<ReadError::Missing>(error.value))
    return Error{typename Error::NotReadable{reason(IoKind::notFound)}};
  if (const auto* io = std::get_if<ReadError::Io>(&error.value))
    return Error{typename Error::NotReadable{reason(io->kind)}};
  return tooLarge;
}

}  // namespace

std::string chrome_folder_in_home() { return ".config/google-chrome"; }
std::string arc_folder_in_home() { return ".config/Arc"; }
std::string sidebar_file_extension() { return "json"; }

// Shared by both Arc operations. A missing file means there is no Arc data here, where
// chosen_file_error reports it as unreadable, since the user didn't pick this file.
vi::ArcSidebarError arc_sidebar_error(const ReadError& error) {
  if (std::holds_alternative<ReadError::Missing>(error.value)) return {vi::ArcSidebarError::NoArcData{}};
  if (const auto* io = std::get_if<ReadError::Io>(&error.value))
    return {vi::ArcSidebarError::NotReadable{reason(io->kind)}};
  return {vi::ArcSidebarError::UnknownForm{overLimitWords}};
}

std::expected<vi::ChromeImport, vi::ChromeImportError> import_chrome(std::string_view folder,
                                                                     const vi::ImportNaming& naming,
                                                                     const ReadFile& read) {
  using Error = vi::ChromeImportError;
  // Read first because it lists the profiles whose folders are visited below; without it nothing
  // can be imported, so every failure here ends the import.
  const auto localState = read(join_path(folder, "Local State"));
  if (!localState) {
    const auto& error = localState.error().value;
    if (std::holds_alternative<ReadError::Missing>(error)) return std::unexpected(Error{Error::NoChromeData{}});
    if (const auto* io = std::get_if<ReadError::Io>(&error)) {
      if (io->kind == IoKind::permissionDenied) return std::unexpected(Error{Error::NotAllowed{}});
      return std::unexpected(Error{Error::NotReadable{reason(io->kind)}});
    }
    return std::unexpected(Error{Error::UnknownForm{overLimitWords}});
  }
  auto profiles = velmora_import::chrome::profiles(*localState);
  if (!profiles) return std::unexpected(Error{Error::UnknownForm{std::move(profiles.error())}});
  if (profiles->list.empty()) return std::unexpected(Error{Error::NoChromeData{}});

  // Starts with the profiles the parser ignored and grows by one for each profile lost to an I/O
  // failure below.
  std::uint32_t leftOut = profiles->ignored;
  // The first I/O failure of a bookmark file, reported only if no profile could be read.
  std::optional<IoKind> remembered;
  std::uint32_t barSkipped = 0;
  std::vector<velmora_import::chrome::ReadProfile> found;
  // The bookmark files are read one after another into the same memory.
  velmora_import::json::Buffers buffers;
  for (auto& profile : profiles->list) {
    velmora_import::chrome::ChromeBar bar;
    bool left = false;
    for (const char* fileName : {"Bookmarks", "AccountBookmarks"}) {
      const auto bytes = read(join_path(join_path(folder, profile.folder.name()), fileName));
      if (bytes) {
        auto fileBar = velmora_import::chrome::bookmark_bar(*bytes, {.buffers = &buffers});
        // A file that can be read but not understood ends the whole import, unlike an I/O failure,
        // which only leaves its profile out.
        if (!fileBar) return std::unexpected(Error{Error::UnknownForm{std::move(fileBar.error())}});
        bar = std::move(bar).then(std::move(*fileBar));
        continue;
      }
      const auto& error = bytes.error().value;
      // Either file may be absent. A profile with neither still counts as found, with an empty
      // bar.
      if (std::holds_alternative<ReadError::Missing>(error)) continue;
      if (const auto* io = std::get_if<ReadError::Io>(&error)) {
        velmora_import::addSaturating(leftOut, 1);
        if (!remembered) remembered = io->kind;
        // The break leaves only the loop over the two files, so the flag carries the decision to
        // the outer loop. If "Bookmarks" was read and "AccountBookmarks" then fails, the bar
        // gathered so far is dropped too and the profile is left out once.
        left = true;
        break;
      }
      return std::unexpected(Error{Error::UnknownForm{overLimitWords}});
    }
    if (left) continue;
    // Taken before the bar is moved away on the next line. A profile left out adds nothing to the
    // skipped count.
    velmora_import::addSaturating(barSkipped, bar.skipped);
    found.push_back({std::move(profile), std::move(bar)});
  }
  // The list wasn't empty, and each profile is either found or has set `remembered` on its way
  // out, so an empty result has a kind to report.
  if (found.empty()) return std::unexpected(Error{Error::NotReadable{reason(remembered.value_or(IoKind::other))}});

  vi::ChromeImport out;
  out.sidebar = import_from(velmora_import::chrome::sidebar(std::move(found)), naming);
  // With 3 entries skipped while reading the bars and 2 tabs dropped by import_from, the import
  // reports 5.
  velmora_import::addSaturating(out.sidebar.skipped, barSkipped);
  out.profilesLeftOut = leftOut;
  return out;
}

std::expected<vi::SidebarImport, vi::SidebarFileError> import_arc_sidebar(std::string_view folder,
                                                                          const vi::ImportNaming& naming,
                                                                          const ReadFile& read) {
  using Error = vi::SidebarFileError;
  const auto bytes = read(join_path(folder, arcSidebarName));
  if (!bytes) {
    // Goes through the mapping that read_arc_folder uses and carries each case over to this
    // operation's error type, so both tell the same failures apart in the same way.
    const auto error = arc_sidebar_error(bytes.error());
    if (const auto* io = std::get_if<vi::ArcSidebarError::NotReadable>(&error.value)) {
      return std::unexpected(Error{Error::NotReadable{io->reason}});
    }
    if (const auto* form = std::get_if<vi::ArcSidebarError::UnknownForm>(&error.value)) {
      return std::unexpected(Error{Error::UnknownForm{form->detail}});
    }
    return std::unexpected(Error{Error::NoArcData{}});
  }
  auto parsed = velmora_import::arc::parse(*bytes);
  if (!parsed) return std::unexpected(Error{Error::UnknownForm{std::move(parsed.error())}});
  auto out = import_from(std::move(parsed->file), naming);
  // Only `file` was moved out of the parsed result, so its counts can still be read.
  velmora_import::addSaturating(out.skipped, parsed->counts.skipped);
  return out;
}

std::expected<vi::ArcSidebarExport, vi::ArcSidebarError> read_arc_folder(std::string_view folder,
                                                                         const ReadFile& read) {
  using Error = vi::ArcSidebarError;
  const auto bytes = read(join_path(folder, arcSidebarName));
  if (!bytes) return std::unexpected(arc_sidebar_error(bytes.error()));
  auto parsed = velmora_import::arc::parse(*bytes);
  if (!parsed) return std::unexpected(Error{Error::UnknownForm{std::move(parsed.error())}});
  const auto written = velmora_import::file::to_json(parsed->file);
  if (!written) return std::unexpected(Error{Error::UnknownForm{"the sidebar file couldn't be written"}});
  const auto& counts = parsed->counts;
  // The counts are the parser's own: web_tab hasn't run on this path, so a later import of the
  // written file may still skip tabs counted here.
  return vi::ArcSidebarExport{counts.spaces,    counts.pinnedTabs, counts.folders,
                              counts.favorites, counts.skipped,    vi::Bytes(written->begin(), written->end())};
}

std::expected<vi::SidebarImport, vi::SafariImportError> import_safari_file(std::string_view path,
                                                                           const vi::ImportNaming& naming,
                                                                           const ReadFile& read) {
  using Error = vi::SafariImportError;
  const auto bytes = read(std::string(path));
  if (!bytes) return std::unexpected(chosen_file_error(bytes.error(), Error{Error::TooLarge{}}));
  std::string_view page = *bytes;
  // Declared outside the branch because `page` is only a view: the text it points to has to last
  // until the favourites are parsed.
  std::string extracted;
  // The signatures a ZIP archive can begin with: a first entry's header, or the end record alone
  // when the archive is empty. Other input is parsed as the page itself.
  if (page.starts_with("PK\x03\x04") || page.starts_with("PK\x05\x06")) {
    auto entry = velmora_import::archive::bookmarks_entry(page);
    if (!entry) return std::unexpected(Error{Error::UnknownForm{std::move(entry.error())}});
    if (std::holds_alternative<velmora_import::archive::NoBookmarksEntry>(*entry)) {
      return std::unexpected(Error{Error::NoBookmarks{}});
    }
    extracted = std::move(std::get<std::string>(*entry));
    // Set after the move, since moving a short string can change where its characters lie.
    page = extracted;
  }
  auto favorites = velmora_import::safari::favorites(page);
  if (!favorites) return std::unexpected(Error{Error::UnknownForm{std::move(favorites.error())}});
  if (std::holds_alternative<velmora_import::safari::NotASafariExport>(*favorites)) {
    return std::unexpected(Error{Error::NotASafariExport{}});
  }
  auto& found = std::get<velmora_import::safari::Favorites>(*favorites);
  auto out = import_from(velmora_import::safari::sidebar(std::move(found.items)), naming);
  velmora_import::addSaturating(out.skipped, found.skipped);
  return out;
}

std::expected<vi::SidebarImport, vi::SidebarFileError> import_sidebar_file(std::string_view path,
                                                                           const vi::ImportNaming& naming,
                                                                           const ReadFile& read) {
  using Error = vi::SidebarFileError;
  const auto bytes = read(std::string(path));
  if (!bytes) return std::unexpected(chosen_file_error(bytes.error(), Error{Error::NotASidebarFile{}}));
  return sidebar_import(*bytes, naming);
}

std::expected<vi::SidebarImport, vi::SidebarFileError> sidebar_import(std::string_view file,
                                                                      const vi::ImportNaming& naming) {
  using Error = vi::SidebarFileError;
  auto record = velmora_import::file::from_json(file);
  if (!record) {
    // A newer version keeps its own case and number; every other parse failure becomes
    // NotASidebarFile without its detail.
    if (const auto* newer = std::get_if<velmora_import::file::FileError::NewerVersion>(&record.error().value)) {
      return std::unexpected(Error{Error::NewerVersion{newer->version}});
    }
    return std::unexpected(Error{Error::NotASidebarFile{}});
  }
  return import_from(std::move(*record), naming);
}

}  // namespace velmora_core::import
