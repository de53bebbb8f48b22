#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/types/AllTypes.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

TEST(PageExports, DownloadFileNameAndSize) {
  CoreCallStatus status{};
  const std::string hidden = "\u00E9." + std::string(253, 'x');
  auto name = velmora_test::takeText(vi::velmora_core_call_download_file_name(makeBuffer(hidden), 1, &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(name, hidden.substr(0, 255));

  name = velmora_test::takeText(
      vi::velmora_core_call_download_file_name(makeBuffer(std::string_view("archive.tar.gz")), 3, &status));
  EXPECT_EQ(name, "archive.tar 3.gz");

  EXPECT_EQ(velmora_test::takeText(vi::velmora_core_call_download_size(1'050'000'000, &status)), "1.05 GB");
  EXPECT_EQ(status.code, 0);
}

TEST(PageExports, DownloadLineAttachmentQuitAndSummary) {
  CoreCallStatus status{};
  auto line = velmora_test::takeText(vi::velmora_core_call_download_line(
      makeBuffer(vi::encode(vi::DownloadState::stopped)), 5, makeBuffer(vi::encode(std::optional<std::uint64_t>(9))),
      makeBuffer(std::string_view("files.test")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(line, "Stopped \u00B7 files.test");

  EXPECT_EQ(vi::velmora_core_call_is_attachment(makeBuffer(std::string_view("Attachment; filename=a.zip")), &status),
            1);

  auto question = velmora_test::takeResult<vi::QuitQuestion>(vi::velmora_core_call_quit_question(2, &status));
  EXPECT_EQ(question.title, "Stop 2 downloads and quit?");

  std::vector<vi::DownloadProgress> running{{10, std::nullopt}, {50, 200}};
  auto summary = velmora_test::takeResult<vi::DownloadsSummary>(
      vi::velmora_core_call_downloads_summary(makeBuffer(vi::encode(running)), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(summary, (vi::DownloadsSummary{"25%", "Downloads. 2 downloading, 25%"}));
}
