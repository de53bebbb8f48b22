/*
 * Describes the program's own connections, checks host names for the log, and turns log records
 * into shown and spoken text. row_words joins the pieces: outcomeOf picks the result, tone and
 * detail, traffic words the byte counts, and the inventory kind, when there is one, supplies the
 * name and what is sent. Nothing is kept between calls, and the current time is passed in.
 */
#include "core/rules/connections/Connections.hpp"

#include <fmt/format.h>

#include <limits>

#include "core/rules/text/Text.hpp"

namespace velmora_core::connections {

namespace vi = velmora_interface;

namespace {

// The host of the update server, written into both inventory destinations.
constexpr std::string_view updateServer = "https://updates.velmora.app";

constexpr std::string_view updateCheck = "update-check";
constexpr std::string_view updateDownload = "update-download";

// 30 days come to 2,592,000,000 ms, which is more than a signed 32-bit number holds, hence the
// 64-bit factors.
constexpr std::int64_t logKeepsMs = 30LL * 86'400'000LL;

bool isLabelByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Wants lower-cased text, since isLabelByte refuses capitals; bare_host lowers its copy first. 63
// bytes is the DNS limit for one label.
bool isBareLabel(std::string_view label) {
  if (label.empty() || label.size() > 63) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (char c : label) {
    if (!isLabelByte(c)) return false;
  }
  return true;
}

std::string_view failureDetail(vi::ConnectionFailure failure) {
  switch (failure) {
    case vi::ConnectionFailure::offline:
      return "No connection";
    case vi::ConnectionFailure::timedOut:
      return "Timed out";
    case vi::ConnectionFailure::notPrivate:
      return "Certificate isn't valid";
    case vi::ConnectionFailure::other:
      break;
  }
  return "Another error";
}

// The detail is set only where the text is "Failed"; an HTTP error carries its status in the text
// instead.
struct Outcome {
  std::string text;
  vi::ConnectionTone tone;
  std::optional<std::string> detail;
};

Outcome outcomeOf(const vi::ConnectionOutcome& outcome) {
  if (const auto* done = std::get_if<vi::ConnectionOutcome::Done>(&outcome.value)) {
    // A request that finished without a status counts as done. With one, 304 gives "Done", 404
    // gives "Error 404", and a number outside 100 to 599 gives "Failed" with "Another error".
    if (!done->status || (*done->status >= 100 && *done->status <= 399)) {
      return {"Done", vi::ConnectionTone::ok, std::nullopt};
    }
    if (*done->status >= 400 && *done->status <= 599) {
      return {fmt::format("Error {}", *done->status), vi::ConnectionTone::danger, std::nullopt};
    }
    return {"Failed", vi::ConnectionTone::danger, std::string(failureDetail(vi::ConnectionFailure::other))};
  }
  if (const auto* failed = std::get_if<vi::ConnectionOutcome::Failed>(&outcome.value)) {
    return {"Failed", vi::ConnectionTone::danger, std::string(failureDetail(failed->failure))};
  }
  return {"Stopped", vi::ConnectionTone::muted, std::nullopt};
}

// Only an ended connection has an outcome to look into; the other states get a muted tone because
// they are neither success nor failure.
Outcome outcomeOf(const vi::ConnectionState& state) {
  if (const auto* ended = std::get_if<vi::ConnectionState::Ended>(&state.value)) return outcomeOf(ended->outcome);
  if (std::holds_alternative<vi::ConnectionState::Unfinished>(state.value)) {
    return {"Didn't finish", vi::ConnectionTone::muted, std::nullopt};
  }
  return {"Running", vi::ConnectionTone::muted, std::nullopt};
}

// Either count may be absent, and the comma appears only when both are there: "1 byte sent, 2 KB
// received". A count of 0 is still written, as "0 bytes".
std::string traffic(const vi::ConnectionRecord& record) {
  std::string text;
  if (record.sent) text = byte_text(*record.sent) + " sent";
  if (record.received) {
    if (!text.empty()) text += ", ";
    text += byte_text(*record.received) + " received";
  }
  return text;
}

}  // namespace

std::vector<vi::ConnectionKind> inventory() {
  return {
      vi::ConnectionKind{
          std::string(updateCheck), "Update check", fmt::format("{}/updates/appcast.xml", updateServer),
          "Once a day while Velmora is open, when automatic checks are on, and when you choose Check for updates",
          "Sends Velmora's version"},
      vi::ConnectionKind{
          std::string(updateDownload), "Update download", fmt::format("{}/updates/\u2026", updateServer),
          "When a newer version is found and Install updates automatically is on, or you choose to install it",
          "Sends which version you download"},
  };
}

// Repeats the ids used in inventory, so a kind added there must be added here too or its id stays
// unknown.
bool is_known_kind(std::string_view id) { return id == updateCheck || id == updateDownload; }

std::optional<std::string> bare_host(std::string_view text) {
  if (text.empty() || text.size() > 253) return std::nullopt;
  std::string host = text::asciiLower(text);
  std::string_view rest = host;
  // One label per pass, the last being whatever follows the final dot. A leading, doubled or
  // trailing dot leaves an empty label and is refused, as is a port, because ":" is no label byte.
  while (true) {
    std::size_t dot = rest.find('.');
    if (!isBareLabel(rest.substr(0, dot))) return std::nullopt;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return host;
}

std::string byte_text(std::int64_t bytes) {
  std::int64_t n = bytes < 0 ? 0 : bytes;
  if (n == 1) return "1 byte";
  if (n < 1024) return fmt::format("{} bytes", n);
  if (n < 1'048'576) return fmt::format("{} KB", n / 1024);
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // The digit after the point is the last digit of ten times the size in MB: 1,572,864 bytes give
  // 15, so "1.5 MB". The test before the multiplication keeps it from overflowing.
  std::int64_t tenfold = n > most / 10 ? most : n * 10;
  return fmt::format("{}.{} MB", n / 1'048'576, (tenfold / 1'048'576) % 10);
}

vi::ConnectionRowWords row_words(const vi::ConnectionRecord& record, const std::optional<vi::ConnectionKind>& kind) {
  vi::ConnectionRowWords words;
  // Without a kind the row falls back to the id stored in the record, and says nothing of what is
  // sent.
  words.name = kind ? kind->name : record.kind;
  words.host = record.host;
  Outcome outcome = outcomeOf(record.state);
  words.outcome = outcome.text;
  words.tone = outcome.tone;
  words.detail = outcome.detail;

  std::string sends = kind ? kind->sends : std::string();
  std::string moved = traffic(record);
  words.line = sends;
  if (!moved.empty()) {
    if (!words.line.empty()) words.line += " \u00B7 ";
    words.line += moved;
  }

  // The same facts as sentences, with the detail lower-cased because it stands mid-sentence:
  // "Update check, files.test, Failed, timed out. Sends Velmora's version." Empty parts are left
  // out along with their punctuation.
  words.spoken = words.name;
  if (!words.host.empty()) words.spoken += ", " + words.host;
  words.spoken += ", " + words.outcome;
  if (words.detail) words.spoken += ", " + text::toLower(*words.detail);
  words.spoken += ".";
  if (!sends.empty()) words.spoken += " " + sends + ".";
  if (!moved.empty()) words.spoken += " " + moved + ".";
  return words;
}

std::int64_t connections_prune_before(std::int64_t nowMs) {
  constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
  // Tested before subtracting, because signed overflow is undefined; a time too close to the
  // minimum gives the minimum, and no time lies before that.
  if (nowMs < least + logKeepsMs) return least;
  return nowMs - logKeepsMs;
}

}  // namespace velmora_core::connections
