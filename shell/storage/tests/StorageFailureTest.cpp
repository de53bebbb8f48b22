/*
 * Pins down the fixed texts, the user's wording, the equality and the conversions of
 * StorageFailure. Most tests are tables of cases walked by a loop, so a new case is a new row.
 * Errors of the store come in as `vi::StorageError`, or wrapped in a CallError that may hold a
 * fault of the interface instead, and `StorageFailure::from` turns both into the one type that
 * `text` and `plainFailure` put into words. The texts are compared in full, so a change of wording
 * has to be made here as well.
 */
#include <gtest/gtest.h>

#include "shell/storage/PlainFailure.hpp"
#include "shell/storage/StorageFailure.hpp"

namespace velmora {
namespace {

namespace vi = velmora_interface;

TEST(StorageFailureTest, EveryCaseHasItsFixedText) {
  struct Case {
    StorageFailure failure;
    const char* text;
  };
  // Two cases carry a payload into their text: `newerVersion` puts its number between the words,
  // and `failed` answers its string unchanged.
  const Case cases[] = {
      {StorageFailure::newerVersion(9), "the database is from a newer Velmora (schema 9)"},
      {StorageFailure::failed("SQLITE_BUSY"), "SQLITE_BUSY"},
      {StorageFailure::badKey(), "the key isn't 64 hex characters"},
      {StorageFailure::notOpenable(), "the key doesn't open the database"},
      {StorageFailure::lastNest(), "the last Nest stays"},
      {StorageFailure::noSuchNest(), "no such Nest"},
      {StorageFailure::noSuchGroup(), "no such login group"},
      {StorageFailure::unknownConnection(), "not a connection the log takes"},
      {StorageFailure::emptyName(), "a Nest's name is empty"},
      {StorageFailure::closed(), "storage is closed"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.failure.text(), c.text);
}

// What the user reads when a change they asked for did not happen: plain words, never a code.
TEST(StorageFailureTest, PlainWordsSayWhyAChangeDidNotHappen) {
  struct Case {
    StorageFailure failure;
    const char* words;
  };
  // `failed` is told apart by its string, and "unexpected" gets a general sentence. `noSuchNest`
  // shows that a refusal by the store does not repeat its internal text to the user.
  const Case cases[] = {
      {StorageFailure::failed("SQLITE_FULL"), "The disk is full. Make some room on it, then try again."},
      {StorageFailure::failed("SQLITE_IOERR"), "The disk couldn't be read or written. Try again."},
      {StorageFailure::failed("SQLITE_READONLY"), "Velmora's database can't be written to."},
      {StorageFailure::failed("SQLITE_BUSY"), "Velmora's database was busy. Try again."},
      {StorageFailure::failed("SQLITE_CORRUPT"), "Velmora's database is damaged."},
      {StorageFailure::failed("unexpected"), "Velmora's database couldn't make the change. Try again."},
      {StorageFailure::closed(), "Velmora's database didn't open when Velmora started."},
      {StorageFailure::noSuchNest(), "Velmora's database refused the change."},
  };
  // The internal text is printed on a mismatch because it names the row that failed.
  for (const auto& c : cases) EXPECT_EQ(plainFailure(c.failure), c.words) << c.failure.text();
}

// Two failures are equal when both the case and what it carries agree: schema 9 differs from
// schema 10, though both are `newerVersion`.
TEST(StorageFailureTest, EqualityComparesPayloads) {
  EXPECT_EQ(StorageFailure::failed("SQLITE_BUSY"), StorageFailure::failed("SQLITE_BUSY"));
  EXPECT_NE(StorageFailure::failed("SQLITE_BUSY"), StorageFailure::failed("SQLITE_FULL"));
  EXPECT_NE(StorageFailure::newerVersion(9), StorageFailure::newerVersion(10));
  EXPECT_EQ(StorageFailure::newerVersion(9), StorageFailure::newerVersion(9));
  EXPECT_NE(StorageFailure::closed(), StorageFailure::badKey());
}

TEST(StorageFailureTest, StoreErrorsMapByCaseName) {
  struct Case {
    vi::StorageError error;
    StorageFailure failure;
  };
  // The 12 and "poisoned" must come through the conversion unchanged, not just the case.
  const Case cases[] = {
      {{vi::StorageError::BadKey{}}, StorageFailure::badKey()},
      {{vi::StorageError::NotOpenable{}}, StorageFailure::notOpenable()},
      {{vi::StorageError::NewerVersion{12}}, StorageFailure::newerVersion(12)},
      {{vi::StorageError::Failed{"poisoned"}}, StorageFailure::failed("poisoned")},
      {{vi::StorageError::LastNest{}}, StorageFailure::lastNest()},
      {{vi::StorageError::NoSuchNest{}}, StorageFailure::noSuchNest()},
      {{vi::StorageError::NoSuchGroup{}}, StorageFailure::noSuchGroup()},
      // Listed in opposite orders by the two enumerations: a mapping by position would swap them.
      {{vi::StorageError::EmptyName{}}, StorageFailure::emptyName()},
      {{vi::StorageError::UnknownConnection{}}, StorageFailure::unknownConnection()},
  };
  for (const auto& c : cases) EXPECT_EQ(StorageFailure::from(c.error), c.failure) << c.failure.text();
  // Checks the words themselves, so this holds even if the comparison used in the loop were too
  // lenient.
  EXPECT_EQ(StorageFailure::from(vi::StorageError{vi::StorageError::EmptyName{}}).text(), "a Nest's name is empty");
}

TEST(StorageFailureTest, AFaultOfTheInterfaceIsUnexpected) {
  CallError<vi::StorageError> fault = InterfaceError(InterfaceError::Kind::incompleteData);
  // A fault has no store error to map, so it becomes the "unexpected" failure, the same one that
  // has its own row among the plain words above.
  EXPECT_EQ(StorageFailure::from(fault), StorageFailure::failed("unexpected"));
  CallError<vi::StorageError> storeError = vi::StorageError{vi::StorageError::LastNest{}};
  EXPECT_EQ(StorageFailure::from(storeError), StorageFailure::lastNest());
}

}  // namespace
}  // namespace velmora
