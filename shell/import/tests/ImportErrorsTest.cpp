/*
 * Checks how core import errors become problems and log lines, and how file kinds and sizes are
 * worded. The three error tests each walk a table pairing an error with its expected problem and
 * its exact log lines, and run one mapper over it. The last test covers the two wording helpers.
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/import/ImportErrors.hpp"

namespace velmora::import {
namespace {

namespace vi = velmora_interface;

// What one error should lead to. An empty `lines` is a check too: the mapper must then log nothing
// under "setup".
struct Case {
  ImportProblem problem;
  std::vector<std::string> lines;
};

// Every core error, and a failure of the interface itself, with the problem and the log lines.
TEST(ImportErrors, SidebarErrors) {
  using E = vi::SidebarFileError;
  // The last entry is a failure of the call, not of the import: it must come back as the fallback
  // passed in the loop below, without a line.
  const std::vector<std::pair<CallError<E>, Case>> cases = {
      {E{E::NoArcData{}}, {ImportProblem::noArcData, {}}},
      {E{E::NotReadable{"permission denied"}},
       {ImportProblem::notReadable, {"the sidebar isn't readable: permission denied"}}},
      {E{E::UnknownForm{"line 1, column 2"}},
       {ImportProblem::unknownForm, {"Arc's sidebar is in an unknown form: line 1, column 2"}}},
      {E{E::NotASidebarFile{}}, {ImportProblem::notASidebarFile, {}}},
      {E{E::NewerVersion{2}}, {ImportProblem::newer, {"the sidebar file is version 2"}}},
      {InterfaceError(InterfaceError::Kind::corePanic), {ImportProblem::notASidebarFile, {}}},
  };
  for (const auto& [error, expected] : cases) {
    // A new recorder for each error keeps the lines of earlier entries out of the comparison.
    log::LogRecorder recorder;
    EXPECT_EQ(sidebarProblem(error, ImportProblem::notASidebarFile), expected.problem);
    EXPECT_EQ(recorder.messages("setup"), expected.lines);
  }
  // The same failure with another fallback gives another problem, which shows that the answer
  // follows the argument and isn't fixed in the mapper.
  EXPECT_EQ(sidebarProblem(InterfaceError(InterfaceError::Kind::corePanic), ImportProblem::unknownForm),
            ImportProblem::unknownForm);
}

TEST(ImportErrors, ChromeErrors) {
  using E = vi::ChromeImportError;
  // UnknownForm and the failed call both end as unknownForm; the expected lines tell them apart,
  // since only the first has a detail to log.
  const std::vector<std::pair<CallError<E>, Case>> cases = {
      {E{E::NoChromeData{}}, {ImportProblem::noChromeData, {}}},
      {E{E::NotAllowed{}}, {ImportProblem::notAllowed, {}}},
      {E{E::NotReadable{"input/output error"}},
       {ImportProblem::notReadable, {"Chrome's profiles aren't readable: input/output error"}}},
      {E{E::UnknownForm{"version 2"}},
       {ImportProblem::unknownForm, {"a file of Chrome's is in an unknown form: version 2"}}},
      {InterfaceError(InterfaceError::Kind::corePanic), {ImportProblem::unknownForm, {}}},
  };
  for (const auto& [error, expected] : cases) {
    log::LogRecorder recorder;
    EXPECT_EQ(chromeProblem(error), expected.problem);
    EXPECT_EQ(recorder.messages("setup"), expected.lines);
  }
}

TEST(ImportErrors, SafariErrors) {
  using E = vi::SafariImportError;
  // Three of these cases carry no text and must stay silent; the two with a reason or a detail log
  // it after a fixed opening.
  const std::vector<std::pair<CallError<E>, Case>> cases = {
      {E{E::NotReadable{"entity not found"}},
       {ImportProblem::notReadable, {"Safari's file isn't readable: entity not found"}}},
      {E{E::TooLarge{}}, {ImportProblem::tooLarge, {}}},
      {E{E::NotASafariExport{}}, {ImportProblem::notASafariExport, {}}},
      {E{E::NoBookmarks{}}, {ImportProblem::noBookmarks, {}}},
      {E{E::UnknownForm{"a bad entry"}},
       {ImportProblem::unknownForm, {"Safari's file is in an unknown form: a bad entry"}}},
      {InterfaceError(InterfaceError::Kind::corePanic), {ImportProblem::unknownForm, {}}},
  };
  for (const auto& [error, expected] : cases) {
    log::LogRecorder recorder;
    EXPECT_EQ(safariProblem(error), expected.problem);
    EXPECT_EQ(recorder.messages("setup"), expected.lines);
  }
}

TEST(ImportErrors, FileKindAndSizeWords) {
  // Upper-case endings count like lower-case ones. In "/d/.zip" the leading dot belongs to the
  // name, so `std::filesystem` sees no extension and the kind is "another kind".
  const std::vector<std::pair<std::string, std::string_view>> kinds = {
      {"/d/Export.zip", "zip"},     {"/d/Export.ZIP", "zip"},         {"/d/Bookmarks.html", "HTML"},
      {"/d/Bookmarks.HTM", "HTML"}, {"/d/Bookmarks", "another kind"}, {"/d/notes.txt", "another kind"},
      {"/d/.zip", "another kind"},
  };
  for (const auto& [file, word] : kinds) EXPECT_EQ(fileKindWord(file), word) << file;
  EXPECT_EQ(sizeText(1024), "1024 bytes");
  // An empty file has a known size, so zero must not read as unknown.
  EXPECT_EQ(sizeText(0), "0 bytes");
  EXPECT_EQ(sizeText(std::nullopt), "size unknown");
}

}  // namespace
}  // namespace velmora::import
