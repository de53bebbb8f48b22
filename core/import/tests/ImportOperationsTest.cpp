/*
 * Runs the import operations from end to end on real files in temporary folders: Chrome profiles,
 * the Arc sidebar, a Safari export and the program's own sidebar file. Each operation reads
 * through a ReadFile function, read_limited by default, and failing() replaces it to answer with
 * chosen errors. The success tests check that reading, parsing and naming work together. The
 * failure tests fix how the same read error maps to a different error type or text in each
 * operation.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/import/file/SidebarJson.hpp"
#include "core/import/operations/ImportOperations.hpp"
#include "core/import/tests/TempFolder.hpp"
#include "core/import/tests/ZipBuilder.hpp"

namespace vi = velmora_interface;
namespace imp = velmora_core::import;
using imp::IoKind;
using imp::ReadError;

namespace {

// "Taken" is in use already, so an imported space of that name shows whether the naming reaches
// import_from.
const vi::ImportNaming naming{{"Taken"}, "Untitled", "Folder"};

// Reads real files, but answers the injected failures first: CI runs as root, which reads
// files that no permission would let a user read.
imp::ReadFile failing(std::map<std::string, ReadError> failures) {
  // Paths are matched by their ending, before any disk access, so a failure can be injected even
  // for a file that doesn't exist. The returned function owns its map and can outlive this call.
  // If several endings match, the first in the map's sorted order answers.
  return [failures = std::move(failures)](const std::string& path) -> std::expected<std::string, ReadError> {
    for (const auto& [suffix, error] : failures) {
      if (path.ends_with(suffix)) return std::unexpected(error);
    }
    return imp::read_limited(path);
  };
}

const ReadError denied{ReadError::Io{IoKind::permissionDenied}};
const ReadError tooLarge{ReadError::TooLarge{}};

// The argument is the whole children value, so an empty bar is passed as "[]".
std::string bookmarksFile(std::string_view children) {
  return R"({"version": 1, "roots": {"bookmark_bar": {"children": )" + std::string(children) + "}}}";
}

// "Guest Profile" isn't a usable folder key, so each import that succeeds with this list leaves
// out at least one profile.
const std::string twoProfiles =
    R"({"profile": {"info_cache": {"Default": {"name": "Home"}, "Profile 2": {"name": "Work"}, "Guest Profile": {}}}})";

// The title clashes with the taken name, and the about:blank tab is the one entry that gets
// skipped.
const std::string arcFile = R"({"version": 1, "sidebar": {"containers": [{"spaces": [
  {"title": "Taken", "containerIDs": ["pinned", "p"]}], "items": [
  {"id": "p", "childrenIds": ["t", "x"], "data": {}},
  {"id": "t", "title": "T", "data": {"tab": {"savedURL": "https://t"}}},
  {"id": "x", "data": {"tab": {"savedURL": "about:blank"}}}]}]}})";

}  // namespace

// A profile may have two bookmarks files, and the items of Bookmarks come before those of
// AccountBookmarks. "Work" has neither file and still becomes an empty nest. The separator in the
// second file adds to the skipped count of the whole import.
TEST(ImportChrome, ProfilesWithTheirBarsAndLeftOutCount) {
  velmora_test::TempFolder chrome;
  chrome.write("Local State", twoProfiles);
  chrome.write("Default/Bookmarks", bookmarksFile(R"([{"type": "url", "name": "a", "url": "https://a"}])"));
  chrome.write("Default/AccountBookmarks",
               bookmarksFile(R"([{"type": "url", "name": "b", "url": "https://b"}, {"type": "separator"}])"));
  const auto result = imp::import_chrome(chrome.path().string(), naming);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->sidebar.nests.size(), 2u);
  EXPECT_EQ(result->sidebar.nests[0].name, "Home");
  EXPECT_EQ(result->sidebar.nests[0].profile, 0u);
  EXPECT_EQ(result->sidebar.nests[0].entries, (std::vector<vi::ImportEntry>{{vi::ImportEntry::Tab{"a", "https://a"}},
                                                                            {vi::ImportEntry::Tab{"b", "https://b"}}}));
  EXPECT_EQ(result->sidebar.nests[1].name, "Work");
  EXPECT_EQ(result->sidebar.nests[1].profile, 1u);
  EXPECT_TRUE(result->sidebar.nests[1].entries.empty());
  EXPECT_EQ(result->sidebar.skipped, 1u);
  EXPECT_EQ(result->profilesLeftOut, 1u);  // the guest profile's key
}

// A profile that can't be read is dropped as long as another one can. The two left out are this
// one and the guest key.
TEST(ImportChrome, UnreadableProfileIsLeftOut) {
  velmora_test::TempFolder chrome;
  chrome.write("Local State", twoProfiles);
  chrome.write("Default/Bookmarks", bookmarksFile("[]"));
  const auto result = imp::import_chrome(chrome.path().string(), naming, failing({{"Profile 2/Bookmarks", denied}}));
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->sidebar.nests.size(), 1u);
  EXPECT_EQ(result->sidebar.nests[0].name, "Home");
  EXPECT_EQ(result->profilesLeftOut, 2u);
}

TEST(ImportChrome, Failures) {
  using E = vi::ChromeImportError;
  velmora_test::TempFolder empty;
  velmora_test::TempFolder chrome;
  chrome.write("Local State", twoProfiles);
  chrome.write("Default/Bookmarks", bookmarksFile("[]"));
  velmora_test::TempFolder noProfiles;
  noProfiles.write("Local State", R"({"profile": {"info_cache": {}}})");
  velmora_test::TempFolder version2;
  version2.write("Local State", twoProfiles);
  version2.write("Profile 2/Bookmarks", R"({"version": 2})");
  velmora_test::TempFolder notJson;
  notJson.write("Local State", "{");

  // A read error is tolerated for a single profile, but a file that is too large or of an unknown
  // version fails the whole import, even when Default reads well. The ending "/Bookmarks" matches
  // the file of both profiles but not AccountBookmarks, so no readable profile remains and the
  // read error is reported.
  const struct {
    std::string folder;
    imp::ReadFile read;
    E error;
  } cases[] = {
      {empty.path().string(), imp::read_limited, E{E::NoChromeData{}}},
      {noProfiles.path().string(), imp::read_limited, E{E::NoChromeData{}}},
      {chrome.path().string(), failing({{"Local State", denied}}), E{E::NotAllowed{}}},
      {chrome.path().string(), failing({{"Local State", ReadError{ReadError::Io{IoKind::inputOutput}}}}),
       E{E::NotReadable{"input/output error"}}},
      {chrome.path().string(), failing({{"Local State", tooLarge}}), E{E::UnknownForm{"over 64 MB"}}},
      {chrome.path().string(), failing({{"Profile 2/AccountBookmarks", tooLarge}}), E{E::UnknownForm{"over 64 MB"}}},
      {chrome.path().string(), failing({{"/Bookmarks", denied}}), E{E::NotReadable{"permission denied"}}},
      {version2.path().string(), imp::read_limited, E{E::UnknownForm{"version 2"}}},
      {notJson.path().string(), imp::read_limited, E{E::UnknownForm{"not JSON (line 1, column 1)"}}},
  };
  for (const auto& c : cases) {
    const auto result = imp::import_chrome(c.folder, naming, c.read);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST(ImportArc, SidebarAndFolderExport) {
  velmora_test::TempFolder arc;
  arc.write("StorableSidebar.json", arcFile);
  // The trailing slash checks that the folder path is accepted with or without one.
  const auto result = imp::import_arc_sidebar(arc.path().string() + "/", naming);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->nests.size(), 1u);
  EXPECT_EQ(result->nests[0].name, "Taken 2");
  EXPECT_EQ(result->skipped, 1u);

  const auto exported = imp::read_arc_folder(arc.path().string());
  ASSERT_TRUE(exported.has_value());
  EXPECT_EQ(exported->spaces, 1u);
  EXPECT_EQ(exported->pinnedTabs, 1u);
  EXPECT_EQ(exported->skipped, 1u);
  // The written file imports like the folder.
  const auto again = imp::sidebar_import(
      std::string_view(reinterpret_cast<const char*>(exported->file.data()), exported->file.size()), naming);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->nests, result->nests);
}

TEST(ImportArc, NamesLoseControlsLengthsAndOverrides) {
  // A space, a folder and tabs whose names hold escape sequences, line breaks, C1 controls and a
  // right-to-left override, a tab title of 100,000 characters and an address of 2 MB.
  const std::string longTitle(100000, 'x');
  const std::string longAddress = "https://example.org/" + std::string(2 * 1024 * 1024, 'a');
  const std::string file = R"({"version": 1, "sidebar": {"containers": [{"spaces": [
    {"title": "Work\u001b[31m\nplace \u202Eevil", "containerIDs": ["pinned", "p"]}], "items": [
    {"id": "p", "childrenIds": ["f", "t", "long", "far"], "data": {}},
    {"id": "f", "title": "\u0001Folder\u0085", "childrenIds": ["in"], "data": {"list": {}}},
    {"id": "in", "title": "line\nbreak\u0007", "data": {"tab": {"savedURL": "https://in"}}},
    {"id": "t", "title": "\u202Egnp.exe", "data": {"tab": {"savedURL": "https://t"}}},
    {"id": "long", "title": ")" +
                           longTitle + R"(", "data": {"tab": {"savedURL": "https://long"}}},
    {"id": "far", "title": "far", "data": {"tab": {"savedURL": ")" +
                           longAddress + R"("}}}]}]}})";
  velmora_test::TempFolder arc;
  arc.write("StorableSidebar.json", file);
  const auto result = imp::import_arc_sidebar(arc.path().string(), naming);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->nests.size(), 1u);
  const auto& nest = result->nests[0];
  // U+2068 and U+2069 isolate the override inside its own name.
  EXPECT_EQ(nest.name, "\u2068Work[31m place \u202Eevil\u2069");
  // Only the escape character itself is dropped, so "[31m" stays in the nest's name above, while a
  // line break becomes a blank. The long title is cut to 1024 characters. The cut title and the
  // cleaned ones count as imported, not as skipped.
  EXPECT_EQ(nest.entries, (std::vector<vi::ImportEntry>{
                              {vi::ImportEntry::Folder{"Folder", {{"line break", "https://in"}}}},
                              {vi::ImportEntry::Tab{"\u2068\u202Egnp.exe\u2069", "https://t"}},
                              {vi::ImportEntry::Tab{std::string(1024, 'x'), "https://long"}},
                          }));
  // The tab inside the folder is counted along with the two beside it.
  EXPECT_EQ(nest.tabs, 3u);
  // The address longer than any the history records is left out and counted.
  EXPECT_EQ(result->skipped, 1u);
}

TEST(ImportArc, Failures) {
  velmora_test::TempFolder empty;
  using S = vi::SidebarFileError;
  using A = vi::ArcSidebarError;
  EXPECT_EQ(imp::import_arc_sidebar(empty.path().string(), naming).error(), S{S::NoArcData{}});
  EXPECT_EQ(imp::read_arc_folder(empty.path().string()).error(), A{A::NoArcData{}});
  // The folder is still empty here. The injected errors answer before the disk is asked, otherwise
  // both calls would report NoArcData.
  const auto io = failing({{"StorableSidebar.json", denied}});
  EXPECT_EQ(imp::import_arc_sidebar(empty.path().string(), naming, io).error(), S{S::NotReadable{"permission denied"}});
  EXPECT_EQ(imp::read_arc_folder(empty.path().string(), io).error(), A{A::NotReadable{"permission denied"}});
  const auto big = failing({{"StorableSidebar.json", tooLarge}});
  // Both Arc operations report a file that is too large as an unknown form, each in its own error
  // type.
  EXPECT_EQ(imp::import_arc_sidebar(empty.path().string(), naming, big).error(), S{S::UnknownForm{"over 64 MB"}});
  EXPECT_EQ(imp::read_arc_folder(empty.path().string(), big).error(), A{A::UnknownForm{"over 64 MB"}});
  // From here on the file exists and is valid JSON of the right version, so the failure comes from
  // the parser and not from reading.
  empty.write("StorableSidebar.json", R"({"version": 1})");
  EXPECT_EQ(imp::import_arc_sidebar(empty.path().string(), naming).error(), S{S::UnknownForm{"no sidebar container"}});
  // A title that is not UTF-8 cannot be read as JSON in the first place, so the writer's failure
  // is reached only through records built in memory (see the sidebar file tests).
}

// The same page is imported once zipped and once as it is, with equal results. It gives the nest
// no name, so the fallback "Untitled" is used, and the file address is the one skipped tab.
TEST(ImportSafari, ArchivePageAndFailures) {
  using E = vi::SafariImportError;
  const std::string page =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><H3>Favorites</H3><DL>"
      "<DT><A HREF=\"https://a\">A</A><DT><A HREF=\"file:///x\">X</A></DL></DL>";
  velmora_test::TempFolder folder;
  const auto zip = folder.write("export.zip", velmora_test::buildZip({{"Bookmarks.html", page, 8}}));
  const auto html = folder.write("Bookmarks.html", page);
  for (const auto& path : {zip, html}) {
    const auto result = imp::import_safari_file(path, naming);
    ASSERT_TRUE(result.has_value()) << path;
    ASSERT_EQ(result->nests.size(), 1u);
    EXPECT_EQ(result->nests[0].name, "Untitled");
    EXPECT_EQ(result->nests[0].entries, (std::vector<vi::ImportEntry>{{vi::ImportEntry::Tab{"A", "https://a"}}}));
    EXPECT_EQ(result->skipped, 1u);
  }
  const struct {
    std::string path;
    imp::ReadFile read;
    E error;
  } cases[] = {
      {folder.path().string() + "/missing", imp::read_limited, E{E::NotReadable{"entity not found"}}},
      {folder.path().string(), imp::read_limited, E{E::NotReadable{"is a directory"}}},
      {html, failing({{".html", tooLarge}}), E{E::TooLarge{}}},
      {folder.write("empty.zip", velmora_test::buildZip({})), imp::read_limited, E{E::NoBookmarks{}}},
      {folder.write("bad.zip", "PK\x05\x06"), imp::read_limited, E{E::UnknownForm{"no end record"}}},
      {folder.write("two.zip", velmora_test::buildZip({{"a.html", page}, {"b.html", page}})), imp::read_limited,
       E{E::UnknownForm{"2 bookmarks files"}}},
      {folder.write("plain.txt", "PK\x03"), imp::read_limited, E{E::NotASafariExport{}}},
      {folder.write("nofav.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL></DL>"), imp::read_limited,
       E{E::UnknownForm{"no Favorites folder"}}},
  };
  for (const auto& c : cases) {
    const auto result = imp::import_safari_file(c.path, naming, c.read);
    ASSERT_FALSE(result.has_value()) << c.path;
    EXPECT_EQ(result.error(), c.error) << c.path;
  }
}

TEST(ImportSidebarFile, ReadsAndMapsFailures) {
  using E = vi::SidebarFileError;
  velmora_test::TempFolder folder;
  namespace file = velmora_import::file;
  // The file is made by the program's own writer, so the test also covers that its output can be
  // read back. The name "taken" clashes with "Taken" because case is ignored, and it keeps its own
  // spelling in "taken 2". The favourite's title loses its blanks.
  const auto written = file::to_json(file::SidebarFile::new_("arc", {file::Space{"taken", std::nullopt, 0, {}}},
                                                             {{0, {file::Item{file::Item::Tab{" F ", "https://f"}}}}}));
  const auto path = folder.write("sidebar.json", *written);
  const auto result = imp::import_sidebar_file(path, naming);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->nests[0].name, "taken 2");
  EXPECT_EQ(result->favorites, (std::vector<vi::ImportTab>{{"F", "https://f"}}));

  EXPECT_EQ(imp::import_sidebar_file(folder.path().string() + "/nothing", naming).error(),
            E{E::NotReadable{"entity not found"}});
  // A file that is too large is reported as not being a sidebar file, and so is the empty text
  // below.
  EXPECT_EQ(imp::import_sidebar_file(path, naming, failing({{".json", tooLarge}})).error(), E{E::NotASidebarFile{}});
  // The format name is right and only the version is too high, so the error carries that version
  // instead of calling the file foreign.
  EXPECT_EQ(imp::import_sidebar_file(folder.write("v3.json", R"({"format": "velmora-sidebar", "version": 3})"), naming)
                .error(),
            E{E::NewerVersion{3}});
  EXPECT_EQ(imp::sidebar_import("", naming).error(), E{E::NotASidebarFile{}});
}

// The folder functions give paths relative to the home folder, which the caller has to put in
// front. join_path adds a slash only where the first part doesn't end in one.
TEST(ImportFolders, LinuxLocationsRelativeToHome) {
  EXPECT_EQ(imp::chrome_folder_in_home(), ".config/google-chrome");
  EXPECT_EQ(imp::arc_folder_in_home(), ".config/Arc");
  EXPECT_EQ(imp::sidebar_file_extension(), "json");
  EXPECT_EQ(imp::join_path("/home/u/.config/Arc", "StorableSidebar.json"), "/home/u/.config/Arc/StorableSidebar.json");
  EXPECT_EQ(imp::join_path("/home/u/", "x"), "/home/u/x");
}
