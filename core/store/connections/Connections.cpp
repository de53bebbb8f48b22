// The log of the program's own connections in the storage engine.
#include <algorithm>
#include <array>

#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

namespace {

using connections::ConnectionRow;
using connections::Failure;
using connections::Outcome;
using connections::State;

// Indexed by Failure's numeric value in both directions, so the order must follow that enum. The
// words themselves are stored, so changing one makes existing rows with the old word fail to read.
constexpr std::array<const char*, 4> kFailureWords = {"offline", "timed-out", "not-private", "other"};

[[noreturn]] void unfitting() { fail(StoreError::from(sql::DbError::unexpected())); }

Failure failureOf(const std::string& word) {
  for (std::size_t i = 0; i < kFailureWords.size(); ++i) {
    if (word == kFailureWords[i]) return static_cast<Failure>(i);
  }
  unfitting();
}

// The state a row's outcome word stands for, with its status and failure; words that do not
// fit each other fail the read.
State stateOf(const std::string& outcome, const std::optional<std::int64_t>& status,
              const std::optional<std::string>& failure) {
  if (outcome == "done") {
    if (failure) unfitting();
    // Checked before narrowing to 16 bits, where 65536 would turn into 0.
    if (status && (*status < 0 || *status > 65535)) unfitting();
    return State{State::Ended{Outcome{
        Outcome::Done{status ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*status)) : std::nullopt}}}};
  }
  if (outcome == "failed") {
    // A failed row must name its failure and cannot carry a status.
    if (status || !failure) unfitting();
    return State{State::Ended{Outcome{Outcome::Failed{failureOf(*failure)}}}};
  }
  // The remaining outcomes carry neither.
  if (status || failure) unfitting();
  if (outcome == "running") return State{State::Running{}};
  if (outcome == "stopped") return State{State::Ended{Outcome{Outcome::Stopped{}}}};
  if (outcome == "unfinished") return State{State::Unfinished{}};
  unfitting();
}

}  // namespace

// The row starts as 'running', the only outcome that end_connection and end_unfinished change.
StoreResult<std::int64_t> Store::start_connection(std::string_view kind, std::string_view host, std::int64_t nowMs) {
  return attempt([&] {
    auto st = prepared(*db_,
                       "INSERT INTO connections (kind, host, started_ms, outcome) VALUES (?1, ?2, ?3, 'running') "
                       "RETURNING id",
                       kind, host, nowMs);
    if (!must(st->step())) fail(StoreError::from(sql::DbError::noRows()));
    const std::int64_t id = must(st->int64(0));
    // Steps past the returned row until the statement is done, so that an error on the way still
    // fails the call.
    while (must(st->step())) {
    }
    return id;
  });
}

// Gives false when no running row has this id, so a second call for the same connection changes
// nothing and the first outcome stays.
StoreResult<bool> Store::end_connection(std::int64_t id, const Outcome& outcome, std::optional<std::int64_t> sent,
                                        std::optional<std::int64_t> received, std::int64_t nowMs) {
  return attempt([&] {
    // Holds when the outcome is neither Done nor Failed.
    const char* word = "stopped";
    std::optional<std::int64_t> status;
    std::optional<std::string> failure;
    if (const auto* done = std::get_if<Outcome::Done>(&outcome.value)) {
      word = "done";
      if (done->status) status = *done->status;
    } else if (const auto* failed = std::get_if<Outcome::Failed>(&outcome.value)) {
      word = "failed";
      failure = kFailureWords[static_cast<std::size_t>(failed->failure)];
    }
    // Byte counts below 0 are written as 0, never refused.
    auto clamp = [](std::optional<std::int64_t> n) { return n ? std::optional(std::max<std::int64_t>(*n, 0)) : n; };
    return execute(*db_,
                   "UPDATE connections SET ended_ms = ?2, outcome = ?3, status = ?4, failure = ?5, sent = ?6, "
                   "received = ?7 WHERE id = ?1 AND outcome = 'running'",
                   id, nowMs, word, status, failure, clamp(sent), clamp(received)) > 0;
  });
}

// Closes rows still running that started strictly before `nowMs`; one started in that same
// millisecond is left running. The end time is not set, since only the start is known.
StoreResult<std::uint64_t> Store::end_unfinished(std::int64_t nowMs) {
  return attempt([&] {
    return static_cast<std::uint64_t>(execute(
        *db_, "UPDATE connections SET outcome = 'unfinished' WHERE outcome = 'running' AND started_ms < ?1", nowMs));
  });
}

// Newest first, with the id deciding between equal start times. One row more than the limit is
// asked for, to learn whether older ones exist: a limit of 50 reads up to 51 and returns 50. The
// limit is widened before adding 1, so the largest 32-bit value does not wrap to 0.
StoreResult<connections::ConnectionPage> Store::connections(std::int64_t sinceMs, std::uint32_t limit) {
  return attempt([&] {
    auto st = prepared(*db_,
                       "SELECT id, kind, host, started_ms, ended_ms, outcome, status, failure, sent, received FROM "
                       "connections WHERE started_ms >= ?1 ORDER BY started_ms DESC, id DESC LIMIT ?2",
                       sinceMs, static_cast<std::int64_t>(limit) + 1);
    connections::ConnectionPage page;
    while (must(st->step())) {
      // Tested before the row is read, so the extra row only sets the flag. With limit 0 the page
      // stays empty and the flag tells whether anything matched.
      if (page.rows.size() == limit) {
        page.older_left_out = true;
        break;
      }
      ConnectionRow row;
      row.id = must(st->int64(0));
      row.kind = must(st->text(1));
      row.host = must(st->text(2));
      row.started_ms = must(st->int64(3));
      row.ended_ms = must(st->optionalInt64(4));
      row.state = stateOf(must(st->text(5)), must(st->optionalInt64(6)), must(st->optionalText(7)));
      row.sent = must(st->optionalInt64(8));
      row.received = must(st->optionalInt64(9));
      page.rows.push_back(std::move(row));
    }
    return page;
  });
}

// Goes by start time alone, so a row still running is deleted too, and a later end_connection for
// it gives false.
StoreResult<std::uint64_t> Store::prune_connections(std::int64_t beforeMs) {
  return attempt([&] {
    return static_cast<std::uint64_t>(execute(*db_, "DELETE FROM connections WHERE started_ms < ?1", beforeMs));
  });
}

}  // namespace velmora_store::store
