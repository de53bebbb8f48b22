#pragma once

namespace velmora::settings {

// A row a settings card lays across its whole inner width (one point in from the border instead of
// seventeen), such as a list with rules of its own.
class SettingsCardFlushRow {
 protected:
  ~SettingsCardFlushRow() = default;
};

}  // namespace velmora::settings
