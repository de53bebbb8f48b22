/*
 * Checks session entry points: restoring saved windows, finding the place for a reopened tab,
 * matching pinned tabs with their copies, and listing where a dragged item may be dropped.
 * Arguments are mostly encoded lists and optionals, and takeSuccess decodes the result together
 * with its status record. A fresh record for each call keeps the failing restore apart from the
 * rest.
 */
#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"

namespace vi = velmora_interface;
using velmora_test::encodedArgument;
using velmora_test::takeSuccess;
using velmora_test::takeText;

TEST(SessionEntries, RestoreSessionThroughTheEntry) {
  // The window's saved nest "gone" is not among the known nests N1 and N2, which sets up the
  // fallback checked below.
  vi::SessionWindowRecord window{1, 2, 3, 4, "gone"};
  window.tabs = {{"a", "N2", std::nullopt, 0, "https://a.example/", "A", false, true, vi::Bytes{9}}};
  CoreCallStatus status{};
  const auto windows = takeSuccess<std::vector<vi::RestoredWindow>>(
      vi::velmora_core_call_restore_session(
          encodedArgument(std::vector<vi::SessionWindowRecord>{window}),
          encodedArgument(std::vector<std::string>{"N1", "N2"}), encodedArgument(std::optional<std::string>("N1")),
          encodedArgument(std::vector<vi::PinnedTabRecord>{{"P", "https://p.example/", "P"}}), &status),
      status);
  ASSERT_EQ(windows.size(), 1u);
  // The window takes the nest of its saved tab, N2, although N1 was passed as the last nest.
  EXPECT_EQ(windows[0].nestId, "N2");
  ASSERT_EQ(windows[0].lists.size(), 1u);
  EXPECT_EQ(windows[0].lists[0].activeKey, std::optional<std::string>("a"));
  EXPECT_EQ(windows[0].pinned.size(), 1u);

  CoreCallStatus bad{};
  // A lone byte 1 does not decode as an optional string. The other arguments are valid empty
  // lists, so the failure can be traced to this one, and the message names it.
  const std::uint8_t junk[] = {1};
  vi::velmora_core_call_restore_session(encodedArgument(std::vector<vi::SessionWindowRecord>{}),
                                        encodedArgument(std::vector<std::string>{}),
                                        velmora_core::exporting::makeBuffer(std::span<const std::uint8_t>(junk)),
                                        encodedArgument(std::vector<vi::PinnedTabRecord>{}), &bad);
  EXPECT_NE(takeText(bad.errorBuf).find("'last_nest'"), std::string::npos);
}

TEST(SessionEntries, ReopenCopiesAndDropsThroughTheEntries) {
  // The list holds a single tab and nothing numbered 7, so the 7 passed below matches no entry.
  const std::vector<vi::ListEntry> entries{{vi::ListEntry::Tab{1}}};
  CoreCallStatus reopenStatus{};
  const auto place = takeSuccess<vi::ReopenPlace>(
      vi::velmora_core_call_reopen_place(encodedArgument(entries), encodedArgument(std::optional<std::uint64_t>(7)), 0,
                                         4, encodedArgument(std::optional<std::uint32_t>()), 0, &reopenStatus),
      reopenStatus);
  // The place is loose at position 1, the end of a one-entry list, although a 4 was passed in.
  EXPECT_EQ(place, vi::ReopenPlace{vi::ReopenPlace::Loose{1}});

  CoreCallStatus syncStatus{};
  // The result follows the order of the pinned names. B has no copy yet and must be made, A keeps
  // its copy 5, and copy 6 belongs to Z, which is no longer pinned, so it is reported as gone.
  const auto synced = takeSuccess<vi::CopiesSynced>(
      vi::velmora_core_call_sync_copies(encodedArgument(std::vector<std::string>{"B", "A"}),
                                        encodedArgument(std::vector<vi::PinnedCopy>{{"A", 5}, {"Z", 6}}), &syncStatus),
      syncStatus);
  EXPECT_EQ(synced.copies, (std::vector<vi::CopySync>{{vi::CopySync::Make{"B"}}, {vi::CopySync::Keep{5}}}));
  EXPECT_EQ(synced.gone, std::vector<std::uint64_t>{6});

  CoreCallStatus dropStatus{};
  const auto targets = takeSuccess<std::vector<vi::DropTarget>>(
      vi::velmora_core_call_drop_places(encodedArgument(entries), encodedArgument(std::vector<std::uint64_t>{3}),
                                        encodedArgument(std::optional<std::uint64_t>()),
                                        encodedArgument(vi::DragSource{vi::DragSource::Folder{}}), &dropStatus),
      dropStatus);
  // The count must hold before targets[1] is read. One list entry yields several places, since
  // those around it count too.
  ASSERT_EQ(targets.size(), 5u);
  EXPECT_FALSE(targets[1].upper);
}
