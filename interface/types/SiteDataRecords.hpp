/*
 * Carries the rows, groups and wording for site data as plain values for the wire codec. Rows sit
 * inside groups, while nests and sites refer to a group by an optional string.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

struct SiteDataRowRecord {
  std::string site{};
  // One string for the whole row, where SiteDataSiteRecord holds its kinds as separate strings.
  std::string kinds{};
  std::string spoken{};
  std::string removeSpoken{};
  friend bool operator==(const SiteDataRowRecord&, const SiteDataRowRecord&) = default;
};
VELMORA_RECORD(SiteDataRowRecord, site, kinds, spoken, removeSpoken)

struct SiteDataGroupRecord {
  // An absent group is unequal to an empty one, so matching by group must compare the optionals
  // whole.
  std::optional<std::string> group{};
  std::string heading{};
  std::vector<SiteDataRowRecord> rows{};
  friend bool operator==(const SiteDataGroupRecord&, const SiteDataGroupRecord&) = default;
};
VELMORA_RECORD(SiteDataGroupRecord, group, heading, rows)

struct SiteDataNestRecord {
  std::string name{};
  std::optional<std::string> group{};
  std::optional<std::string> keptGroup{};
  friend bool operator==(const SiteDataNestRecord&, const SiteDataNestRecord&) = default;
};
VELMORA_RECORD(SiteDataNestRecord, name, group, keptGroup)

struct SiteDataRemoveAllRecord {
  std::string title{};
  std::string detail{};
  std::string confirm{};
  std::string cancel{};
  friend bool operator==(const SiteDataRemoveAllRecord&, const SiteDataRemoveAllRecord&) = default;
};
VELMORA_RECORD(SiteDataRemoveAllRecord, title, detail, confirm, cancel)

struct SiteDataSiteRecord {
  std::optional<std::string> group{};
  std::string site{};
  std::vector<std::string> kinds{};
  friend bool operator==(const SiteDataSiteRecord&, const SiteDataSiteRecord&) = default;
};
VELMORA_RECORD(SiteDataSiteRecord, group, site, kinds)

struct SiteDataSummaryRecord {
  std::string text{};
  // Absent takes one byte on the wire and an empty string five, so the two stay distinct after a
  // round trip.
  std::optional<std::string> figure{};
  friend bool operator==(const SiteDataSummaryRecord&, const SiteDataSummaryRecord&) = default;
};
VELMORA_RECORD(SiteDataSummaryRecord, text, figure)

struct SiteDataWordsRecord {
  // All ten are strings, so builds that disagree on their order would decode each other's bytes
  // without an error and put words in the wrong places.
  std::string label{};
  std::string manage{};
  std::string title{};
  std::string line{};
  std::string search{};
  std::string empty{};
  std::string closed{};
  std::string remove{};
  std::string removeAll{};
  std::string done{};
  friend bool operator==(const SiteDataWordsRecord&, const SiteDataWordsRecord&) = default;
};
VELMORA_RECORD(SiteDataWordsRecord, label, manage, title, line, search, empty, closed, remove, removeAll, done)

}  // namespace velmora_interface
