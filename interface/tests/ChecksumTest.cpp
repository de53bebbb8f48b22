/*
 * Tests the compile-time checksums by which core and shell detect differing interfaces: the table
 * must name each entry once and keep its order, and a changed signature or type must change the
 * hash.
 */
#include <gtest/gtest.h>

#include <set>

#include "interface/abi/ChecksumTable.hpp"
#include "interface/ops/Checksum.hpp"

namespace vi = velmora_interface;

namespace {

// Same name and arguments as resolve_address, but a different result type.
struct resolve_address_changed {
  // Name and label repeat the real operation's, so they add nothing to the difference and the
  // result type has to make it.
  static constexpr std::string_view name = "resolve_address";
  static constexpr std::array<std::string_view, 1> argLabels = {"input"};
  using ArgTuple = std::tuple<std::string>;
  using Result = vi::AddressParts;
  using Error = vi::NoError;
};

TEST(Checksum, EveryOperationHasItsOwnEntry) {
  std::set<std::string_view> symbols;
  for (const auto& entry : vi::kChecksumEntries) symbols.insert(entry.symbol);
  // A set drops duplicates, so equal sizes prove that no two entries share a symbol.
  EXPECT_EQ(symbols.size(), vi::kChecksumEntries.size());
  EXPECT_EQ(vi::kChecksumEntries.front().symbol, "velmora_core_checksum_resolve_address");
  EXPECT_EQ(vi::kChecksumEntries.back().symbol, "velmora_core_checksum_store_open_in_memory");
}

TEST(Checksum, SignatureChangesMoveTheValue) {
  EXPECT_NE(vi::checksum::of<vi::ops::resolve_address>(), vi::checksum::of<resolve_address_changed>());
}

TEST(Checksum, FieldsOfNestedRecordsCount) {
  // Two records alike but for one field deep inside give different type hashes.
  EXPECT_NE(vi::checksum::typeHash<vi::SessionWindowSave>(), vi::checksum::typeHash<vi::SessionWindowRecord>());
  // The word "optional" is hashed before the inner type, so making a field optional changes its
  // record's hash.
  EXPECT_NE(vi::checksum::typeHash<std::optional<std::string>>(), vi::checksum::typeHash<std::string>());
}

}  // namespace
