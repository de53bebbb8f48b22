#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/QuietLabel.hpp"
#include "shell/settings/views/SettingsRowLayout.hpp"

namespace velmora::settings {

// One settings row: a label, the help text under it and one control, beside the text at the
// trailing edge or under it when the text would be too narrow (SettingsRowLayout). Assistive
// technologies meet only the control, which carries the help text as its description.
class SettingsRow : private kit::KitClassInit, public Gtk::Widget {
 public:
  // The control must be fully set up: its natural width decides where it goes. The row owns it from
  // now on (a managed control goes with the row).
  SettingsRow(std::string_view label, std::string_view help, Gtk::Widget& control, double width, double inset);
  ~SettingsRow() override;
  SettingsRow(const SettingsRow&) = delete;
  SettingsRow& operator=(const SettingsRow&) = delete;

  // Replaces the help text, when the text or its highlighted prefix differ from what is shown. A
  // prefix the text begins with (a figure) reads darker, with digits of equal width.
  void setHelp(std::string_view help, std::optional<std::string_view> highlightedPrefix = std::nullopt);

  const std::string& help() const { return help_; }
  const SettingsRowLayout& layout() const { return layout_; }
  Gtk::Label& label() { return label_; }
  Gtk::Label& helpLabel() { return helpLabel_; }
  Gtk::Widget& control() { return control_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  SettingsRowHeights heights() const;
  void showHelp();
  void releaseChildren();

  double width_;
  double inset_;
  kit::QuietLabel label_;
  kit::QuietLabel helpLabel_;
  Gtk::Widget& control_;
  SettingsRowLayout layout_;
  std::string help_;
  std::optional<std::string> prefix_;
  sigc::connection destroyed_;
  bool released_ = false;
};

}  // namespace velmora::settings
