#pragma once

#include <vector>

#include "shell/privacy/SiteDataGroup.hpp"

namespace velmora::privacy {

// What the site data sheet shows: nothing (the sheet is closed), a list being fetched, or the
// sites grouped by login group. `closed` tells that the Nests could not be read this launch, so
// only the shared group is listed.
class SiteDataList {
 public:
  enum class State { groups, hidden, loading };

  static SiteDataList hidden() { return SiteDataList(State::hidden, {}, false); }
  static SiteDataList loading() { return SiteDataList(State::loading, {}, false); }
  static SiteDataList shown(std::vector<SiteDataGroup> groups, bool closed) {
    return SiteDataList(State::groups, std::move(groups), closed);
  }

  State state() const { return state_; }
  bool isShown() const { return state_ == State::groups; }
  // The groups and the closed flag; empty and false unless the list is shown.
  const std::vector<SiteDataGroup>& groups() const { return groups_; }
  bool closed() const { return closed_; }

  friend bool operator==(const SiteDataList& a, const SiteDataList& b) {
    if (a.state_ != b.state_) return false;
    return a.state_ != State::groups || (a.groups_ == b.groups_ && a.closed_ == b.closed_);
  }

 private:
  SiteDataList(State state, std::vector<SiteDataGroup> groups, bool closed)
      : state_(state), groups_(std::move(groups)), closed_(closed) {}

  State state_;
  std::vector<SiteDataGroup> groups_;
  bool closed_;
};

}  // namespace velmora::privacy
