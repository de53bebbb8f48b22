/*
 * Runs the import entry points for Chrome, Arc, Safari and sidebar files against small folders
 * made on disk. A test writes the input with Folder, passes its path or bytes with the shared
 * naming, and decodes either the result or the declared error. Status 0 goes with a result, 1 with
 * a declared import error and 2 with an argument that could not be decoded. Successful and failing
 * calls get separate status records, so an error left by one cannot be mistaken for the outcome of
 * another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

// The import operations called the way the shell calls them: a path in its own buffer, the
// naming encoded, the result decoded, and a declared error in the error buffer with status 1.
namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;
using velmora_test::encodedArgument;
using velmora_test::takeResult;
using velmora_test::takeSuccess;
using velmora_test::takeText;

namespace {

// The list holds a name that is already taken. The Chrome test depends on it: its profile is also
// called "work" and has to be given another name.
const vi::ImportNaming naming{{"Work"}, "Untitled", "Untitled folder"};

// A temporary directory that lives as long as the object. Keep the object in scope until the calls
// that read its path have returned, because the destructor deletes the whole tree.
class Folder {
 public:
  Folder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and path_ can
    // be set from the pattern only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-entries-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string write(const std::string& name, std::string_view bytes) const {
    // A name may contain a subfolder, as "Default/Bookmarks" does, and opening an output stream
    // does not create missing directories.
    std::filesystem::create_directories((path_ / name).parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to an importer.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return (path_ / name).string();
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// The declared error of a call that failed with status 1.
template <class E>
E takeError(CoreBuffer result, const CoreCallStatus& status) {
  // EXPECT is used because the ASSERT macros return without a value and do not compile in a
  // function that returns E. A wrong status is therefore reported, and decoding still goes on.
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(result.len, 0);
  return takeResult<E>(status.errorBuf);
}

}  // namespace

TEST(ImportEntries, FolderTextsAreLinuxLocationsWithoutPrefix) {
  CoreCallStatus status{0, {0, 0, nullptr}};
  EXPECT_EQ(takeText(vi::velmora_core_call_arc_folder_in_home(&status)), ".config/Arc");
  EXPECT_EQ(takeText(vi::velmora_core_call_chrome_folder_in_home(&status)), ".config/google-chrome");
  EXPECT_EQ(takeText(vi::velmora_core_call_sidebar_file_extension(&status)), "json");
  EXPECT_EQ(status.code, 0);
}

TEST(ImportEntries, ChromeImportSucceedsOrRaisesItsError) {
  Folder chrome;
  // The key "Default" in info_cache matches the directory that holds the Bookmarks file written
  // next.
  chrome.write("Local State", R"({"profile": {"info_cache": {"Default": {"name": " work "}}}})");
  chrome.write(
      "Default/Bookmarks",
      R"({"version": 1, "roots": {"bookmark_bar": {"children": [{"type": "url", "name": "A", "url": "https://a"}]}}})");
  CoreCallStatus status{0, {0, 0, nullptr}};
  const auto result = takeSuccess<vi::ChromeImport>(
      vi::velmora_core_call_import_chrome(makeBuffer(chrome.path()), encodedArgument(naming), &status), status);
  ASSERT_EQ(result.sidebar.nests.size(), 1u);
  // " work " is trimmed, then collides with the taken "Work" although the case differs, so a 2 is
  // added. The profile's own lower case is kept.
  EXPECT_EQ(result.sidebar.nests[0].name, "work 2");
  EXPECT_EQ(result.sidebar.nests[0].tabs, 1u);

  // A folder without the Chrome files gives the declared NoChromeData error, not an empty import.
  Folder empty;
  CoreCallStatus failed{0, {0, 0, nullptr}};
  const auto error = takeError<vi::ChromeImportError>(
      vi::velmora_core_call_import_chrome(makeBuffer(empty.path()), encodedArgument(naming), &failed), failed);
  EXPECT_EQ(error, vi::ChromeImportError{vi::ChromeImportError::NoChromeData{}});
}

TEST(ImportEntries, NamingWithAByteTooManyIsAnArgumentFailureNotAnImportError) {
  auto bytes = vi::encode(naming);
  // One byte left over after a complete value is enough to refuse the argument. The status becomes
  // 2, the result stays empty, and the error text names the argument at fault.
  bytes.push_back(0);
  CoreCallStatus status{0, {0, 0, nullptr}};
  const CoreBuffer result = vi::velmora_core_call_import_chrome(makeBuffer("/nowhere"), makeBuffer(bytes), &status);
  EXPECT_EQ(status.code, 2);
  EXPECT_EQ(result.len, 0);
  EXPECT_NE(takeText(status.errorBuf).find("naming"), std::string::npos);
}

TEST(ImportEntries, SidebarBytesAndFileErrors) {
  const std::string file = R"({"format": "velmora-sidebar", "version": 1, "source": "arc", "spaces": [{"name": "S"}]})";
  CoreCallStatus status{0, {0, 0, nullptr}};
  // The file content is passed as an encoded byte list, whereas the path-taking entries receive
  // plain text in their buffer.
  const auto imported = takeSuccess<vi::SidebarImport>(
      vi::velmora_core_call_sidebar_import(encodedArgument(vi::Bytes(file.begin(), file.end())),
                                           encodedArgument(naming), &status),
      status);
  ASSERT_EQ(imported.nests.size(), 1u);
  EXPECT_EQ(imported.nests[0].name, "S");

  // Version 1 was accepted above. Version 9 is refused, and the error carries the number found in
  // the file.
  const std::string newer = R"({"format": "velmora-sidebar", "version": 9})";
  CoreCallStatus failed{0, {0, 0, nullptr}};
  EXPECT_EQ(takeError<vi::SidebarFileError>(
                vi::velmora_core_call_sidebar_import(encodedArgument(vi::Bytes(newer.begin(), newer.end())),
                                                     encodedArgument(naming), &failed),
                failed),
            vi::SidebarFileError{vi::SidebarFileError::NewerVersion{9}});

  // The comparison covers the text inside NotReadable too, so a change in that wording fails this
  // test.
  CoreCallStatus missing{0, {0, 0, nullptr}};
  EXPECT_EQ(
      takeError<vi::SidebarFileError>(vi::velmora_core_call_import_sidebar_file(makeBuffer("/nonexistent/sidebar.json"),
                                                                                encodedArgument(naming), &missing),
                                      missing),
      vi::SidebarFileError{vi::SidebarFileError::NotReadable{"entity not found"}});
}

TEST(ImportEntries, ArcFolderAndSafariFile) {
  Folder arc;
  arc.write("StorableSidebar.json",
            R"({"version": 1, "sidebar": {"containers": [{"spaces": [{"title": "Home"}], "items": []}]}})");
  CoreCallStatus status{0, {0, 0, nullptr}};
  const auto exported =
      takeSuccess<vi::ArcSidebarExport>(vi::velmora_core_call_read_arc_folder(makeBuffer(arc.path()), &status), status);
  EXPECT_EQ(exported.spaces, 1u);
  // The compared prefix is 31 characters long: brace and line break 2, indent 2, "format" with its
  // quotes 8, colon and space 2, and the quoted value 17. It also pins the two-space indent.
  EXPECT_EQ(std::string(exported.file.begin(), exported.file.end()).substr(0, 31),
            "{\n  \"format\": \"velmora-sidebar\"");

  // The same folder now goes straight to a sidebar import, without passing through the exported
  // file.
  CoreCallStatus sidebarStatus{0, {0, 0, nullptr}};
  const auto imported = takeSuccess<vi::SidebarImport>(
      vi::velmora_core_call_import_arc_sidebar(makeBuffer(arc.path()), encodedArgument(naming), &sidebarStatus),
      sidebarStatus);
  // at() throws on an empty list, where plain indexing would be undefined behaviour.
  EXPECT_EQ(imported.nests.at(0).name, "Home");

  Folder empty;
  CoreCallStatus noArc{0, {0, 0, nullptr}};
  EXPECT_EQ(
      takeError<vi::ArcSidebarError>(vi::velmora_core_call_read_arc_folder(makeBuffer(empty.path()), &noArc), noArc),
      vi::ArcSidebarError{vi::ArcSidebarError::NoArcData{}});

  // The file exists and can be read, so the error comes from its content and not from a missing
  // path.
  const std::string notBookmarks = empty.write("page.html", "<html></html>");
  CoreCallStatus safari{0, {0, 0, nullptr}};
  EXPECT_EQ(
      takeError<vi::SafariImportError>(
          vi::velmora_core_call_import_safari_file(makeBuffer(notBookmarks), encodedArgument(naming), &safari), safari),
      vi::SafariImportError{vi::SafariImportError::NotASafariExport{}});
}
