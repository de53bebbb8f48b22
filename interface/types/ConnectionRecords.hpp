/*
 * Describes connections as records with a lifecycle, plus the words that show one as a row. A
 * ConnectionRecord holds a ConnectionState, whose Ended case in turn holds a ConnectionOutcome.
 * Each type is held by value, so it must be complete before the type that contains it, which fixes
 * the order of the declarations.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

struct ConnectionKind {
  std::string id{};
  std::string name{};
  std::string destination{};
  std::string when{};
  std::string sends{};
  friend bool operator==(const ConnectionKind&, const ConnectionKind&) = default;
};
VELMORA_RECORD(ConnectionKind, id, name, destination, when, sends)

VELMORA_ENUM(ConnectionFailure, offline, timedOut, notPrivate, other)

struct ConnectionOutcome {
  struct Done {
    // Absent is one 00 byte, while a status of 200 is 01 00 C8, so a finished connection can lack
    // a status without using 0 for it.
    std::optional<std::uint16_t> status;
    friend bool operator==(const Done&, const Done&) = default;
  };
  struct Failed {
    ConnectionFailure failure;
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct Stopped {
    friend bool operator==(const Stopped&, const Stopped&) = default;
  };
  std::variant<Done, Failed, Stopped> value;
  friend bool operator==(const ConnectionOutcome&, const ConnectionOutcome&) = default;
};
VELMORA_RECORD(ConnectionOutcome::Done, status)
VELMORA_RECORD(ConnectionOutcome::Failed, failure)
VELMORA_EMPTY_RECORD(ConnectionOutcome::Stopped)
VELMORA_CHOICE(ConnectionOutcome)

struct ConnectionState {
  struct Running {
    friend bool operator==(const Running&, const Running&) = default;
  };
  struct Ended {
    // Two choices nest here: ended, failed and timedOut are written as the indexes 2, 2 and 2,
    // four bytes each.
    ConnectionOutcome outcome;
    friend bool operator==(const Ended&, const Ended&) = default;
  };
  struct Unfinished {
    friend bool operator==(const Unfinished&, const Unfinished&) = default;
  };
  std::variant<Running, Ended, Unfinished> value;
  friend bool operator==(const ConnectionState&, const ConnectionState&) = default;
};
VELMORA_EMPTY_RECORD(ConnectionState::Running)
VELMORA_RECORD(ConnectionState::Ended, outcome)
VELMORA_EMPTY_RECORD(ConnectionState::Unfinished)
VELMORA_CHOICE(ConnectionState)

struct ConnectionRecord {
  std::int64_t id{};
  std::string kind{};
  std::string host{};
  std::int64_t startedMs{};
  std::optional<std::int64_t> endedMs{};
  // A default-built record is Running, the variant's first alternative. Nothing in the type ties
  // this to endedMs, so whoever fills a record must keep the two in step.
  ConnectionState state{};
  std::optional<std::int64_t> sent{};
  std::optional<std::int64_t> received{};
  friend bool operator==(const ConnectionRecord&, const ConnectionRecord&) = default;
};
VELMORA_RECORD(ConnectionRecord, id, kind, host, startedMs, endedMs, state, sent, received)

struct ConnectionList {
  std::vector<ConnectionRecord> records{};
  bool olderLeftOut{};
  friend bool operator==(const ConnectionList&, const ConnectionList&) = default;
};
VELMORA_RECORD(ConnectionList, records, olderLeftOut)

VELMORA_ENUM(ConnectionTone, muted, ok, danger)

struct ConnectionRowWords {
  std::string name{};
  std::string host{};
  std::string outcome{};
  ConnectionTone tone{};
  // Absent (00) and present but empty (01 and a zero count) are different values and compare
  // unequal.
  std::optional<std::string> detail{};
  std::string line{};
  std::string spoken{};
  friend bool operator==(const ConnectionRowWords&, const ConnectionRowWords&) = default;
};
VELMORA_RECORD(ConnectionRowWords, name, host, outcome, tone, detail, line, spoken)

}  // namespace velmora_interface
