#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <variant>

#include "interface/types/StoreRecords.hpp"
#include "shell/interface/InterfaceError.hpp"

namespace velmora {

// The one failure of every storage operation: the store's own errors, case by case, plus `closed`
// for a gateway whose store never opened. Each case has a fixed text that log lines show.
class StorageFailure {
 public:
  enum class Kind : std::uint8_t {
    newerVersion,
    failed,
    badKey,
    notOpenable,
    lastNest,
    noSuchNest,
    noSuchGroup,
    unknownConnection,
    emptyName,
    closed,
  };

  static StorageFailure newerVersion(std::uint32_t version);
  static StorageFailure failed(std::string message);
  static StorageFailure unexpected() { return failed("unexpected"); }
  static StorageFailure badKey() { return StorageFailure(Kind::badKey); }
  static StorageFailure notOpenable() { return StorageFailure(Kind::notOpenable); }
  static StorageFailure lastNest() { return StorageFailure(Kind::lastNest); }
  static StorageFailure noSuchNest() { return StorageFailure(Kind::noSuchNest); }
  static StorageFailure noSuchGroup() { return StorageFailure(Kind::noSuchGroup); }
  static StorageFailure unknownConnection() { return StorageFailure(Kind::unknownConnection); }
  static StorageFailure emptyName() { return StorageFailure(Kind::emptyName); }
  static StorageFailure closed() { return StorageFailure(Kind::closed); }

  // The store's error, mapped by case name (the two enumerations do not list their cases in the
  // same order).
  static StorageFailure from(const velmora_interface::StorageError& error);
  // What a store call answered instead of a value: the store's error, or a fault of the interface,
  // which counts as "unexpected".
  static StorageFailure from(const CallError<velmora_interface::StorageError>& error);

  Kind kind() const { return kind_; }
  bool isClosed() const { return kind_ == Kind::closed; }
  // The schema version of `newerVersion`, 0 for every other case.
  std::uint32_t version() const { return version_; }
  // The fixed text of the case; the message itself for `failed`.
  std::string text() const;

  friend bool operator==(const StorageFailure&, const StorageFailure&) = default;

 private:
  explicit StorageFailure(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::uint32_t version_ = 0;
  std::string message_;
};

// A storage failure thrown through code that cannot answer an expected value, such as a body that
// must give up half way; the gateway turns it back into the failure it carries.
class StorageFailureError : public std::exception {
 public:
  explicit StorageFailureError(StorageFailure failure) : failure_(std::move(failure)), text_(failure_.text()) {}
  const StorageFailure& failure() const { return failure_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  StorageFailure failure_;
  std::string text_;
};

}  // namespace velmora
