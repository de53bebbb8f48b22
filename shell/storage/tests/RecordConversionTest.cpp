/*
 * Checks the conversions between the store's plain records and the shell's own types: times,
 * identifiers, nests, history pages and command bar hits. Times and identifiers come first because
 * the others are built from them. Input that does not fit is dropped or refused by an empty
 * optional, without an error. No store is opened; the records are written out by hand.
 */
#include <gtest/gtest.h>

#include "shell/storage/CommandBarPage.hpp"
#include "shell/storage/HistoryPage.hpp"
#include "shell/storage/Nest.hpp"
#include "shell/storage/StorageTime.hpp"
#include "shell/storage/Uuid.hpp"

namespace velmora {
namespace {

namespace vi = velmora_interface;
using namespace std::chrono_literals;

constexpr const char* groupA = "0F3C2A9E-5B1D-4C7A-8E2F-6A9B1C3D5E7F";
constexpr const char* groupB = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";

TEST(StorageTimeTest, DatesBecomeMillisecondsRoundedDown) {
  StorageDate epoch{};
  EXPECT_EQ(millisecondsSince1970(epoch + 1900us), 1);
  // Half a millisecond before 1970 must become -1. Plain integer division would cut towards zero
  // and give 0, the same as for the moment after it.
  EXPECT_EQ(millisecondsSince1970(epoch - 500us), -1);
  EXPECT_EQ(millisecondsSince1970(epoch), 0);
  EXPECT_EQ(millisecondsSince1970(dateFromMilliseconds(1'700'000'000'123)), 1'700'000'000'123);
  EXPECT_EQ(dateFromMilliseconds(1'700'000'000'123).time_since_epoch(), 1'700'000'000'123ms);
}

TEST(UuidTest, ParsesTheCanonicalFormOnly) {
  auto a = Uuid::parse(groupA);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), groupA);
  auto b = Uuid::parse(groupB);
  ASSERT_TRUE(b);
  // Lowercase is accepted but the text comes out in uppercase, so one id has one spelling however
  // it was stored.
  EXPECT_EQ(b->text(), "1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D");
  // Besides wrong lengths, the list has a digit that is not hexadecimal, a plus sign for a hyphen,
  // and a hyphen one place early in a text of the right length.
  for (const char* bad : {"", "shared", "0F3C2A9E5B1D4C7A8E2F6A9B1C3D5E7F", "0F3C2A9E-5B1D-4C7A-8E2F-6A9B1C3D5E7",
                          "0F3C2A9E-5B1D-4C7A-8E2F-6A9B1C3D5E7FF", "0F3C2A9E-5B1D-4C7A-8E2F-6A9B1C3D5E7G",
                          "0F3C2A9E+5B1D-4C7A-8E2F-6A9B1C3D5E7F", "0F3C2A9-E5B1D-4C7A-8E2F-6A9B1C3D5E7F"}) {
    EXPECT_FALSE(Uuid::parse(bad)) << bad;
  }
}

TEST(NestConversionTest, RecordsBecomeNests) {
  struct Case {
    const char* name;
    vi::NestRecord record;
    std::optional<Nest> nest;
  };
  auto a = *Uuid::parse(groupA);
  auto b = *Uuid::parse(groupB);
  // A bad id costs the whole nest only when the nest is separate and needs it. A shared nest
  // ignores its group id, and a bad kept id is merely left empty while the nest remains.
  const Case cases[] = {
      {"shared whatever the group id holds",
       {"N1", "Personal", "not a uuid", true, std::nullopt, false},
       Nest{"N1", "Personal", LoginGroup::shared(), false, std::nullopt}},
      {"separate", {"N2", "Work", groupA, false, std::nullopt, false}, Nest{"N2", "Work", LoginGroup::separate(a)}},
      {"separate group not a uuid", {"N3", "Bad", "nope", false, std::nullopt, false}, std::nullopt},
      {"kept group",
       {"N4", "Kept", "x", true, std::string(groupB), true},
       Nest{"N4", "Kept", LoginGroup::shared(), true, b}},
      {"kept group not a uuid",
       {"N5", "Odd", "x", true, std::string("nope"), true},
       Nest{"N5", "Odd", LoginGroup::shared(), true, std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(Nest::fromRecord(c.record), c.nest) << c.name;
}

TEST(HistoryPageConversionTest, DaysEntriesAndNext) {
  vi::HistoryPageRecord record{
      {vi::HistoryDayRecord{86'400'000, {vi::HistoryEntryRecord{"https://a.example/", "A", 1'700'000'000'123}}},
       vi::HistoryDayRecord{0, {}}},
      std::nullopt};
  storage::HistoryPage page = storage::HistoryPage::fromRecord(record);
  ASSERT_EQ(page.days.size(), 2u);
  EXPECT_EQ(page.days[0].start.time_since_epoch(), 86'400'000ms);
  ASSERT_EQ(page.days[0].entries.size(), 1u);
  EXPECT_EQ(page.days[0].entries[0],
            (storage::HistoryEntry{"https://a.example/", "A", dateFromMilliseconds(1'700'000'000'123)}));
  EXPECT_TRUE(page.days[1].entries.empty());
  EXPECT_FALSE(page.next);
  // A day before 1970 is a valid next day, so a negative number must not be taken for "no more
  // pages".
  record.nextDayMs = -86'400'000;
  EXPECT_EQ(storage::HistoryPage::fromRecord(record).next, dateFromMilliseconds(-86'400'000));
}

TEST(CommandBarPageTest, HitsThatDoNotParseAreLeftOutInOrder) {
  // Two of the five hits drop out, the text without a scheme and the host with a space; the other
  // three keep their order.
  std::vector<vi::HistoryHit> hits{{"https://one.example/", "One", 3, 10},
                                   {"not an address", "Bad", 1, 9},
                                   {"http://two.example/path?q=1", "Two", 2, 8},
                                   {"https://bad host/", "Space", 1, 7},
                                   {"file:///tmp/three.html", "Three", 1, 6}};
  auto pages = storage::CommandBarPage::fromHits(hits);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], (storage::CommandBarPage{"https://one.example/", "One"}));
  EXPECT_EQ(pages[1], (storage::CommandBarPage{"http://two.example/path?q=1", "Two"}));
  EXPECT_EQ(pages[2], (storage::CommandBarPage{"file:///tmp/three.html", "Three"}));
}

}  // namespace
}  // namespace velmora
