#pragma once

#include <vector>

#include "shell/window/WindowSlots.hpp"

namespace velmora::window::testing {

// A command bar that only counts how often it was opened, and for what.
class RecordingBar final : public CommandBarSlot {
 public:
  explicit RecordingBar(std::vector<CommandBarPurpose>& opened) : opened_(opened) {}
  void open(CommandBarPurpose purpose) override { opened_.push_back(purpose); }
  void close(RestoresFocus) override {}
  bool isOpen() const override { return false; }
  Gtk::Widget* field() override { return nullptr; }

 private:
  std::vector<CommandBarPurpose>& opened_;
};

}  // namespace velmora::window::testing
