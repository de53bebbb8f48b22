/*
 * Covers the page-level entry points: download names and progress, the page's context menu, zoom,
 * saved page names and searching for selected text. Text results are compared word for word, so
 * these tests also fix the wording, punctuation and units that the entries produce. Records and
 * enum values are encoded before the call, while plain text, numbers and flags are passed as they
 * are.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/types/AllTypes.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

TEST(PageExports, DownloadFileNameAndSize) {
  CoreCallStatus status{};
  // The accented letter takes two bytes in UTF-8, so the name is 2 + 1 + 253 = 256 bytes but 255
  // characters. One x must go, which shows that the limit of 255 counts bytes.
  const std::string hidden = "\u00E9." + std::string(253, 'x');
  auto name = velmora_test::takeText(vi::velmora_core_call_download_file_name(makeBuffer(hidden), 1, &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(name, hidden.substr(0, 255));

  // The number goes before the last extension, so "tar" is treated as part of the name. The call
  // above, with number 1, added none.
  name = velmora_test::takeText(
      vi::velmora_core_call_download_file_name(makeBuffer(std::string_view("archive.tar.gz")), 3, &status));
  EXPECT_EQ(name, "archive.tar 3.gz");

  // Sizes use decimal units: 1,050,000,000 / 1,000,000,000 = 1.05 GB.
  EXPECT_EQ(velmora_test::takeText(vi::velmora_core_call_download_size(1'050'000'000, &status)), "1.05 GB");
  EXPECT_EQ(status.code, 0);
}

TEST(PageExports, DownloadLineAttachmentQuitAndSummary) {
  CoreCallStatus status{};
  // A stopped download shows its state and site. The 5 and the 9 passed in do not appear in the
  // line.
  auto line = velmora_test::takeText(vi::velmora_core_call_download_line(
      makeBuffer(vi::encode(vi::DownloadState::stopped)), 5, makeBuffer(vi::encode(std::optional<std::uint64_t>(9))),
      makeBuffer(std::string_view("files.test")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(line, "Stopped \u00B7 files.test");

  // The type is matched without regard to case, and the parameter after the semicolon does not get
  // in the way.
  EXPECT_EQ(vi::velmora_core_call_is_attachment(makeBuffer(std::string_view("Attachment; filename=a.zip")), &status),
            1);

  auto question = velmora_test::takeResult<vi::QuitQuestion>(vi::velmora_core_call_quit_question(2, &status));
  EXPECT_EQ(question.title, "Stop 2 downloads and quit?");

  // The first download has no known total, so it is left out of the percentage: 50 / 200 = 25%.
  // Counting its 10 bytes would give 30%. It still counts towards "2 downloading".
  std::vector<vi::DownloadProgress> running{{10, std::nullopt}, {50, 200}};
  auto summary = velmora_test::takeResult<vi::DownloadsSummary>(
      vi::velmora_core_call_downloads_summary(makeBuffer(vi::encode(running)), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(summary, (vi::DownloadsSummary{"25%", "Downloads. 2 downloading, 25%"}));
}

TEST(PageExports, PageMenu) {
  using K = vi::PageMenuKind;
  CoreCallStatus status{};
  // This call and the submenu call below pass the same action text, so that text alone does not
  // identify an item. The number is passed along with it.
  auto kind = velmora_test::takeResult<K>(
      vi::velmora_core_call_page_menu_kind(makeBuffer(std::string_view("forwardContextMenuAction:")), 33, &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(kind, K::openLink);
  auto submenu = velmora_test::takeResult<K>(
      vi::velmora_core_call_submenu_kind(makeBuffer(std::string_view("forwardContextMenuAction:")), 49, &status));
  EXPECT_EQ(submenu, K::speechMenu);
  // The title is rewritten in sentence case, from "Open Link" to "Open link".
  auto title = velmora_test::takeResult<std::optional<std::string>>(vi::velmora_core_call_page_menu_title(
      makeBuffer(vi::encode(K::openLink)), makeBuffer(std::string_view("Open Link")), &status));
  EXPECT_EQ(title, "Open link");

  // Three items go in and four entries come out, the last being the added print command. The size
  // is asserted first because entries[3] is read afterwards.
  std::vector<vi::PageMenuItem> items{{K::reload, "Reload"}, {K::separator, ""}, {K::summarize, "Summarize"}};
  vi::PageMenuContext context{vi::SearchEngine::google, true, true, true, false, true, true};
  auto entries = velmora_test::takeResult<std::vector<vi::PageMenuEntry>>(
      vi::velmora_core_call_page_menu(makeBuffer(vi::encode(items)), makeBuffer(vi::encode(context)), &status));
  ASSERT_EQ(status.code, 0);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[3], (vi::PageMenuEntry{vi::PageMenuEntry::Velmora{vi::PageMenuCommand::print, std::nullopt,
                                                                      "Print\u2026", "p", false}}));
}

TEST(PageExports, ZoomSavedPageAndSelectionSearch) {
  CoreCallStatus status{};
  EXPECT_DOUBLE_EQ(vi::velmora_core_call_zoom_step(1.0, makeBuffer(vi::encode(vi::ZoomDirection::in)), &status), 1.15);
  // At 3.0 zooming in is no longer possible.
  EXPECT_EQ(vi::velmora_core_call_can_zoom(3.0, 0, makeBuffer(vi::encode(vi::ZoomDirection::in)), &status), 0);
  // NaN has no percentage, so the words fall back to the normal size.
  EXPECT_EQ(velmora_test::takeText(vi::velmora_core_call_zoom_words(std::nan(""), &status)), "Actual size");
  EXPECT_EQ(velmora_test::takeText(vi::velmora_core_call_zoom_words(0.63, &status)), "Zoom 63%");
  // With both texts empty the file still gets a usable name.
  EXPECT_EQ(velmora_test::takeText(vi::velmora_core_call_saved_page_name(makeBuffer(std::string_view("")),
                                                                         makeBuffer(std::string_view("")), &status)),
            "Page.mhtml");
  // The outer spaces are dropped and the double space inside becomes a single plus sign.
  auto search = velmora_test::takeResult<std::optional<std::string>>(vi::velmora_core_call_selection_search(
      makeBuffer(std::string_view(" big  news ")), makeBuffer(vi::encode(vi::SearchEngine::google)), &status));
  EXPECT_EQ(search, "https://www.google.com/search?q=big+news");
  EXPECT_EQ(status.code, 0);
}
