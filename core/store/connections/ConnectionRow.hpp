#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora_store::connections {

enum class Failure { offline, timedOut, notPrivate, other };

struct Outcome {
  struct Done {
    std::optional<std::uint16_t> status;
    friend bool operator==(const Done&, const Done&) = default;
  };
  struct Failed {
    Failure failure;
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct Stopped {
    friend bool operator==(const Stopped&, const Stopped&) = default;
  };
  std::variant<Done, Failed, Stopped> value;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct State {
  struct Running {
    friend bool operator==(const Running&, const Running&) = default;
  };
  struct Ended {
    Outcome outcome;
    friend bool operator==(const Ended&, const Ended&) = default;
  };
  struct Unfinished {
    friend bool operator==(const Unfinished&, const Unfinished&) = default;
  };
  std::variant<Running, Ended, Unfinished> value;
  friend bool operator==(const State&, const State&) = default;
};

struct ConnectionRow {
  std::int64_t id = 0;
  std::string kind;
  std::string host;
  std::int64_t started_ms = 0;
  std::optional<std::int64_t> ended_ms;
  State state;
  std::optional<std::int64_t> sent;
  std::optional<std::int64_t> received;
  friend bool operator==(const ConnectionRow&, const ConnectionRow&) = default;
};

struct ConnectionPage {
  std::vector<ConnectionRow> rows;
  bool older_left_out = false;
};

}  // namespace velmora_store::connections
